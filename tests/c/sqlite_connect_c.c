/* A C application carrying the whole manager connects with SQLConnect to a
 * data source of the real SQLite ODBC driver, configured in a temporary
 * odbc.ini and odbcinst.ini, asks SQL_DBMS_NAME and disconnects cleanly.
 * Usage: sqlite_connect_c DRIVER_LIBRARY. Exits 0 when every check held, 77
 * (skipped) when the library is missing, unless YARVO_REQUIRE_REAL_DRIVERS=1. */
#include "sqlite_c_fixture.h"

int main(int argc, char **argv) {
  struct lite l;
  SQLCHAR name[64] = "";
  SQLSMALLINT length = 0;
  const int status = lite_open(&l, argc > 1 ? argv[1] : "", "sqlite-c");
  if (status == 0) {
    const SQLRETURN rc = SQLGetInfo(l.hdbc, SQL_DBMS_NAME, name, sizeof name, &length);
    check(rc == SQL_SUCCESS, "SQLGetInfo SQL_DBMS_NAME");
    check(strcmp((const char *)name, "SQLite") == 0, "the DBMS name is SQLite");
    check(length == 6, "the name's length");
    check(SQLDisconnect(l.hdbc) == SQL_SUCCESS, "SQLDisconnect");
    check(SQLDisconnect(l.hdbc) == SQL_ERROR, "a second SQLDisconnect is refused");
  }
  lite_close(&l);
  if (status != 0) return status;
  if (failures == 0) printf("connected to %s through the manager\n", (const char *)name);
  return failures == 0 ? 0 : 1;
}
