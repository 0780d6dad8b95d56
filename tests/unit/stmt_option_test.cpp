// SQLSetStmtOption and SQLGetStmtOption: which driver entry gets an option and
// with which length, the options refused on the attribute entry, the state
// checks, and the rowset size and row size the manager follows.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "dm_aforms.h"
#include "stmt_params_test_util.h"

namespace {

using stmt_params_test::first_state;
using stmt_params_test::StmtTest;

// Checks how the manager routes statement options to a fake driver and what it keeps in its own
// record. open() connects, allocates the one statement and empties the driver's call record; a
// test then sets or gets an option and reads the recorded calls through only_call or driver_calls.
// An empty driver_calls after a refusal means the manager decided alone. State tests write
// straight into rec() instead of making the calls that lead to a state, and return the statement
// to SS_ALLOCATED afterwards.
class StmtOption : public StmtTest {};

// An ODBC 3 application on an ODBC 3 driver: the driver's SQLSetStmtAttr with
// the length of the option's kind, or "IM001" for the attributes that were
// never options.
struct ToAttrCase {
  SQLUSMALLINT option;
  SQLULEN value;
  // The StringLength the driver must receive; the marker cannot clash with a real one, since the
  // table otherwise uses only 0 and SQL_NTS (-3).
  long long length;  // -1000: refused
};

const ToAttrCase kToAttrCases[] = {
    {SQL_ROWSET_SIZE, 5, SQL_NTS},
    {SQL_QUERY_TIMEOUT, 30, 0},
    {SQL_KEYSET_SIZE, 8, 0},
    {SQL_ATTR_PARAM_OPERATION_PTR, 0, SQL_NTS},
    {5000, 1, SQL_NTS},
    {SQL_ATTR_PARAMSET_SIZE, 5, -1000},
    {SQL_ATTR_ENABLE_AUTO_IPD, 1, -1000},
    {SQL_ATTR_ROW_ARRAY_SIZE, 5, -1000},
    {SQL_ATTR_APP_ROW_DESC, 0, -1000},
    {SQL_ATTR_METADATA_ID, 0, -1000},
};

TEST_F(StmtOption, Odbc3DriverGetsTheAttributeEntryWithTheOptionsLength) {
  open("fakedrv3");
  for (const ToAttrCase& c : kToAttrCases) {
    // The cases share one statement, and only_call expects exactly one call since the last reset,
    // so the record is emptied for each.
    drv->reset();
    const SQLRETURN rc = SQLSetStmtOption(hstmt, c.option, c.value);
    if (c.length == -1000) {
      EXPECT_EQ(rc, SQL_ERROR) << c.option;
      EXPECT_EQ(first_state(hstmt), "IM001") << c.option;
      EXPECT_EQ(driver_calls(), "") << c.option;
      continue;
    }
    EXPECT_EQ(rc, SQL_SUCCESS) << c.option;
    const int i = only_call("SQLSetStmtAttr");
    EXPECT_EQ(drv->call_int(i, "Attribute"), c.option);
    EXPECT_EQ(drv->call_int(i, "ValuePtr"), static_cast<long long>(c.value));
    EXPECT_EQ(drv->call_int(i, "StringLength"), c.length) << c.option;
  }
}

TEST_F(StmtOption, Odbc2ApplicationGetsTheDriversOptionEntry) {
  open("fakedrv3", SQL_OV_ODBC2);
  // The same attribute is refused with IM001 for an ODBC 3 application in the table above.
  ASSERT_EQ(SQLSetStmtOption(hstmt, SQL_ATTR_PARAMSET_SIZE, 3), SQL_SUCCESS);  // every option reaches it
  EXPECT_EQ(driver_calls(), "SQLSetStmtOption");
  SQLULEN value = 0;
  ASSERT_EQ(SQLGetStmtOption(hstmt, SQL_ATTR_PARAMSET_SIZE, &value), SQL_SUCCESS);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(driver_calls(), "SQLSetStmtOption SQLGetStmtOption");
}

TEST_F(StmtOption, GetOfADriverOptionPassesATextBuffer) {
  open("fakedrv3");
  char text[SQL_MAX_OPTION_STRING_LENGTH + 1] = {};
  SQLGetStmtOption(hstmt, 5000, text);
  const int i = only_call("SQLGetStmtAttr");
  EXPECT_EQ(drv->call_int(i, "Attribute"), 5000);
  // The length leaves out the last byte of the buffer, which stays free for a terminator; an
  // integer option such as the timeout gets 0 instead.
  EXPECT_EQ(drv->call_int(i, "BufferLength"), SQL_MAX_OPTION_STRING_LENGTH);
  drv->reset();
  SQLULEN n = 0;
  EXPECT_EQ(SQLGetStmtOption(hstmt, SQL_QUERY_TIMEOUT, &n), SQL_SUCCESS);
  EXPECT_EQ(drv->call_int(only_call("SQLGetStmtAttr"), "BufferLength"), 0);
}

TEST_F(StmtOption, RowsetSizeAndBindTypeAreFollowedOnceAccepted) {
  open("fakedrv3");
  ASSERT_EQ(SQLSetStmtOption(hstmt, SQL_ROWSET_SIZE, 20), SQL_SUCCESS);
  EXPECT_EQ(rec()->conv_rows, 20u);
  // The driver replaces 40 by 10 and says so with SQL_SUCCESS_WITH_INFO; conv_rows must take the
  // 10 in force, not the 40 asked for.
  drv->substitute_attr(SQL_ROWSET_SIZE, 10);
  EXPECT_EQ(SQLSetStmtOption(hstmt, SQL_ROWSET_SIZE, 40), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(rec()->conv_rows, 10u);
  ASSERT_EQ(SQLSetStmtOption(hstmt, SQL_BIND_TYPE, 48), SQL_SUCCESS);
  EXPECT_EQ(rec()->bind_stride, 48u);
  // The bind type of columns leaves the stride of parameters alone.
  EXPECT_EQ(rec()->param_bind_stride, 0u);
  drv->reset();
  // When the driver refuses, the recorded 48 and 10 must survive, through the plain and the A
  // entry alike.
  drv->script_attr_rc(SQL_BIND_TYPE, SQL_ERROR);
  drv->script_attr_rc(SQL_ROWSET_SIZE, SQL_ERROR);
  EXPECT_EQ(SQLSetStmtOption(hstmt, SQL_BIND_TYPE, 64), SQL_ERROR);
  EXPECT_EQ(SQLSetStmtOptionA(hstmt, SQL_ROWSET_SIZE, 64), SQL_ERROR);
  EXPECT_EQ(rec()->bind_stride, 48u);
  EXPECT_EQ(rec()->conv_rows, 10u);
}

// The state checks of SQLSetStmtOption: the cursor options are fixed once a
// statement is prepared; the others only wait for data at execution.
struct SetStateCase {
  // Becomes part of the test's name through the lambda below, so it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  SQLUSMALLINT option;
  int32_t state;
  int32_t prepared;
  int32_t pending;
  const char* refusal;  // "" passes
};

// The two groups differ most while a call is pending: unprepared, SQL_CONCURRENCY passes but
// SQL_MAX_ROWS gives S1010; prepared, SQL_CONCURRENCY gives S1011 but SQL_MAX_ROWS passes.
const SetStateCase kSetStateCases[] = {
    {"concurrency_allocated", SQL_CONCURRENCY, 0, 0, 0, ""},
    {"concurrency_prepared", SQL_CONCURRENCY, 1, 1, 0, "S1011"},
    {"cursor_type_open", SQL_CURSOR_TYPE, 4, 1, 0, "24000"},
    {"bookmarks_fetched", SQL_USE_BOOKMARKS, 5, 0, 0, "24000"},
    {"simulate_need_data_prepared", SQL_SIMULATE_CURSOR, 7, 1, 0, "S1011"},
    {"simulate_need_data_unprepared", SQL_SIMULATE_CURSOR, 7, 0, 0, ""},
    {"concurrency_pending_prepared", SQL_CONCURRENCY, 1, 1, 23, "S1011"},
    {"concurrency_pending_unprepared", SQL_CONCURRENCY, 0, 0, 24, ""},
    {"max_rows_prepared", SQL_MAX_ROWS, 1, 1, 0, ""},
    {"max_rows_open", SQL_MAX_ROWS, 4, 1, 0, ""},
    {"max_rows_need_data", SQL_MAX_ROWS, 8, 1, 0, "S1010"},
    {"max_rows_pending_unprepared", SQL_MAX_ROWS, 0, 0, 24, "S1010"},
    {"max_rows_pending_prepared", SQL_MAX_ROWS, 1, 1, 23, ""},
};

class SetOptionState : public StmtOption, public ::testing::WithParamInterface<SetStateCase> {};

TEST_P(SetOptionState, RefusesOrReachesTheDriver) {
  const SetStateCase& c = GetParam();
  open("fakedrv3");
  rec()->stmt_state = static_cast<StmtState>(c.state);
  rec()->is_prepared = c.prepared;
  rec()->pending_call = c.pending;
  const SQLRETURN rc = SQLSetStmtOption(hstmt, c.option, 1);
  // Undone before the assertions, so that neither the early return nor a failure leaves the
  // statement in a made-up state.
  rec()->stmt_state = SS_ALLOCATED;
  rec()->pending_call = 0;
  if (*c.refusal == '\0') {
    EXPECT_EQ(rc, SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLSetStmtAttr"), 1);
    return;
  }
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), c.refusal);
  EXPECT_EQ(driver_calls(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, SetOptionState, ::testing::ValuesIn(kSetStateCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StmtOption, GetRefusesPositionsBeforeAFetch) {
  open("fakedrv3");
  SQLULEN row = 0;
  rec()->stmt_state = SS_CURSOR_OPEN;
  EXPECT_EQ(SQLGetStmtOption(hstmt, SQL_ROW_NUMBER, &row), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "24000");
  EXPECT_EQ(SQLGetStmtOption(hstmt, SQL_GET_BOOKMARK, &row), SQL_ERROR);
  EXPECT_EQ(driver_calls(), "");
  rec()->stmt_state = SS_FETCHED;
  EXPECT_EQ(SQLGetStmtOptionA(hstmt, SQL_ROW_NUMBER, &row), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLGetStmtAttr"), 1);
  // In this state even an option that needs no row position, such as the timeout, is refused.
  rec()->stmt_state = SS_CAN_PUT;
  EXPECT_EQ(SQLGetStmtOption(hstmt, SQL_QUERY_TIMEOUT, &row), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1010");
  rec()->stmt_state = SS_ALLOCATED;
}

TEST_F(StmtOption, Odbc2DriverReceivesEveryOption) {
  open("fakedrv2");
  // On fakedrv3 this option is refused; here it passes unchanged, and conv_rows follows it just as
  // it follows SQL_ROWSET_SIZE.
  ASSERT_EQ(SQLSetStmtOption(hstmt, SQL_ATTR_ROW_ARRAY_SIZE, 4), SQL_SUCCESS);
  EXPECT_EQ(driver_calls(), "SQLSetStmtOption");
  EXPECT_EQ(rec()->conv_rows, 4u);
}

}  // namespace
