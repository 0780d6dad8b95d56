/* The shared part of the C programs that run on the real SQLite ODBC driver:
 * a temporary configuration naming one data source "lite", and a connection
 * to it through the manager. Everything lives in a directory removed after. */
#ifndef SQLITE_C_FIXTURE_H
#define SQLITE_C_FIXTURE_H

#include <sql.h>
#include <sqlext.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

static void print_diagnostics(SQLHDBC hdbc) {
  SQLCHAR state[6];
  SQLCHAR message[512];
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLSMALLINT i;
  for (i = 1; SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, i, state, &native, message, sizeof message, &length));
       ++i)
    fprintf(stderr, "  %s %s\n", (const char *)state, (const char *)message);
}

static int write_text(const char *path, const char *text) {
  FILE *f = fopen(path, "w");
  if (f == NULL) return 0;
  fputs(text, f);
  return fclose(f) == 0;
}

struct lite {
  char dir[4096];
  char odbc_ini[4200], odbcinst_ini[4200], database[4200];
  SQLHENV henv;
  SQLHDBC hdbc;
};

/* Configures the data source for the driver library lib and connects an
 * ODBC 3 environment to it. 0 when connected; otherwise the exit status:
 * 77 (skipped) when the library is missing, unless
 * YARVO_REQUIRE_REAL_DRIVERS=1, and 1 on a failure. */
static int lite_open(struct lite *l, const char *lib, const char *tag) {
  const char *required = getenv("YARVO_REQUIRE_REAL_DRIVERS");
  const char *tmp = getenv("TMPDIR");
  char text[9000];
  SQLRETURN rc;
  memset(l, 0, sizeof *l);
  if (access(lib, R_OK) != 0) {
    fprintf(stderr, "SQLite ODBC driver missing: %s\n", lib);
    return required != NULL && strcmp(required, "1") == 0 ? 1 : 77;
  }
  snprintf(l->dir, sizeof l->dir, "%s/yarvo-%s-XXXXXX", tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp", tag);
  if (mkdtemp(l->dir) == NULL) {
    perror("mkdtemp");
    return 1;
  }
  snprintf(l->odbc_ini, sizeof l->odbc_ini, "%s/odbc.ini", l->dir);
  snprintf(l->odbcinst_ini, sizeof l->odbcinst_ini, "%s/odbcinst.ini", l->dir);
  snprintf(l->database, sizeof l->database, "%s/c.db", l->dir);
  /* Nothing outside the temporary directory is read. */
  setenv("HOME", l->dir, 1);
  setenv("ODBCINI", l->odbc_ini, 1);
  setenv("ODBCINSTINI", l->odbcinst_ini, 1);
  setenv("SYSODBCINI", l->odbc_ini, 1);
  setenv("SYSODBCINSTINI", l->odbcinst_ini, 1);
  unsetenv("FILEDSNPATH");
  snprintf(text, sizeof text, "[SQLite3]\nDriver=%s\n", lib);
  check(write_text(l->odbcinst_ini, text), "write odbcinst.ini");
  snprintf(text, sizeof text, "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=%s\n",
           l->database);
  check(write_text(l->odbc_ini, text), "write odbc.ini");

  check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &l->henv) == SQL_SUCCESS, "allocate the environment");
  check(SQLSetEnvAttr(l->henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0) == SQL_SUCCESS,
        "set SQL_ATTR_ODBC_VERSION");
  check(SQLAllocHandle(SQL_HANDLE_DBC, l->henv, &l->hdbc) == SQL_SUCCESS, "allocate the connection");
  if (failures != 0) return 1;
  rc = SQLConnect(l->hdbc, (SQLCHAR *)"lite", SQL_NTS, NULL, 0, NULL, 0);
  check(SQL_SUCCEEDED(rc), "SQLConnect to the SQLite data source");
  if (!SQL_SUCCEEDED(rc)) {
    print_diagnostics(l->hdbc);
    return 1;
  }
  return 0;
}

/* Disconnects when still connected, releases both handles, removes the files. */
static void lite_close(struct lite *l) {
  if (l->hdbc != SQL_NULL_HDBC) {
    SQLDisconnect(l->hdbc);
    check(SQLFreeHandle(SQL_HANDLE_DBC, l->hdbc) == SQL_SUCCESS, "free the connection");
  }
  if (l->henv != SQL_NULL_HENV) check(SQLFreeHandle(SQL_HANDLE_ENV, l->henv) == SQL_SUCCESS, "free the environment");
  if (l->dir[0] == '\0') return;
  remove(l->database);
  remove(l->odbc_ini);
  remove(l->odbcinst_ini);
  rmdir(l->dir);
}

#endif
