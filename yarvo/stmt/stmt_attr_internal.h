// The groups of statement attributes that decide where SQLSetStmtAttr and
// SQLGetStmtAttr send each one, and the descriptor-handle attributes.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>

#include "dm_handles.h"

namespace yarvo::stmtattr {

enum class Group : uint8_t {
  Option,      // an ODBC 2 statement option: a driver's option entries on an ODBC 2 driver
  DriverOnly,  // always the driver's attribute entry
  Kept,        // kept by the manager for an ODBC 2 driver
  Descriptor,  // the statement's descriptors, answered by the manager
  Metadata,    // SQL_ATTR_METADATA_ID
  Other,       // 13, the implementation descriptors when set, and attributes not listed
};

struct GroupRow {
  int32_t attribute;
  Group group;
};

inline constexpr GroupRow kGroupTable[] = {
    {SQL_QUERY_TIMEOUT, Group::Option},
    {SQL_MAX_ROWS, Group::Option},
    {SQL_NOSCAN, Group::Option},
    {SQL_MAX_LENGTH, Group::Option},
    {SQL_ASYNC_ENABLE, Group::Option},
    {SQL_BIND_TYPE, Group::Option},
    {SQL_CURSOR_TYPE, Group::Option},
    {SQL_CONCURRENCY, Group::Option},
    {SQL_KEYSET_SIZE, Group::Option},
    {SQL_ROWSET_SIZE, Group::Option},
    {SQL_SIMULATE_CURSOR, Group::Option},
    {SQL_RETRIEVE_DATA, Group::Option},
    {SQL_USE_BOOKMARKS, Group::Option},
    {SQL_ATTR_ROW_NUMBER, Group::Option},
    {SQL_ATTR_ENABLE_AUTO_IPD, Group::DriverOnly},
    {SQL_ATTR_PARAM_BIND_OFFSET_PTR, Group::DriverOnly},
    {SQL_ATTR_PARAM_BIND_TYPE, Group::DriverOnly},
    {SQL_ATTR_PARAM_OPERATION_PTR, Group::DriverOnly},
    {SQL_ATTR_PARAM_STATUS_PTR, Group::DriverOnly},
    {SQL_ATTR_ROW_BIND_OFFSET_PTR, Group::DriverOnly},
    {SQL_ATTR_ROW_OPERATION_PTR, Group::DriverOnly},
    {SQL_ATTR_CURSOR_SCROLLABLE, Group::DriverOnly},
    {SQL_ATTR_CURSOR_SENSITIVITY, Group::DriverOnly},
    {SQL_ATTR_FETCH_BOOKMARK_PTR, Group::Kept},
    {SQL_ATTR_PARAMS_PROCESSED_PTR, Group::Kept},
    {SQL_ATTR_PARAMSET_SIZE, Group::Kept},
    {SQL_ATTR_ROW_STATUS_PTR, Group::Kept},
    {SQL_ATTR_ROWS_FETCHED_PTR, Group::Kept},
    {SQL_ATTR_ROW_ARRAY_SIZE, Group::Kept},
    {SQL_ATTR_APP_ROW_DESC, Group::Descriptor},
    {SQL_ATTR_APP_PARAM_DESC, Group::Descriptor},
    {SQL_ATTR_IMP_ROW_DESC, Group::Descriptor},
    {SQL_ATTR_IMP_PARAM_DESC, Group::Descriptor},
    {SQL_ATTR_METADATA_ID, Group::Metadata},
};

constexpr Group group_of(int32_t attribute) noexcept {
  for (const GroupRow& row : kGroupTable)
    if (row.attribute == attribute) return row.group;
  return Group::Other;
}

// The role of a descriptor-handle attribute: 0 application row, 1
// application parameter, 2 implementation row, 3 implementation parameter.
constexpr int descriptor_role(int32_t attribute) noexcept { return attribute - SQL_ATTR_APP_ROW_DESC; }

// A live descriptor or statement: its tag and an owning connection.
inline bool live_desc(const dm_desc* d) noexcept {
  return d != nullptr && d->handle_tag == DM_TAG_DESC && d->owner_dbc != nullptr;
}
inline bool live_stmt(const dm_stmt* s) noexcept {
  return s != nullptr && s->handle_tag == DM_TAG_STMT && s->owner_dbc != nullptr;
}

// The descriptor in force for a role (NULL when none is live); under the global mutex.
dm_desc* desc_in_force_locked(const dm_stmt* stmt, int role) noexcept;
// SQLSetStmtAttr for SQL_ATTR_APP_ROW_DESC and SQL_ATTR_APP_PARAM_DESC.
int16_t set_app_desc(dm_stmt* stmt, int32_t attribute, void* value, int32_t string_length);

}  // namespace yarvo::stmtattr
