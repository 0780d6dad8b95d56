// The fake drivers' statement features called directly: rowsets into
// column-wise and row-wise bound arrays (with a bind offset), row status and
// rows-fetched answers, asynchronous scripts, and the ODBC 2 cancel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <sql.h>
#include <sqlext.h>

#include "../drivers/fakedrv_control.h"
#include "connect_test_util.h"
#include "yarvo_test.h"

namespace {

using connect_test::narrow;

// Calls a fake driver's statement functions straight from its library and checks what lands in the
// bound buffers, the status arrays and the call record. ENTRY takes one function name and derives
// both the symbol to look up and the pointer type, so the call goes to the driver and not to a
// function of that name linked into the test. The fixture connects, allocates a statement and
// scripts a three-row result, which the rowset and cursor tests then execute and fetch. Rowset
// size and bindings must be in place before the fetch that uses them.
#define ENTRY(drv, fn) (drv).entry<decltype(fn)>(#fn)

class FakeStmt : public ::testing::Test {
 protected:
  // The variant is the library's base name: "fakedrv3" loads libfakedrv3.so. A derived fixture
  // picks another driver by passing another name.
  explicit FakeStmt(const char* variant = "fakedrv3")
      : drv(yarvo_test::driver_path(std::string("lib") + variant + ".so")) {}
  void SetUp() override {
    drv.reset();
    ASSERT_EQ(ENTRY(drv, SQLAllocEnv)(&env), SQL_SUCCESS);
    ASSERT_EQ(ENTRY(drv, SQLAllocConnect)(env, &dbc), SQL_SUCCESS);
    ASSERT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("fake"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
    ASSERT_EQ(ENTRY(drv, SQLAllocStmt)(dbc, &stmt), SQL_SUCCESS);
    // Columns come first as name:type, then one group per row after each semicolon. \N stands for
    // NULL, so row 2 has no name, and "carol" in row 3 is one character too long for a four-byte
    // buffer.
    ASSERT_TRUE(drv.set_result(nullptr, "id:INTEGER,name:VARCHAR(10);1,ann;2,\\N;3,carol"));
  }
  // The statement is not freed here because disconnecting frees the statements of the connection.
  // Connection and environment then go in that order.
  void TearDown() override {
    ENTRY(drv, SQLDisconnect)(dbc);
    ENTRY(drv, SQLFreeConnect)(dbc);
    ENTRY(drv, SQLFreeEnv)(env);
    drv.reset();
  }
  SQLRETURN exec() { return ENTRY(drv, SQLExecDirect)(stmt, narrow("select"), SQL_NTS); }
  SQLRETURN set_option(SQLUSMALLINT option, SQLULEN value) { return ENTRY(drv, SQLSetStmtOption)(stmt, option, value); }

  fakedrv::Control drv;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
};

TEST_F(FakeStmt, ColumnWiseRowsetWithStatusAndCount) {
  SQLINTEGER ids[3] = {};
  char names[3][4];
  // Fills the array with a marker so that a write past the two-row rowset shows up in names[2].
  std::memset(names, 'G', sizeof names);
  SQLLEN id_ind[3] = {}, name_ind[3] = {};
  SQLUSMALLINT status[2] = {9, 9};
  SQLULEN fetched = 99;
  ASSERT_EQ(ENTRY(drv, SQLSetStmtAttr)(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLSetStmtAttr)(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLSetStmtAttr)(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
  ASSERT_EQ(exec(), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLBindCol)(stmt, 1, SQL_C_SLONG, ids, 0, id_ind), SQL_SUCCESS);
  // The buffer length 4 is also the distance between elements: row k is written at names + 4 * k,
  // and "ann" with its terminator fills one element exactly.
  ASSERT_EQ(ENTRY(drv, SQLBindCol)(stmt, 2, SQL_C_CHAR, names, 4, name_ind), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLFetchScroll)(stmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[1], 2);
  EXPECT_STREQ(names[0], "ann");
  EXPECT_EQ(name_ind[1], SQL_NULL_DATA);
  EXPECT_EQ(names[2][0], 'G') << "the third element is outside the rowset";
  EXPECT_EQ(status[0], SQL_ROW_SUCCESS);
  EXPECT_EQ(status[1], SQL_ROW_SUCCESS);

  // The last rowset is short; its text is cut at the buffer length told.
  ASSERT_EQ(ENTRY(drv, SQLFetchScroll)(stmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS_WITH_INFO);
  // Rows 1 and 2 went out in the first rowset, so only row 3 is left. "carol" keeps three
  // characters plus the terminator, while the indicator gives the full length 5, and the unused
  // second slot is marked SQL_ROW_NOROW.
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(ids[0], 3);
  EXPECT_STREQ(names[0], "car");
  EXPECT_EQ(name_ind[0], 5);
  EXPECT_EQ(status[1], SQL_ROW_NOROW);
  EXPECT_EQ(ENTRY(drv, SQLFetchScroll)(stmt, SQL_FETCH_NEXT, 0), SQL_NO_DATA);
  EXPECT_EQ(fetched, 0u);
}

// Bound fields sit after a first member: a null address is not bound, an
// offset is added only to addresses that are not null.
struct Row {
  SQLINTEGER pad;
  SQLINTEGER id;
  SQLLEN id_ind;
  char name[8];
  SQLLEN name_ind;
};

TEST_F(FakeStmt, RowWiseRowsetWithABindOffset) {
  Row rows[4] = {};
  // Addresses bound as offsets into the rows; the base goes in through the offset pointer.
  SQLLEN offset = reinterpret_cast<SQLLEN>(&rows[1]);
  // SQLExtendedFetch takes its row count from SQL_ROWSET_SIZE, where SQLFetchScroll uses
  // SQL_ATTR_ROW_ARRAY_SIZE. Three rows starting at rows[1] fill the array up to rows[3].
  ASSERT_EQ(set_option(SQL_ROWSET_SIZE, 3), SQL_SUCCESS);
  // A bind type other than column-wise is the size of one row. The id of rowset row k is then
  // written at offset + k * sizeof(Row) + offsetof(Row, id), so k = 2 reaches rows[3].
  ASSERT_EQ(set_option(SQL_BIND_TYPE, sizeof(Row)), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLSetStmtAttr)(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, 0), SQL_SUCCESS);
  ASSERT_EQ(exec(), SQL_SUCCESS);
  ASSERT_EQ(
      ENTRY(drv, SQLBindCol)(stmt, 1, SQL_C_SLONG, (SQLPOINTER)offsetof(Row, id), 0, (SQLLEN*)offsetof(Row, id_ind)),
      SQL_SUCCESS);
  ASSERT_EQ(
      ENTRY(drv, SQLBindCol)(stmt, 2, SQL_C_CHAR, (SQLPOINTER)offsetof(Row, name), 8, (SQLLEN*)offsetof(Row, name_ind)),
      SQL_SUCCESS);
  SQLULEN fetched = 0;
  SQLUSMALLINT status[3] = {};
  ASSERT_EQ(ENTRY(drv, SQLExtendedFetch)(stmt, SQL_FETCH_NEXT, 0, &fetched, status), SQL_SUCCESS);
  EXPECT_EQ(fetched, 3u);
  EXPECT_EQ(rows[0].id, 0) << "nothing before the base";
  EXPECT_EQ(rows[1].id, 1);
  EXPECT_EQ(rows[2].name_ind, SQL_NULL_DATA);
  EXPECT_STREQ(rows[3].name, "carol");
  EXPECT_EQ(rows[3].name_ind, 5);
}

TEST_F(FakeStmt, StillExecutingDoesNoWorkUntilTheRealCall) {
  // The first two calls use up the script; the third does the work and opens the result.
  drv.script_still_executing("SQLExecDirect", 2);
  EXPECT_EQ(exec(), SQL_STILL_EXECUTING);
  EXPECT_EQ(exec(), SQL_STILL_EXECUTING);
  SQLSMALLINT cols = -1;
  ASSERT_EQ(ENTRY(drv, SQLNumResultCols)(stmt, &cols), SQL_SUCCESS);
  EXPECT_EQ(cols, 0) << "no result is open yet";
  EXPECT_EQ(exec(), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLNumResultCols)(stmt, &cols), SQL_SUCCESS);
  EXPECT_EQ(cols, 2);
  // Polling calls are recorded as well: two still executing and one real.
  EXPECT_EQ(drv.count_calls("SQLExecDirect"), 3);
}

TEST_F(FakeStmt, DataAtExecutionCallsAreRecorded) {
  // Scripted for one call only, so the second SQLParamData below gets the driver's own answer,
  // SQL_SUCCESS, and ends the exchange.
  drv.script_rc_once("SQLParamData", SQL_NEED_DATA);
  SQLPOINTER token = reinterpret_cast<SQLPOINTER>(1);
  EXPECT_EQ(ENTRY(drv, SQLParamData)(stmt, &token), SQL_NEED_DATA);
  char data[] = "xyz";
  EXPECT_EQ(ENTRY(drv, SQLPutData)(stmt, data, 3), SQL_SUCCESS);
  const int at = drv.find_call("SQLPutData", 0);
  EXPECT_EQ(drv.call_int(at, "StrLen_or_Ind"), 3);
  EXPECT_EQ(ENTRY(drv, SQLParamData)(stmt, &token), SQL_SUCCESS);
}

TEST_F(FakeStmt, Odbc3CancelOfAnIdleStatementKeepsTheCursor) {
  ASSERT_EQ(exec(), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLCancel)(stmt), SQL_SUCCESS);
  EXPECT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
}

class FakeStmt2 : public FakeStmt {
 protected:
  FakeStmt2() : FakeStmt("fakedrv2") {}
};

TEST_F(FakeStmt2, Odbc2CancelOfAnIdleStatementClosesTheCursor) {
  ASSERT_EQ(exec(), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLCancel)(stmt), SQL_SUCCESS);
  // The same steps succeed on the ODBC 3 variant. Here the cancel acts like a close, so there is
  // no cursor left to fetch from.
  EXPECT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_ERROR);
  EXPECT_EQ(exec(), SQL_SUCCESS) << "closed, so it executes again";
}

}  // namespace
