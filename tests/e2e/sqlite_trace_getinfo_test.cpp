// SQLGetInfo traced against the real SQLite ODBC driver: a data source with
// Trace=yes writes the decoded answers of narrow and wide calls.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>

#include "yarvo_test.h"

namespace {

// Connects to a data source that names its driver library and trace file directly, asks for a
// string twice, a 16-bit value and a 32-bit mask, and releases its handles before reading the log.
// The expected name is taken from the driver's own answer, so the test compares the trace with
// what the caller received instead of fixing the driver's wording.
class SqliteTraceGetInfo : public yarvo_test::TempHomeTest {};

TEST_F(SqliteTraceGetInfo, AnswersAreDecodedInTheTrace) {
  const std::string lib = yarvo_test::sqlite_driver();
  if (lib.empty()) {
    YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
  }
  const std::string log = file("getinfo.log");
  yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=" + lib +
                                                   "\nDatabase=" + file("info.db") + "\nTrace=yes\nTraceFile=" + log +
                                                   "\n");
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  ASSERT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
  const SQLRETURN rc =
      SQLConnect(hdbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>("lite")), SQL_NTS, nullptr, 0, nullptr, 0);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << rc;
  char name[64] = {};
  SQLSMALLINT length = 0;
  EXPECT_EQ(SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS);
  SQLWCHAR wname[64] = {};
  // The buffer length of SQLGetInfoW counts bytes, not characters, so sizeof wname is right here
  // and 64 would offer only part of the array.
  EXPECT_EQ(SQLGetInfoW(hdbc, SQL_DBMS_NAME, wname, sizeof wname, &length), SQL_SUCCESS);
  SQLUSMALLINT txn = 0;
  // Numeric answers have a fixed size, so no length is asked for; the variable's type must match
  // the width the information type defines.
  EXPECT_EQ(SQLGetInfo(hdbc, SQL_TXN_CAPABLE, &txn, sizeof txn, nullptr), SQL_SUCCESS);
  SQLUINTEGER mask = 0;
  EXPECT_EQ(SQLGetInfo(hdbc, SQL_GETDATA_EXTENSIONS, &mask, sizeof mask, nullptr), SQL_SUCCESS);
  EXPECT_EQ(SQLDisconnect(hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);

  const std::string trace = yarvo_test::read_file(log);
  const std::string dbms = name;
  ASSERT_FALSE(dbms.empty());
  // The answer sits in a box padded to 40 columns: a name of 6 characters is followed by 34
  // spaces. The subtraction is unsigned, so this holds for names of up to 40 characters.
  const std::string dbms_box = "\t\t\t\t  | " + dbms + std::string(40 - dbms.size(), ' ') + " |\n";
  for (const char* record : {"EXIT  SQLGetInfo with return code 0", "EXIT  SQLGetInfoW with return code 0"}) {
    // The words after the function name keep "SQLGetInfo" from matching the SQLGetInfoW record.
    // The name was asked for first in each form, so the first match is the right record.
    const size_t at = trace.find(record);
    ASSERT_NE(at, std::string::npos) << record << "\n" << trace;
    const size_t type = trace.find("\t\tSQLUSMALLINT      17 (SQL_DBMS_NAME)\n", at);
    ASSERT_NE(type, std::string::npos) << trace;
    // The inner searches step over the end of the type line and of the line after it, so the box
    // must start exactly two lines below the type, not just somewhere later.
    EXPECT_EQ(trace.find(dbms_box, type), trace.find("\n", trace.find("\n", type) + 1) + 1) << trace;
  }
  EXPECT_NE(trace.find("ENTER SQLGetInfo\n"), std::string::npos);
  EXPECT_NE(trace.find("\t\tSQLUSMALLINT      46 (SQL_TXN_CAPABLE)\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\t\tSQLUSMALLINT      81 (SQL_GETDATA_EXTENSIONS)\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("| SQL_GD_ANY_COLUMN"), std::string::npos) << "SQLite reports any-column access\n" << trace;
  // Only the prefix is checked, because which transaction capability is reported is up to the
  // driver.
  EXPECT_NE(trace.find("| SQL_TC_"), std::string::npos) << trace;
}

}  // namespace
