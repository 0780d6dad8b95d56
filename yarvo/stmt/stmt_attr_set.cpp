// SQLSetStmtAttr in its three forms: the driver's attribute or option entry,
// and the values the manager keeps for its conversions and for ODBC 2 drivers.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_stmt_attr.h"
#include "dm_stmt_width.h"
#include "stmt_attr_internal.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;
using yarvo::stmtattr::Group;

uint64_t as_number(void* value) noexcept { return reinterpret_cast<uintptr_t>(value); }

drv::Result driver_set_attr(dm_stmt* stmt, int32_t attribute, void* value, int32_t string_length) {
  return drv::call<decltype(SQLSetStmtAttr)>(stmt->owner_dbc, stmt, drv::ids::SQLSetStmtAttr, stmt->driver_hstmt,
                                             attribute, value, string_length);
}

drv::Result driver_set_option(dm_stmt* stmt, int32_t attribute, uint64_t value) {
  return drv::call<decltype(SQLSetStmtOption)>(stmt->owner_dbc, stmt, drv::ids::SQLSetStmtOption, stmt->driver_hstmt,
                                               static_cast<SQLUSMALLINT>(attribute), value);
}

// A row status array of the manager's: 4 bytes for each row.
void* new_status_array(uint32_t rows) noexcept { return std::calloc(rows == 0 ? 1 : rows, 4); }

// SQL_ATTR_ROW_STATUS_PTR on an ODBC 2 driver: the application's array, or
// for NULL an array of the manager's, so that the driver never gets none.
rc_t keep_row_status(dm_stmt* stmt, void* value) {
  if (value != nullptr) {
    stmt->row_status_array.lend(value);
    return SQL_SUCCESS;
  }
  if (stmt->row_status_array.owned()) return SQL_SUCCESS;
  void* own = new_status_array(stmt->dm_row_array_size);
  if (own == nullptr) return fail(stmt, en_HY001);
  stmt->row_status_array.adopt(own);
  return SQL_SUCCESS;
}

// SQL_ATTR_ROW_ARRAY_SIZE on an ODBC 2 driver: its rowset size. An
// application's row status array stays in force; the manager's is sized to
// the new rowset. Nothing changes unless the driver took the size, so the
// driver never fills more rows than the array in force holds.
rc_t emulate_row_array_size(dm_stmt* stmt, void* value) {
  const auto rows = static_cast<uint32_t>(as_number(value));
  if (rows == 0) return fail(stmt, en_HY024);
  const bool manager_array = stmt->row_status_array.owned() || stmt->row_status_array.get() == nullptr;
  void* resized = nullptr;
  if (manager_array) {
    resized = new_status_array(rows);
    if (resized == nullptr) return fail(stmt, en_HY001);
  }
  const drv::Result r = driver_set_option(stmt, SQL_ROWSET_SIZE, rows);
  if (!r.succeeded()) {
    std::free(resized);
    return r.rc;
  }
  stmt->dm_row_array_size = rows;
  if (manager_array) stmt->row_status_array.adopt(resized);
  yarvo::stmtattr::follow_rowset_size(stmt, r.rc, SQL_ROWSET_SIZE, rows);
  return r.rc;
}

// The values the manager keeps once the driver has taken them.
void note_accepted(dm_stmt* stmt, int32_t attribute, void* value, rc_t rc) {
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return;
  switch (attribute) {
    case SQL_ATTR_ROW_BIND_TYPE: stmt->bind_stride = static_cast<uint32_t>(as_number(value)); break;
    case SQL_ATTR_PARAM_BIND_TYPE: stmt->param_bind_stride = static_cast<uint32_t>(as_number(value)); break;
    case SQL_ATTR_ROW_BIND_OFFSET_PTR: stmt->row_bind_offset_ptr = static_cast<SQLULEN*>(value); break;
    case SQL_ATTR_PARAM_BIND_OFFSET_PTR: stmt->param_bind_offset_ptr = static_cast<SQLULEN*>(value); break;
    case SQL_ROWSET_SIZE:
    case SQL_ATTR_ROW_ARRAY_SIZE: yarvo::stmtattr::follow_rowset_size(stmt, rc, attribute, as_number(value)); break;
    // An ODBC 3 driver's places for the rows fetched and their statuses: the
    // widening of wide-bound columns reads them after each fetch.
    case SQL_ATTR_ROWS_FETCHED_PTR:
      stmt->fetched_count_ptr = value;
      if (stmt->exec != nullptr) stmt->exec->own_rows_given = false;
      break;
    case SQL_ATTR_ROW_STATUS_PTR: stmt->row_status_array.lend(value); break;
    case SQL_ATTR_PARAMSET_SIZE: {
      uint64_t held = as_number(value);
      if (rc == SQL_SUCCESS_WITH_INFO) yarvo::stmtattr::read_back(stmt, attribute, &held);
      stmt->paramset_rows = static_cast<uint32_t>(held);
      break;
    }
    default: break;
  }
}

// The kept attributes of an ODBC 2 driver.
rc_t keep_for_odbc2(dm_stmt* stmt, int32_t attribute, void* value) {
  switch (attribute) {
    case SQL_ATTR_FETCH_BOOKMARK_PTR: stmt->dm_bookmark_ptr = value; return SQL_SUCCESS;
    case SQL_ATTR_PARAMS_PROCESSED_PTR: stmt->dm_params_done_ptr = value; return SQL_SUCCESS;
    case SQL_ATTR_ROWS_FETCHED_PTR: stmt->fetched_count_ptr = value; return SQL_SUCCESS;
    case SQL_ATTR_PARAMSET_SIZE: stmt->paramset_rows = static_cast<uint32_t>(as_number(value)); return SQL_SUCCESS;
    case SQL_ATTR_ROW_STATUS_PTR: return keep_row_status(stmt, value);
    default: return emulate_row_array_size(stmt, value);
  }
}

// Another application row descriptor brings its own rowset size, row size
// and bind offset, which the manager's buffers of wide-bound columns follow.
rc_t set_row_desc(dm_stmt* stmt, void* value, int32_t string_length) {
  const rc_t rc = yarvo::stmtattr::set_app_desc(stmt, SQL_ATTR_APP_ROW_DESC, value, string_length);
  if (rc != SQL_SUCCESS || !odbc3_driver(stmt)) return rc;
  uint64_t held = 0;
  if (yarvo::stmtattr::read_back(stmt, SQL_ATTR_ROW_ARRAY_SIZE, &held)) stmt->conv_rows = static_cast<uint32_t>(held);
  if (yarvo::stmtattr::read_back(stmt, SQL_ATTR_ROW_BIND_TYPE, &held)) stmt->bind_stride = static_cast<uint32_t>(held);
  if (yarvo::stmtattr::read_back(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, &held))
    stmt->row_bind_offset_ptr = reinterpret_cast<SQLULEN*>(static_cast<uintptr_t>(held));
  return rc;
}

rc_t set_attribute(dm_stmt* stmt, int32_t attribute, void* value, int32_t string_length) {
  const bool odbc3 = odbc3_driver(stmt);
  switch (yarvo::stmtattr::group_of(attribute)) {
    case Group::Option:
      return odbc3 ? driver_set_attr(stmt, attribute, value, string_length).rc
                   : driver_set_option(stmt, attribute, as_number(value)).rc;
    case Group::DriverOnly:
    case Group::Metadata: return driver_set_attr(stmt, attribute, value, string_length).rc;
    case Group::Kept:
      return odbc3 ? driver_set_attr(stmt, attribute, value, string_length).rc : keep_for_odbc2(stmt, attribute, value);
    case Group::Descriptor:
      if (attribute == SQL_ATTR_APP_ROW_DESC) return set_row_desc(stmt, value, string_length);
      if (attribute == SQL_ATTR_APP_PARAM_DESC)
        return yarvo::stmtattr::set_app_desc(stmt, attribute, value, string_length);
      return driver_set_option(stmt, attribute, as_number(value)).rc;
    case Group::Other: break;
  }
  // Attributes the manager does not know, driver-defined ones among them, go
  // to an ODBC 3 driver's attribute entry with their length.
  if (odbc3 && attribute != SQL_GET_BOOKMARK) return driver_set_attr(stmt, attribute, value, string_length).rc;
  return driver_set_option(stmt, attribute, as_number(value)).rc;
}

}  // namespace

extern "C" int16_t SQLSetStmtAttr_Internal(dm_stmt* stmt, int32_t attribute, void* value, int32_t string_length,
                                           char /*width*/) {
  if (st::check(stmt, en_SQLSetStmtAttr) != SQL_SUCCESS) return SQL_ERROR;
  const rc_t rc = set_attribute(stmt, attribute, value, string_length);
  // What an ODBC 2 driver keeps in the manager is settled by keep_for_odbc2.
  if (odbc3_driver(stmt) || yarvo::stmtattr::group_of(attribute) != Group::Kept)
    note_accepted(stmt, attribute, value, rc);
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                            SQLINTEGER cbValueMax) {
  return run<kStatement>(hstmt, writer(trace_SQLSetStmtAttr, hstmt, fAttribute, rgbValue, cbValueMax), [&] {
    return SQLSetStmtAttr_Internal(dm_record<dm_stmt>(hstmt), fAttribute, rgbValue, cbValueMax, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLSetStmtAttrA(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                             SQLINTEGER cbValueMax) {
  return SQLSetStmtAttr(hstmt, fAttribute, rgbValue, cbValueMax);
}

extern "C" SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                             SQLINTEGER cbValueMax) {
  return run<kStatement>(hstmt, writer(trace_SQLSetStmtAttrW, hstmt, fAttribute, rgbValue, cbValueMax), [&] {
    return SQLSetStmtAttr_Internal(dm_record<dm_stmt>(hstmt), fAttribute, rgbValue, cbValueMax, 'W');
  });
}
