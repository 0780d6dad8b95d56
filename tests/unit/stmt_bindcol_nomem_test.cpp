// SQLBindCol when the record of a wide-bound column cannot be allocated: the
// call fails with "S1001" before the driver is told anything. This program
// replaces the nothrow operator new to make one allocation of a chosen size fail.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>

#include "dm_bind.h"
#include "stmt_bind_util.h"

namespace {
std::atomic<std::size_t> fail_size{0};
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  std::size_t armed = n;
  if (fail_size.compare_exchange_strong(armed, 0)) return nullptr;
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

namespace {

class BindColNoMemory : public stmt_bind::StmtTest {};

TEST_F(BindColNoMemory, UnrecordableWideBindingFailsWithS1001) {
  auto s = open("fakedrv3");
  SQLWCHAR text[8];
  SQLLEN indicator = 0;
  fail_size = sizeof(dm_wbind);
  EXPECT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, text, sizeof text, &indicator), SQL_ERROR);
  fail_size = 0;
  EXPECT_EQ(s->first_state(), "S1001");
  EXPECT_EQ(s->drv->count_calls("SQLBindCol"), 0);
  EXPECT_EQ(s->rec()->wbind_list, nullptr);
  // With memory the same call records the column.
  EXPECT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, text, sizeof text, &indicator), SQL_SUCCESS);
  EXPECT_NE(s->rec()->wbind_list, nullptr);
  // Rebinding a recorded column needs no new record.
  fail_size = sizeof(dm_wbind);
  EXPECT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, text, sizeof text - 4, &indicator), SQL_SUCCESS);
  fail_size = 0;
  EXPECT_EQ(s->rec()->wbind_list->buffer_length, static_cast<int64_t>(sizeof text - 4));
}

}  // namespace
