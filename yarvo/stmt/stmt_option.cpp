// SQLSetStmtOption and SQLGetStmtOption (plain and A forms): the ODBC 2 way to
// set and read statement options, passed to either of the driver's entries.
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_frame.h"
#include "dm_stmt_attr.h"
#include "dm_version_rules.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;

// How an option reaches a driver's SQLSetStmtAttr / SQLGetStmtAttr: the
// string length and the buffer length passed, or refused there ("IM001").
// An ODBC 2 driver's own option entries receive every option.
struct OptionRow {
  // Both ends of the range are included.
  uint16_t first;
  uint16_t last;
  // Looked at only when the driver is reached through its ODBC 3 entry.
  bool refused;
  int32_t set_length;
  int32_t get_length;
};

constexpr int32_t kTextBuffer = SQL_MAX_OPTION_STRING_LENGTH;

// The rows do not overlap, so their order has no effect on the result. Single-option rows cut the
// text-style exceptions out of the numeric ranges: 0 to 8 pass length 0, 9 (SQL_ROWSET_SIZE)
// passes SQL_NTS, and 10 to 12 pass 0 again.
constexpr OptionRow kOptionTable[] = {
    {SQL_QUERY_TIMEOUT, SQL_KEYSET_SIZE, false, 0, 0},
    {SQL_ROWSET_SIZE, SQL_ROWSET_SIZE, false, SQL_NTS, kTextBuffer},
    {SQL_SIMULATE_CURSOR, SQL_USE_BOOKMARKS, false, 0, 0},
    {SQL_GET_BOOKMARK, SQL_GET_BOOKMARK, false, SQL_NTS, kTextBuffer},
    {SQL_ROW_NUMBER, SQL_ROW_NUMBER, false, 0, 0},
    {SQL_ATTR_ENABLE_AUTO_IPD, SQL_ATTR_PARAM_BIND_TYPE, true, 0, 0},
    {SQL_ATTR_PARAM_OPERATION_PTR, SQL_ATTR_PARAM_OPERATION_PTR, false, SQL_NTS, kTextBuffer},
    {SQL_ATTR_PARAM_STATUS_PTR, SQL_ATTR_ROW_ARRAY_SIZE, true, 0, 0},
    {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_METADATA_ID, true, 0, 0},
};

// A driver-defined option: passed as text.
constexpr OptionRow kOtherOption{0, 0, false, SQL_NTS, kTextBuffer};

// A linear search that always finds a row: 22 (SQL_ATTR_PARAMSET_SIZE) lands in a refused range,
// 5000 matches none and gets kOtherOption. The reference stays valid, as both the table and the
// fallback are constants of the file.
constexpr const OptionRow& option_row(uint16_t option) {
  for (const OptionRow& row : kOptionTable)
    if (option >= row.first && option <= row.last) return row;
  return kOtherOption;
}

// These checks run while compiling, so an edit that moves one of these options into the wrong
// range stops the build.
static_assert(option_row(SQL_ROWSET_SIZE).set_length == SQL_NTS && option_row(SQL_MAX_ROWS).set_length == 0);
static_assert(option_row(SQL_ATTR_PARAMSET_SIZE).refused && !option_row(SQL_ATTR_PARAM_OPERATION_PTR).refused);
static_assert(option_row(5000).get_length == kTextBuffer && option_row(SQL_ATTR_METADATA_ID).refused);

}  // namespace

extern "C" int16_t SQLSetStmtOption_Internal(dm_stmt* stmt, uint16_t option, uint64_t value) {
  if (st::check(stmt, en_SQLSetStmtOption, st::set_stmt_option_form(option)) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Chosen e =
      drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLSetStmtOption, drv::ids::SQLSetStmtAttr);
  drv::Result r;
  if (e.pick == dm_entry::odbc3) {
    const OptionRow& row = option_row(option);
    // Refused before the driver is called, and before the bookkeeping below, so nothing recorded
    // in the statement changes.
    if (row.refused) return fail(stmt, en_IM001);
    // SQLSetStmtAttr takes a pointer, so the integer value travels in the pointer itself.
    r = drv::invoke<decltype(SQLSetStmtAttr)>(dbc, stmt, e.proc, stmt->driver_hstmt, option,
                                              reinterpret_cast<SQLPOINTER>(value), row.set_length);
  } else if (e.pick == dm_entry::odbc2) {
    r = drv::invoke<decltype(SQLSetStmtOption)>(dbc, stmt, e.proc, stmt->driver_hstmt, option, value);
  } else {
    return drv::missing(stmt);
  }
  // Runs whatever the driver returned; follow_rowset_size is given the code along with the value.
  // SQL_ATTR_ROW_ARRAY_SIZE gets this far only through the ODBC 2 entry, since the table refuses
  // it for the other.
  if (option == SQL_ROWSET_SIZE || option == SQL_ATTR_ROW_ARRAY_SIZE) {
    yarvo::stmtattr::follow_rowset_size(stmt, r.rc, option, value);
  } else if (option == SQL_BIND_TYPE && r.succeeded()) {
    // Recorded only once the driver has accepted it, so the stride kept here matches the one the
    // driver binds with. Zero is column-wise binding; any other value is the length of a row.
    stmt->bind_stride = static_cast<uint32_t>(value);
  }
  return r.rc;
}

extern "C" int16_t SQLGetStmtOption_Internal(dm_stmt* stmt, uint16_t option, void* place) {
  // The form depends on the option, so st::check can judge options differently.
  if (st::check(stmt, en_SQLGetStmtOption, st::get_stmt_option_form(option)) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Chosen e =
      drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLGetStmtOption, drv::ids::SQLGetStmtAttr);
  if (e.pick == dm_entry::odbc3) {
    const OptionRow& row = option_row(option);
    if (row.refused) return fail(stmt, en_IM001);
    // The ODBC 2 call carries neither a buffer length nor a place for the returned one. The table
    // supplies the first, and null stands for the second.
    return drv::invoke<decltype(SQLGetStmtAttr)>(dbc, stmt, e.proc, stmt->driver_hstmt, option, place, row.get_length,
                                                 nullptr);
  }
  if (e.pick == dm_entry::odbc2)
    return drv::invoke<decltype(SQLGetStmtOption)>(dbc, stmt, e.proc, stmt->driver_hstmt, option, place);
  // Reached when the driver offers neither entry; place is left unwritten.
  return drv::missing(stmt);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT hstmt, SQLUSMALLINT fOption, SQLULEN vParam) {
  return run<kStatement>(hstmt, writer(trace_SQLSetStmtOption, hstmt, fOption, vParam),
                         [&] { return SQLSetStmtOption_Internal(dm_record<dm_stmt>(hstmt), fOption, vParam); });
}

extern "C" SQLRETURN SQL_API SQLSetStmtOptionA(SQLHSTMT hstmt, SQLUSMALLINT fOption, SQLULEN vParam) {
  // No text is passed, so the A form has nothing to convert and shares the plain entry, trace
  // included.
  return SQLSetStmtOption(hstmt, fOption, vParam);
}

extern "C" SQLRETURN SQL_API SQLGetStmtOption(SQLHSTMT hstmt, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  return run<kStatement>(hstmt, writer(trace_SQLGetStmtOption, hstmt, fOption, pvParam),
                         [&] { return SQLGetStmtOption_Internal(dm_record<dm_stmt>(hstmt), fOption, pvParam); });
}

extern "C" SQLRETURN SQL_API SQLGetStmtOptionA(SQLHSTMT hstmt, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  return SQLGetStmtOption(hstmt, fOption, pvParam);
}
