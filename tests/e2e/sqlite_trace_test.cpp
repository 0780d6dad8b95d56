// Tracing switched on by section "ODBC" of odbc.ini around a connect to the
// real SQLite ODBC driver: header, SQLDriverConnect records, footer, and the
// password of the connect string nowhere in the file.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "yarvo_test.h"

namespace {

// Writes a driver file and a data source file, connects with a password in the connect string,
// releases every handle and then reads the trace as text. The order matters: the footer is written
// when the last environment is freed, so the log is complete only after that.
class SqliteTrace : public yarvo_test::TempHomeTest {};

TEST_F(SqliteTrace, TraceHasHeaderRecordsAndFooterAndNoPassword) {
  const std::string lib = yarvo_test::sqlite_driver();
  if (lib.empty()) {
    YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
  }
  const std::string log = file("odbc-trace.log");
  // The data source refers to its driver by the name "SQLite", so this section must exist to turn
  // that name into the library's path.
  yarvo_test::write_file(file("sys-odbcinst.ini"), "[SQLite]\nDriver=" + lib + "\n");
  yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC]\nTrace=1\nTraceFile=" + log +
                                                   "\n\n[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=SQLite\n"
                                                   "Database=" +
                                                   file("lite.db") + "\n");
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  ASSERT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
  SQLCHAR out[1024] = {};
  SQLSMALLINT out_len = 0;
  // The word "secret" occurs nowhere else in the configuration or the calls, so finding it in the
  // trace can only mean that the password was written.
  std::string in = "DSN=lite;UID=me;PWD=secret";
  const SQLRETURN rc = SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS, out, sizeof out,
                                        &out_len, SQL_DRIVER_NOPROMPT);
  // A failed connect is recorded without leaving the test, so the handles are still freed and the
  // trace still gets its end; only an open connection is disconnected.
  EXPECT_TRUE(SQL_SUCCEEDED(rc)) << rc;
  if (SQL_SUCCEEDED(rc)) {
    EXPECT_EQ(SQLDisconnect(hdbc), SQL_SUCCESS);
  }
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);  // the last environment ends the trace

  const std::string trace = yarvo_test::read_file(log);
  // With position 0, rfind can match only at the very start, which makes this a prefix test.
  EXPECT_EQ(trace.rfind("** Yarvo Trace file\n** Trace started on ", 0), 0u) << trace;
  EXPECT_NE(trace.find("** Driver Manager: 03.52.0812.0326\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("ENTER SQLDriverConnect\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("EXIT  SQLDriverConnect with return code "), std::string::npos) << trace;
  EXPECT_NE(trace.find("DSN=lite;UID=me;PWD=******"), std::string::npos) << trace;
  const size_t footer = trace.rfind("\n** Trace finished on ");
  // This must stop the test: with npos, footer + 1 would wrap to 0 and the next search would look
  // at the header instead.
  ASSERT_NE(footer, std::string::npos) << trace;
  // The match begins at the newline before the footer, so the search starts one further on; the
  // next newline has to be the file's last character.
  EXPECT_EQ(trace.find('\n', footer + 1), trace.size() - 1) << "the footer is the last line";
  EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
}

}  // namespace
