// Connecting to the test PostgreSQL server through the real PostgreSQL ODBC
// driver (its narrow library): connect strings, a data source, wide callers.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "odbc_connection_test.h"

namespace {

// Each byte becomes one wide character with no decoding, so this is right for ASCII text only. A
// two-byte UTF-8 letter would come out as two characters.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

class PostgresConnect : public yarvo_test::OdbcConnectionTest {
 protected:
  void SetUp() override {
    OdbcConnectionTest::SetUp();
    connstr_ = yarvo_test::postgres_connect_string();
    if (connstr_.empty()) {
      YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT)");
    }
  }

  // Uses EXPECT_EQ because the ASSERT macros can only be used in functions that return void. The
  // buffer starts zeroed, so a call that writes nothing yields an empty string and the caller's
  // comparison fails too.
  std::string dbms_name() {
    SQLCHAR name[64] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(hdbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS) << diagnostics();
    return reinterpret_cast<char*>(name);
  }

  std::string connstr_;
};

TEST_F(PostgresConnect, NarrowConnectString) {
  SQLCHAR out[1024] = {};
  SQLSMALLINT out_length = 0;
  const SQLRETURN rc = SQLDriverConnect(hdbc_, nullptr, reinterpret_cast<SQLCHAR*>(connstr_.data()), SQL_NTS, out,
                                        sizeof out, &out_length, SQL_DRIVER_NOPROMPT);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();
  EXPECT_EQ(dbms_name(), "PostgreSQL");
  const std::string completed(reinterpret_cast<char*>(out));
  // The driver reports the length of the whole string even when the buffer is too short, so
  // equality also shows that nothing was cut to fit the 1024 bytes.
  EXPECT_EQ(static_cast<size_t>(out_length), completed.size());
  EXPECT_NE(completed.find("127.0.0.1"), std::string::npos) << completed;
}

TEST_F(PostgresConnect, WideCallerOnTheNarrowLibrary) {
  const std::wstring in = widen(connstr_);
  SQLWCHAR out[1024] = {};
  SQLSMALLINT out_length = 0;
  // SQLDriverConnectW counts its output buffer in characters, so the size passed is 1024 and not
  // the 4096 bytes the array occupies.
  const SQLRETURN rc =
      SQLDriverConnectW(hdbc_, nullptr, const_cast<SQLWCHAR*>(in.c_str()), SQL_NTS, out,
                        static_cast<SQLSMALLINT>(sizeof out / sizeof out[0]), &out_length, SQL_DRIVER_NOPROMPT);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();
  const std::wstring completed(out);
  EXPECT_EQ(static_cast<size_t>(out_length), completed.size());
  EXPECT_NE(completed.find(L"127.0.0.1"), std::wstring::npos);
  SQLWCHAR name[64] = {};
  SQLSMALLINT length = 0;
  // Unlike the connect call, SQLGetInfoW takes and returns byte counts: the buffer of 64 four-byte
  // characters is passed as 256, and the 10 characters of "PostgreSQL" come back as a length of
  // 40.
  ASSERT_EQ(SQLGetInfoW(hdbc_, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS) << diagnostics();
  EXPECT_EQ(std::wstring(name), L"PostgreSQL");
  EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::wcslen(L"PostgreSQL") * sizeof(SQLWCHAR)));
}

// The driver reads the data source's keys through the installer library it
// opens by name, which forwards to the manager's own configuration store.
TEST_F(PostgresConnect, DataSourceKeysReachTheDriver) {
  // SetUp has looked at the connect string only, and building a std::string from a null pointer
  // below would be undefined behaviour.
  const char* port = ::getenv("YARVO_PG_PORT");
  ASSERT_NE(port, nullptr);
  yarvo_test::write_file(file("odbcinst.ini"), "[PostgreSQL]\nDescription=PostgreSQL ODBC driver\nDriver=" +
                                                   yarvo_test::postgres_driver() + "\n");
  // The Driver value here is the section name written to odbcinst.ini above, so the two must stay
  // equal. Both files have to be in place before SQLConnect looks up "pg".
  yarvo_test::write_file(file("odbc.ini"),
                         "[ODBC Data Sources]\npg=PostgreSQL\n\n[pg]\nDriver=PostgreSQL\n"
                         "Servername=127.0.0.1\nPort=" +
                             std::string(port) + "\nDatabase=postgres\nUsername=yarvo\n");
  // User name and password are passed as null, which leaves the user to the data source's Username
  // key.
  const SQLRETURN rc =
      SQLConnect(hdbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>("pg")), SQL_NTS, nullptr, 0, nullptr, 0);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();
  EXPECT_EQ(dbms_name(), "PostgreSQL");
}

// A server-side failure comes back as the driver's own diagnostic.
TEST_F(PostgresConnect, ServerErrorIsReadBack) {
  const std::string bad = yarvo_test::postgres_connect_string("no_such_database");
  const SQLRETURN rc = SQLDriverConnect(hdbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(bad.c_str())),
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  ASSERT_EQ(rc, SQL_ERROR);
  SQLCHAR state[6] = {};
  SQLCHAR message[1024] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Read straight after the failed connect, because the next ordinary call on hdbc_ would discard
  // its diagnostic records.
  ASSERT_TRUE(SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, 1, state, &native, message, sizeof message, &length)));
  const std::string text(reinterpret_cast<char*>(message));
  EXPECT_NE(text.find("no_such_database"), std::string::npos) << text;
  // Only the SQLSTATE class is compared: 08 covers the connection errors, so 08001 and 08006 would
  // both pass.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(state), 2), "08") << state;
}

}  // namespace
