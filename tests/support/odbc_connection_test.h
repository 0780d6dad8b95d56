// A test with its own HOME and an ODBC 3 environment and connection, released
// again after the test, and the connection's diagnostics for failure messages.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "yarvo_test.h"

namespace yarvo_test {

// Every diagnostic record of a handle, SQLSTATE and message per line.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle);

class OdbcConnectionTest : public TempHomeTest {
 protected:
  // Points ODBCINI/ODBCINSTINI into the test's HOME and allocates the handles.
  void SetUp() override;
  // Disconnects (when connected) and releases both handles.
  void TearDown() override;
  // Every diagnostic record of the connection, SQLSTATE and message per line.
  std::string diagnostics();
  // Connects hdbc_ to the PostgreSQL test server; skips (or fails, when real
  // drivers are required) without one. Call through ASSERT_NO_FATAL_FAILURE
  // and return when IsSkipped().
  void connect_postgres();

  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;
};

}  // namespace yarvo_test
