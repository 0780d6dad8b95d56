// SQLGetFunctions: the manager's own functions, those it stands in for on an
// ODBC 2 driver, then the driver's answer or one built from its entry points.
#include <sqlext.h>

#include <cstring>

#include "../trace/trace_writers.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_funcid.h"
#include "dm_getinfo.h"

namespace drv = yarvo::drv;

namespace {

using yarvo::rc_t;

// The layouts of the two whole-set answers.
constexpr int kFlagCount = 100;                                 // SQL_API_ALL_FUNCTIONS
constexpr int kBitmapWords = SQL_API_ODBC3_ALL_FUNCTIONS_SIZE;  // SQL_API_ODBC3_ALL_FUNCTIONS
// With the 250 words that sqlext.h defines, codes 0 to 3999 have a bit; higher codes are reported
// as unsupported.
constexpr int kBitmapCodes = kBitmapWords * 16;

// Functions the manager answers itself, whatever the driver.
constexpr bool manager_function(uint16_t api) {
  return api == SQL_API_SQLDATASOURCES || api == SQL_API_SQLDRIVERS || api == SQL_API_SQLGETENVATTR ||
         api == SQL_API_SQLSETENVATTR;
}

// ODBC 3 functions the manager provides on an ODBC 2 driver.
constexpr bool emulated_on_odbc2(uint16_t api) {
  switch (api) {
    case SQL_API_SQLCOLATTRIBUTE:
    case SQL_API_SQLBULKOPERATIONS:
    case SQL_API_SQLALLOCHANDLE:
    case SQL_API_SQLENDTRAN:
    case SQL_API_SQLFREEHANDLE:
    case SQL_API_SQLGETCONNECTATTR:
    case SQL_API_SQLGETDIAGFIELD:
    case SQL_API_SQLGETDIAGREC:
    case SQL_API_SQLGETSTMTATTR:
    case SQL_API_SQLSETCONNECTATTR:
    case SQL_API_SQLSETSTMTATTR:
    case SQL_API_SQLFETCHSCROLL: return true;
    default: return false;
  }
}

// A driver without SQLGetFunctions: the answer from the entry points it exports.
rc_t from_exports(dm_dbc* dbc, uint16_t api, uint16_t* supported) {
  // The old SQLSetParam has no check of its own: it counts as supported when the driver exports
  // SQLBindParameter.
  if (api == SQL_API_SQLSETPARAM) api = SQL_API_SQLBINDPARAMETER;
  uint16_t flags[kFlagCount] = {};
  uint16_t bitmap[kBitmapWords] = {};
  for (int id = 1; id < DM_FUNCID_COUNT; ++id) {
    if (_yarvodm_getproc(dbc, id) == nullptr) continue;
    const int32_t code = FunctionNumbers[id];
    // This test keeps both array indexes below in bounds, since a table entry may be negative or
    // past the bitmap.
    if (code < 0 || code >= kBitmapCodes) continue;
    if (code < kFlagCount) flags[code] = SQL_TRUE;
    // Code 1001 (SQLAllocHandle) sets bit 9 of word 62; being above 99, it has no place in the
    // flag array.
    bitmap[code / 16] = static_cast<uint16_t>(bitmap[code / 16] | (1u << (code % 16)));
  }
  // The two whole-set requests copy a full array, so the caller must supply 100 or kBitmapWords
  // elements; a single code writes just one.
  if (api == SQL_API_ALL_FUNCTIONS) {
    std::memcpy(supported, flags, sizeof flags);
  } else if (api == SQL_API_ODBC3_ALL_FUNCTIONS) {
    std::memcpy(supported, bitmap, sizeof bitmap);
  } else {
    *supported = api < kBitmapCodes && (bitmap[api / 16] & (1u << (api % 16))) != 0 ? SQL_TRUE : SQL_FALSE;
  }
  return SQL_SUCCESS;
}

// Writes without a test, so callers must have ruled out a NULL pointer first.
rc_t answer(uint16_t* supported, bool yes) {
  *supported = yes ? SQL_TRUE : SQL_FALSE;
  return SQL_SUCCESS;
}

}  // namespace

extern "C" {

int16_t SQLGetFunctions_Internal(dm_dbc* dbc, uint16_t function, uint16_t* supported) {
  if (dbc->dbc_state == DBC_ALLOCATED || dbc->dbc_state == DBC_NEED_DATA) return yarvo::fail(dbc, en_S1010);
  // With nowhere to store the answer the call succeeds without asking the driver, but the
  // connection state has already been checked.
  if (supported == nullptr) return SQL_SUCCESS;
  if (manager_function(function)) return answer(supported, true);
  if (drv::driver_version(dbc) == 2) {
    if (emulated_on_odbc2(function)) return answer(supported, true);
    // This case must come before the range test: SQL_API_SQLBINDPARAM is 1002, above
    // SQLBindParameter's 72, and would be answered as unsupported instead of being asked under the
    // number an ODBC 2 driver knows.
    if (function == SQL_API_SQLBINDPARAM) {
      function = SQL_API_SQLBINDPARAMETER;
    } else if (function != SQL_API_ALL_FUNCTIONS && function != SQL_API_ODBC3_ALL_FUNCTIONS &&
               function > SQL_API_SQLBINDPARAMETER) {
      return answer(supported, false);
    }
  }
  const drv::Result r = drv::call<decltype(SQLGetFunctions), drv::Missing::Quiet>(
      dbc, dbc, drv::ids::SQLGetFunctions, dbc->driver_hdbc, function, supported);
  if (!r.missing) return r.rc;
  // The function passed on may be the one rewritten above, so SQLBindParam on an ODBC 2 driver is
  // looked up here as SQLBindParameter too.
  return from_exports(dbc, function, supported);
}

SQLRETURN SQL_API SQLGetFunctions(SQLHDBC hdbc, SQLUSMALLINT fFunction, SQLUSMALLINT* pfExists) {
  using namespace yarvo::frame;
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLGetFunctions, hdbc, fFunction, pfExists), [&] {
    return SQLGetFunctions_Internal(dm_record<dm_dbc>(hdbc), fFunction, pfExists);
  });
}

}  // extern "C"
