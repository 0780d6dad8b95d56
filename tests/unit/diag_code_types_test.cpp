// The manager's diagnostic codes and its function identifiers are distinct
// types: a push or a failure takes a code only, the state check an identifier
// only, so a mix-up of the two does not compile. And the shared helpers for
// failing a call and reading its result.
#include <sql.h>

#include <gtest/gtest.h>

#include <string>

#include "dm_diag.h"
#include "dm_funcid.h"
#include "dm_handles.h"
#include "dm_stmt_state.h"

namespace {

template <auto Code>
concept pushable = requires(dm_stmt* stmt) {
  dm_push_diag(stmt, Code);
};
template <auto Code>
concept failable = requires(dm_stmt* stmt) {
  yarvo::fail(stmt, Code);
};
template <auto Id>
concept checkable = requires(dm_stmt* stmt) {
  yarvo::stmt::check(stmt, Id);
};
template <auto Id>
concept completable = requires(dm_stmt* stmt) {
  yarvo::stmt::after(stmt, Id, yarvo::rc_t{SQL_SUCCESS});
};

static_assert(pushable<en_S1010> && failable<en_S1010>);
static_assert(!pushable<en_SQLFetch> && !failable<en_SQLFetch>, "a function identifier is no diagnostic code");
static_assert(!pushable<75> && !failable<75>, "a bare number is no diagnostic code");
static_assert(checkable<en_SQLFetch> && completable<en_SQLFetch>);
static_assert(!checkable<en_S1010> && !completable<en_S1010>, "a diagnostic code is no function identifier");
static_assert(!checkable<35> && !completable<35>, "a bare number is no function identifier");

std::string state_of_newest(const dm_head& h) {
  const char* s = _yarvodm_getsqlstate(h.diag_list, sqlerrmsg_tab);
  return s != nullptr ? s : "";
}

TEST(SharedHelpers, FailPushesTheCodeAndReturnsError) {
  dm_stmt stmt;
  stmt.handle_tag = DM_TAG_STMT;
  const struct {
    dm_sqlerr_code code;
    const char* state;
  } cases[] = {{en_S1010, "S1010"}, {en_HY092, "HY092"}, {en_IM001, "IM001"}};
  int pushed = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(yarvo::fail(&stmt, c.code), SQL_ERROR);
    EXPECT_EQ(error_rec_count(stmt.diag_list), ++pushed);
    EXPECT_EQ(state_of_newest(stmt), c.state);
  }
  dm_clear_diag(&stmt);
}

TEST(SharedHelpers, FailWithoutHandleOnlyReturnsError) { EXPECT_EQ(yarvo::fail(nullptr, en_S1000), SQL_ERROR); }

TEST(SharedHelpers, SucceededIsSuccessOrSuccessWithInfo) {
  const struct {
    yarvo::rc_t rc;
    bool succeeded;
  } cases[] = {{SQL_SUCCESS, true},         {SQL_SUCCESS_WITH_INFO, true}, {SQL_NO_DATA, false},   {SQL_ERROR, false},
               {SQL_INVALID_HANDLE, false}, {SQL_STILL_EXECUTING, false},  {SQL_NEED_DATA, false}, {2, false}};
  for (const auto& c : cases) EXPECT_EQ(yarvo::succeeded(c.rc), c.succeeded) << c.rc;
  static_assert(yarvo::succeeded(SQL_SUCCESS_WITH_INFO) && !yarvo::succeeded(SQL_NO_DATA));
}

}  // namespace
