/* A C application carrying the whole manager connects with SQLConnect to a
 * data source of the real SQLite ODBC driver, configured in a temporary
 * odbc.ini and odbcinst.ini, asks SQL_DBMS_NAME and disconnects cleanly.
 * Usage: sqlite_connect_c DRIVER_LIBRARY. Exits 0 when every check held, 77
 * (skipped) when the library is missing, unless YARVO_REQUIRE_REAL_DRIVERS=1. */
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
    for (i = 1; SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, i, state, &native, message,
                                            sizeof message, &length)); ++i)
        fprintf(stderr, "  %s %s\n", (const char *)state, (const char *)message);
}

static int write_text(const char *path, const char *text) {
    FILE *f = fopen(path, "w");
    if (f == NULL) return 0;
    fputs(text, f);
    return fclose(f) == 0;
}

int main(int argc, char **argv) {
    const char *lib = argc > 1 ? argv[1] : "";
    const char *required = getenv("YARVO_REQUIRE_REAL_DRIVERS");
    const char *tmp = getenv("TMPDIR");
    char dir[4096];
    char odbc_ini[4200], odbcinst_ini[4200], database[4200], text[9000];
    SQLHENV henv = SQL_NULL_HENV;
    SQLHDBC hdbc = SQL_NULL_HDBC;
    SQLCHAR name[64] = "";
    SQLSMALLINT length = 0;
    SQLRETURN rc;

    if (access(lib, R_OK) != 0) {
        fprintf(stderr, "SQLite ODBC driver missing: %s\n", lib);
        return required != NULL && strcmp(required, "1") == 0 ? 1 : 77;
    }
    snprintf(dir, sizeof dir, "%s/yarvo-sqlite-c-XXXXXX", tmp != NULL && tmp[0] != '\0' ? tmp : "/tmp");
    if (mkdtemp(dir) == NULL) {
        perror("mkdtemp");
        return 1;
    }
    snprintf(odbc_ini, sizeof odbc_ini, "%s/odbc.ini", dir);
    snprintf(odbcinst_ini, sizeof odbcinst_ini, "%s/odbcinst.ini", dir);
    snprintf(database, sizeof database, "%s/c.db", dir);
    /* Nothing outside the temporary directory is read. */
    setenv("HOME", dir, 1);
    setenv("ODBCINI", odbc_ini, 1);
    setenv("ODBCINSTINI", odbcinst_ini, 1);
    setenv("SYSODBCINI", odbc_ini, 1);
    setenv("SYSODBCINSTINI", odbcinst_ini, 1);
    unsetenv("FILEDSNPATH");
    snprintf(text, sizeof text, "[SQLite3]\nDriver=%s\n", lib);
    check(write_text(odbcinst_ini, text), "write odbcinst.ini");
    snprintf(text, sizeof text, "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=%s\n", database);
    check(write_text(odbc_ini, text), "write odbc.ini");

    check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) == SQL_SUCCESS, "allocate the environment");
    check(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0) == SQL_SUCCESS,
          "set SQL_ATTR_ODBC_VERSION");
    check(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) == SQL_SUCCESS, "allocate the connection");
    if (failures == 0) {
        rc = SQLConnect(hdbc, (SQLCHAR *)"lite", SQL_NTS, NULL, 0, NULL, 0);
        check(SQL_SUCCEEDED(rc), "SQLConnect to the SQLite data source");
        if (!SQL_SUCCEEDED(rc)) print_diagnostics(hdbc);
        if (SQL_SUCCEEDED(rc)) {
            rc = SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof name, &length);
            check(rc == SQL_SUCCESS, "SQLGetInfo SQL_DBMS_NAME");
            check(strcmp((const char *)name, "SQLite") == 0, "the DBMS name is SQLite");
            check(length == 6, "the name's length");
            check(SQLDisconnect(hdbc) == SQL_SUCCESS, "SQLDisconnect");
            check(SQLDisconnect(hdbc) == SQL_ERROR, "a second SQLDisconnect is refused");
        }
    }
    if (hdbc != SQL_NULL_HDBC) check(SQLFreeHandle(SQL_HANDLE_DBC, hdbc) == SQL_SUCCESS, "free the connection");
    if (henv != SQL_NULL_HENV) check(SQLFreeHandle(SQL_HANDLE_ENV, henv) == SQL_SUCCESS, "free the environment");

    remove(database);
    remove(odbc_ini);
    remove(odbcinst_ini);
    rmdir(dir);
    if (failures == 0) printf("connected to %s through the manager\n", (const char *)name);
    return failures == 0 ? 0 : 1;
}
