// SQLDisconnect and the shared end of a connection: into the pool when it
// pools, else through the driver's disconnect; the statements and explicit
// descriptors go either way.
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_connect.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_pool.h"
#include "dm_stmt_handles.h"
#include "dm_stmt_state.h"

namespace {

namespace drv = yarvo::drv;

bool poolable(const dm_dbc* dbc) {
  if (dbc->dbc_state != DBC_CONNECTED && dbc->dbc_state != DBC_HAS_STMT) return false;
  return dbc->pool_rec != nullptr || (dbc->owner_env->connection_pooling != 0 && dbc->cp_timeout > 0);
}

}  // namespace

extern "C" int16_t _yarvodm_finish_disconnect(dm_dbc* dbc, int call_driver) REQUIRES(yarvo::global_mutex) {
  if (call_driver) {
    void* entry = drv::lookup(dbc, drv::ids::SQLDisconnect);
    if (entry == nullptr) return yarvo::fail(dbc, en_IM001);
    drv::Result r;
    {
      yarvo::GlobalUnlock unlocked;
      r = drv::invoke<decltype(SQLDisconnect)>(dbc, dbc, entry, dbc->driver_hdbc);
    }
    if (!r.succeeded()) return r.rc;
  }
  // Each drop unlinks its statement; walk by the saved link all the same.
  for (dm_stmt* s = dbc->stmt_list; s != nullptr;) {
    dm_stmt* next = s->next_in_dbc;
    _yarvodm_dropstmt(s);
    s = next;
  }
  // The driver released its handles of them with its connection (or the pool
  // released them before it kept the driver connection).
  yarvo::stmt::retire_explicit_descs(dbc, false);
  dbc->cp_untracked_attr = 0;
  dbc->dbc_state = DBC_ALLOCATED;
  return SQL_SUCCESS;
}

extern "C" int16_t SQLDisconnect_Internal(dm_dbc* dbc) REQUIRES(yarvo::global_mutex) {
  if (dbc->dbc_state == DBC_ALLOCATED) return yarvo::fail(dbc, en_08003);
  if (yarvo::stmt::any_busy(dbc)) return yarvo::fail(dbc, en_S1010);
  if (poolable(dbc) && _yarvodm_pool_put_conn(dbc) == 0) {
    _yarvodm_finish_disconnect(dbc, 0);
    return SQL_SUCCESS;
  }
  return _yarvodm_finish_disconnect(dbc, 1);
}

extern "C" SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc) {
  using namespace yarvo::frame;
  return run<kConnectionLocked>(hdbc, writer(trace_SQLDisconnect, hdbc), [&]() REQUIRES(yarvo::global_mutex) {
    return SQLDisconnect_Internal(dm_record<dm_dbc>(hdbc));
  });
}
