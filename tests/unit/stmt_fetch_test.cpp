// SQLFetch, SQLExtendedFetch and SQLFetchScroll against the fake drivers: the
// ODBC 3 fetches on ODBC 2 drivers through SQLExtendedFetch (fetch types,
// status arrays, row counts), states, and bound wide columns widened.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dm_stmt_state.h"
#include "stmt_exec_util.h"

namespace {

using stmt_exec::ExecTest;
using stmt_exec::narrow;

// One INTEGER column named n with ten rows, 1 to 10. The largest rowset used on it below is 9, so
// a first fetch always fills its whole rowset.
constexpr const char* kTable = "n:INTEGER;1;2;3;4;5;6;7;8;9;10";

class Fetch : public ExecTest {};

// An ODBC 3 application passes no status array or row count to SQLFetch, but SQLExtendedFetch
// takes both. The manager therefore supplies its own places, and the driver's plain SQLFetch is
// never used.
TEST_F(Fetch, AnOdbc3FetchOnAnOdbc2DriverIsItsExtendedFetchWithTheManagersPlaces) {
  auto s = open("fakedrv2");
  open_result(*s, "q", kTable);
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  const int i = last_call(*s, "SQLExtendedFetch");
  ASSERT_GE(i, 0) << s->drv->call_names();
  EXPECT_EQ(s->drv->call_int(i, "FetchOrientation"), SQL_FETCH_NEXT);
  EXPECT_EQ(s->drv->call_int(i, "FetchOffset"), 0);
  EXPECT_NE(s->drv->call_int(i, "RowCountPtr"), 0);
  // The driver's record keeps pointer arguments as integers, so addresses are compared as numbers.
  EXPECT_EQ(s->drv->call_int(i, "RowStatusArray"),
            static_cast<long long>(reinterpret_cast<uintptr_t>(s->rec()->row_status_array.get())));
  EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);
  EXPECT_EQ(s->drv->count_calls("SQLFetch"), 0);
}

// The driver fills one status per row of its rowset size, however that was
// set; the manager's array always has room for them (a sanitizer build
// catches any write past it).
TEST_F(Fetch, TheManagersStatusArrayHasRoomForTheCurrentRowsetSize) {
  // The sizes 7, 9 and 6 each come in through a different function. The manager has to notice all
  // three, since an array sized for one row would be overrun by the driver.
  struct Case {
    const char* how;
    int rows;
  };
  for (const Case& c : {Case{"rowset option", 7}, Case{"rowset attribute", 9}, Case{"scroll options", 6}}) {
    SCOPED_TRACE(c.how);
    auto s = open("fakedrv2");
    const std::string how = c.how;
    if (how == "rowset option")
      ASSERT_EQ(SQLSetStmtOption(s->hstmt, SQL_ROWSET_SIZE, static_cast<SQLULEN>(c.rows)), SQL_SUCCESS);
    else if (how == "rowset attribute")
      ASSERT_EQ(
          SQLSetStmtAttr(s->hstmt, SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(c.rows)), 0),
          SQL_SUCCESS);
    else
      ASSERT_EQ(
          SQLSetScrollOptions(s->hstmt, SQL_CONCUR_READ_ONLY, SQL_SCROLL_STATIC, static_cast<SQLUSMALLINT>(c.rows)),
          SQL_SUCCESS);
    open_result(*s, "q", kTable);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    const auto* status = static_cast<const SQLUSMALLINT*>(s->rec()->row_status_array.get());
    ASSERT_NE(status, nullptr);
    // Every entry must have been filled, including the last. With ten rows in the table, no row of
    // the rowset is missing.
    for (int r = 0; r < c.rows; ++r) EXPECT_EQ(status[r], SQL_ROW_SUCCESS) << r;
  }
}

TEST_F(Fetch, TheApplicationsRowStatusArrayIsUsedWhateverTheOrderOfTheAttributes) {
  for (bool status_first : {true, false}) {
    SCOPED_TRACE(status_first);
    auto s = open("fakedrv2");
    // 99 is not the value of SQL_ROW_SUCCESS, so finding that in status[2] proves that the driver
    // wrote the third entry, and with it that the rowset size of 3 was in force.
    SQLUSMALLINT status[3] = {99, 99, 99};
    // ASSERT_EQ inside a lambda returns from the lambda only, so a failure here is reported but
    // does not stop the test.
    auto set_status = [&] { ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_STATUS_PTR, status, 0), SQL_SUCCESS); };
    auto set_size = [&] {
      ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0), SQL_SUCCESS);
    };
    if (status_first) {
      set_status();
      set_size();
    } else {
      set_size();
      set_status();
    }
    open_result(*s, "q", kTable);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    EXPECT_EQ(last_int(*s, "SQLExtendedFetch", "RowStatusArray"),
              static_cast<long long>(reinterpret_cast<uintptr_t>(status)));
    EXPECT_EQ(status[2], SQL_ROW_SUCCESS);
    // Without an array of its own the application gets the manager's again.
    ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0), SQL_SUCCESS);
    // The change takes effect on a cursor that is already open. The driver must now get an address
    // that is neither null nor the application's former array.
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    EXPECT_NE(last_int(*s, "SQLExtendedFetch", "RowStatusArray"), 0);
    EXPECT_NE(last_int(*s, "SQLExtendedFetch", "RowStatusArray"),
              static_cast<long long>(reinterpret_cast<uintptr_t>(status)));
  }
}

TEST_F(Fetch, TheApplicationsRowsFetchedPlaceReachesTheDriver) {
  auto s = open("fakedrv2");
  SQLULEN fetched = 0;
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(4), 0), SQL_SUCCESS);
  open_result(*s, "q", kTable);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  // The count is that of the rowset just fetched, 4 of the ten rows. It reaches the application's
  // variable although the call was turned into SQLExtendedFetch.
  EXPECT_EQ(fetched, 4u);
}

// The offset matters only for the absolute and relative orientations. For the others the manager
// passes 0 whatever the application gave: SQL_FETCH_NEXT with 7 reaches the driver as 0, while
// SQL_FETCH_RELATIVE with -2 stays -2.
TEST_F(Fetch, FetchScrollOnAnOdbc2DriverBecomesItsExtendedFetch) {
  struct Case {
    SQLSMALLINT orientation;
    SQLLEN offset;
    long long row;
  };
  for (const Case& c : {Case{SQL_FETCH_ABSOLUTE, 5, 5}, Case{SQL_FETCH_NEXT, 7, 0}, Case{SQL_FETCH_FIRST, 3, 0},
                        Case{SQL_FETCH_LAST, 2, 0}, Case{SQL_FETCH_PRIOR, 4, 0}, Case{SQL_FETCH_RELATIVE, -2, -2}}) {
    SCOPED_TRACE(std::to_string(c.orientation) + " " + std::to_string(c.offset));
    auto s = open("fakedrv2");
    open_result(*s, "q", kTable);
    const SQLRETURN rc = SQLFetchScroll(s->hstmt, c.orientation, c.offset);
    // Some orientations, such as the prior rowset, may find no row on a freshly opened cursor.
    // Either answer will do, because the checks concern the arguments the driver received.
    EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_NO_DATA) << rc;
    EXPECT_EQ(last_int(*s, "SQLExtendedFetch", "FetchOrientation"), c.orientation);
    EXPECT_EQ(last_int(*s, "SQLExtendedFetch", "FetchOffset"), c.row);
    EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);  // an ODBC 3 application's one fetched state
  }
}

TEST_F(Fetch, ABookmarkFetchTakesTheRowFromTheFetchBookmarkPointer) {
  auto s = open("fakedrv2");
  open_result(*s, "q", kTable);
  SQLINTEGER bookmark = 42;
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_FETCH_BOOKMARK_PTR, &bookmark, 0), SQL_SUCCESS);
  // The return code is not checked; the next two expectations read the recorded arguments. The
  // application's offset is 0, so the 42 can only come from the variable behind the bookmark
  // pointer.
  SQLFetchScroll(s->hstmt, SQL_FETCH_BOOKMARK, 0);
  EXPECT_EQ(last_int(*s, "SQLExtendedFetch", "FetchOrientation"), SQL_FETCH_BOOKMARK);
  EXPECT_EQ(last_int(*s, "SQLExtendedFetch", "FetchOffset"), 42);
  const int calls = s->drv->count_calls("SQLExtendedFetch");
  // SQLExtendedFetch has a single row argument, which the bookmark already occupies, so an
  // additional offset cannot be passed on. The manager refuses it as not supported, without
  // calling the driver.
  EXPECT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_BOOKMARK, 1), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HYC00");
  EXPECT_EQ(s->drv->count_calls("SQLExtendedFetch"), calls);
}

// The cursor is open, so the refusals are due to the argument and not to the state. The two
// functions report a bad value differently: "S1106" for SQLExtendedFetch and "HY092" for
// SQLFetchScroll.
TEST_F(Fetch, FetchTypeAndOrientationChecks) {
  auto s = open("fakedrv3");
  open_result(*s, "q", kTable);
  SQLULEN rows = 0;
  SQLUSMALLINT status[1];
  EXPECT_EQ(SQLExtendedFetch(s->hstmt, 9, 0, &rows, status), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1106");
  EXPECT_EQ(SQLExtendedFetch(s->hstmt, 0, 0, &rows, status), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1106");
  // The valid orientations are 1 to 6 and 8, which is SQL_FETCH_BOOKMARK. 7 lies in the gap, and 0
  // and 9 lie just outside.
  for (SQLSMALLINT o : {0, 7, 9}) {
    EXPECT_EQ(SQLFetchScroll(s->hstmt, o, 0), SQL_ERROR) << o;
    EXPECT_EQ(s->first_state(), "HY092") << o;
  }
  EXPECT_EQ(s->drv->count_calls("SQLFetchScroll") + s->drv->count_calls("SQLExtendedFetch"), 0);
}

// The counterpart of the emulation: where the driver has SQLFetchScroll, orientation and offset go
// through as given and SQLExtendedFetch is not involved.
TEST_F(Fetch, AnOdbc3DriverGetsItsOwnFetchScroll) {
  auto s = open("fakedrv3");
  open_result(*s, "q", kTable);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_ABSOLUTE, 3), SQL_SUCCESS);
  EXPECT_EQ(last_int(*s, "SQLFetchScroll", "FetchOrientation"), SQL_FETCH_ABSOLUTE);
  EXPECT_EQ(last_int(*s, "SQLFetchScroll", "FetchOffset"), 3);
  EXPECT_EQ(s->drv->count_calls("SQLExtendedFetch"), 0);
}

TEST_F(Fetch, StatesOfTheFetchFamily) {
  for (SQLINTEGER app : {SQL_OV_ODBC2, SQL_OV_ODBC3}) {
    SCOPED_TRACE(app);
    auto s = open("fakedrv3", app);
    EXPECT_EQ(SQLFetch(s->hstmt), SQL_ERROR);
    EXPECT_EQ(s->first_state(), "S1010");
    // Two rows are enough for both kinds of application: the first SQLFetch takes row 1, the
    // branch below takes row 2, and the SQLFetch after it finds the end.
    open_result(*s, "q", "n:INTEGER;1;2");
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);
    if (app == SQL_OV_ODBC2) {
      EXPECT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_ERROR);
      EXPECT_EQ(s->first_state(), "S1010");
      // The refused SQLFetchScroll must not have moved the cursor. Had it consumed row 2, this
      // call would already return SQL_NO_DATA.
      ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    } else {
      EXPECT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
    }
    EXPECT_EQ(SQLFetch(s->hstmt), SQL_NO_DATA);
    EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);  // prepared by the execution
    // Reaching the end of the rows leaves the statement in its fetched state and clears only the
    // cursor phase.
    EXPECT_EQ(s->rec()->cursor_phase, CP_NONE);
  }
}

TEST_F(Fetch, AnUncheckedResultIsExaminedBeforeTheFetch) {
  auto s = open("fakedrv3");
  // The result is set up by hand because open_result insists on SQL_SUCCESS, while this execution
  // must answer SQL_SUCCESS_WITH_INFO to leave the result unexamined.
  ASSERT_EQ(s->drv->set_result("q", kTable), 1);
  s->drv->script_rc_once("SQLExecDirect", SQL_SUCCESS_WITH_INFO);
  ASSERT_EQ(SQLExecDirect(s->hstmt, narrow("q"), SQL_NTS), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(s->rec()->stmt_state, SS_EXECUTED_UNCHECKED);
  // The fetch has to find out first whether there is a result set at all. The application sees
  // none of this and gets its row from the same call.
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);
}

TEST_F(Fetch, AnAsynchronousEmulatedFetchScrollCompletesOnItsRepeatedCall) {
  auto s = open("fakedrv2");
  open_result(*s, "q", kTable);
  s->drv->script_still_executing("SQLExtendedFetch", 1);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_STILL_EXECUTING);
  // The pending call is the function the application called, not the SQLExtendedFetch that stands
  // in for it. The application repeats SQLFetchScroll, and recording the other name would make
  // that repetition a sequence error.
  EXPECT_EQ(s->rec()->pending_call, en_SQLFetchScroll);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->pending_call, 0);
  EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);
}

TEST_F(Fetch, WideBoundColumnsOfANarrowDriverAreWidenedAfterEachFetch) {
  for (const char* variant : {"fakedrv2", "fakedrv3"}) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    // Three rows: "abc", a null written as \N, and "de". The bound buffer and indicator are reused
    // for all of them.
    open_result(*s, "q", "t:VARCHAR(10);abc;\\N;de");
    stmt_exec::Guarded buffer(40);
    SQLLEN ind = 0;
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 40, &ind), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(buffer.wide())), L"abc");
    EXPECT_EQ(ind, 12);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    EXPECT_EQ(ind, SQL_NULL_DATA);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    // "de" is shorter than the "abc" fetched earlier into the same buffer, so it must bring its
    // own terminator or the old 'c' would show. Its indicator is 8, two characters of four bytes.
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(buffer.wide())), L"de");
    EXPECT_EQ(ind, 8);
    EXPECT_TRUE(buffer.guards_intact());
  }
}

// ODBC 2 has no SQLCloseCursor, so the manager closes the cursor with SQLFreeStmt and SQL_CLOSE.
// An ODBC 3 driver gets SQLCloseCursor itself.
TEST_F(Fetch, CloseCursorOnAnOdbc2DriverIsItsFreeStmtClose) {
  auto s = open("fakedrv2");
  open_result(*s, "q", kTable);
  ASSERT_EQ(SQLCloseCursor(s->hstmt), SQL_SUCCESS);
  EXPECT_EQ(last_int(*s, "SQLFreeStmt", "Option"), SQL_CLOSE);
  EXPECT_EQ(s->rec()->stmt_state, SS_PREPARED);
  auto s3 = open("fakedrv3");
  open_result(*s3, "q", kTable);
  ASSERT_EQ(SQLCloseCursor(s3->hstmt), SQL_SUCCESS);
  EXPECT_EQ(s3->drv->count_calls("SQLCloseCursor"), 1);
}

TEST_F(Fetch, MultipleResultSetsAreReadInTurn) {
  for (const char* variant : {"fakedrv2", "fakedrv3"}) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    // "q#2" holds the second result of the statement "q". It is set before open_result executes
    // the statement.
    ASSERT_EQ(s->drv->set_result("q#2", "b:VARCHAR(5);x;y"), 1);
    open_result(*s, "q", "a:INTEGER;1");
    SQLINTEGER a = 0;
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_LONG, &a, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(a, 1);
    // Moves on to the second result and opens it for fetching, so the loop below reads x and y
    // from its first row on.
    ASSERT_EQ(SQLMoreResults(s->hstmt), SQL_SUCCESS);
    std::vector<std::string> seen;
    while (SQLFetch(s->hstmt) == SQL_SUCCESS) {
      char b[8] = {};
      SQLLEN ind = 0;
      ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, b, sizeof b, &ind), SQL_SUCCESS);
      seen.emplace_back(b);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));
    // No third result exists. The answer ends the execution and puts the statement back to
    // prepared, not into an executed state.
    EXPECT_EQ(SQLMoreResults(s->hstmt), SQL_NO_DATA);
    EXPECT_EQ(s->rec()->stmt_state, SS_PREPARED);
  }
}

TEST_F(Fetch, MoreResultsOnAPreparedStatementAtTheEndLeavesItPrepared) {
  auto s = open("fakedrv3");
  ASSERT_EQ(s->drv->set_result("q", kTable), 1);
  ASSERT_EQ(SQLPrepare(s->hstmt, narrow("q"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLExecute(s->hstmt), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  // Nine of the ten rows are still unread. Asking for more results discards them along with the
  // cursor, and the SQLExecute at the end shows that the prepared statement can be run again
  // without another SQLPrepare.
  EXPECT_EQ(SQLMoreResults(s->hstmt), SQL_NO_DATA);
  EXPECT_EQ(s->rec()->stmt_state, SS_PREPARED);
  ASSERT_EQ(SQLExecute(s->hstmt), SQL_SUCCESS);
}

}  // namespace
