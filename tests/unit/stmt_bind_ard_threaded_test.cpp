// An explicit row descriptor with wide bindings released by another thread
// while a fetch of a statement using it is in the driver: the fetch widens
// the statement's own bindings, which the driver then filled, and nothing freed.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <thread>

#include "stmt_bind_util.h"

namespace {

using stmt_bind::Guarded;

class BindArdThreaded : public stmt_bind::StmtTest {};

std::wstring text_of(const Guarded& g) {
  return std::wstring(g.wide(), wcsnlen(g.wide(), g.size() / sizeof(SQLWCHAR)));
}

TEST_F(BindArdThreaded, DescriptorReleasedDuringTheFetchLeavesTheOwnBindingsInForce) {
  auto s = open("fakedrv3");
  s->open_cursor("a:VARCHAR(20),b:VARCHAR(20);abc,pq");
  Guarded own(100), shared(100);
  SQLLEN own_ind = 0, shared_ind = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, own.data(), 100, &own_ind), SQL_SUCCESS);
  SQLHDESC desc = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, s->conn.hdbc(), &desc), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLBindCol(s->hstmt, 2, SQL_C_WCHAR, shared.data(), 100, &shared_ind), SQL_SUCCESS);

  s->drv->block("SQLFetch");
  SQLRETURN fetch_rc = SQL_ERROR;
  std::thread fetcher([&] { fetch_rc = stmt_bind::frame_fetch(s->hstmt); });
  ASSERT_EQ(s->drv->wait_blocked("SQLFetch", 5000), 1);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
  s->drv->release("SQLFetch");
  fetcher.join();

  EXPECT_EQ(fetch_rc, SQL_SUCCESS);
  EXPECT_EQ(text_of(own), L"abc");
  EXPECT_EQ(own_ind, 12);
  EXPECT_TRUE(shared.untouched());
  EXPECT_TRUE(own.guards_intact());
  EXPECT_TRUE(shared.guards_intact());
}

// Two statements sharing one descriptor: one fetches again and again while
// the other binds and unbinds the shared columns. The list stays whole.
TEST_F(BindArdThreaded, BindingsChangedThroughOneStatementWhileAnotherFetches) {
  auto s = open("fakedrv3");
  std::string table = "a:VARCHAR(20),b:VARCHAR(20)";
  for (int i = 0; i < 200; ++i) table += ";abc,pq";
  s->open_cursor(table.c_str());
  SQLHSTMT other = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, s->conn.hdbc(), &other), SQL_SUCCESS);
  SQLHDESC desc = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, s->conn.hdbc(), &desc), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetStmtAttr(other, SQL_ATTR_APP_ROW_DESC, desc, 0), SQL_SUCCESS);
  Guarded a(100);
  SQLLEN a_ind = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, a.data(), 100, &a_ind), SQL_SUCCESS);

  std::thread binder([&] {
    Guarded b(100);
    SQLLEN b_ind = 0;
    for (int i = 0; i < 200; ++i) {
      EXPECT_EQ(SQLBindCol(other, 2, SQL_C_WCHAR, b.data(), 100, &b_ind), SQL_SUCCESS);
      EXPECT_EQ(SQLBindCol(other, 2, SQL_C_WCHAR, nullptr, 0, nullptr), SQL_SUCCESS);
    }
    EXPECT_TRUE(b.guards_intact());
  });
  int fetched = 0;
  // A binding the other thread makes between the driver's fetch and the
  // widening may see its buffer reported as cut: the row is fetched all the same.
  while (SQL_SUCCEEDED(stmt_bind::frame_fetch(s->hstmt))) {
    ++fetched;
    ASSERT_EQ(text_of(a), L"abc");
    ASSERT_EQ(a_ind, 12);
  }
  binder.join();
  EXPECT_EQ(fetched, 200);
  EXPECT_TRUE(a.guards_intact());
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, other), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
}

}  // namespace
