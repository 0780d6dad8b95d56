/* A C11 application that links the manager: allocates an environment and a
 * connection, provokes the manager's own diagnostics and reads them back with
 * SQLGetDiagRec, then frees everything. Exits 0 only when every check held. */
#include <sql.h>
#include <sqlext.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* Record 1 of the handle must carry state and the manager's message text;
 * there is no record 2 (an environment has no driver to ask, and a
 * connection without a driver cannot ask one). */
static void expect_record(SQLSMALLINT type, SQLHANDLE h, const char *state, const char *text) {
  SQLCHAR got_state[6] = "";
  SQLCHAR message[256] = "";
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  char expected[256];
  SQLRETURN rc = SQLGetDiagRec(type, h, 1, got_state, &native, message, sizeof message, &length);
  check(rc == SQL_SUCCESS, "SQLGetDiagRec returns the record");
  check(strcmp((const char *)got_state, state) == 0, "the record's SQLSTATE");
  snprintf(expected, sizeof expected, "[Yarvo][Driver Manager]%s", text);
  check(strcmp((const char *)message, expected) == 0, "the record's message");
  check(length == (SQLSMALLINT)strlen(expected), "the message length");
  rc = SQLGetDiagRec(type, h, 2, got_state, &native, message, sizeof message, &length);
  check(rc == SQL_NO_DATA, "only one record");
}

int main(void) {
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  SQLINTEGER version = 0;

  check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) == SQL_SUCCESS, "allocate the environment");
  if (henv == SQL_NULL_HENV) return 1;
  check(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0) == SQL_SUCCESS,
        "set SQL_ATTR_ODBC_VERSION");
  check(SQLGetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, &version, 0, NULL) == SQL_SUCCESS && version == 3,
        "read SQL_ATTR_ODBC_VERSION back");
  check(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) == SQL_SUCCESS, "allocate the connection");
  if (hdbc == SQL_NULL_HDBC) return 1;

  /* An environment with a connection can be neither changed nor released. */
  check(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC2, 0) == SQL_ERROR,
        "no attribute change with a connection");
  expect_record(SQL_HANDLE_ENV, henv, "HY010", "Function sequence error");
  check(SQLFreeHandle(SQL_HANDLE_ENV, henv) == SQL_ERROR, "no release with a connection");
  expect_record(SQL_HANDLE_ENV, henv, "S1010", "Function sequence error");

  /* A handle type the release does not know, given a connection. */
  check(SQLFreeHandle(5, hdbc) == SQL_ERROR, "unknown handle type");
  expect_record(SQL_HANDLE_DBC, hdbc, "HY092", "Invalid attribute/option identifier");

  check(SQLFreeHandle(SQL_HANDLE_DBC, hdbc) == SQL_SUCCESS, "free the connection");
  check(SQLFreeHandle(SQL_HANDLE_ENV, henv) == SQL_SUCCESS, "free the environment");
  check(SQLFreeHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE) == SQL_INVALID_HANDLE, "a NULL handle");
  return failures == 0 ? 0 : 1;
}
