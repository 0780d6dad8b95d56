// Data at execution against the fake drivers, end to end: SQLExecute or
// SQLExecDirect asking for data, SQLParamData and SQLPutData (wide pieces
// narrowed for a narrow driver), and how the sequence ends.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dm_stmt_state.h"
#include "stmt_exec_util.h"

namespace {

using stmt_exec::ExecTest;
using stmt_exec::Guarded;
using stmt_exec::narrow;
using stmt_exec::wide;

// Runs parameters whose value is sent after execution starts, and checks both what the fake driver
// received and the state in the manager's statement record. The calls must keep one order: bind,
// execute until SQL_NEED_DATA, SQLParamData to learn which parameter is wanted, SQLPutData for its
// pieces, then SQLParamData again to finish the execution. That last call gives the execution's
// real result, so final states and converted outputs are checked only after it. Other tests end
// the sequence early with a driver error, or call its functions out of turn.
class DataAtExec : public ExecTest {
 protected:
  // Parameter 1 as wide text sent at execution, its token the address of `token`.
  static void bind_dae(stmt_bind::Stmt& s, SQLLEN* ind, void* token) {
    *ind = SQL_LEN_DATA_AT_EXEC(0);
    // The indicator and token are bound by address and the indicator is read at execution, so both
    // must outlive this helper. The token's memory is never used as text; its address only
    // identifies the parameter.
    ASSERT_EQ(SQLBindParameter(s.hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 100, 0, token, 0, ind),
              SQL_SUCCESS);
  }
};

TEST_F(DataAtExec, EndToEndWithPiecesInTheDriversWidth) {
  struct Case {
    const char* variant;
    const char* first_piece;  // as the driver receives it
    long long first_length;
  };
  // Wide characters take 4 bytes here, so "abc" is put as 12 bytes. The narrow drivers must see 3,
  // while fakedrv3w keeps 12. The text compares equal for each driver, so only the length shows
  // the width.
  for (const Case& c : {Case{"fakedrv2", "abc", 3}, Case{"fakedrv3", "abc", 3}, Case{"fakedrv3w", "abc", 12}}) {
    SCOPED_TRACE(c.variant);
    auto s = open(c.variant);
    // A scripted result column is what makes the finished execution end in SS_CURSOR_OPEN below.
    ASSERT_EQ(s->drv->set_result("insert into t values (?)", "n:INTEGER;1"), 1);
    SQLLEN ind = 0;
    char token[4];
    bind_dae(*s, &ind, token);
    ASSERT_EQ(SQLPrepare(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(s->hstmt), SQL_NEED_DATA);
    EXPECT_EQ(s->rec()->stmt_state, SS_NEED_DATA);
    SQLPOINTER asked = nullptr;
    ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
    EXPECT_EQ(asked, static_cast<SQLPOINTER>(token));
    // The token has been handed out but no data sent yet; the first accepted piece moves the state
    // on to SS_CAN_PUT, where more pieces or SQLParamData may follow.
    EXPECT_EQ(s->rec()->stmt_state, SS_MUST_PUT);
    ASSERT_EQ(SQLPutData(s->hstmt, wide(L"abc"), 12), SQL_SUCCESS);
    EXPECT_EQ(last_str(*s, "SQLPutData", "Data"), c.first_piece);
    EXPECT_EQ(last_int(*s, "SQLPutData", "StrLen_or_Ind"), c.first_length);
    EXPECT_EQ(s->rec()->stmt_state, SS_CAN_PUT);
    // The second piece is measured by its terminator. Its last character becomes two UTF-8 bytes,
    // so the joined value is 3 + 1 + 2 = 6 bytes.
    ASSERT_EQ(SQLPutData(s->hstmt, wide(L"d\u00E9"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_SUCCESS);
    EXPECT_EQ(last_str(*s, "SQLParamData", "Data1"), "abcd\xC3\xA9");
    EXPECT_EQ(s->rec()->stmt_state, SS_CURSOR_OPEN);
    EXPECT_EQ(s->rec()->need_data_origin, 0);
  }
}

// Whether the driver is told narrow text follows the bound C type alone,
// whatever the indicator held when the parameter was bound.
TEST_F(DataAtExec, AWideParameterIsNarrowWhateverItsIndicatorHeldAtBindTime) {
  for (SQLLEN at_bind : {SQLLEN{SQL_DATA_AT_EXEC}, SQLLEN{SQL_LEN_DATA_AT_EXEC(0)}, SQLLEN{SQL_NTS}}) {
    SCOPED_TRACE(at_bind);
    auto s = open("fakedrv3");
    SQLWCHAR value[8] = {'h', 'i', 0};
    SQLLEN ind = at_bind;
    ASSERT_EQ(
        SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, value, sizeof value, &ind),
        SQL_SUCCESS);
    EXPECT_EQ(last_int(*s, "SQLBindParameter", "ValueType"), SQL_C_CHAR);
    // The binding stays as it is and only the indicator changes, so this execution reads "hi"
    // straight from the buffer.
    ind = SQL_NTS;
    ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1"), "hi");
    // SQL_CLOSE keeps parameter bindings, which lets the next execution reuse this one with data
    // at execution.
    ASSERT_EQ(SQLFreeStmt(s->hstmt, SQL_CLOSE), SQL_SUCCESS);
    ind = SQL_DATA_AT_EXEC;
    ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_NEED_DATA);
    SQLPOINTER asked = nullptr;
    ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
    EXPECT_EQ(asked, static_cast<SQLPOINTER>(value));
    ASSERT_EQ(SQLPutData(s->hstmt, wide(L"xyz"), 12), SQL_SUCCESS);
    EXPECT_EQ(last_str(*s, "SQLPutData", "Data"), "xyz");
    EXPECT_EQ(last_int(*s, "SQLPutData", "StrLen_or_Ind"), 3);
    ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_SUCCESS);
  }
}

TEST_F(DataAtExec, OutputsAreWidenedAtTheEndOfTheData) {
  auto s = open("fakedrv3");
  // Sets the narrow text the driver returns for the output parameter.
  s->drv->script_text("OutParam", "abc");
  SQLLEN ind = 0;
  char token[4];
  bind_dae(*s, &ind, token);
  Guarded out(40);
  SQLLEN out_ind = 0;
  ASSERT_EQ(SQLBindParameter(s->hstmt, 2, SQL_PARAM_OUTPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, out.data(), 40, &out_ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("call p(?, ?)"), SQL_NTS), SQL_NEED_DATA);
  SQLPOINTER asked = nullptr;
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
  ASSERT_EQ(SQLPutData(s->hstmt, wide(L"x"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(out.wide())), L"abc");
  // The indicator counts the caller's bytes: 3 characters of 4 bytes, without the terminator.
  EXPECT_EQ(out_ind, 12);
  EXPECT_TRUE(out.guards_intact());
}

// The end of the data answered SQL_NO_DATA (nothing to do) completes the
// execution: the statement leaves data at execution and can be released.
TEST_F(DataAtExec, ASequenceEndingInNoDataLeavesNeedData) {
  auto s = open("fakedrv3");
  SQLLEN ind = 0;
  char token[4];
  bind_dae(*s, &ind, token);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("delete from t where c = ?"), SQL_NTS), SQL_NEED_DATA);
  SQLPOINTER asked = nullptr;
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
  ASSERT_EQ(SQLPutData(s->hstmt, wide(L"x"), SQL_NTS), SQL_SUCCESS);
  // Scripted only now because it applies to one call; set earlier, it would be used up by the
  // SQLParamData that asks for the token.
  s->drv->script_rc_once("SQLParamData", SQL_NO_DATA);
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NO_DATA);
  EXPECT_EQ(s->rec()->stmt_state, SS_EXECUTED_NO_RESULT);
  EXPECT_EQ(s->rec()->need_data_origin, 0);
  // ODBC refuses to end a transaction while a statement on the connection still needs data, so
  // success here shows the sequence is over.
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, s->conn.hdbc(), SQL_COMMIT), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeStmt(s->hstmt, SQL_CLOSE), SQL_SUCCESS);
}

TEST_F(DataAtExec, AnErrorFromPutDataEndsTheSequenceByItsOrigin) {
  auto s = open("fakedrv3");
  SQLLEN ind = 0;
  char token[4];
  bind_dae(*s, &ind, token);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_NEED_DATA);
  SQLPOINTER asked = nullptr;
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
  s->drv->script_rc_once("SQLPutData", SQL_ERROR);
  EXPECT_EQ(SQLPutData(s->hstmt, wide(L"x"), SQL_NTS), SQL_ERROR);
  // The sequence began with SQLExecDirect, so there is no prepared statement to fall back to.
  EXPECT_EQ(s->rec()->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(s->rec()->need_data_origin, 0);
}

TEST_F(DataAtExec, PutDataChecks) {
  auto s = open("fakedrv3");
  EXPECT_EQ(SQLPutData(s->hstmt, wide(L"x"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  SQLLEN ind = 0;
  char token[4];
  bind_dae(*s, &ind, token);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_NEED_DATA);
  SQLPOINTER asked = nullptr;
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
  EXPECT_EQ(SQLPutData(s->hstmt, nullptr, 5), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY009");
  // The refused call above did not end the sequence, unlike an error from the driver. A null
  // pointer is accepted with SQL_NULL_DATA, since no data is read.
  ASSERT_EQ(SQLPutData(s->hstmt, nullptr, SQL_NULL_DATA), SQL_SUCCESS);
  EXPECT_EQ(last_int(*s, "SQLPutData", "StrLen_or_Ind"), SQL_NULL_DATA);
  EXPECT_EQ(last_int(*s, "SQLPutData", "DataPtr"), 0);
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_SUCCESS);
}

TEST_F(DataAtExec, ParamDataOutsideASequenceIsASequenceError) {
  auto s = open("fakedrv3");
  SQLPOINTER asked = nullptr;
  EXPECT_EQ(SQLParamData(s->hstmt, &asked), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  // The manager refuses the call itself, so the driver sees nothing.
  EXPECT_EQ(s->drv->count_calls("SQLParamData"), 0);
}

}  // namespace
