// SQLFetch, SQLExtendedFetch and SQLFetchScroll: rows fetched in every form,
// ODBC 3 fetches on ODBC 2 drivers through SQLExtendedFetch with a status
// array that has room for the rowset and a row count place of the manager's.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>

#include "../trace/trace_writers.h"
#include "dm_bind.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_width.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using yarvo::rc_t;

// The rows an ODBC 2 driver fills in one SQLExtendedFetch: its rowset size,
// which conv_rows follows however it was set.
uint32_t rowset_rows(const dm_stmt* stmt) { return std::max<uint32_t>({stmt->conv_rows, stmt->dm_row_array_size, 1u}); }

// The status array the driver fills: the application's when it set one,
// else the manager's, grown to the rowset size. NULL when out of memory.
SQLUSMALLINT* status_for_driver(dm_stmt* stmt, dm_exec_state& ex) {
  void* in_force = stmt->row_status_array.get();
  // An array the manager does not own came from the application and is used as it stands, without
  // a look at the rowset size.
  if (in_force != nullptr && !stmt->row_status_array.owned()) return static_cast<SQLUSMALLINT*>(in_force);
  const uint32_t rows = rowset_rows(stmt);
  // A new array is needed when there is none, when the one in force is not the one recorded in ex,
  // so that its size is unknown, or when it is too short. Going from 10 rows to 50 allocates;
  // going back to 10 keeps the 50.
  if (in_force == nullptr || in_force != ex.owned_status || ex.owned_rows < rows) {
    // Four bytes a row, so 100 rows take 400. Zeroed entries read as SQL_ROW_SUCCESS until the
    // driver writes them. A failed allocation returns before adopt, leaving the earlier array in
    // force.
    void* grown = std::calloc(rows, 4);
    if (grown == nullptr) return nullptr;
    stmt->row_status_array.adopt(grown);
    ex.owned_status = grown;
    ex.owned_rows = rows;
  }
  return static_cast<SQLUSMALLINT*>(stmt->row_status_array.get());
}

// The order of choice is the caller's argument, then the application's rows-fetched place, then a
// field of the execution state. That last one lives as long as the state, so it outlasts a single
// call.
SQLULEN* rows_for_driver(dm_stmt* stmt, dm_exec_state& ex, SQLULEN* given) {
  if (given != nullptr) return given;
  if (stmt->fetched_count_ptr != nullptr) return static_cast<SQLULEN*>(stmt->fetched_count_ptr);
  return &ex.rows_fetched;
}

// The driver's SQLExtendedFetch with a status array and a row count place
// that are never missing.
drv::Result extended_fetch(dm_stmt* stmt, void* entry, uint16_t type, int64_t row, SQLULEN* rows,
                           SQLUSMALLINT* status) {
  dm_exec_state* ex = _yarvodm_ExecState(stmt);
  if (ex == nullptr) return drv::Result{yarvo::fail(stmt, en_HY001), false};
  // The two ODBC 3 emulations pass an array already settled; null comes by way of
  // _yarvodm_ExtendedFetch, whose caller may leave it out.
  if (status == nullptr) status = status_for_driver(stmt, *ex);
  if (status == nullptr) return drv::Result{yarvo::fail(stmt, en_HY001), false};
  rows = rows_for_driver(stmt, *ex, rows);
  // Must follow _yarvodm_ExecState, because it records nothing without a state, and must come
  // after both places are final, so that the recorded addresses are the ones the driver fills.
  _yarvodm_FetchPlaces(stmt, rows, status);
  return drv::invoke<decltype(SQLExtendedFetch)>(stmt->owner_dbc, stmt, entry, stmt->driver_hstmt, type,
                                                 static_cast<SQLLEN>(row), rows, status);
}

bool odbc2_under_odbc3(const dm_dbc* dbc) { return drv::driver_version(dbc) < 3 && drv::app_version(dbc) >= 3; }

// Fetch types whose row argument means nothing.
bool ignores_row(uint16_t type) { return type >= SQL_FETCH_NEXT && type <= SQL_FETCH_PRIOR; }

}  // namespace

extern "C" int16_t SQLFetch_Internal(dm_stmt* stmt) {
  if (st::check(stmt, en_SQLFetch) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  _yarvodm_ForgetGetData(stmt);
  drv::Result r;
  // An ODBC 3 application expects SQLFetch to bring a whole rowset, which an ODBC 2 driver does
  // only in SQLExtendedFetch. Without that entry the driver's own SQLFetch is used.
  void* ext = odbc2_under_odbc3(dbc) ? drv::lookup(dbc, drv::ids::SQLExtendedFetch) : nullptr;
  if (ext != nullptr) {
    dm_exec_state* ex = _yarvodm_ExecState(stmt);
    SQLUSMALLINT* status = ex != nullptr ? status_for_driver(stmt, *ex) : nullptr;
    // Running out of memory here returns directly, so st::after does not see a fetch that was
    // never started.
    if (status == nullptr) return yarvo::fail(stmt, en_HY001);
    r = extended_fetch(stmt, ext, SQL_FETCH_NEXT, 0, nullptr, status);
  } else {
    // An ODBC 2 driver's SQLFetch fills one row whatever the rowset size. The flag is noted only
    // if a state already exists; none is created for it.
    if (stmt->exec != nullptr) stmt->exec->one_row = drv::driver_version(dbc) < 3;
    r = drv::call<decltype(SQLFetch)>(dbc, stmt, drv::ids::SQLFetch, stmt->driver_hstmt);
    if (r.missing) return r.rc;
  }
  return st::after(stmt, en_SQLFetch, r.rc);
}

extern "C" int16_t _yarvodm_ExtendedFetch(dm_stmt* stmt, uint16_t type, int64_t row, SQLULEN* rows_fetched,
                                          SQLUSMALLINT* status) {
  // Accepts 1 to 8, SQL_FETCH_RESUME (7) included, which SQLFetchScroll refuses.
  if (type == 0 || type > SQL_FETCH_BOOKMARK) return yarvo::fail(stmt, en_S1106);
  if (st::check(stmt, en_SQLExtendedFetch) != SQL_SUCCESS) return SQL_ERROR;
  void* entry = drv::lookup(stmt->owner_dbc, drv::ids::SQLExtendedFetch);
  if (entry == nullptr) return drv::missing(stmt);
  _yarvodm_ForgetGetData(stmt);
  if (ignores_row(type)) row = 0;
  const drv::Result r = extended_fetch(stmt, entry, type, row, rows_fetched, status);
  return st::after(stmt, en_SQLExtendedFetch, r.rc);
}

extern "C" int16_t SQLFetchScroll_Internal(dm_stmt* stmt, int16_t orientation, int64_t offset) {
  if (orientation < SQL_FETCH_NEXT || orientation > SQL_FETCH_BOOKMARK || orientation == SQL_FETCH_RESUME)
    return yarvo::fail(stmt, en_HY092);
  dm_dbc* dbc = stmt->owner_dbc;
  // The same form goes to st::check before the fetch and to st::after behind it, so both judge the
  // call alike.
  const st::Form form = st::fetch_scroll_form(dbc);
  if (st::check(stmt, en_SQLFetchScroll, form) != SQL_SUCCESS) return SQL_ERROR;
  _yarvodm_ForgetGetData(stmt);
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc3_entry, drv::ids::SQLExtendedFetch, drv::ids::SQLFetchScroll);
  drv::Result r;
  if (e.pick == dm_entry::odbc3) {
    r = drv::invoke<decltype(SQLFetchScroll)>(dbc, stmt, e.proc, stmt->driver_hstmt, orientation,
                                              static_cast<SQLLEN>(offset));
  } else {
    // Emulated through SQLExtendedFetch; its repeated asynchronous calls come
    // back here, so the pending call stays this function's.
    if (stmt->row_status_array.get() == nullptr) return yarvo::fail(stmt, en_HYC00);
    // SQLExtendedFetch has a single row argument and the bookmark takes it, so an offset from the
    // bookmark cannot be passed on.
    if (orientation == SQL_FETCH_BOOKMARK && offset != 0) return yarvo::fail(stmt, en_HYC00);
    if (e.pick == dm_entry::none) return drv::missing(stmt);
    int64_t row = offset;
    // The bookmark is read as a 32-bit value from the application's place: 57 stored there becomes
    // row 57. With no place set, row is 0.
    if (orientation == SQL_FETCH_BOOKMARK)
      row = stmt->dm_bookmark_ptr != nullptr ? *static_cast<const int32_t*>(stmt->dm_bookmark_ptr) : 0;
    if (ignores_row(static_cast<uint16_t>(orientation))) row = 0;
    dm_exec_state* ex = _yarvodm_ExecState(stmt);
    SQLUSMALLINT* status = ex != nullptr ? status_for_driver(stmt, *ex) : nullptr;
    if (status == nullptr) return yarvo::fail(stmt, en_HY001);
    // The null row count lets rows_for_driver choose the application's rows-fetched place or the
    // manager's own.
    r = extended_fetch(stmt, e.proc, static_cast<uint16_t>(orientation), row, nullptr, status);
  }
  return st::after(stmt, en_SQLFetchScroll, r.rc, form);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLFetch(SQLHSTMT hstmt) {
  return run<kFetch>(hstmt, writer(trace_SQLFetch, hstmt),
                     [&] { return SQLFetch_Internal(dm_record<dm_stmt>(hstmt)); });
}

extern "C" SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT fFetchType, SQLLEN irow, SQLULEN* pcrow,
                                              SQLUSMALLINT* rgfRowStatus) {
  return run<kFetch>(hstmt, writer(trace_SQLExtendedFetch, hstmt, fFetchType, irow, pcrow, rgfRowStatus), [&] {
    // All three fetch entries run under kFetch, not the kStatement used for execution.
    return _yarvodm_ExtendedFetch(dm_record<dm_stmt>(hstmt), fFetchType, irow, pcrow, rgfRowStatus);
  });
}

extern "C" SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT hstmt, SQLSMALLINT FetchOrientation, SQLLEN FetchOffset) {
  return run<kFetch>(hstmt, writer(trace_SQLFetchScroll, hstmt, FetchOrientation, FetchOffset),
                     [&] { return SQLFetchScroll_Internal(dm_record<dm_stmt>(hstmt), FetchOrientation, FetchOffset); });
}
