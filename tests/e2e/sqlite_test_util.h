// The fixture of the tests on the real SQLite ODBC driver: a temporary home
// whose odbc.ini names one data source "lite" (database lite.db there), an
// ODBC 3 environment and a connection, disconnected and released at the end.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "dm_handles.h"
#include "odbc_connection_test.h"
#include "yarvo_test.h"

namespace sqlite_test {

class SqliteTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    const std::string lib = yarvo_test::sqlite_driver();
    if (lib.empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    env.set("ODBCINI", file("odbc.ini"));
    env.set("ODBCINSTINI", file("odbcinst.ini"));
    yarvo_test::write_file(file("odbcinst.ini"), "[SQLite3]\nDescription=SQLite 3 ODBC driver\nDriver=" + lib + "\n");
    yarvo_test::write_file(file("odbc.ini"), "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=" +
                                                 file("lite.db") + "\n");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_), SQL_SUCCESS);
    ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
  }
  void TearDown() override {
    if (hdbc_ != SQL_NULL_HDBC) {
      SQLDisconnect(hdbc_);
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc_), SQL_SUCCESS);
    }
    if (henv_ != SQL_NULL_HENV) {
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv_), SQL_SUCCESS);
    }
  }

  // Connects to "lite" with SQLConnect; the code the manager returned.
  SQLRETURN connect() {
    return SQLConnect(hdbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>("lite")), SQL_NTS, nullptr, 0, nullptr, 0);
  }

  // Every diagnostic of the connection, for failure messages.
  std::string diagnostics() { return yarvo_test::diagnostics(SQL_HANDLE_DBC, hdbc_); }
  dm_dbc* rec() const { return dm_record<dm_dbc>(hdbc_); }

  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;
};

// A SqliteTest connected to "lite" with one statement on it.
class SqliteStmtTest : public SqliteTest {
 protected:
  void SetUp() override {
    SqliteTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(SQL_SUCCEEDED(connect())) << diagnostics();
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_), SQL_SUCCESS) << diagnostics();
  }
  void TearDown() override {
    if (hstmt_ != SQL_NULL_HSTMT) {
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, hstmt_), SQL_SUCCESS);
    }
    SqliteTest::TearDown();
  }

  SQLHSTMT hstmt_ = SQL_NULL_HSTMT;
};

}  // namespace sqlite_test
