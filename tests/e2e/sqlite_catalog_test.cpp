// Catalog calls, result description and column binding through the manager
// on the real SQLite ODBC driver, from narrow and wide callers. The table is
// made, and the bound row fetched, by the driver itself (called with its own
// statement handle), since execution and fetching are not the manager's here;
// _yarvodm_ConvBindData then widens the bound column as the fetch frame does.
#include <dlfcn.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>

#include "dm_bind.h"
#include "dm_handles.h"
#include "sqlite_test_util.h"
#include "yarvo_test.h"

namespace {

// Makes a small table, calls catalog functions through the manager, and checks what the results
// look like: column counts, names and one type. The table is created by driver_exec, which finds
// the driver's own functions by name and calls them with the driver's statement handle. The two
// binding tests split the work further: the catalog call and SQLBindCol go to the manager, the
// fetch goes to the driver, and the conversion runs last because it needs the fetched text. All
// calls share one statement, so a test closes its result before asking for another.
SQLCHAR* n(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
SQLWCHAR* w(const wchar_t* s) { return const_cast<SQLWCHAR*>(s); }

class SqliteCatalog : public sqlite_test::SqliteStmtTest {
 protected:
  void SetUp() override {
    SqliteStmtTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the statements below would run on handles that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    driver_exec("CREATE TABLE items (id INTEGER PRIMARY KEY, label VARCHAR(20))");
    driver_exec("INSERT INTO items VALUES (1, 'one')");
  }

  // F is a function type, taken with decltype from the ODBC prototype, so the pointer found by
  // name has the right signature. Searching the driver's library handle gives the driver's
  // function instead of the manager's one of the same name.
  template <class F>
  F* driver_entry(const char* name) {
    void* lib = nullptr;
    EXPECT_EQ(SQLGetInfo(hdbc_, SQL_DRIVER_HLIB, &lib, sizeof lib, nullptr), SQL_SUCCESS);
    auto* f = reinterpret_cast<F*>(dlsym(lib, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  SQLHSTMT driver_hstmt() {
    // SQL_DRIVER_HSTMT uses its buffer for input as well: it must hold the manager's statement
    // handle on entry, and the driver's handle replaces it.
    SQLHSTMT h = hstmt_;
    EXPECT_EQ(SQLGetInfo(hdbc_, SQL_DRIVER_HSTMT, &h, sizeof h, nullptr), SQL_SUCCESS);
    return h;
  }
  void driver_exec(const char* sql) {
    const SQLRETURN rc = driver_entry<decltype(SQLExecDirect)>("SQLExecDirect")(driver_hstmt(), n(sql), SQL_NTS);
    ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << sql;
    // The manager saw nothing of the execution, so the driver is also asked directly to close,
    // which leaves the statement free for the next call.
    driver_entry<decltype(SQLFreeStmt)>("SQLFreeStmt")(driver_hstmt(), SQL_CLOSE);
  }
  void close() { ASSERT_EQ(SQLFreeStmt(hstmt_, SQL_CLOSE), SQL_SUCCESS); }

  // The column count, and the name of column i in both widths, checked to agree.
  SQLSMALLINT columns() {
    SQLSMALLINT count = -1;
    EXPECT_EQ(SQLNumResultCols(hstmt_, &count), SQL_SUCCESS);
    return count;
  }
  // Reads the name three ways and compares them. SQLDescribeCol and SQLDescribeColW count
  // characters, while SQLColAttributeW takes and returns bytes: TABLE_NAME gives 10, 10 and 10 *
  // sizeof(SQLWCHAR). The type comes from the narrow call only.
  std::string name_of(SQLUSMALLINT i, SQLSMALLINT* type = nullptr) {
    SQLCHAR name[64] = {};
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQLDescribeCol(hstmt_, i, name, sizeof name, &length, type, nullptr, nullptr, nullptr), SQL_SUCCESS);
    SQLWCHAR wname[64] = {};
    SQLSMALLINT wlength = -1;
    EXPECT_EQ(SQLDescribeColW(hstmt_, i, wname, 64, &wlength, nullptr, nullptr, nullptr, nullptr), SQL_SUCCESS);
    const std::string narrow(reinterpret_cast<char*>(name));
    // Widening char by char is right for ASCII names only, which the catalog column names asked
    // for here are.
    EXPECT_EQ(std::wstring(wname), std::wstring(narrow.begin(), narrow.end()));
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(narrow.size()));
    EXPECT_EQ(wlength, length);
    SQLWCHAR attr[64] = {};
    SQLSMALLINT attr_length = -1;
    EXPECT_EQ(SQLColAttributeW(hstmt_, i, SQL_DESC_NAME, attr, sizeof attr, &attr_length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(std::wstring(attr), std::wstring(narrow.begin(), narrow.end()));
    EXPECT_EQ(attr_length, static_cast<SQLSMALLINT>(narrow.size() * sizeof(SQLWCHAR)));
    return narrow;
  }
};

TEST_F(SqliteCatalog, TablesDescribesItsResult) {
  ASSERT_EQ(SQLTables(hstmt_, nullptr, 0, nullptr, 0, n("items"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  // A lower bound, since a driver may add columns of its own after the five that ODBC defines.
  EXPECT_GE(columns(), 5);
  EXPECT_EQ(name_of(3), "TABLE_NAME");
  EXPECT_EQ(name_of(4), "TABLE_TYPE");
  close();
  ASSERT_EQ(SQLTablesW(hstmt_, nullptr, 0, nullptr, 0, w(L"items"), SQL_NTS, w(L"TABLE"), SQL_NTS), SQL_SUCCESS);
  EXPECT_EQ(name_of(3), "TABLE_NAME");
}

TEST_F(SqliteCatalog, ColumnsAndPrimaryKeysDescribeTheirResults) {
  ASSERT_EQ(SQLColumnsW(hstmt_, nullptr, 0, nullptr, 0, w(L"items"), SQL_NTS, w(L"%"), SQL_NTS), SQL_SUCCESS);
  // ODBC 2 defined 12 columns for this result and ODBC 3 added more, so either layout passes.
  EXPECT_GE(columns(), 12);
  EXPECT_EQ(name_of(4), "COLUMN_NAME");
  SQLSMALLINT type = 0;
  EXPECT_EQ(name_of(5, &type), "DATA_TYPE");
  EXPECT_EQ(type, SQL_SMALLINT);
  close();
  ASSERT_EQ(SQLPrimaryKeys(hstmt_, nullptr, 0, nullptr, 0, n("items"), SQL_NTS), SQL_SUCCESS);
  EXPECT_GE(columns(), 5);
  EXPECT_EQ(name_of(4), "COLUMN_NAME");
}

TEST_F(SqliteCatalog, GetTypeInfoDescribesItsResult) {
  ASSERT_EQ(SQLGetTypeInfoW(hstmt_, SQL_ALL_TYPES), SQL_SUCCESS);
  EXPECT_GE(columns(), 15);
  EXPECT_EQ(name_of(1), "TYPE_NAME");
  EXPECT_EQ(name_of(2), "DATA_TYPE");
  close();
  // An ODBC 3 date code for this ODBC 3 driver.
  ASSERT_EQ(SQLGetTypeInfo(hstmt_, SQL_TYPE_DATE), SQL_SUCCESS);
  EXPECT_EQ(name_of(1), "TYPE_NAME");
}

TEST_F(SqliteCatalog, WideBoundColumnOfACatalogResult) {
  ASSERT_EQ(SQLTables(hstmt_, nullptr, 0, nullptr, 0, n("items"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  // 16 elements are offered to the binding; the last two are guards that must still hold '#' at
  // the end.
  SQLWCHAR name[16 + 2];
  for (SQLWCHAR& c : name) c = L'#';
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 3, SQL_C_WCHAR, name, 16 * sizeof(SQLWCHAR), &indicator), SQL_SUCCESS);
  ASSERT_EQ(driver_entry<decltype(SQLFetch)>("SQLFetch")(driver_hstmt()), SQL_SUCCESS);
  EXPECT_EQ(_yarvodm_ConvBindData(dm_record<dm_stmt>(hstmt_)), 0);
  EXPECT_EQ(std::wstring(name), L"items");
  // The indicator counts bytes without the terminator, so the five letters of "items" give five
  // times the character size.
  EXPECT_EQ(indicator, 5 * static_cast<SQLLEN>(sizeof(SQLWCHAR)));
  EXPECT_EQ(name[16], L'#');
  EXPECT_EQ(name[17], L'#');
  ASSERT_EQ(SQLFreeStmt(hstmt_, SQL_UNBIND), SQL_SUCCESS);
  // The bound buffer is a local array, so no wide binding that points to it may stay on the
  // statement.
  EXPECT_EQ(dm_record<dm_stmt>(hstmt_)->implicit_desc[0]->wbind_list, nullptr);
}

// Two rows of the same column bound column-wise as wide text: the driver's
// rowset fetch fills them narrow into the manager's buffer, and each is
// widened into its own element.
TEST_F(SqliteCatalog, WideColumnWiseArrayOfACatalogResult) {
  // A second table gives the rowset two rows, and its name differs in length from "items", so
  // swapped or shared indicators would show.
  driver_exec("CREATE TABLE more (x INTEGER)");
  ASSERT_EQ(SQLTables(hstmt_, nullptr, 0, nullptr, 0, nullptr, 0, n("TABLE"), SQL_NTS), SQL_SUCCESS);
  constexpr size_t kChars = 12;
  SQLWCHAR names[2 * kChars + 1];
  for (SQLWCHAR& c : names) c = L'#';
  SQLLEN indicators[2] = {0, 0};
  ASSERT_EQ(SQLSetStmtAttr(hstmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0), SQL_SUCCESS);
  // With column-wise binding the buffer length is also the distance between rows: 12 characters
  // each, so row two starts at names + 12 and the element at index 24 is the guard.
  ASSERT_EQ(SQLBindCol(hstmt_, 3, SQL_C_WCHAR, names, kChars * sizeof(SQLWCHAR), indicators), SQL_SUCCESS);
  const SQLRETURN rc = driver_entry<decltype(SQLFetchScroll)>("SQLFetchScroll")(driver_hstmt(), SQL_FETCH_NEXT, 0);
  ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
  EXPECT_EQ(_yarvodm_ConvBindData(dm_record<dm_stmt>(hstmt_)), 0);
  const std::wstring first(names), second(names + kChars);
  // Either row order is accepted; the indicators are then compared with the name found in their
  // own row.
  EXPECT_TRUE((first == L"items" && second == L"more") || (first == L"more" && second == L"items"))
      << std::string(first.begin(), first.end()) << " " << std::string(second.begin(), second.end());
  EXPECT_EQ(indicators[0], static_cast<SQLLEN>(first.size() * sizeof(SQLWCHAR)));
  EXPECT_EQ(indicators[1], static_cast<SQLLEN>(second.size() * sizeof(SQLWCHAR)));
  EXPECT_EQ(names[2 * kChars], L'#');
}

}  // namespace
