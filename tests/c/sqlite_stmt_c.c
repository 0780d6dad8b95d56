/* A C application carrying the whole manager allocates statements on a
 * connection to the real SQLite ODBC driver, frees them with each option of
 * SQLFreeStmt and with SQLFreeHandle, binds columns, and ends transactions with SQLEndTran
 * and SQLTransact. Usage: sqlite_stmt_c DRIVER_LIBRARY. Exits 0 when every
 * check held, 77 (skipped) when the library is missing, unless
 * YARVO_REQUIRE_REAL_DRIVERS=1. */
#include "sqlite_c_fixture.h"

static void statements(SQLHENV henv, SQLHDBC hdbc) {
  SQLHSTMT a = SQL_NULL_HSTMT, b = SQL_NULL_HSTMT;
  SQLHDBC not_a_connection = (SQLHDBC)henv;
  check(SQLAllocStmt(hdbc, &a) == SQL_SUCCESS, "SQLAllocStmt");
  check(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &b) == SQL_SUCCESS, "SQLAllocHandle for a statement");
  check(SQLAllocStmt(hdbc, NULL) == SQL_ERROR, "SQLAllocStmt without a place for the handle");
  if (a != SQL_NULL_HSTMT) {
    SQLINTEGER number = 0;
    SQLWCHAR text[16];
    SQLLEN number_ind = 0, text_ind = 0;
    check(SQLBindCol(a, 1, SQL_C_LONG, &number, 0, &number_ind) == SQL_SUCCESS, "SQLBindCol SQL_C_LONG");
    check(SQLBindCol(a, 2, SQL_C_WCHAR, text, sizeof text, &text_ind) == SQL_SUCCESS, "SQLBindCol SQL_C_WCHAR");
    check(SQLBindCol(a, 3, 3, text, sizeof text, &text_ind) == SQL_ERROR, "SQLBindCol with a C type out of range");
    check(SQLFreeStmt(a, SQL_CLOSE) == SQL_SUCCESS, "SQLFreeStmt SQL_CLOSE");
    check(SQLFreeStmt(a, SQL_UNBIND) == SQL_SUCCESS, "SQLFreeStmt SQL_UNBIND");
    check(SQLFreeStmt(a, SQL_RESET_PARAMS) == SQL_SUCCESS, "SQLFreeStmt SQL_RESET_PARAMS");
    check(SQLFreeStmt(a, 4) == SQL_ERROR, "SQLFreeStmt with an unknown option");
    check(SQLFreeStmt(a, SQL_DROP) == SQL_SUCCESS, "SQLFreeStmt SQL_DROP");
  }
  check(SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_COMMIT) == SQL_SUCCESS, "SQLEndTran commit");
  check(SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_ROLLBACK) == SQL_SUCCESS, "SQLEndTran rollback");
  check(SQLEndTran(SQL_HANDLE_ENV, henv, SQL_COMMIT) == SQL_SUCCESS, "SQLEndTran on the environment");
  check(SQLTransact(henv, SQL_NULL_HDBC, SQL_ROLLBACK) == SQL_SUCCESS, "SQLTransact on the environment");
  check(SQLTransact(SQL_NULL_HENV, hdbc, 2) == SQL_ERROR, "SQLTransact with an unknown operation");
  check(SQLTransact(henv, not_a_connection, SQL_COMMIT) == SQL_INVALID_HANDLE,
        "SQLTransact with a handle that is not a connection");
  check(SQLEndTran(SQL_HANDLE_STMT, b, SQL_COMMIT) == SQL_INVALID_HANDLE, "SQLEndTran on a statement");
  if (b != SQL_NULL_HSTMT) check(SQLFreeHandle(SQL_HANDLE_STMT, b) == SQL_SUCCESS, "SQLFreeHandle statement");
  /* A statement left allocated goes with the disconnect. */
  check(SQLAllocStmt(hdbc, &a) == SQL_SUCCESS, "SQLAllocStmt before the disconnect");
}

int main(int argc, char **argv) {
  struct lite l;
  const int status = lite_open(&l, argc > 1 ? argv[1] : "", "sqlite-stmt");
  if (status == 0) {
    statements(l.henv, l.hdbc);
    check(SQLDisconnect(l.hdbc) == SQL_SUCCESS, "SQLDisconnect");
  }
  lite_close(&l);
  if (status != 0) return status;
  if (failures == 0) printf("statements and transactions through the manager\n");
  return failures == 0 ? 0 : 1;
}
