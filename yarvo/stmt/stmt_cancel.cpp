// SQLCancel: the driver's cancel, made at once and without the driver's lock
// (another call of the statement may hold it inside the driver), and the
// statement's state moved only when no other call owns the statement.
#include <sql.h>

#include "../trace/trace_writers.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_exec.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_stmt_handles.h"
#include "dm_stmt_state.h"

namespace {

namespace drv = yarvo::drv;

// What the statement looked like before the driver's cancel. The state moves
// afterwards only when it is still the same and no call began meanwhile, so
// a call that started during the cancel keeps what it did.
struct Seen {
  bool idle = false;
  int32_t state = 0;
  int32_t origin = 0;
};

Seen look(dm_stmt* stmt, int busy) {
  yarvo::GlobalLock held;
  if (busy || stmt->in_call) return Seen{};
  return Seen{true, stmt->stmt_state, stmt->need_data_origin};
}

}  // namespace

extern "C" int16_t SQLCancel_Internal(dm_stmt* stmt, int busy) {
  dm_dbc* dbc = stmt->owner_dbc;
  const Seen seen = look(stmt, busy);
  void* entry = drv::lookup(dbc, drv::ids::SQLCancel);
  if (entry == nullptr) return drv::missing(stmt).rc;
  // last_rc belongs to the call in progress, if any: it is stored below, under
  // the mutex, only when the statement was idle.
  const drv::Result r = drv::invoke<decltype(SQLCancel), drv::Locking::Never>(dbc, nullptr, entry, stmt->driver_hstmt);
  if (!seen.idle) return r.rc;
  yarvo::GlobalLock held;
  if (stmt->in_call) return r.rc;
  stmt->last_rc = r.rc;
  if (r.succeeded() && stmt->stmt_state == seen.state && stmt->need_data_origin == seen.origin) {
    yarvo::stmt::apply(stmt, *yarvo::stmt::row_of(en_SQLCancel), r.rc);
    _yarvodm_EndPositioned(stmt, seen.origin);
  }
  return r.rc;
}

extern "C" SQLRETURN SQL_API SQLCancel(SQLHSTMT hstmt) {
  using namespace yarvo::frame;
  return run<kCancel>(hstmt, writer(trace_SQLCancel, hstmt),
                      [&](int busy) { return SQLCancel_Internal(dm_record<dm_stmt>(hstmt), busy); });
}
