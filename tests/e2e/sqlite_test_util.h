// The fixture of the end-to-end tests on the real SQLite ODBC driver: a data
// source "lite" in a temporary home, an ODBC 3 environment connected to it
// and one statement, all released at the end.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "yarvo_test.h"

namespace sqlite_test {

inline SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
inline SQLWCHAR* wide(const wchar_t* s) { return reinterpret_cast<SQLWCHAR*>(const_cast<wchar_t*>(s)); }

inline bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The connection is made in SetUp; `database` names the SQLite file in the
// temporary home and `more_sources` is added to the system odbc.ini.
class SqliteTest : public yarvo_test::TempHomeTest {
 protected:
  explicit SqliteTest(std::string database) : database_(std::move(database)) {}

  void SetUp() override {
    TempHomeTest::SetUp();
    const std::string lib = yarvo_test::sqlite_driver();
    if (lib.empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=" + lib +
                                                     "\nDatabase=" + file(database_) + "\n\n" + more_sources());
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_), SQL_SUCCESS);
    ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
              SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
    ASSERT_TRUE(ok(SQLConnect(hdbc_, narrow("lite"), SQL_NTS, nullptr, 0, nullptr, 0)));
    connected_ = true;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_), SQL_SUCCESS);
  }
  void TearDown() override {
    if (hstmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    if (connected_) SQLDisconnect(hdbc_);
    if (hdbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    if (henv_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, henv_);
  }
  // Sections of further data sources ("[name]\nDriver=...\n"), listed under
  // "ODBC Data Sources" by their own test when it needs them by name only.
  virtual std::string more_sources() const { return ""; }

  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;
  SQLHSTMT hstmt_ = SQL_NULL_HSTMT;
  bool connected_ = false;

 private:
  std::string database_;
};

}  // namespace sqlite_test
