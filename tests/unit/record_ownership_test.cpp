// The handle records own what they hold: a record that goes frees its
// diagnostics, scratch copies, parameter bindings, execution state and its
// own row status array; emptying a handle's diagnostics clears every part of
// them. Under the address sanitizer each test ends with a leak check.
#include <gtest/gtest.h>

#include <sql.h>

#include <cstdlib>

#include "dm_diag.h"
#include "dm_exec.h"
#include "dm_lock.h"
#include "dm_params.h"
#include "dm_scratch.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

bool leaks_found() {
#if defined(__SANITIZE_ADDRESS__)
  return __lsan_do_recoverable_leak_check() != 0;
#else
  return false;
#endif
}

class RecordOwnership : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_FALSE(leaks_found()); }
};

void fill_diagnostics(dm_head* h) {
  dm_push_diag(h, en_S1010);
  dm_push_diag(h, en_IM001, "own text");
  h->last_rc = SQL_SUCCESS_WITH_INFO;
  h->diag_cursor = 1;
}

// A statement holding one of everything it can own.
dm_stmt* loaded_statement() {
  auto* stmt = new dm_stmt;
  fill_diagnostics(stmt);
  EXPECT_NE(_yarvodm_conv_var_A2W(stmt, 0, "text", SQL_NTS), nullptr);
  EXPECT_NE(_yarvodm_conv_var_W2A(stmt, 7, L"wide", SQL_NTS), nullptr);
  EXPECT_TRUE(yarvo::params::reserve(stmt, 3));
  EXPECT_NE(_yarvodm_ExecState(stmt), nullptr);
  stmt->row_status_array.adopt(std::calloc(4, 4));
  EXPECT_TRUE(stmt->row_status_array.owned());
  EXPECT_EQ(error_rec_count(stmt->diag_list), 2);
  return stmt;
}

TEST_F(RecordOwnership, StatementFreesWhatItHolds) { delete loaded_statement(); }

TEST_F(RecordOwnership, MovedStatementHandsItsBuffersOver) {
  dm_stmt* from = loaded_statement();
  void* copy = from->scratch[0].slot_buffer;
  dm_stmt to(std::move(*from));
  EXPECT_EQ(to.scratch[0].slot_buffer, copy);
  EXPECT_EQ(from->scratch[0].slot_buffer, nullptr);
  EXPECT_EQ(from->diag_list, nullptr);
  delete from;
}

TEST_F(RecordOwnership, ReleasedRecordsFreeTheirDiagnostics) {
  yarvo::GlobalLock held;
  auto* env = new dm_genv;
  auto* dbc = new dm_dbc;
  auto* desc = new dm_desc;
  for (dm_head* h : {static_cast<dm_head*>(env), static_cast<dm_head*>(dbc), static_cast<dm_head*>(desc)})
    fill_diagnostics(h);
  dm_free_desc_record(desc);
  dm_free_dbc_record(dbc);
  dm_free_env_record(env);
}

TEST_F(RecordOwnership, RowStatusFreesOnlyItsOwnArray) {
  SQLUSMALLINT statuses[4] = {};
  dm_row_status rs;
  EXPECT_EQ(rs.get(), nullptr);
  EXPECT_FALSE(rs.owned());
  rs.lend(statuses);
  EXPECT_EQ(rs.get(), statuses);
  EXPECT_FALSE(rs.owned());
  void* own = std::calloc(4, 4);
  rs.adopt(own);
  EXPECT_EQ(rs.get(), own);
  EXPECT_TRUE(rs.owned());
  rs.adopt(std::calloc(8, 4));  // the first own array goes
  EXPECT_NE(rs.get(), nullptr);
  EXPECT_TRUE(rs.owned());
  rs.lend(nullptr);  // and so does the second
  EXPECT_EQ(rs.get(), nullptr);
  EXPECT_FALSE(rs.owned());
  rs.adopt(std::calloc(2, 4));  // freed with rs
}

// Both ways of emptying a handle's diagnostics leave nothing behind.
TEST_F(RecordOwnership, EmptyingDiagnosticsClearsEveryPart) {
  struct Way {
    const char* name;
    void (*empty)(dm_head*);
  };
  const Way ways[] = {
      {"dm_clear_diag", [](dm_head* h) { dm_clear_diag(h); }},
      {"dm_empty_diag_locked",
       [](dm_head* h) {
         yarvo::GlobalLock held;
         dm_empty_diag_locked(h);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    dm_dbc dbc;
    fill_diagnostics(&dbc);
    way.empty(&dbc);
    EXPECT_EQ(dbc.diag_list, nullptr);
    EXPECT_EQ(dbc.last_rc, 0);
    EXPECT_EQ(dbc.diag_cursor, 0);
    EXPECT_EQ(dbc.kept_diags, nullptr);
    fill_diagnostics(&dbc);  // freed with the record
  }
}

}  // namespace
