// SQLGetStmtAttr in its three forms: the driver's answer, or the manager's
// own for the descriptor handles and the attributes it keeps for ODBC 2 drivers.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_stmt_attr.h"
#include "dm_stmt_width.h"
#include "stmt_attr_internal.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;
using yarvo::stmtattr::Group;

// A value the manager answers itself, written at its full ODBC 3 width into a
// place the caller gave.
template <class T>
rc_t answer(void* place, T value) {
  if (place != nullptr) std::memcpy(place, &value, sizeof value);
  return SQL_SUCCESS;
}

rc_t driver_get_attr(dm_stmt* stmt, int32_t attribute, void* place, int32_t buffer_length, int32_t* string_length) {
  return drv::call<decltype(SQLGetStmtAttr)>(stmt->owner_dbc, stmt, drv::ids::SQLGetStmtAttr, stmt->driver_hstmt,
                                             attribute, place, buffer_length, string_length);
}

rc_t answer_descriptor(dm_stmt* stmt, int32_t attribute, void* place, int32_t* string_length) {
  dm_desc* desc = nullptr;
  {
    yarvo::GlobalLock held;
    desc = yarvo::stmtattr::desc_in_force_locked(stmt, yarvo::stmtattr::descriptor_role(attribute));
  }
  if (desc == nullptr && place != nullptr) return fail(stmt, en_IM001);
  if (string_length != nullptr) *string_length = SQL_IS_POINTER;
  return answer(place, static_cast<SQLHDESC>(static_cast<dm_head*>(desc)));
}

// An ODBC 2 driver: options through its option entry, the kept attributes
// from the statement, anything else through an attribute entry if it has one.
rc_t get_from_odbc2(dm_stmt* stmt, int32_t attribute, Group group, void* place, int32_t buffer_length,
                    int32_t* string_length) {
  switch (group) {
    case Group::Option:
      return drv::call<decltype(SQLGetStmtOption)>(stmt->owner_dbc, stmt, drv::ids::SQLGetStmtOption,
                                                   stmt->driver_hstmt, static_cast<SQLUSMALLINT>(attribute), place);
    case Group::Metadata: return answer(place, SQLULEN{0});
    case Group::Kept:
      switch (attribute) {
        case SQL_ATTR_FETCH_BOOKMARK_PTR: return answer(place, stmt->dm_bookmark_ptr);
        case SQL_ATTR_PARAMS_PROCESSED_PTR: return answer(place, stmt->dm_params_done_ptr);
        case SQL_ATTR_PARAMSET_SIZE: return answer(place, SQLULEN{stmt->paramset_rows});
        case SQL_ATTR_ROW_STATUS_PTR:
          return answer(place, stmt->row_status_array.owned() ? nullptr : stmt->row_status_array.get());
        case SQL_ATTR_ROWS_FETCHED_PTR: return answer(place, stmt->fetched_count_ptr);
        default: return answer(place, SQLULEN{stmt->dm_row_array_size});
      }
    default: return driver_get_attr(stmt, attribute, place, buffer_length, string_length);
  }
}

}  // namespace

extern "C" int16_t SQLGetStmtAttr_Internal(dm_stmt* stmt, int32_t attribute, void* place, int32_t buffer_length,
                                           int32_t* string_length, char /*width*/) {
  const Group group = yarvo::stmtattr::group_of(attribute);
  if (group == Group::Descriptor) return answer_descriptor(stmt, attribute, place, string_length);
  if (!odbc3_driver(stmt)) return get_from_odbc2(stmt, attribute, group, place, buffer_length, string_length);
  // The driver writes its row count into a place of the manager's that the application never set.
  if (attribute == SQL_ATTR_ROWS_FETCHED_PTR && stmt->exec != nullptr && stmt->exec->own_rows_given)
    return answer(place, stmt->fetched_count_ptr);
  const rc_t rc = driver_get_attr(stmt, attribute, place, buffer_length, string_length);
  if (attribute == SQL_ATTR_PARAMSET_SIZE && place != nullptr && yarvo::succeeded(rc)) {
    SQLULEN held = 0;
    std::memcpy(&held, place, sizeof held);
    stmt->paramset_rows = static_cast<uint32_t>(held);
  }
  return rc;
}

namespace yarvo::stmtattr {

bool read_back(dm_stmt* stmt, int32_t attribute, uint64_t* value) {
  // A driver without the entry is not asked, so no "IM001" is left behind.
  const bool by_option = !odbc3_driver(stmt) && group_of(attribute) == Group::Option;
  if (drv::lookup(stmt->owner_dbc, by_option ? drv::ids::SQLGetStmtOption : drv::ids::SQLGetStmtAttr) == nullptr)
    return false;
  SQLULEN held = 0;
  const rc_t rc = SQLGetStmtAttr_Internal(stmt, attribute, &held, 0, nullptr, 'A');
  if (rc != SQL_SUCCESS) return false;
  *value = held;
  return true;
}

void follow_rowset_size(dm_stmt* stmt, int16_t rc, int32_t attribute, uint64_t value) {
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return;
  uint64_t held = value;
  if (rc == SQL_SUCCESS_WITH_INFO) read_back(stmt, attribute, &held);
  stmt->conv_rows = static_cast<uint32_t>(held);
  // SQLExtendedFetch fills this many rows whatever the other rowset size says.
  if (attribute == SQL_ROWSET_SIZE)
    if (dm_exec_state* ex = _yarvodm_ExecState(stmt)) ex->ext_rowset = static_cast<uint32_t>(held);
}

dm_desc* desc_in_force_locked(const dm_stmt* stmt, int role) noexcept {
  if (role < 0 || role > 3) return nullptr;
  if (live_desc(stmt->explicit_desc[role])) return stmt->explicit_desc[role];
  if (live_desc(stmt->implicit_desc[role])) return stmt->implicit_desc[role];
  return nullptr;
}

}  // namespace yarvo::stmtattr

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                            SQLINTEGER cbValueMax, SQLINTEGER* pcbValue) {
  return run<kStatement>(hstmt, writer(trace_SQLGetStmtAttr, hstmt, fAttribute, rgbValue, cbValueMax, pcbValue), [&] {
    return SQLGetStmtAttr_Internal(dm_record<dm_stmt>(hstmt), fAttribute, rgbValue, cbValueMax, pcbValue, 'A');
  });
}

extern "C" SQLRETURN SQL_API SQLGetStmtAttrA(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                             SQLINTEGER cbValueMax, SQLINTEGER* pcbValue) {
  return SQLGetStmtAttr(hstmt, fAttribute, rgbValue, cbValueMax, pcbValue);
}

extern "C" SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                                             SQLINTEGER cbValueMax, SQLINTEGER* pcbValue) {
  return run<kStatement>(hstmt, writer(trace_SQLGetStmtAttrW, hstmt, fAttribute, rgbValue, cbValueMax, pcbValue), [&] {
    return SQLGetStmtAttr_Internal(dm_record<dm_stmt>(hstmt), fAttribute, rgbValue, cbValueMax, pcbValue, 'W');
  });
}
