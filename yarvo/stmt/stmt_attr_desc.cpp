// Putting an explicit descriptor in place of a statement's implicit
// application row or parameter descriptor, and back again.
#include <sql.h>
#include <sqlext.h>

#include "dm_lock.h"
#include "stmt_attr_internal.h"
#include "stmt_prep_internal.h"

namespace yarvo::stmtattr {

namespace {

using namespace yarvo::stmtp;

// What a value for the role stands for: a reset to the implicit descriptor,
// an explicit descriptor of the statement's connection, or a refusal.
struct Choice {
  dm_sqlerr_code refusal = en_00000;  // en_00000 when the value is usable
  dm_desc* desc = nullptr;            // the explicit descriptor; NULL for a reset
  void* driver_hdesc = nullptr;
};

// Whether an explicit descriptor is still linked into the connection.
bool still_allocated_locked(const dm_dbc* dbc, const dm_desc* desc) {
  for (const dm_desc* d = dbc->desc_list; d != nullptr; d = d->next_in_dbc)
    if (d == desc) return true;
  return false;
}

// Under the global mutex, since descriptors are freed under it.
Choice choose_locked(const dm_stmt* stmt, int role, void* value) {
  dm_desc* implicit = stmt->implicit_desc[role];
  if (value == nullptr) return Choice{};
  if (implicit != nullptr && value == static_cast<dm_head*>(implicit))
    return Choice{en_00000, nullptr, implicit->driver_hdesc};
  auto* head = static_cast<dm_head*>(value);
  if (head->handle_tag != DM_TAG_DESC) return Choice{en_HY024};
  auto* desc = static_cast<dm_desc*>(head);
  if (!live_desc(desc)) return Choice{en_HY024};
  if (desc->owner_dbc != stmt->owner_dbc || live_stmt(desc->owner_stmt)) return Choice{en_HY017};
  // One that another thread is releasing is no longer usable.
  if (!still_allocated_locked(stmt->owner_dbc, desc)) return Choice{en_HY024};
  return Choice{en_00000, desc, desc->driver_hdesc};
}

}  // namespace

int16_t set_app_desc(dm_stmt* stmt, int32_t attribute, void* value, int32_t string_length) {
  const int role = descriptor_role(attribute);
  Choice choice;
  {
    GlobalLock held;
    choice = choose_locked(stmt, role, value);
  }
  if (choice.refusal != 0) return fail(stmt, choice.refusal);
  const drv::Result r =
      drv::call<decltype(SQLSetStmtAttr)>(stmt->owner_dbc, stmt, drv::ids::SQLSetStmtAttr, stmt->driver_hstmt,
                                          attribute, choice.driver_hdesc, string_length);
  if (!r.succeeded()) return SQL_ERROR;
  GlobalLock held;
  // A descriptor freed while the driver was called is not put in place.
  const bool kept = choice.desc != nullptr && still_allocated_locked(stmt->owner_dbc, choice.desc);
  stmt->explicit_desc[role] = kept ? choice.desc : nullptr;
  return SQL_SUCCESS;
}

}  // namespace yarvo::stmtattr
