// Wide-bound columns and the application row descriptor in force: bindings
// made on an explicit descriptor are widened after the fetches of every
// statement using it, and only the bindings the driver wrote are widened.
// The fake driver keeps bindings with its row descriptor in force, as ODBC 3
// drivers do; its fetch, called inside the manager's fetch frame, fills them
// and the frame widens them.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "stmt_bind_util.h"

namespace {

using stmt_bind::Guarded;

// Two wide columns, three rows.
constexpr const char* kTable = "a:VARCHAR(20),b:VARCHAR(20);abc,pq;xyz,rs;klmno,tu";

// One wide-bound column: a 100-byte element between guard bytes and its indicator.
struct Wide {
  Guarded buffer{100};
  SQLLEN indicator = 0;
  SQLRETURN bind(SQLHSTMT hstmt, SQLUSMALLINT column) {
    return SQLBindCol(hstmt, column, SQL_C_WCHAR, buffer.data(), 100, &indicator);
  }
  std::wstring text() const { return std::wstring(buffer.wide(), wcsnlen(buffer.wide(), 100 / sizeof(SQLWCHAR))); }
  // The wide value and its length in bytes, nothing written around the element.
  void expect(const wchar_t* value, SQLLEN length) const {
    EXPECT_EQ(text(), value);
    EXPECT_EQ(indicator, length);
    EXPECT_TRUE(buffer.guards_intact());
  }
};

class BindArd : public stmt_bind::StmtTest {
 protected:
  // The next row, through the manager's fetch frame, which widens it.
  static void fetch(SQLHSTMT hstmt) { ASSERT_EQ(stmt_bind::frame_fetch(hstmt), SQL_SUCCESS); }
  static void fetch(stmt_bind::Stmt& s) { fetch(s.hstmt); }
  static SQLHDESC alloc_desc(stmt_bind::Stmt& s) {
    SQLHDESC desc = SQL_NULL_HDESC;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, s.conn.hdbc(), &desc), SQL_SUCCESS);
    return desc;
  }
  static SQLRETURN use_ard(stmt_bind::Stmt& s, SQLHDESC desc) {
    return SQLSetStmtAttr(s.hstmt, SQL_ATTR_APP_ROW_DESC, desc, 0);
  }
};

// Narrow ODBC 3 drivers, plain and A names (an ODBC 2 driver has no explicit descriptors).
const char* const kNarrowDrivers[] = {"fakedrv3", "fakedrva"};

// Column 1 bound on the statement's own descriptor, then an explicit one put
// in force and column 2 bound on it: the next fetch writes and widens only
// column 2; column 1 keeps the wide text and the length of the first fetch.
TEST_F(BindArd, SwitchToExplicitWidensOnlyItsBindingsOnce) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    s->open_cursor(kTable);
    Wide own, other;
    ASSERT_EQ(own.bind(s->hstmt, 1), SQL_SUCCESS);
    fetch(*s);
    own.expect(L"abc", 12);

    SQLHDESC desc = alloc_desc(*s);
    ASSERT_EQ(use_ard(*s, desc), SQL_SUCCESS);
    ASSERT_EQ(other.bind(s->hstmt, 2), SQL_SUCCESS);
    fetch(*s);
    other.expect(L"rs", 8);
    own.expect(L"abc", 12);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
  }
}

// The same column bound on both descriptors: each fetch widens the buffer of
// the descriptor in force, and a reset (NULL or the statement's own handle)
// brings the statement's own bindings back.
TEST_F(BindArd, ResetToTheStatementsOwnDescriptorRestoresItsBindings) {
  for (bool by_handle : {false, true}) {
    SCOPED_TRACE(by_handle ? "own handle" : "NULL");
    auto s = open("fakedrv3");
    s->open_cursor(kTable);
    SQLHDESC own_handle = SQL_NULL_HDESC;
    ASSERT_EQ(SQLGetStmtAttr(s->hstmt, SQL_ATTR_APP_ROW_DESC, &own_handle, 0, nullptr), SQL_SUCCESS);
    Wide own, explicit_one;
    ASSERT_EQ(own.bind(s->hstmt, 1), SQL_SUCCESS);
    SQLHDESC desc = alloc_desc(*s);
    ASSERT_EQ(use_ard(*s, desc), SQL_SUCCESS);
    ASSERT_EQ(explicit_one.bind(s->hstmt, 1), SQL_SUCCESS);
    fetch(*s);
    explicit_one.expect(L"abc", 12);
    EXPECT_TRUE(own.buffer.untouched());

    ASSERT_EQ(use_ard(*s, by_handle ? own_handle : SQL_NULL_HDESC), SQL_SUCCESS);
    fetch(*s);
    own.expect(L"xyz", 12);
    explicit_one.expect(L"abc", 12);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
  }
}

// Bindings made through one statement on a shared descriptor are widened
// after the fetches of another statement that uses it, and unbinding through
// either empties the shared descriptor's bindings only.
TEST_F(BindArd, SharedDescriptorBindingsAreWidenedForEveryStatement) {
  auto s = open("fakedrv3");
  s->open_cursor(kTable);
  SQLHSTMT second_h = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, s->conn.hdbc(), &second_h), SQL_SUCCESS);
  Wide shared;
  SQLHDESC desc = alloc_desc(*s);
  ASSERT_EQ(use_ard(*s, desc), SQL_SUCCESS);
  ASSERT_EQ(shared.bind(s->hstmt, 1), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(second_h, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
  // Switch the first statement back: the second keeps the shared bindings.
  ASSERT_EQ(use_ard(*s, SQL_NULL_HDESC), SQL_SUCCESS);

  ASSERT_EQ(s->drv->set_result("SQLTables", kTable), 1);
  ASSERT_EQ(SQLTables(second_h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  // Nothing of the second statement's own is wide-bound: the shared bindings alone are widened.
  EXPECT_EQ(dm_record<dm_stmt>(second_h)->implicit_desc[0]->wbind_list, nullptr);
  fetch(second_h);
  shared.expect(L"abc", 12);

  // The unbind through the second statement reaches the shared descriptor
  // only, not the first statement's own bindings.
  Wide own_first;
  ASSERT_EQ(own_first.bind(s->hstmt, 1), SQL_SUCCESS);
  ASSERT_EQ(SQLFreeStmt(second_h, SQL_UNBIND), SQL_SUCCESS);
  EXPECT_EQ(dm_record<dm_desc>(desc)->wbind_list, nullptr);
  EXPECT_NE(s->rec()->implicit_desc[0]->wbind_list, nullptr);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, second_h), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
}

// Releasing a statement leaves the bindings of the explicit descriptor it
// used; releasing the descriptor in use frees them (LeakSanitizer) and puts
// the statement's own bindings back in force.
TEST_F(BindArd, ReleasesKeepOrFreeTheRightBindings) {
  auto s = open("fakedrv3");
  s->open_cursor(kTable);
  SQLHDESC desc = alloc_desc(*s);
  Wide shared;
  {
    SQLHSTMT first_h = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, s->conn.hdbc(), &first_h), SQL_SUCCESS);
    ASSERT_EQ(SQLSetStmtAttr(first_h, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
    ASSERT_EQ(shared.bind(first_h, 2), SQL_SUCCESS);
    ASSERT_EQ(SQLFreeStmt(first_h, SQL_DROP), SQL_SUCCESS);
  }
  ASSERT_NE(dm_record<dm_desc>(desc)->wbind_list, nullptr);
  Wide own;
  ASSERT_EQ(own.bind(s->hstmt, 1), SQL_SUCCESS);
  ASSERT_EQ(use_ard(*s, desc), SQL_SUCCESS);
  fetch(*s);
  shared.expect(L"pq", 8);
  EXPECT_TRUE(own.buffer.untouched());

  ASSERT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->explicit_desc[0], nullptr);
  // The driver too has gone back to the statement's own bindings.
  ASSERT_EQ(use_ard(*s, SQL_NULL_HDESC), SQL_SUCCESS);
  fetch(*s);
  own.expect(L"xyz", 12);
  shared.expect(L"pq", 8);
}

// A descriptor with wide bindings released together with its connection
// frees them too (LeakSanitizer).
TEST_F(BindArd, DescriptorFreedWithItsConnectionFreesItsBindings) {
  auto s = open("fakedrv3");
  SQLHDESC desc = alloc_desc(*s);
  ASSERT_EQ(use_ard(*s, desc), SQL_SUCCESS);
  Wide shared;
  ASSERT_EQ(shared.bind(s->hstmt, 1), SQL_SUCCESS);
  EXPECT_NE(dm_record<dm_desc>(desc)->wbind_list, nullptr);
  EXPECT_EQ(s->rec()->implicit_desc[0]->wbind_list, nullptr);
}

}  // namespace
