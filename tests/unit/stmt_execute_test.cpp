// SQLExecute and SQLExecDirect against the fake drivers: argument and state
// checks, statement text in the driver's width, and wide parameters narrowed
// into the manager's copies before every execution and widened after it.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "dm_exec.h"
#include "dm_stmt_state.h"
#include "stmt_exec_util.h"

namespace {

using stmt_exec::ExecTest;
using stmt_exec::Guarded;
using stmt_exec::narrow;
using stmt_exec::wide;

// Gives these tests a suite name of their own. Each test opens its own statement with open(), so
// states, scripted answers and recorded calls do not carry over from one test to the next.
class Execute : public ExecTest {};

// Drivers that take narrow text, one for ODBC 2 and one for ODBC 3. The manager has to convert
// wide parameters for both, with the same visible result.
const char* const kNarrowDrivers[] = {"fakedrv2", "fakedrv3"};

// SQL_NTS is -3 and is accepted as a length, while -2 is negative without being SQL_NTS and gives
// "S1090". The closing call count shows that both refusals come from the manager and not from the
// driver.
TEST_F(Execute, ExecDirectRefusesNullTextAndBadLengthBeforeTheStateCheck) {
  auto s = open("fakedrv3");
  EXPECT_EQ(SQLExecDirect(s->hstmt, nullptr, SQL_NTS), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY009");
  EXPECT_EQ(SQLExecDirect(s->hstmt, narrow("select 1"), -2), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1090");
  EXPECT_EQ(s->drv->count_calls("SQLExecDirect"), 0);
}

TEST_F(Execute, ExecuteOnAnUnpreparedStatementIsASequenceError) {
  auto s = open("fakedrv3");
  EXPECT_EQ(SQLExecute(s->hstmt), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  EXPECT_EQ(s->drv->count_calls("SQLExecute"), 0);
}

TEST_F(Execute, WideTextReachesANarrowDriverNarrowAndTheCopyIsReleased) {
  auto s = open("fakedrv3");
  // The length counts characters, so 3 takes "abc" out of "abcdef". The driver is then told
  // SQL_NTS instead of 3, which means the narrowed copy must carry its own terminator.
  ASSERT_EQ(SQLExecDirectW(s->hstmt, wide(L"abcdef"), 3), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "StatementText"), "abc");
  EXPECT_EQ(last_int(*s, "SQLExecDirect", "TextLength"), SQL_NTS);
  // The copy lives in a scratch slot of the statement record. Once the driver has answered for
  // good, the slot must be empty again, or each execution would hold on to memory.
  EXPECT_EQ(s->rec()->scratch_used, 0);
  EXPECT_EQ(s->rec()->scratch[0].slot_buffer, nullptr);
}

TEST_F(Execute, NarrowTextReachesAUnicodeDriverWide) {
  auto s = open("fakedrv3w");
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("select 1"), SQL_NTS), SQL_SUCCESS);
  // Calls are looked up by the name without the W suffix, and call_name tells which entry point
  // was really used. Looking up "SQLExecDirect" alone would not prove that the wide one was
  // chosen.
  EXPECT_EQ(s->drv->call_name(last_call(*s, "SQLExecDirect")), std::string("SQLExecDirectW"));
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "StatementText"), "select 1");
}

// Runs one prepared statement per driver answer and checks the state the manager derives from it.
// Success with information leaves the result unexamined, and an error puts the statement back to
// prepared so that it can be executed again. None of these answers, not even SQL_NEED_DATA, counts
// as a pending asynchronous call.
TEST_F(Execute, StatesAfterTheDriversAnswer) {
  struct Case {
    int rc;
    int32_t state;
  };
  for (const Case& c : {Case{SQL_SUCCESS_WITH_INFO, SS_EXECUTED_UNCHECKED}, Case{SQL_NEED_DATA, SS_NEED_DATA},
                        Case{SQL_NO_DATA, SS_EXECUTED_NO_RESULT}, Case{SQL_ERROR, SS_PREPARED}}) {
    SCOPED_TRACE(c.rc);
    auto s = open("fakedrv3");
    ASSERT_EQ(SQLPrepare(s->hstmt, narrow("delete from t"), SQL_NTS), SQL_SUCCESS);
    s->drv->script_rc_once("SQLExecute", c.rc);
    EXPECT_EQ(SQLExecute(s->hstmt), c.rc);
    EXPECT_EQ(s->rec()->stmt_state, c.state);
    EXPECT_EQ(s->rec()->pending_call, 0);
    // The statement still waits for parameter data here, and SQLCancel must be accepted in that
    // state to end the execution.
    if (c.rc == SQL_NEED_DATA) {
      EXPECT_EQ(SQLCancel(s->hstmt), SQL_SUCCESS);
    }
  }
}

TEST_F(Execute, AnExecutionAnsweredStillExecutingKeepsItsTextCopyUntilItCompletes) {
  auto s = open("fakedrv3");
  // One scripted answer makes the first call return SQL_STILL_EXECUTING and lets the repeated call
  // complete.
  s->drv->script_still_executing("SQLExecDirect", 1);
  ASSERT_EQ(SQLExecDirectW(s->hstmt, wide(L"select 1"), SQL_NTS), SQL_STILL_EXECUTING);
  EXPECT_EQ(s->rec()->pending_call, en_SQLExecDirect);
  // The driver may still be reading the text between the two calls, so the converted copy has to
  // outlive the first one. Releasing it on every return would leave the driver with a dangling
  // pointer.
  EXPECT_NE(s->rec()->scratch[0].slot_buffer, nullptr);
  // While a call is pending, a different function on the same statement is a sequence error. Only
  // repeating the pending function carries it on.
  EXPECT_EQ(SQLFetch(s->hstmt), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  ASSERT_EQ(SQLExecDirectW(s->hstmt, wide(L"select 1"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->pending_call, 0);
  EXPECT_EQ(s->rec()->scratch[0].slot_buffer, nullptr);
}

// The examination of the result asks the driver's column count, which an
// asynchronous driver may answer with SQL_STILL_EXECUTING: never left pending.
TEST_F(Execute, TheResultCheckNeverLeavesItsOwnCallPending) {
  auto s = open("fakedrv3");
  ASSERT_EQ(s->drv->set_result("q", "a:INTEGER;1"), 1);
  // Three answers in a row, so a single retry would still meet SQL_STILL_EXECUTING. If the column
  // count stayed recorded as the pending call, the SQLFetch below would be refused with "S1010",
  // because the application never made that call and could not know to repeat it.
  s->drv->script_still_executing("SQLNumResultCols", 3);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("q"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->pending_call, 0);
  EXPECT_EQ(s->rec()->stmt_state, SS_CURSOR_OPEN);
  EXPECT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
}

// Binds once and executes three times, changing the value and its indicator in between. This works
// only if the manager reads the application's buffer again at every execution instead of
// converting it at bind time.
TEST_F(Execute, WideInputIsNarrowedIntoTheManagersCopyBeforeEveryExecution) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    SQLWCHAR value[8] = {'a', 'b', 0};
    // Indicators of wide data count bytes. SQLWCHAR takes four bytes here, so "ab" is 8, and the
    // driver must see 2, the byte length of the narrow copy.
    SQLLEN ind = 8;
    ASSERT_EQ(
        SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, value, sizeof value, &ind),
        SQL_SUCCESS);
    ASSERT_EQ(SQLPrepare(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(s->hstmt), SQL_SUCCESS) << ::testing::PrintToString(s->states());
    EXPECT_EQ(last_str(*s, "SQLExecute", "Param1"), "ab");
    EXPECT_EQ(last_int(*s, "SQLExecute", "Param1Len"), 2);
    // The application's buffer and length are its own.
    EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(value)), L"ab");
    EXPECT_EQ(ind, 8);
    // The next execution sees the new value, also when its length changes.
    value[0] = 0xE9;  // é, two bytes narrow
    value[2] = 'c';
    value[3] = 0;
    ind = SQL_NTS;
    ASSERT_EQ(SQLExecute(s->hstmt), SQL_SUCCESS);
    // value[1] still holds the 'b' of the first round, so the text is é, b, c. The literal is
    // split because "\xA9bc" would be read as one longer hexadecimal escape. SQL_NTS is a marker
    // and not a byte count, so it reaches the driver unchanged.
    EXPECT_EQ(last_str(*s, "SQLExecute", "Param1"),
              "\xC3\xA9"
              "bc");
    EXPECT_EQ(last_int(*s, "SQLExecute", "Param1Len"), SQL_NTS);
    // A null value has no text to narrow. The indicator alone is passed on, whatever the buffer
    // still holds.
    ind = SQL_NULL_DATA;
    ASSERT_EQ(SQLExecute(s->hstmt), SQL_SUCCESS);
    EXPECT_EQ(last_str(*s, "SQLExecute", "Param1"), "<none>");
    EXPECT_EQ(last_int(*s, "SQLExecute", "Param1Len"), SQL_NULL_DATA);
  }
}

TEST_F(Execute, AUnicodeDriverGetsTheApplicationsOwnWideBuffer) {
  auto s = open("fakedrv3w");
  SQLWCHAR value[8] = {'a', 'b', 0};
  SQLLEN ind = 8;
  ASSERT_EQ(SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, value, sizeof value, &ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1"), "ab");
  // The length stays 8 bytes because nothing is converted, where a narrow driver would see 2. The
  // single recorded SQLBindParameter shows that the execution did not bind the parameter a second
  // time.
  EXPECT_EQ(last_int(*s, "SQLExecDirect", "Param1Len"), 8);
  EXPECT_EQ(s->drv->count_calls("SQLBindParameter"), 1);
}

// The driver writes narrow text and the manager widens it into the application's buffer after the
// call. Two rounds show that this happens after every execution, and that an input/output
// parameter sends the widened result of round 0 back as the input of round 1.
TEST_F(Execute, OutputParametersAreWidenedWithinTheirBuffersAfterEveryExecution) {
  struct Case {
    const char* variant;
    SQLSMALLINT type;
  };
  for (const Case& c : {Case{"fakedrv2", SQL_PARAM_OUTPUT}, Case{"fakedrv3", SQL_PARAM_OUTPUT},
                        Case{"fakedrv3", SQL_PARAM_INPUT_OUTPUT}}) {
    SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.type));
    auto s = open(c.variant);
    s->drv->script_text("OutParam", "abc");
    Guarded out(40);
    // The zeroes terminate the one-character input "x" set next, whose indicator is 4, the size of
    // one wide character.
    std::memset(out.data(), 0, out.size());
    reinterpret_cast<SQLWCHAR*>(out.data())[0] = 'x';
    SQLLEN ind = 4;
    ASSERT_EQ(SQLBindParameter(s->hstmt, 1, c.type, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, out.data(), 40, &ind),
              SQL_SUCCESS);
    ASSERT_EQ(SQLPrepare(s->hstmt, narrow("call p(?)"), SQL_NTS), SQL_SUCCESS);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_EQ(SQLExecute(s->hstmt), SQL_SUCCESS) << ::testing::PrintToString(s->states());
      EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(out.wide())), L"abc");
      // Three characters of four bytes each: the indicator reports the widened length, not the 3
      // bytes the driver produced.
      EXPECT_EQ(ind, 12);
      EXPECT_TRUE(out.guards_intact());
      if (c.type == SQL_PARAM_INPUT_OUTPUT) {
        EXPECT_EQ(last_str(*s, "SQLExecute", "Param1"), round == 0 ? "x" : "abc");
      }
      ind = round == 0 ? 12 : 4;
    }
  }
}

TEST_F(Execute, AnOutputTooLongForItsWideBufferIsCutInsideIt) {
  auto s = open("fakedrv3");
  // Sixteen characters would need 68 bytes wide with the terminator, but the buffer has 16.
  // Widening must stop after "abc" plus terminator, and the guards show whether anything was
  // written outside.
  s->drv->script_text("OutParam", "abcdefghijklmnop");
  Guarded out(16);  // three wide characters and the terminator
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindParameter(s->hstmt, 1, SQL_PARAM_OUTPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, out.data(), 16, &ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("call p(?)"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(out.wide())), L"abc");
  EXPECT_TRUE(out.guards_intact());
}

// Each row mixes its own kind of indicator, so every row must be converted from its own value and
// indicator. The driver's record names the rows after the first "Param1#2" and "Param1#3".
TEST_F(Execute, ParameterArraysAreNarrowedRowByRowColumnWiseAndRowWise) {
  auto s = open("fakedrv3");
  SQLWCHAR values[3][6] = {{'a', 0}, {'b', 'b', 0}, {'c', 'c', 'c', 0}};
  SQLLEN inds[3] = {4, SQL_NTS, SQL_NULL_DATA};
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0), SQL_SUCCESS);
  // Column-wise binding: values are sizeof values[0] apart, 24 bytes, and indicators one SQLLEN
  // apart. The rows carry a byte length of 4, SQL_NTS and a null, giving "a", "bb" and no text.
  ASSERT_EQ(
      SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 5, 0, values, sizeof values[0], inds),
      SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1"), "a");
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1#2"), "bb");
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1#3"), "<none>");
  ASSERT_EQ(SQLFreeStmt(s->hstmt, SQL_CLOSE), SQL_SUCCESS);

  // Row-wise binding: value and indicator sit together, and both advance by sizeof(Row) from one
  // row to the next.
  struct Row {
    SQLWCHAR text[6];
    SQLLEN ind;
  } rows[2] = {{{'x', 'y', 0}, SQL_NTS}, {{'z', 0}, 4}};
  // The set size has to drop from 3 to 2 before the next execution, because rows has only two
  // elements and a third would be read past its end.
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row)), 0),
            SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 5, 0, rows[0].text,
                             sizeof rows[0].text, &rows[0].ind),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1"), "xy");
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1#2"), "z");
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(rows[1].text)), L"z");
}

// Addresses bound as offsets, with the base set through the offset pointer.
TEST_F(Execute, TheParameterBindOffsetIsAddedToEveryAddressConverted) {
  auto s = open("fakedrv3");
  struct Row {
    SQLLEN pad;  // no field at offset 0, which would bind as a null pointer
    SQLWCHAR text[6];
    SQLLEN ind;
  } row = {0, {'o', 'k', 0}, SQL_NTS};
  // The attribute takes the address of this variable, not its value, so it must stay alive until
  // the execution. The bound pointers are plain offsets into Row and become valid addresses only
  // once this base is added. Converting the text or its indicator without it would access an
  // invalid address.
  SQLULEN offset = reinterpret_cast<SQLULEN>(&row);
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_PARAM_BIND_OFFSET_PTR, &offset, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 5, 0,
                             reinterpret_cast<SQLPOINTER>(offsetof(Row, text)), sizeof row.text,
                             reinterpret_cast<SQLLEN*>(offsetof(Row, ind))),
            SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLExecDirect", "Param1"), "ok");
}

TEST_F(Execute, ADriverWithoutTheEntryPointChangesNothingInTheApplicationsBuffers) {
  auto s = open("fakedrv3_noexec");
  SQLWCHAR value[4] = {'a', 'b', 0};
  SQLLEN ind = 8;
  ASSERT_EQ(SQLBindParameter(s->hstmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, value, sizeof value, &ind),
            SQL_SUCCESS);
  // Counted before the execution, so that any binding the manager did on the way to a call it
  // cannot make would show up as a difference.
  const int binds = s->drv->count_calls("SQLBindParameter");
  EXPECT_EQ(SQLExecDirect(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "IM001");
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(value)), L"ab");
  EXPECT_EQ(ind, 8);
  EXPECT_EQ(s->drv->count_calls("SQLBindParameter"), binds);
}

TEST_F(Execute, NumParamsAndDescribeParam) {
  auto s = open("fakedrv3");
  // With nowhere to put the count, the call succeeds even on an unprepared statement. The same
  // call with a real pointer is refused.
  EXPECT_EQ(SQLNumParams(s->hstmt, nullptr), SQL_SUCCESS);
  SQLSMALLINT n = -1;
  EXPECT_EQ(SQLNumParams(s->hstmt, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  ASSERT_EQ(SQLPrepare(s->hstmt, narrow("insert into t values (?, ?)"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLNumParams(s->hstmt, &n), SQL_SUCCESS);
  EXPECT_EQ(n, 2);
  SQLSMALLINT type = 0;
  SQLULEN size = 0;
  // Parameters are numbered from 1, so 0 is refused. The null pointers for digits and nullability
  // are accepted in the successful call that follows.
  EXPECT_EQ(SQLDescribeParam(s->hstmt, 0, &type, &size, nullptr, nullptr), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1093");
  ASSERT_EQ(SQLDescribeParam(s->hstmt, 1, &type, &size, nullptr, nullptr), SQL_SUCCESS);
  EXPECT_EQ(type, SQL_TYPE_TIMESTAMP);
  EXPECT_EQ(size, 26u);
}

TEST_F(Execute, DescribeParamAnswersAnOdbc2ApplicationInItsOwnCodes) {
  auto s = open("fakedrv3", SQL_OV_ODBC2);
  ASSERT_EQ(SQLPrepare(s->hstmt, narrow("insert into t values (?)"), SQL_NTS), SQL_SUCCESS);
  SQLSMALLINT type = 0;
  // The same fake driver answers SQL_TYPE_TIMESTAMP to an ODBC 3 application. An ODBC 2
  // application does not know that code, so it has to be mapped back to SQL_TIMESTAMP.
  ASSERT_EQ(SQLDescribeParam(s->hstmt, 1, &type, nullptr, nullptr, nullptr), SQL_SUCCESS);
  EXPECT_EQ(type, SQL_TIMESTAMP);
}

}  // namespace
