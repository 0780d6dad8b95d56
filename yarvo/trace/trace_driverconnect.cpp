// The trace writers of SQLDriverConnect and SQLDriverConnectW: both connect
// strings printed from masked copies, the output only after a success.
#include <sql.h>

#include "dm_funcid.h"
#include "trace_args.h"
#include "trace_connstr.h"
#include "trace_core.h"
#include "trace_writers.h"

namespace {

// Two overloads under one name let driver_connect choose the narrow or wide printer by its
// character type alone.
inline void connstr(const SQLCHAR* t, SQLLEN n, const SQLSMALLINT* place, int show) { _trace_connstr(t, n, place, show); }
inline void connstr(const SQLWCHAR* t, SQLLEN n, const SQLSMALLINT* place, int show) {
  _trace_connstr_w(t, n, place, show);
}

template <class Char>
void driver_connect(int function_id, int phase, int retcode, SQLHDBC hdbc, SQLHWND hwnd, const Char* in,
                    SQLSMALLINT in_length, const Char* out, SQLSMALLINT out_max, const SQLSMALLINT* out_length,
                    SQLUSMALLINT completion) {
  const int on_entry = phase == TRACE_PHASE_ENTER;
  const int on_success = phase == TRACE_PHASE_EXIT && (retcode == SQL_SUCCESS || retcode == SQL_SUCCESS_WITH_INFO);
  _trace_print_function(function_id, phase, retcode);
  _trace_handle(SQL_HANDLE_DBC, hdbc);
  _trace_pointer(hwnd);
  connstr(in, in_length, nullptr, on_entry);
  _trace_stringlen("SQLSMALLINT", in_length);
  connstr(out, out_max, out_length, on_success);
  _trace_stringlen("SQLSMALLINT", out_max);
  _trace_smallint_p(out_length, on_success);
  _trace_drvcn_completion(completion);
}

}  // namespace

extern "C" {

void trace_SQLDriverConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn,
                            SQLSMALLINT cbConnStrIn, SQLCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                            SQLSMALLINT* pcbConnStrOut, SQLUSMALLINT fDriverCompletion) {
  driver_connect(en_SQLDriverConnect, trace_leave, retcode, hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut,
                 cbConnStrOutMax, pcbConnStrOut, fDriverCompletion);
}

// SQLDriverConnectW counts its lengths in characters, so they pass through unchanged, unlike the
// byte counts of SQLColAttributeW.
void trace_SQLDriverConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR* szConnStrIn,
                             SQLSMALLINT cchConnStrIn, SQLWCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                             SQLSMALLINT* pcchConnStrOut, SQLUSMALLINT fDriverCompletion) {
  driver_connect(en_SQLDriverConnectW, trace_leave, retcode, hdbc, hwnd, szConnStrIn, cchConnStrIn, szConnStrOut,
                 cchConnStrOutMax, pcchConnStrOut, fDriverCompletion);
}

}  // extern "C"
