// SQLDriverConnect through the manager on the real SQLite ODBC driver, by data
// source, by driver and database, and by file data source, from a narrow and
// from a wide caller: the driver's completed string comes back and connects.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>
#include <odbcinst.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "dm_conv.h"
#include "yarvo_test.h"

namespace {

// Connects with different kinds of connection string and checks both the completed string and the
// live connection. Each test runs once per parameter, 'A' for the narrow and 'W' for the wide
// entry point, and driver_connect hides the difference by returning UTF-8. SetUp registers the
// driver and one data source in configuration files before any handle is allocated. The connected_
// flag links the helpers: driver_connect sets it, expect_connected requires it and TearDown
// disconnects by it, so a test that disconnects by itself must clear it.
class SqliteDriverConnect : public yarvo_test::TempHomeTest, public testing::WithParamInterface<char> {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    lib_ = yarvo_test::sqlite_driver();
    if (lib_.empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    yarvo_test::write_file(file("sys-odbcinst.ini"), "[SQLite]\nDriver=" + lib_ + "\n");
    // Only this data source names dsn.db; the other tests name different files, so the database in
    // a completed string shows which source was used.
    yarvo_test::write_file(
        file("sys-odbc.ini"),
        "[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=SQLite\nDatabase=" + file("dsn.db") + "\n");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_), SQL_SUCCESS);
    // The ODBC version has to be set before a connection can be allocated on the environment.
    ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
  }
  void TearDown() override {
    // A connection handle cannot be freed while connected. EXPECT is used so that the handles are
    // still freed when the disconnect fails.
    if (connected_) {
      EXPECT_EQ(SQLDisconnect(hdbc_), SQL_SUCCESS);
    }
    if (hdbc_ != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    if (henv_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, henv_);
  }

  // Connects in the width of the test's parameter; the completed string, in UTF-8.
  std::string driver_connect(const std::string& in) {
    SQLSMALLINT length = -1;
    std::string out;
    SQLRETURN rc;
    if (GetParam() == 'W') {
      wchar_t* w = dm_SQL_U8toW(in.c_str(), SQL_NTS);
      SQLWCHAR buffer[1024] = {};
      // The buffer size is given in characters, so 1024 and not sizeof buffer, which would claim
      // more room than there is.
      rc = SQLDriverConnectW(hdbc_, nullptr, w, SQL_NTS, buffer, 1024, &length, SQL_DRIVER_NOPROMPT);
      std::free(w);
      char* u = dm_SQL_WtoU8(buffer, SQL_NTS);
      // A std::string must not be built from a null pointer, so a failed conversion becomes an
      // empty string.
      out = u != nullptr ? u : "";
      std::free(u);
      // The length is compared on plain success only: with SQL_SUCCESS_WITH_INFO the string may be
      // truncated, and the length then reports the full string instead of what the buffer holds.
      if (rc == SQL_SUCCESS) {
        EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::wcslen(buffer))) << "SQLDriverConnectW counts characters";
      }
    } else {
      SQLCHAR buffer[1024] = {};
      rc = SQLDriverConnect(hdbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.c_str())), SQL_NTS, buffer,
                            sizeof buffer, &length, SQL_DRIVER_NOPROMPT);
      out = reinterpret_cast<char*>(buffer);
      if (rc == SQL_SUCCESS) {
        EXPECT_EQ(length, static_cast<SQLSMALLINT>(out.size()));
      }
    }
    // ASSERT cannot be used in a function that returns a value, so a failure is recorded here and
    // expect_connected stops on the flag. The diagnostics must be read before another call on the
    // connection replaces them.
    EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc << " " << diagnostics();
    connected_ = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
    return out;
  }

  std::string diagnostics() {
    std::string all;
    SQLCHAR state[6];
    SQLCHAR message[512];
    SQLINTEGER native;
    SQLSMALLINT length;
    // Records are numbered from 1; the loop ends at the first number without a record, or after
    // nine.
    for (SQLSMALLINT i = 1; i < 10 && SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, i, state, &native, message,
                                                                  sizeof message, &length));
         ++i)
      all += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message) + "; ";
    return all;
  }

  // The connection answers as the SQLite driver does.
  void expect_connected() {
    // This ends only the helper, not the calling test, which goes on to its next check.
    ASSERT_TRUE(connected_);
    char name[64] = {};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLGetInfo(hdbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS);
    EXPECT_STREQ(name, "SQLite");
  }

  std::string lib_;
  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;
  bool connected_ = false;
};

TEST_P(SqliteDriverConnect, ByDataSource) {
  const std::string out = driver_connect("DSN=lite");
  // Searching backwards from position 0 can match only at the start, so a result of 0 means that
  // the string begins with this text.
  EXPECT_EQ(out.rfind("DSN=lite;", 0), 0u) << out;
  // The input had no Database keyword, so its presence shows that the string was completed.
  EXPECT_NE(out.find("Database="), std::string::npos) << out;
  expect_connected();
}

TEST_P(SqliteDriverConnect, ByDriverAndDatabase) {
  const std::string db = file("by-driver.db");
  const std::string out = driver_connect("DRIVER={SQLite};Database=" + db);
  EXPECT_NE(out.find("Database=" + db), std::string::npos) << out;
  expect_connected();
  EXPECT_TRUE(yarvo_test::file_exists(db)) << "the driver opened the database named in the string";
}

TEST_P(SqliteDriverConnect, ByDriverPathAndDatabase) {
  const std::string db = file("by-path.db");
  const std::string out = driver_connect("DRIVER=" + lib_ + ";Database=" + db);
  EXPECT_NE(out.find("Database=" + db), std::string::npos) << out;
  expect_connected();
  EXPECT_TRUE(yarvo_test::file_exists(db));
}

TEST_P(SqliteDriverConnect, ByFileDataSource) {
  const std::string db = file("by-file.db");
  const std::string dsn_file = file("lite.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=SQLite\nDatabase=" + db + "\n");
  const std::string out = driver_connect("FILEDSN=" + dsn_file);
  EXPECT_NE(out.find("Database=" + db), std::string::npos) << out;
  const std::string tail = ";FILEDSN=" + dsn_file;
  // Without this check a shorter string would make the subtraction below wrap around, and substr
  // would throw.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << "the file data source is named after a connect";
  expect_connected();
  EXPECT_TRUE(yarvo_test::file_exists(db));
}

// A file saved from a connect by data source names the data source's driver
// (the driver's completed string names none), so connecting with it again
// reaches the same database; the password stays out of it.
TEST_P(SqliteDriverConnect, AFileSavedFromADataSourceConnectsAgain) {
  const std::string saved = file("saved.dsn");
  // The password is given on purpose, so that the checks below can show that it reaches neither
  // the saved file nor the later completed string.
  driver_connect("DSN=lite;PWD=secret;SAVEFILE=" + saved);
  expect_connected();
  ASSERT_EQ(SQLDisconnect(hdbc_), SQL_SUCCESS);
  // Cleared at once, because an ASSERT below may end the test early and TearDown would then
  // disconnect a second time.
  connected_ = false;
  const std::string text = yarvo_test::read_file(saved);
  EXPECT_EQ(text.find("secret"), std::string::npos) << text;
  char driver[256] = "";
  ASSERT_TRUE(SQLReadFileDSN(saved.c_str(), "ODBC", "DRIVER", driver, sizeof driver, nullptr));
  // The saved name is the value of the data source's Driver key, not the library path it leads to.
  EXPECT_STREQ(driver, "SQLite") << text;

  const std::string out = driver_connect("FILEDSN=" + saved);
  expect_connected();
  // dsn.db appears only in the data source's section, so the saved file must have carried it over
  // to this connect.
  EXPECT_NE(out.find("Database=" + file("dsn.db")), std::string::npos) << out;
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;
}

// The last argument names the instances, so a test shows up as
// Widths/SqliteDriverConnect.ByDataSource/Wide or /Narrow.
INSTANTIATE_TEST_SUITE_P(Widths, SqliteDriverConnect, testing::Values('A', 'W'),
                         [](const testing::TestParamInfo<char>& p) { return p.param == 'W' ? "Wide" : "Narrow"; });

}  // namespace
