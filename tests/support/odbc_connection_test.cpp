// The connection fixture of the end-to-end tests: handles allocated through the
// public API, diagnostics read back with SQLGetDiagRec.
#include "odbc_connection_test.h"

namespace yarvo_test {

// Builds the handles an end-to-end test works on and takes them down in reverse. The base fixture
// first supplies a fresh HOME, then come the environment, its ODBC version and the connection,
// which needs both. An ASSERT that fails ends the setup at once, so handles not yet allocated stay
// null, and TearDown goes by that.
void OdbcConnectionTest::SetUp() {
  TempHomeTest::SetUp();
  env.set("ODBCINI", file("odbc.ini"));
  env.set("ODBCINSTINI", file("odbcinst.ini"));
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_), SQL_SUCCESS);
  ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
}

void OdbcConnectionTest::TearDown() {
  if (hdbc_ != SQL_NULL_HDBC) {
    // The result is ignored because the test may not have connected, and then the call reports an
    // error.
    SQLDisconnect(hdbc_);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc_), SQL_SUCCESS);
  }
  // The environment goes last: it cannot be freed while a connection is still allocated on it.
  if (henv_ != SQL_NULL_HENV) {
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv_), SQL_SUCCESS);
  }
}

void OdbcConnectionTest::connect_postgres() {
  const std::string connstr = postgres_connect_string();
  if (connstr.empty()) {
    YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT)");
  }
  std::string text = connstr;
  const SQLRETURN rc = SQLDriverConnect(hdbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT);
  ASSERT_TRUE(SQL_SUCCEEDED(rc)) << diagnostics();
}

std::string OdbcConnectionTest::diagnostics() { return yarvo_test::diagnostics(SQL_HANDLE_DBC, hdbc_); }

std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  SQLCHAR state[6];
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1;
       SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length)); ++i)
    out += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message) + "\n";
  return out;
}

}  // namespace yarvo_test
