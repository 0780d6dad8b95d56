// Placeholders for the trace writers and the trace-file control until call
// tracing is built. Nothing turns ODBCSharedTraceFlag on yet, so the entry
// frames never reach the writers; starting and stopping do nothing, naming keeps the name.
// The tracing work replaces this whole file.
#include <cstdlib>
#include <cstring>

#include "dm_trace.h"
#include "trace_writers.h"

extern "C" {

// The name is kept as given (no template expansion yet) so that the
// connection option SQL_OPT_TRACEFILE reads back what was set.
static char* pending_trace_name = nullptr;

void trace_set_filename(const char* name_template) {
  if (name_template == nullptr) return;
  char* copy = strdup(name_template);
  if (copy == nullptr) return;
  free(pending_trace_name);
  pending_trace_name = copy;
}
void trace_start(void) {}
void trace_stop(void) {}
char* trace_get_filename(void) { return pending_trace_name != nullptr ? strdup(pending_trace_name) : nullptr; }

void trace_SQLAllocEnv(int, int, SQLHENV*) {}
void trace_SQLFreeEnv(int, int, SQLHENV) {}
void trace_SQLAllocConnect(int, int, SQLHENV, SQLHDBC*) {}
void trace_SQLFreeConnect(int, int, SQLHDBC) {}
void trace_SQLAllocHandle(int, int, SQLSMALLINT, SQLHANDLE, SQLHANDLE*) {}
void trace_SQLFreeHandle(int, int, SQLSMALLINT, SQLHANDLE) {}
void trace_SQLSetEnvAttr(int, int, SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER) {}
void trace_SQLGetEnvAttr(int, int, SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) {}

void trace_SQLError(int, int, SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                    SQLSMALLINT*) {}
void trace_SQLErrorW(int, int, SQLHENV, SQLHDBC, SQLHSTMT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT,
                     SQLSMALLINT*) {}
void trace_SQLGetDiagRec(int, int, SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*,
                         SQLSMALLINT, SQLSMALLINT*) {}
void trace_SQLGetDiagRecW(int, int, SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*,
                          SQLSMALLINT, SQLSMALLINT*) {}
void trace_SQLGetDiagField(int, int, SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT,
                           SQLSMALLINT*) {}
void trace_SQLGetDiagFieldW(int, int, SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER,
                            SQLSMALLINT, SQLSMALLINT*) {}

void trace_SQLDataSources(int, int, SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT,
                          SQLSMALLINT*) {}
void trace_SQLDataSourcesW(int, int, SQLHENV, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*,
                           SQLSMALLINT, SQLSMALLINT*) {}
void trace_SQLDrivers(int, int, SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT,
                      SQLSMALLINT*) {}
void trace_SQLDriversW(int, int, SQLHENV, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*, SQLSMALLINT,
                       SQLSMALLINT*) {}

void trace_SQLSetConnectOption(int, int, SQLHDBC, SQLUSMALLINT, SQLULEN) {}
void trace_SQLSetConnectOptionW(int, int, SQLHDBC, SQLUSMALLINT, SQLULEN) {}
void trace_SQLGetConnectOption(int, int, SQLHDBC, SQLUSMALLINT, SQLPOINTER) {}
void trace_SQLGetConnectOptionW(int, int, SQLHDBC, SQLUSMALLINT, SQLPOINTER) {}
void trace_SQLSetConnectAttr(int, int, SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) {}
void trace_SQLSetConnectAttrW(int, int, SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER) {}
void trace_SQLGetConnectAttr(int, int, SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) {}
void trace_SQLGetConnectAttrW(int, int, SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*) {}

void trace_SQLGetInfo(int, int, SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) {}
void trace_SQLGetInfoW(int, int, SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) {}
void trace_SQLGetFunctions(int, int, SQLHDBC, SQLUSMALLINT, SQLUSMALLINT*) {}

void trace_SQLConnect(int, int, SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) {}
void trace_SQLConnectW(int, int, SQLHDBC, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT) {}
void trace_SQLDisconnect(int, int, SQLHDBC) {}
void trace_SQLDriverConnect(int, int, SQLHDBC, SQLHWND, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                            SQLUSMALLINT) {}
void trace_SQLDriverConnectW(int, int, SQLHDBC, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*,
                             SQLUSMALLINT) {}
void trace_SQLNativeSql(int, int, SQLHDBC, SQLCHAR*, SQLINTEGER, SQLCHAR*, SQLINTEGER, SQLINTEGER*) {}
void trace_SQLNativeSqlW(int, int, SQLHDBC, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER, SQLINTEGER*) {}

}  // extern "C"
