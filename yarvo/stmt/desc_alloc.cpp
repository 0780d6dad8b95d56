// Explicit descriptors: their allocation on a connection and their release,
// one at a time or all of a disconnecting connection, which puts the implicit
// descriptor back in force on every statement using one.
#include <sql.h>
#include <sqlext.h>

#include <new>

#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_list.h"
#include "dm_lock.h"
#include "dm_stmt_handles.h"

namespace {

namespace drv = yarvo::drv;

// No handle for the application: *out NULL (when given), code on the connection, SQL_ERROR.
yarvo::rc_t no_handle(dm_dbc* dbc, void** out, dm_sqlerr_code code) {
  if (out != nullptr) *out = nullptr;
  return yarvo::fail(dbc, code);
}

bool live_statement(const dm_stmt* stmt) {
  return stmt != nullptr && stmt->handle_tag == DM_TAG_STMT && stmt->owner_dbc != nullptr;
}

// Puts the implicit descriptor back in force wherever desc stood in for it.
// The caller holds the global mutex.
void unuse_locked(dm_dbc* dbc, const dm_desc* desc) noexcept {
  for (dm_stmt* s = dbc->stmt_list; s != nullptr; s = s->next_in_dbc)
    for (dm_desc*& slot : s->explicit_desc)
      if (slot == desc) __atomic_store_n(&slot, nullptr, __ATOMIC_RELAXED);  // read by fetches unlocked
}

void release_in_driver(dm_dbc* dbc, dm_desc* desc, void* release) noexcept {
  if (desc->driver_hdesc != nullptr && release != nullptr)
    drv::invoke<decltype(SQLFreeHandle)>(dbc, desc, release, SQL_HANDLE_DESC, desc->driver_hdesc);
  desc->driver_hdesc = nullptr;
}

// A fresh record, reusing one that a disconnect retired on this connection.
dm_desc* new_record(dm_dbc* dbc) {
  if (yarvo::stmt::alloc_fails()) return nullptr;
  dm_desc* desc = dbc->retired_desc_list;
  if (desc == nullptr) return new (std::nothrow) dm_desc;
  dbc->retired_desc_list = desc->next_in_dbc;
  *desc = dm_desc{};
  return desc;
}

}  // namespace

extern "C" int16_t _SQLAllocHandle_DESC(dm_dbc* dbc, void** out) {
  if (dbc->dbc_state == DBC_ALLOCATED || dbc->dbc_state == DBC_NEED_DATA) return no_handle(dbc, out, en_08003);
  if (drv::driver_version(dbc) < 3) return no_handle(dbc, out, en_HYC00);
  if (out == nullptr) return no_handle(dbc, out, en_HY009);
  void* alloc = drv::lookup(dbc, drv::exactly(en_SQLAllocHandle));
  if (alloc == nullptr) return no_handle(dbc, out, en_IM001);
  dm_desc* desc = new_record(dbc);
  if (desc == nullptr) return no_handle(dbc, out, en_HY001);
  const drv::Result r =
      drv::invoke<decltype(SQLAllocHandle)>(dbc, dbc, alloc, SQL_HANDLE_DESC, dbc->driver_hdbc, &desc->driver_hdesc);
  if (!r.succeeded()) {
    dm_free_desc_record(desc);
    *out = nullptr;
    return SQL_ERROR;  // the driver's own diagnostics tell why
  }
  desc->owner_dbc = dbc;
  desc->next_in_dbc = dbc->desc_list;
  dbc->desc_list = desc;
  *out = static_cast<dm_head*>(desc);
  return SQL_SUCCESS;
}

extern "C" int16_t _SQLFreeHandle_DESC(int16_t /*handle_type*/, dm_desc* desc) {
  if (live_statement(desc->owner_stmt)) return yarvo::fail(desc, en_HY017);
  dm_dbc* dbc = desc->owner_dbc;
  {
    yarvo::GlobalLock held;  // the connection's lists and its statements' slots
    dm_empty_diag_locked(desc);
    if (!yarvo::unlink(dbc->desc_list, desc, &dm_desc::next_in_dbc)) return SQL_INVALID_HANDLE;
    unuse_locked(dbc, desc);
  }
  int16_t rc = SQL_SUCCESS;
  if (desc->driver_hdesc != nullptr) {
    void* release = drv::lookup(dbc, drv::exactly(en_SQLFreeHandle));
    rc = release != nullptr
             ? drv::invoke<decltype(SQLFreeHandle)>(dbc, desc, release, SQL_HANDLE_DESC, desc->driver_hdesc).rc
             : int16_t{SQL_ERROR};
  }
  // Released whatever the driver answered: the frame frees the record.
  dm_clear_diag(desc);
  desc->handle_tag = DM_TAG_RELEASED;
  return rc;
}

void yarvo::stmt::retire_explicit_descs(dm_dbc* dbc, bool in_driver) noexcept {
  void* release = in_driver ? drv::lookup(dbc, drv::exactly(en_SQLFreeHandle)) : nullptr;
  for (dm_desc** link = &dbc->desc_list; *link != nullptr;) {
    dm_desc* desc = *link;
    unuse_locked(dbc, desc);
    if (desc->in_call != 0) {
      // A call of another thread is on it, maybe inside the driver: the
      // driver's handle is left alone, and that call's frame still owns the
      // record (and frees it when the call is its release). It stays linked,
      // cut off from the driver, and goes at the next disconnect.
      desc->driver_hdesc = nullptr;
      link = &desc->next_in_dbc;
      continue;
    }
    if (in_driver) release_in_driver(dbc, desc, release);
    desc->driver_hdesc = nullptr;  // gone with the driver connection, or released above
    *link = desc->next_in_dbc;
    dm_empty_diag_locked(desc);
    _yarvodm_FreeDescBinds(desc);
    desc->handle_tag = DM_TAG_RELEASED;
    desc->next_in_dbc = dbc->retired_desc_list;
    dbc->retired_desc_list = desc;
  }
}
