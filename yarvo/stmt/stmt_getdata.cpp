// SQLGetData: a column of the current row in the application's C type. Wide
// text from a narrow driver is read whole from the driver, widened, and
// handed out in pieces with exact wide lengths, never past the buffer.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>

#include "../trace/trace_writers.h"
#include "dm_bind.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_width.h"
#include "dm_typecodes.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using yarvo::rc_t;

constexpr int64_t kWide = sizeof(SQLWCHAR);
constexpr size_t kMoreChunk = 4096;

struct Read {
  rc_t rc;
  bool value;  // a value (or NULL) was read and is held in ex
};

// Reads the rest of the column's value from the driver as narrow text into
// ex.narrow. The first call asks for a quarter of the application's buffer,
// what fits it once widened; further calls take whatever is left.
Read read_value(dm_stmt* stmt, void* entry, dm_exec_state& ex, uint16_t column, int64_t length, SQLLEN* indicator) {
  dm_dbc* dbc = stmt->owner_dbc;
  ex.narrow.clear();
  size_t chunk = static_cast<size_t>(std::max<int64_t>(length / kWide, 1));
  bool first = true;
  rc_t result = SQL_SUCCESS;
  for (;;) {
    const size_t at = ex.narrow.size();
    ex.narrow.resize(at + chunk);
    SQLLEN ind = 0;
    SQLLEN* place = first ? indicator : &ind;
    rc_t rc;
    do {
      rc = drv::invoke<decltype(SQLGetData)>(dbc, stmt, entry, stmt->driver_hstmt, column, SQLSMALLINT{SQL_C_CHAR},
                                             ex.narrow.data() + at, static_cast<SQLLEN>(chunk), place)
               .rc;
    } while (rc == SQL_STILL_EXECUTING && !first);  // an inner piece is the manager's own call
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
      ex.narrow.resize(at);
      if (first) return Read{rc, false};
      if (rc == SQL_NO_DATA) break;
      return Read{rc, false};
    }
    const SQLLEN told = place != nullptr ? *place : SQL_NTS;
    if (first && told == SQL_NULL_DATA) {
      ex.narrow.clear();
      ex.getdata_null = true;
      return Read{rc, true};
    }
    const size_t got = told >= 0 && static_cast<size_t>(told) < chunk ? static_cast<size_t>(told)
                                                                      : strnlen(ex.narrow.data() + at, chunk);
    ex.narrow.resize(at + got);
    const bool cut =
        rc == SQL_SUCCESS_WITH_INFO && (told == SQL_NO_TOTAL || (told >= 0 && static_cast<size_t>(told) >= chunk) ||
                                        (place == nullptr && got + 1 == chunk));
    first = false;
    if (!cut) break;
    chunk = told > 0 && static_cast<size_t>(told) > got ? static_cast<size_t>(told) - got + 1 : kMoreChunk;
    chunk = std::max(chunk, kMoreChunk / 16);
  }
  return Read{result, true};
}

// The next piece of the held value into the application's buffer.
rc_t hand_out(dm_stmt* stmt, dm_exec_state& ex, SQLWCHAR* buffer, int64_t length, SQLLEN* indicator) {
  if (ex.getdata_done) return SQL_NO_DATA;
  if (ex.getdata_null) {
    ex.getdata_done = true;
    if (indicator != nullptr) *indicator = SQL_NULL_DATA;
    return SQL_SUCCESS;
  }
  const size_t rest = ex.wide.size() - ex.wide_pos;
  if (indicator != nullptr) *indicator = static_cast<SQLLEN>(rest * kWide);
  if (length < kWide) {
    // No room even for the terminator: nothing is written.
    dm_push_diag(stmt, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  const size_t k = std::min(rest, static_cast<size_t>(length / kWide - 1));
  // An empty value may have no storage at all: nothing to copy then.
  if (k > 0) std::memcpy(buffer, ex.wide.data() + ex.wide_pos, k * sizeof(SQLWCHAR));
  buffer[k] = 0;
  ex.wide_pos += k;
  if (k < rest) {
    dm_push_diag(stmt, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  ex.getdata_done = true;
  return SQL_SUCCESS;
}

// Kept out of the common narrow path, which it would otherwise weigh down.
[[gnu::noinline]] rc_t wide_from_narrow(dm_stmt* stmt, void* entry, uint16_t column, void* buffer, int64_t length,
                                        SQLLEN* indicator) {
  dm_exec_state* ex = _yarvodm_ExecState(stmt);
  if (ex == nullptr) return yarvo::fail(stmt, en_HY001);
  if (ex->getdata_column != column || stmt->pending_call == en_SQLGetData) {
    ex->getdata_column = 0;
    ex->getdata_done = false;
    ex->getdata_null = false;
    ex->wide.clear();
    ex->wide_pos = 0;
    const Read r = read_value(stmt, entry, *ex, column, length, indicator);
    if (!r.value) return r.rc;
    yarvo::exec::widen_append(ex->wide, ex->narrow.data(), ex->narrow.size());
    ex->getdata_column = column;
  }
  return hand_out(stmt, *ex, static_cast<SQLWCHAR*>(buffer), length, indicator);
}

}  // namespace

extern "C" int16_t SQLGetData_Internal(dm_stmt* stmt, uint16_t column, int16_t type, void* buffer, int64_t length,
                                       SQLLEN* indicator) {
  if (buffer == nullptr) return yarvo::fail(stmt, en_S1009);
  if (length < 0) return yarvo::fail(stmt, en_S1090);
  if (!_yarvodm_valid_c_type(type)) return yarvo::fail(stmt, en_S1003);
  if (st::check(stmt, en_SQLGetData) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  void* entry = drv::lookup(dbc, drv::ids::SQLGetData);
  if (entry == nullptr) return drv::missing(stmt);
  const int16_t mapped = _yarvodm_map_c_type(type, drv::driver_version(dbc));
  rc_t rc;
  if (mapped == SQL_C_WCHAR && !drv::unicode(dbc)) {
    rc = wide_from_narrow(stmt, entry, column, buffer, length, indicator);
  } else {
    _yarvodm_ForgetGetData(stmt);
    rc = drv::invoke<decltype(SQLGetData)>(dbc, stmt, entry, stmt->driver_hstmt, column, mapped, buffer,
                                           static_cast<SQLLEN>(length), indicator)
             .rc;
  }
  return st::after(stmt, en_SQLGetData, rc);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLSMALLINT fCType, SQLPOINTER rgbValue,
                                        SQLLEN cbValueMax, SQLLEN* pcbValue) {
  return run<kStatement>(hstmt, writer(trace_SQLGetData, hstmt, icol, fCType, rgbValue, cbValueMax, pcbValue), [&] {
    return SQLGetData_Internal(dm_record<dm_stmt>(hstmt), icol, fCType, rgbValue, cbValueMax, pcbValue);
  });
}
