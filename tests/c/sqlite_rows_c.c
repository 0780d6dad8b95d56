/* A C application carrying the whole manager runs CREATE, INSERT (with
 * parameters) and SELECT on the real SQLite ODBC driver and gets every row
 * back, through the narrow functions and through the wide ones.
 * Usage: sqlite_rows_c DRIVER_LIBRARY. Exits 0 when every check held, 77
 * (skipped) when the library is missing, unless YARVO_REQUIRE_REAL_DRIVERS=1. */
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

/* Used by the insert loop and by both row counts, so the three stay in step. The name buffers of
   32 characters limit how long "name<id>" may grow. */
#define ROWS 50

static int failures = 0;

/* A failed check is counted and the program goes on, so the handles and files are still released;
   main turns the count into the exit status. */
static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

/* Walks the records from 1 until the call no longer succeeds. A message cut to 512 bytes still
   counts as success, so the walk goes on past it. */
static void print_diagnostics(SQLSMALLINT type, SQLHANDLE h) {
  SQLCHAR state[6];
  SQLCHAR message[512];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLSMALLINT i;
  for (i = 1; SQL_SUCCEEDED(SQLGetDiagRec(type, h, i, state, &native, message, sizeof message, &length)); ++i)
    fprintf(stderr, "  %s %s\n", (const char *)state, (const char *)message);
}

/* The diagnostics are printed before SQLFreeStmt, because a further call on the statement discards
   them. The result comes from the saved rc, not from the close. */
static int run(SQLHSTMT hstmt, char *sql) {
  SQLRETURN rc = SQLExecDirect(hstmt, (SQLCHAR *)sql, SQL_NTS);
  if (!SQL_SUCCEEDED(rc)) print_diagnostics(SQL_HANDLE_STMT, hstmt);
  SQLFreeStmt(hstmt, SQL_CLOSE);
  return SQL_SUCCEEDED(rc);
}

/* Returns 1 on success and 0 on failure, ready to be passed to check. */
static int write_text(const char *path, const char *text) {
  FILE *f = fopen(path, "w");
  if (f == NULL) return 0;
  fputs(text, f);
  return fclose(f) == 0;
}

/* Inserts ROWS rows (id, 'name<id>') with one prepared statement and bound parameters. */
static void insert_rows(SQLHSTMT hstmt) {
  /* id, name and name_len are bound by address and read at each SQLExecute, so they must stay in
     scope until the bindings are dropped at the end. */
  SQLINTEGER id = 0;
  char name[32];
  /* With SQL_NTS the driver finds the end of the text itself, so "name1" and "name50" need no new
     length between executions. */
  SQLLEN name_len = SQL_NTS;
  int i;
  check(SQL_SUCCEEDED(SQLPrepare(hstmt, (SQLCHAR *)"INSERT INTO t VALUES (?, ?)", SQL_NTS)), "prepare the insert");
  check(SQLBindParameter(hstmt, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, NULL) == SQL_SUCCESS,
        "bind the id");
  check(SQLBindParameter(hstmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 30, 0, name, sizeof name, &name_len) ==
            SQL_SUCCESS,
        "bind the name");
  /* Changing the bound variables is enough to change the row; nothing is bound or prepared again. */
  for (i = 1; i <= ROWS; ++i) {
    id = i;
    snprintf(name, sizeof name, "name%d", i);
    if (!SQL_SUCCEEDED(SQLExecute(hstmt))) {
      print_diagnostics(SQL_HANDLE_STMT, hstmt);
      check(0, "insert a row");
    }
  }
  /* The bindings point at locals of this function and must not outlive it. */
  SQLFreeStmt(hstmt, SQL_RESET_PARAMS);
}

/* Reads every row back through the narrow functions. */
static void select_narrow(SQLHSTMT hstmt) {
  int rows = 0;
  check(SQL_SUCCEEDED(SQLExecDirect(hstmt, (SQLCHAR *)"SELECT id, name FROM t ORDER BY id", SQL_NTS)), "select narrow");
  /* Rows come ordered by id starting at 1, so the counter doubles as the expected id and as the
     number in the expected name. */
  while (SQLFetch(hstmt) == SQL_SUCCESS) {
    SQLINTEGER id = 0;
    char name[32] = "";
    char expected[32];
    SQLLEN len = 0;
    ++rows;
    check(SQL_SUCCEEDED(SQLGetData(hstmt, 1, SQL_C_LONG, &id, 0, NULL)) && id == rows, "narrow id");
    check(SQL_SUCCEEDED(SQLGetData(hstmt, 2, SQL_C_CHAR, name, sizeof name, &len)), "narrow name");
    snprintf(expected, sizeof expected, "name%d", rows);
    check(strcmp(name, expected) == 0, "narrow name value");
  }
  check(rows == ROWS, "every row back, narrow");
  /* The same statement runs the wide select next, which an open cursor would prevent. */
  SQLCloseCursor(hstmt);
}

/* Reads every row back through the wide functions, the names as wide text. */
static void select_wide(SQLHSTMT hstmt) {
  int rows = 0;
  /* The cast of a wide literal works because SQLWCHAR has the 4-byte width of wchar_t here. */
  check(SQL_SUCCEEDED(SQLExecDirectW(hstmt, (SQLWCHAR *)L"SELECT id, name FROM t ORDER BY id", SQL_NTS)),
        "select wide");
  while (SQLFetch(hstmt) == SQL_SUCCESS) {
    SQLINTEGER id = 0;
    SQLWCHAR name[32];
    wchar_t expected[32];
    SQLLEN len = 0;
    ++rows;
    check(SQL_SUCCEEDED(SQLGetData(hstmt, 1, SQL_C_LONG, &id, 0, NULL)) && id == rows, "wide id");
    /* SQLGetData takes the buffer size in bytes (32 * 4 = 128), while swprintf below takes it in
       characters. */
    check(SQL_SUCCEEDED(SQLGetData(hstmt, 2, SQL_C_WCHAR, name, sizeof name, &len)), "wide name");
    swprintf(expected, 32, L"name%d", rows);
    check(wcscmp((const wchar_t *)name, expected) == 0, "wide name value");
    /* The length comes back in bytes without the terminator: "name7" gives 5 * 4 = 20. */
    check(len == (SQLLEN)(wcslen(expected) * sizeof(SQLWCHAR)), "wide name length");
  }
  check(rows == ROWS, "every row back, wide");
  SQLCloseCursor(hstmt);
}

int main(int argc, char **argv) {
  const char *lib = argc > 1 ? argv[1] : "";
  const char *required = getenv("YARVO_REQUIRE_REAL_DRIVERS");
  const char *tmp = getenv("TMPDIR");
  char dir[4096];
  char odbc_ini[4200], odbcinst_ini[4200], database[4200], text[9000];
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  SQLHSTMT hstmt = SQL_NULL_HSTMT;

  /* Tested before anything is created, so a skipped run leaves no directory behind. Without an
     argument lib is empty and the test fails as well. */
  if (access(lib, R_OK) != 0) {
    fprintf(stderr, "SQLite ODBC driver missing: %s\n", lib);
    return required != NULL && strcmp(required, "1") == 0 ? 1 : 77;
  }
  snprintf(dir, sizeof dir, "%s/yarvo-sqlite-rows-XXXXXX", tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp");
  if (mkdtemp(dir) == NULL) {
    perror("mkdtemp");
    return 1;
  }
  snprintf(odbc_ini, sizeof odbc_ini, "%s/odbc.ini", dir);
  snprintf(odbcinst_ini, sizeof odbcinst_ini, "%s/odbcinst.ini", dir);
  snprintf(database, sizeof database, "%s/rows.db", dir);
  /* Set before the first ODBC call, so that the manager finds the files written below and not the
     user's own. */
  setenv("HOME", dir, 1);
  setenv("ODBCINI", odbc_ini, 1);
  setenv("ODBCINSTINI", odbcinst_ini, 1);
  setenv("SYSODBCINI", odbc_ini, 1);
  setenv("SYSODBCINSTINI", odbcinst_ini, 1);
  unsetenv("FILEDSNPATH");
  snprintf(text, sizeof text, "[SQLite3]\nDriver=%s\n", lib);
  check(write_text(odbcinst_ini, text), "write odbcinst.ini");
  /* The lookup goes from the data source lite to the driver name SQLite3, and from there through
     odbcinst.ini to the library path. */
  snprintf(text, sizeof text, "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=%s\n", database);
  check(write_text(odbc_ini, text), "write odbc.ini");

  check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) == SQL_SUCCESS, "allocate the environment");
  check(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0) == SQL_SUCCESS, "ODBC 3");
  check(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) == SQL_SUCCESS, "allocate the connection");
  /* A failed connect skips the statement work but still reaches the release of both handles and
     the removal of the files. */
  if (!SQL_SUCCEEDED(SQLConnect(hdbc, (SQLCHAR *)"lite", SQL_NTS, NULL, 0, NULL, 0))) {
    print_diagnostics(SQL_HANDLE_DBC, hdbc);
    check(0, "connect");
  } else {
    check(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt) == SQL_SUCCESS, "allocate the statement");
    check(run(hstmt, "CREATE TABLE t (id INTEGER, name VARCHAR(30))"), "create the table");
    insert_rows(hstmt);
    select_narrow(hstmt);
    select_wide(hstmt);
    /* Handles go in reverse order of allocation: statement, disconnect, connection, environment. A
       parent cannot be released while a child depends on it. */
    check(SQLFreeHandle(SQL_HANDLE_STMT, hstmt) == SQL_SUCCESS, "free the statement");
    check(SQLDisconnect(hdbc) == SQL_SUCCESS, "disconnect");
  }
  check(SQLFreeHandle(SQL_HANDLE_DBC, hdbc) == SQL_SUCCESS, "free the connection");
  check(SQLFreeHandle(SQL_HANDLE_ENV, henv) == SQL_SUCCESS, "free the environment");
  unlink(database);
  unlink(odbc_ini);
  unlink(odbcinst_ini);
  rmdir(dir);
  if (failures == 0) printf("every row back in both widths\n");
  return failures == 0 ? 0 : 1;
}
