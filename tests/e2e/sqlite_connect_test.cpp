// Connecting to a data source of the real SQLite ODBC driver with SQLConnect,
// from a narrow and from a wide caller, and disconnecting again.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>

#include "sqlite_test_util.h"

namespace {

class SqliteConnect : public sqlite_test::SqliteTest {};

TEST_F(SqliteConnect, NarrowCallerConnectsAndDisconnects) {
  const SQLRETURN rc =
      SQLConnect(hdbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>("lite")), SQL_NTS, nullptr, 0, nullptr, 0);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();
  EXPECT_EQ(rec()->dbc_state, DBC_CONNECTED);

  char name[64] = {};
  SQLSMALLINT length = 0;
  ASSERT_EQ(SQLGetInfo(hdbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS) << diagnostics();
  EXPECT_STREQ(name, "SQLite");

  EXPECT_EQ(SQLDisconnect(hdbc_), SQL_SUCCESS) << diagnostics();
  EXPECT_EQ(rec()->dbc_state, DBC_ALLOCATED);
  EXPECT_EQ(SQLDisconnect(hdbc_), SQL_ERROR) << "already disconnected";
}

TEST_F(SqliteConnect, WideCallerConnectsAndDisconnects) {
  const SQLRETURN rc = SQLConnectW(hdbc_, const_cast<SQLWCHAR*>(L"lite"), SQL_NTS, nullptr, 0, nullptr, 0);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();

  SQLWCHAR name[64] = {};
  SQLSMALLINT length = 0;
  ASSERT_EQ(SQLGetInfoW(hdbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS) << diagnostics();
  EXPECT_EQ(std::wstring(name), L"SQLite");

  EXPECT_EQ(SQLDisconnect(hdbc_), SQL_SUCCESS) << diagnostics();
  // Connecting again reuses the driver's connection.
  void* driver_hdbc = rec()->driver_hdbc;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLConnectW(hdbc_, const_cast<SQLWCHAR*>(L"lite"), SQL_NTS, nullptr, 0, nullptr, 0)))
      << diagnostics();
  EXPECT_EQ(rec()->driver_hdbc, driver_hdbc);
  EXPECT_EQ(SQLDisconnect(hdbc_), SQL_SUCCESS);
}

}  // namespace

namespace {

// The driver reads its data source's keys through the installer library it
// opens by name: the database named in odbc.ini is the one it opens.
TEST_F(SqliteConnect, DriverReadsTheDatabaseOfItsDataSource) {
  ASSERT_FALSE(yarvo_test::file_exists(file("lite.db")));
  const SQLRETURN rc =
      SQLConnect(hdbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>("lite")), SQL_NTS, nullptr, 0, nullptr, 0);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();
  EXPECT_TRUE(yarvo_test::file_exists(file("lite.db")));
}

}  // namespace
