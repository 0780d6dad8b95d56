// SQLSetPos and SQLBulkOperations against the fake drivers: checks, wide-bound
// columns of a narrow driver narrowed for the call into the manager's
// buffers (the application's left as they are), refreshed rows widened, and
// positioned data at execution.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_stmt_state.h"
#include "stmt_exec_util.h"

namespace {

using stmt_exec::ExecTest;
using stmt_exec::narrow;
using stmt_exec::wide;

// Drives SQLSetPos and SQLBulkOperations on fetched rows, mostly with wide columns bound on narrow
// drivers. A test binds column 1, fetches, changes the buffer and its indicator, runs the
// operation, then checks the Col1 text the driver recorded and the application's own memory. When
// an indicator asks for data at execution, the operation returns SQL_NEED_DATA, and SQLParamData,
// SQLPutData and a last SQLParamData, or SQLCancel, must follow before fetching goes on. An
// element of 40 bytes holds nine characters and a terminator.
constexpr SQLLEN kElement = 40;  // bytes of one wide element

// Columns are bound column-wise, so a row starts row * 10 SQLWCHARs into the vector: row 2 is at
// index 20. The helpers count rows from 0, but SQLSetPos counts from 1 and takes 0 for the whole
// rowset.
class SetPos : public ExecTest {
 protected:
  static std::wstring at(const std::vector<SQLWCHAR>& column, size_t row) {
    return std::wstring(reinterpret_cast<const wchar_t*>(column.data() + row * (kElement / sizeof(SQLWCHAR))));
  }
  // Copies the terminator too, so text may have at most nine characters to stay inside its
  // element.
  static void put(std::vector<SQLWCHAR>& column, size_t row, const wchar_t* text) {
    std::wcscpy(reinterpret_cast<wchar_t*>(column.data() + row * (kElement / sizeof(SQLWCHAR))), text);
  }
};

TEST_F(SetPos, ArgumentAndStateChecks) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(10);abc");
  // Operation 5 and, below, lock type 3 lie outside the values ODBC defines. Both are refused as
  // arguments although no row is fetched yet, so arguments are judged before the state.
  EXPECT_EQ(SQLSetPos(s->hstmt, 1, 5, SQL_LOCK_NO_CHANGE), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY009");
  EXPECT_EQ(SQLSetPos(s->hstmt, 1, SQL_POSITION, 3), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY009");
  EXPECT_EQ(SQLSetPos(s->hstmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "24000");
  EXPECT_EQ(s->drv->count_calls("SQLSetPos"), 0);
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  ASSERT_EQ(SQLSetPos(s->hstmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  EXPECT_EQ(last_int(*s, "SQLSetPos", "RowNumber"), 1);
}

TEST_F(SetPos, TheRowNumberReachesTheDriverAtFullWidth) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(10);abc");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  // 65537 is 65536 + 1 and would arrive as 1 if it passed through 16 bits. The return code is not
  // looked at: the result has a single row, and only the recorded number matters.
  SQLSetPos(s->hstmt, 65537, SQL_POSITION, SQL_LOCK_NO_CHANGE);
  EXPECT_EQ(last_int(*s, "SQLSetPos", "RowNumber"), 65537);
}

TEST_F(SetPos, AnUpdateSendsWideBoundValuesNarrowAndRestoresTheBuffers) {
  for (const char* variant : {"fakedrv2", "fakedrv3"}) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0), SQL_SUCCESS);
    open_result(*s, "q", "t:VARCHAR(10);abc;de;f");
    // Three elements of ten characters plus four spare ones; the 0x7777 fill lets the later
    // comparisons cover the memory past the last row.
    std::vector<SQLWCHAR> column(3 * kElement / sizeof(SQLWCHAR) + 4, 0x7777);
    SQLLEN inds[3] = {};
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, column.data(), kElement, inds), SQL_SUCCESS);
    ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
    EXPECT_EQ(at(column, 0), L"abc");
    EXPECT_EQ(at(column, 1), L"de");
    EXPECT_EQ(at(column, 2), L"f");
    put(column, 0, L"x");
    put(column, 1, L"\u00E9y");
    put(column, 2, L"zzz");
    // Lengths are in wide bytes: 4 is one character and 12 is three, while SQL_NTS leaves the end
    // to the terminator.
    inds[0] = 4;
    inds[1] = SQL_NTS;
    inds[2] = 12;
    const std::vector<SQLWCHAR> before = column;
    // Row 0 updates the whole rowset; the driver records the values of the three rows as Col1,
    // Col1#2 and Col1#3.
    ASSERT_EQ(SQLSetPos(s->hstmt, 0, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
    const int i = last_call(*s, "SQLSetPos");
    EXPECT_STREQ(s->drv->call_str(i, "Col1"), "x");
    EXPECT_STREQ(s->drv->call_str(i, "Col1#2"), "\xC3\xA9y");
    EXPECT_STREQ(s->drv->call_str(i, "Col1#3"), "zzz");
    EXPECT_EQ(column, before);
    EXPECT_EQ(inds[0], 4);
    EXPECT_EQ(inds[1], SQL_NTS);
    EXPECT_EQ(inds[2], 12);
    // One row alone.
    ASSERT_EQ(SQLSetPos(s->hstmt, 2, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
    // With row 2 alone its value is the first one sent, so it is recorded under the plain Col1.
    EXPECT_STREQ(s->drv->call_str(last_call(*s, "SQLSetPos"), "Col1"), "\xC3\xA9y");
    EXPECT_EQ(column, before);
  }
}

TEST_F(SetPos, ARefreshedRowIsWidenedAndTheOthersStayAsTheyAre) {
  auto s = open("fakedrv3");
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(3), 0), SQL_SUCCESS);
  open_result(*s, "q", "t:VARCHAR(10);abc;de;f");
  std::vector<SQLWCHAR> column(3 * kElement / sizeof(SQLWCHAR), 0);
  SQLLEN inds[3] = {};
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, column.data(), kElement, inds), SQL_SUCCESS);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  // Texts that differ from the driver's tell a refreshed row from an untouched one; the zeroed
  // indicator does the same for the length.
  put(column, 0, L"one");
  put(column, 1, L"two");
  put(column, 2, L"three");
  inds[1] = 0;
  // Row 2 is index 1 of the vector: its text returns to de and its length to 2 * 4 = 8, while the
  // rows around it keep the application's text.
  ASSERT_EQ(SQLSetPos(s->hstmt, 2, SQL_REFRESH, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  EXPECT_EQ(at(column, 0), L"one");
  EXPECT_EQ(at(column, 1), L"de");
  EXPECT_EQ(at(column, 2), L"three");
  EXPECT_EQ(inds[1], 8);
  ASSERT_EQ(SQLSetPos(s->hstmt, 0, SQL_REFRESH, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  EXPECT_EQ(at(column, 0), L"abc");
  EXPECT_EQ(at(column, 2), L"f");
}

// Wide bindings made on an explicit row descriptor in force are the ones a
// positioned update narrows and a refresh widens; the statement's own
// binding of the same column is left alone.
TEST_F(SetPos, TheBindingsOfTheRowDescriptorInForceAreNarrowedAndWidened) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(10);abc;de");
  std::vector<SQLWCHAR> own(kElement / sizeof(SQLWCHAR), 0x7777);
  SQLLEN own_ind = 0;
  // Bound while the statement's own descriptor is in force, to have a second binding of column 1
  // that must stay out of play.
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, own.data(), kElement, &own_ind), SQL_SUCCESS);
  SQLHDESC desc = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, s->conn.hdbc(), &desc), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
  std::vector<SQLWCHAR> column(kElement / sizeof(SQLWCHAR), 0);
  SQLLEN ind = 0;
  // The explicit descriptor is now in force, so this binding belongs to it and does not replace
  // the one to own.
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, column.data(), kElement, &ind), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  EXPECT_EQ(at(column, 0), L"abc");
  put(column, 0, L"\u00E9xy");
  ind = SQL_NTS;
  const std::vector<SQLWCHAR> before = column;
  const std::vector<SQLWCHAR> own_before = own;
  ASSERT_EQ(SQLSetPos(s->hstmt, 1, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLSetPos", "Col1"), "\xC3\xA9xy");
  EXPECT_EQ(column, before);
  EXPECT_EQ(ind, SQL_NTS);
  ASSERT_EQ(SQLSetPos(s->hstmt, 1, SQL_REFRESH, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
  EXPECT_EQ(at(column, 0), L"abc");
  EXPECT_EQ(ind, 12);
  EXPECT_EQ(own, own_before);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
}

// A positioned update whose column is sent at execution: the wide pieces
// reach the narrow driver narrowed, whichever row descriptor holds the
// binding, and the end of the data returns the statement to the state it
// had, so fetching goes on.
TEST_F(SetPos, PositionedDataAtExecutionRestoresTheStatementsState) {
  for (bool explicit_ard : {false, true}) {
    SCOPED_TRACE(explicit_ard ? "explicit descriptor" : "own descriptor");
    auto s = open("fakedrv3");
    open_result(*s, "q", "t:VARCHAR(10);abc;de");
    SQLHDESC desc = SQL_NULL_HDESC;
    if (explicit_ard) {
      ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, s->conn.hdbc(), &desc), SQL_SUCCESS);
      ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
    }
    SQLWCHAR value[10] = {};
    SQLLEN ind = 0;
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, value, sizeof value, &ind), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    // The indicator marks the column as sent later, so the update stops with SQL_NEED_DATA instead
    // of taking the text from value.
    ind = SQL_DATA_AT_EXEC;
    ASSERT_EQ(SQLSetPos(s->hstmt, 1, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_NEED_DATA);
    EXPECT_EQ(s->rec()->stmt_state, SS_NEED_DATA);
    SQLPOINTER asked = nullptr;
    ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
    // The bound address comes back as the token that tells the application which column is wanted.
    EXPECT_EQ(asked, static_cast<SQLPOINTER>(value));
    ASSERT_EQ(SQLPutData(s->hstmt, wide(L"\u00E9z"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(last_str(*s, "SQLPutData", "Data"), "\xC3\xA9z");
    // The second SQLParamData finds no column left to ask for and completes the update. The state
    // returns to SS_FETCHED, the one before SQLSetPos, which lets the next SQLFetch reach de.
    ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_SUCCESS);
    EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);
    EXPECT_EQ(s->rec()->need_data_origin, 0);
    ind = 0;
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(value)), L"de");
    if (explicit_ard) {
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
    }
  }
}

TEST_F(SetPos, ACancelledPositionedSequenceRestoresTheStatementsState) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(10);abc;de");
  SQLWCHAR value[10] = {};
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, value, sizeof value, &ind), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  ind = SQL_DATA_AT_EXEC;
  ASSERT_EQ(SQLSetPos(s->hstmt, 1, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_NEED_DATA);
  // Cancelled before any piece is sent. The statement goes back to its fetched row instead of
  // losing the cursor, so the SQLFetch below still succeeds.
  ASSERT_EQ(SQLCancel(s->hstmt), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED);
  ind = 0;
  EXPECT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
}

TEST_F(SetPos, BulkAddFallsBackOnSetPosAndOtherOperationsAreNotCapable) {
  auto s = open("fakedrv2");
  open_result(*s, "q", "t:VARCHAR(10);abc");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  // 3 is none of the operations SQLBulkOperations defines, so it is refused as an argument, unlike
  // the bookmark update below, which is valid but not available here.
  EXPECT_EQ(SQLBulkOperations(s->hstmt, 3), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY092");
  // This driver gets SQL_ADD as SQLSetPos with row 0 and no lock change. Updating by bookmark has
  // no such substitute and ends in HYC00.
  ASSERT_EQ(SQLBulkOperations(s->hstmt, SQL_ADD), SQL_SUCCESS);
  const int i = last_call(*s, "SQLSetPos");
  ASSERT_GE(i, 0);
  EXPECT_EQ(s->drv->call_int(i, "RowNumber"), 0);
  EXPECT_EQ(s->drv->call_int(i, "Operation"), SQL_ADD);
  EXPECT_EQ(s->drv->call_int(i, "LockType"), SQL_LOCK_NO_CHANGE);
  EXPECT_EQ(SQLBulkOperations(s->hstmt, SQL_UPDATE_BY_BOOKMARK), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HYC00");
}

TEST_F(SetPos, BulkOperationsNeedingDataEnterDataAtExecution) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(10);abc");
  SQLWCHAR value[10] = {};
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, value, sizeof value, &ind), SQL_SUCCESS);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  // SQL_LEN_DATA_AT_EXEC(0) is -100, the other way to ask for data at execution; it must be
  // recognised as well as SQL_DATA_AT_EXEC.
  ind = SQL_LEN_DATA_AT_EXEC(0);
  ASSERT_EQ(SQLBulkOperations(s->hstmt, SQL_ADD), SQL_NEED_DATA);
  EXPECT_EQ(s->rec()->stmt_state, SS_NEED_DATA);
  SQLPOINTER asked = nullptr;
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_NEED_DATA);
  // An explicit length counts wide bytes: 12 is the three characters of new.
  ASSERT_EQ(SQLPutData(s->hstmt, wide(L"new"), 12), SQL_SUCCESS);
  EXPECT_EQ(last_str(*s, "SQLPutData", "Data"), "new");
  ASSERT_EQ(SQLParamData(s->hstmt, &asked), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->stmt_state, SS_FETCHED) << "back in the fetched state of an ODBC 3 application";
}

TEST_F(SetPos, BulkAddSendsWideValuesNarrowAndFetchByBookmarkWidens) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(10);abc");
  SQLWCHAR value[10] = {};
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, value, sizeof value, &ind), SQL_SUCCESS);
  ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
  std::wcscpy(reinterpret_cast<wchar_t*>(value), L"added");
  ind = SQL_NTS;
  ASSERT_EQ(SQLBulkOperations(s->hstmt, SQL_ADD), SQL_SUCCESS);
  EXPECT_STREQ(s->drv->call_str(last_call(*s, "SQLBulkOperations"), "Col1"), "added");
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(value)), L"added");
  // The add left the application's text as added, so abc in the buffer can only come from the
  // driver, widened, with a length of 12.
  ASSERT_EQ(SQLBulkOperations(s->hstmt, SQL_FETCH_BY_BOOKMARK), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(value)), L"abc");
  EXPECT_EQ(ind, 12);
}

// Values whose narrow form is longer than a quarter of the element (4-byte
// characters, a full element of 2-byte ones) reach the driver whole, and the
// application's buffer is never written, for an update and a bulk add alike.
TEST_F(SetPos, LongNarrowFormsOfWideValuesReachTheDriverWhole) {
  // A quarter of the 40-byte element is ten bytes. Three four-byte characters need 12 and nine
  // two-byte ones need 18, so a narrow buffer with one byte per wide character would cut both.
  struct Case {
    const wchar_t* value;
    const char* narrow;
  } const cases[] = {
      {L"\U0001F600\U0001F600\U0001F600", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
      {L"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
  };
  for (const Case& c : cases) {
    for (const bool bulk : {false, true}) {
      SCOPED_TRACE(testing::Message() << (bulk ? "bulk add" : "update") << " " << c.narrow);
      auto s = open("fakedrv3");
      open_result(*s, "q", "t:VARCHAR(10);abc");
      std::vector<SQLWCHAR> column(kElement / sizeof(SQLWCHAR) + 4, 0x7777);
      SQLLEN ind = 0;
      ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, column.data(), kElement, &ind), SQL_SUCCESS);
      ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS);
      put(column, 0, c.value);
      ind = SQL_NTS;
      const std::vector<SQLWCHAR> before = column;
      if (bulk) {
        ASSERT_EQ(SQLBulkOperations(s->hstmt, SQL_ADD), SQL_SUCCESS);
      } else {
        ASSERT_EQ(SQLSetPos(s->hstmt, 1, SQL_UPDATE, SQL_LOCK_NO_CHANGE), SQL_SUCCESS);
      }
      EXPECT_STREQ(s->drv->call_str(last_call(*s, bulk ? "SQLBulkOperations" : "SQLSetPos"), "Col1"), c.narrow);
      EXPECT_EQ(column, before);
      EXPECT_EQ(ind, SQL_NTS);
    }
  }
}

}  // namespace
