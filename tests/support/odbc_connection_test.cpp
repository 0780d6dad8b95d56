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

std::string OdbcConnectionTest::diagnostics() {
  std::string out;
  SQLCHAR state[6];
  SQLCHAR message[1024];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Diagnostic records count from 1, and the first call that does not succeed ends the list.
  for (SQLSMALLINT i = 1;
       SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, i, state, &native, message, sizeof message, &length)); ++i)
    out += std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message) + "\n";
  return out;
}

}  // namespace yarvo_test
