/* A C11 application that links the manager and uses the real SQLite ODBC
 * driver (its path in YARVO_SQLITE_DRIVER, else the
 * first argument): lists the data sources of a
 * temporary odbc.ini with SQLDataSources, then connects with SQLDriverConnect
 * by DRIVER=...;Database=... and by FILEDSN=..., each connect returning the
 * completed string and answering SQLGetInfo. Exits 0 when every check held,
 * 77 (skipped) when the driver is not there and real drivers are not
 * required. Everything it writes lives in a directory it makes and removes. */
#include <sql.h>
#include <sqlext.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Checks that the manager lists the data sources of a private configuration and completes connect
   strings given in two forms. main finds the driver library, set_up writes the ini files and
   points the environment variables at them, and one environment handle then serves the listing and
   three connects. set_up has to come before the first ODBC call, and tear_down follows once the
   environment is freed. A failed check adds to a shared counter and lets the run go on, so one run
   can report several failures. */
static int failures = 0;
static char dir[1024];

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

static void path_of(char *out, size_t size, const char *name) { snprintf(out, size, "%s/%s", dir, name); }

static int write_text(const char *name, const char *text) {
  char path[1200];
  FILE *f;
  path_of(path, sizeof path, name);
  f = fopen(path, "w");
  if (f == NULL) return 0;
  fputs(text, f);
  return fclose(f) == 0;
}

static void remove_file(const char *name) {
  char path[1200];
  path_of(path, sizeof path, name);
  remove(path);
}

/* The configuration lives in the temporary directory and nowhere else. */
static int set_up(const char *driver) {
  char text[8192];
  char path[1200];
  const char *tmp = getenv("TMPDIR");
  snprintf(dir, sizeof dir, "%s/yarvo-driverconnect-XXXXXX", tmp != NULL && *tmp != '\0' ? tmp : "/tmp");
  if (mkdtemp(dir) == NULL) return 0;
  setenv("HOME", dir, 1);
  path_of(path, sizeof path, "odbc.ini");
  setenv("ODBCINI", path, 1);
  path_of(path, sizeof path, "odbcinst.ini");
  setenv("ODBCINSTINI", path, 1);
  path_of(path, sizeof path, "sys-odbc.ini");
  setenv("SYSODBCINI", path, 1);
  path_of(path, sizeof path, "sys-odbcinst.ini");
  setenv("SYSODBCINSTINI", path, 1);
  unsetenv("FILEDSNPATH");
  snprintf(text, sizeof text, "[SQLite]\nDriver=%s\n", driver);
  if (!write_text("odbcinst.ini", text)) return 0;
  snprintf(text, sizeof text,
           "[ODBC Data Sources]\nfirst=SQLite\nsecond=SQLite 3\n\n"
           "[first]\nDriver=SQLite\nDatabase=%s/first.db\n\n"
           "[second]\nDriver=SQLite\nDatabase=%s/second.db\n",
           dir, dir);
  if (!write_text("odbc.ini", text)) return 0;
  snprintf(text, sizeof text, "[ODBC]\nDRIVER=SQLite\nDatabase=%s/file.db\n", dir);
  return write_text("lite.dsn", text);
}

static void tear_down(void) {
  static const char *const names[] = {"odbc.ini", "odbcinst.ini", "lite.dsn", "by-driver.db", "file.db"};
  size_t i;
  for (i = 0; i < sizeof names / sizeof names[0]; ++i) remove_file(names[i]);
  rmdir(dir);
}

static void list_data_sources(SQLHENV henv) {
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR description[256];
  SQLSMALLINT name_length = 0;
  SQLSMALLINT description_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  int seen_first = 0;
  int seen_second = 0;
  int count = 0;
  while (SQLDataSources(henv, direction, name, sizeof name, &name_length, description, sizeof description,
                        &description_length) == SQL_SUCCESS) {
    direction = SQL_FETCH_NEXT;
    ++count;
    if (strcmp((const char *)name, "first") == 0) seen_first = strcmp((const char *)description, "SQLite") == 0;
    if (strcmp((const char *)name, "second") == 0) seen_second = strcmp((const char *)description, "SQLite 3") == 0;
    check(name_length == (SQLSMALLINT)strlen((const char *)name), "the data source name's length");
  }
  check(count == 2, "SQLDataSources lists the two data sources");
  check(seen_first, "data source first with its driver");
  check(seen_second, "data source second with its driver");
}

/* Connects with the string, expects the completed string to contain want,
 * asks the driver for its name and disconnects. */
static void connect_with(SQLHENV henv, char *in, const char *want) {
  SQLHDBC hdbc = SQL_NULL_HDBC;
  SQLCHAR out[1024] = "";
  SQLSMALLINT out_length = 0;
  char dbms[64] = "";
  SQLSMALLINT dbms_length = 0;
  SQLRETURN rc;
  check(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) == SQL_SUCCESS, "allocate a connection");
  if (hdbc == SQL_NULL_HDBC) return;
  rc = SQLDriverConnect(hdbc, NULL, (SQLCHAR *)in, SQL_NTS, out, sizeof out, &out_length, SQL_DRIVER_NOPROMPT);
  check(SQL_SUCCEEDED(rc), in);
  if (SQL_SUCCEEDED(rc)) {
    check(strstr((const char *)out, want) != NULL, "the completed connect string");
    check(out_length == (SQLSMALLINT)strlen((const char *)out), "the completed string's length");
    check(
        SQLGetInfo(hdbc, SQL_DBMS_NAME, dbms, sizeof dbms, &dbms_length) == SQL_SUCCESS && strcmp(dbms, "SQLite") == 0,
        "the connection answers as SQLite");
    check(SQLDisconnect(hdbc) == SQL_SUCCESS, "disconnect");
  }
  check(SQLFreeHandle(SQL_HANDLE_DBC, hdbc) == SQL_SUCCESS, "free the connection");
}

int main(int argc, char **argv) {
  SQLHENV henv = SQL_NULL_HENV;
  char in[2048];
  char want[2048];
  const char *required = getenv("YARVO_REQUIRE_REAL_DRIVERS");
  const char *driver = getenv("YARVO_SQLITE_DRIVER"); /* as the test programs take it */
  if (driver == NULL || *driver == '\0') driver = argc > 1 ? argv[1] : "";
  if (access(driver, R_OK) != 0) {
    fprintf(stderr, "the SQLite ODBC driver is missing (scripts/fetch-drivers.sh fetches it)\n");
    return required != NULL && strcmp(required, "1") == 0 ? 1 : 77;
  }
  if (!set_up(driver)) {
    fprintf(stderr, "cannot make the temporary configuration\n");
    return 1;
  }

  check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) == SQL_SUCCESS, "allocate the environment");
  if (henv != SQL_NULL_HENV) {
    check(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0) == SQL_SUCCESS,
          "set SQL_ATTR_ODBC_VERSION");
    list_data_sources(henv);

    snprintf(in, sizeof in, "DRIVER={SQLite};Database=%s/by-driver.db", dir);
    snprintf(want, sizeof want, "Database=%s/by-driver.db", dir);
    connect_with(henv, in, want);

    snprintf(in, sizeof in, "FILEDSN=%s/lite.dsn", dir);
    snprintf(want, sizeof want, "Database=%s/file.db", dir);
    connect_with(henv, in, want);
    snprintf(want, sizeof want, ";FILEDSN=%s/lite.dsn", dir);
    connect_with(henv, in, want);

    check(SQLFreeHandle(SQL_HANDLE_ENV, henv) == SQL_SUCCESS, "free the environment");
  }
  tear_down();
  if (failures == 0) printf("driverconnect_c: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
