/* A small ODBC application built against the manager: connects with the
 * connect string given, runs one statement and prints its rows, the columns
 * separated by tabs. How to build it: README.md.
 *   query "DSN=sample" "select id, name from customers"                    */
#include <sql.h>
#include <sqlext.h>

#include <stdio.h>

/* Prints the diagnostics of a handle; returns 1, the program's failure status. */
static int fail(SQLSMALLINT type, SQLHANDLE handle, const char *what) {
  SQLCHAR state[6], message[512];
  SQLINTEGER native = 0;
  SQLSMALLINT i, length = 0;
  fprintf(stderr, "%s failed\n", what);
  for (i = 1; SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length)); ++i)
    fprintf(stderr, "  %s %s\n", (const char *)state, (const char *)message);
  return 1;
}

int main(int argc, char **argv) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLSMALLINT columns = 0, i;
  int status = 0;
  if (argc != 3) {
    fprintf(stderr, "usage: query CONNECT_STRING STATEMENT\n");
    return 2;
  }
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, NULL, (SQLCHAR *)argv[1], SQL_NTS, NULL, 0, NULL, SQL_DRIVER_NOPROMPT))) {
    status = fail(SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
  } else {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR *)argv[2], SQL_NTS))) {
      status = fail(SQL_HANDLE_STMT, stmt, "SQLExecDirect");
    } else {
      SQLNumResultCols(stmt, &columns);
      while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        for (i = 1; i <= columns; ++i) {
          SQLCHAR value[256];
          SQLLEN indicator = 0;
          SQLGetData(stmt, (SQLUSMALLINT)i, SQL_C_CHAR, value, sizeof value, &indicator);
          printf("%s%s", i > 1 ? "\t" : "", indicator == SQL_NULL_DATA ? "NULL" : (const char *)value);
        }
        printf("\n");
      }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return status;
}
