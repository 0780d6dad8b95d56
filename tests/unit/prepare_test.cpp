// SQLPrepare: the state check before the argument checks, the text in the
// driver's width, the states it leaves, and an asynchronous prepare.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "dm_aforms.h"
#include "stmt_params_test_util.h"

namespace {

using connect_test::narrow;
using connect_test::wide;
using stmt_params_test::first_state;
using stmt_params_test::StmtTest;

// Each test opens a fake driver, makes a prepare call and compares the return code, the fields of
// the statement's record and what the driver logged. The table-driven test writes its states
// straight into that record, while the others reach them through scripted driver results. open()
// comes first in each test, since the handle, the record and the driver log are all used after it.
class Prepare : public StmtTest {};

struct CheckCase {
  const char* name;
  bool null_text;
  SQLINTEGER length;
  int32_t state;
  int32_t pending;
  const char* refusal;
};

// Several rows carry more than one fault, so the SQLSTATE shows which check ran first: need_data
// has state 8, a null text and length -5, yet expects S1010, not HY009 or S1090.
const CheckCase kCheckCases[] = {
    {"fetched_before_null_text", true, SQL_NTS, 5, 0, "24000"},
    {"ext_fetched", false, SQL_NTS, 6, 0, "24000"},
    {"need_data", true, -5, 8, 0, "S1010"},
    {"other_call_pending", true, -5, 0, 23, "S1010"},
    {"null_text", true, -5, 4, 0, "HY009"},
    {"bad_length", false, -5, 0, 0, "S1090"},
};

class PrepareChecks : public Prepare, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(PrepareChecks, StateComesFirst) {
  const CheckCase& c = GetParam();
  open("fakedrv3");
  rec()->stmt_state = static_cast<StmtState>(c.state);
  rec()->pending_call = c.pending;
  const SQLRETURN rc = SQLPrepare(hstmt, c.null_text ? nullptr : narrow("SELECT 1"), c.length);
  rec()->stmt_state = SS_ALLOCATED;
  rec()->pending_call = 0;
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), c.refusal);
  EXPECT_EQ(driver_calls(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, PrepareChecks, ::testing::ValuesIn(kCheckCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Prepare, SuccessPreparesAndAnErrorUnprepares) {
  open("fakedrv3");
  ASSERT_EQ(SQLPrepare(hstmt, narrow("SELECT 1"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(rec()->stmt_state, 1);
  EXPECT_EQ(rec()->is_prepared, 1);
  // This result stays in force, so the third prepare below fails as well.
  drv->script_rc("SQLPrepare", SQL_ERROR);
  EXPECT_EQ(SQLPrepare(hstmt, narrow("SELECT 2"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(rec()->stmt_state, 0);
  EXPECT_EQ(rec()->is_prepared, 0);
  // An error on a fresh statement changes nothing.
  EXPECT_EQ(SQLPrepare(hstmt, narrow("SELECT 3"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(rec()->stmt_state, 0);
}

TEST_F(Prepare, WideTextReachesANarrowDriverNarrow) {
  open("fakedrv3");
  // The length counts characters: 12 of them end at the F, which makes 13 bytes in UTF-8. The
  // driver is told SQL_NTS, so its copy must be terminated there.
  ASSERT_EQ(SQLPrepareW(hstmt, wide(L"SELECT '\u00e9' FROM t WHERE x = ?"), 12), SQL_SUCCESS);
  const int i = only_call("SQLPrepare");
  EXPECT_STREQ(drv->call_name(i), "SQLPrepare");
  EXPECT_EQ(drv->call_str(i, "StatementText"), std::string("SELECT '\xc3\xa9' F"));
  EXPECT_EQ(drv->call_int(i, "TextLength"), SQL_NTS);
}

TEST_F(Prepare, NarrowTextReachesAUnicodeDriverWide) {
  open("fakedrv3w");
  ASSERT_EQ(SQLPrepareA(hstmt, narrow("SELECT 1 FROM t"), 8), SQL_SUCCESS);
  const int i = only_call("SQLPrepare");
  EXPECT_STREQ(drv->call_name(i), "SQLPrepareW");
  EXPECT_STREQ(drv->call_str(i, "StatementText"), "SELECT 1");
}

TEST_F(Prepare, AsynchronousPrepareHoldsTheStatementUntilItCompletes) {
  open("fakedrv3");
  drv->script_rc_once("SQLPrepare", SQL_STILL_EXECUTING);
  ASSERT_EQ(SQLPrepareW(hstmt, wide(L"SELECT 1"), SQL_NTS), SQL_STILL_EXECUTING);
  EXPECT_EQ(rec()->pending_call, 16);
  SQLINTEGER value = 0;
  EXPECT_EQ(SQLBindParameter(hstmt, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &value, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1010");
  ASSERT_EQ(SQLPrepareW(hstmt, wide(L"SELECT 1"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(rec()->pending_call, 0);
  EXPECT_EQ(rec()->stmt_state, 1);
  EXPECT_EQ(drv->count_calls("SQLPrepare"), 2);
}

}  // namespace
