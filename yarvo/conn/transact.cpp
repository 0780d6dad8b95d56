// SQLTransact and SQLEndTran: the driver's end of a transaction on one or on
// every connection, and the statements moved by the cursor behaviour of the
// operation that ended it.
#include "dm_transact.h"

#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_state.h"

namespace yarvo::txn {
namespace {

namespace st = yarvo::stmt;

constexpr uint16_t kExecuted = st::states_from_to(SS_EXECUTED_UNCHECKED, SS_EXT_FETCHED);

constexpr FixUp kFixUps[] = {
    {st::state_bit(SS_ALLOCATED) | st::kDataStates, Prepared::Any, Behaviour::Any},
    {st::state_bit(SS_PREPARED), Prepared::Any, Behaviour::Delete, SS_ALLOCATED, 0},
    {st::state_bit(SS_PREPARED), Prepared::Any, Behaviour::Any},
    {kExecuted, Prepared::No, Behaviour::NotPreserve, SS_ALLOCATED, 0, CP_NONE},
    {kExecuted, Prepared::No, Behaviour::Preserve},
    {kExecuted, Prepared::Yes, Behaviour::Delete, SS_ALLOCATED, 0, CP_NONE},
    {kExecuted, Prepared::Yes, Behaviour::Close, SS_PREPARED, kKeep, CP_NONE},
    {kExecuted, Prepared::Yes, Behaviour::Any},
};

bool holds(Prepared p, const dm_stmt* stmt) {
  return p == Prepared::Any || (p == Prepared::Yes) == (stmt->is_prepared != 0);
}

bool holds(Behaviour b, int16_t behaviour) {
  switch (b) {
    case Behaviour::Any: return true;
    case Behaviour::Delete: return behaviour == SQL_CB_DELETE;
    case Behaviour::Close: return behaviour == SQL_CB_CLOSE;
    case Behaviour::Preserve: return behaviour == SQL_CB_PRESERVE;
    case Behaviour::NotPreserve: return behaviour != SQL_CB_PRESERVE;
  }
  return false;
}

}  // namespace

std::span<const FixUp> fixup_rows() noexcept { return kFixUps; }

void fix_up(dm_stmt* stmt, int16_t behaviour) noexcept {
  if (stmt->stmt_state >= SS_COUNT) return;
  for (const FixUp& f : kFixUps) {
    if ((f.states & st::state_bit(stmt->stmt_state)) == 0 || !holds(f.prepared, stmt) || !holds(f.behaviour, behaviour))
      continue;
    if (f.to_state != kKeep) stmt->stmt_state = static_cast<StmtState>(f.to_state);
    if (f.to_prepared != kKeep) stmt->is_prepared = f.to_prepared;
    if (f.to_phase != kKeep) stmt->cursor_phase = static_cast<CursorPhase>(f.to_phase);
    return;
  }
}

}  // namespace yarvo::txn

namespace {

namespace drv = yarvo::drv;

dm_head* valid(void* handle, int32_t tag) {
  auto* h = static_cast<dm_head*>(handle);
  return h != nullptr && h->handle_tag == tag ? h : nullptr;
}

drv::Result end_in_driver(dm_dbc* dbc, uint16_t fType) {
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLTransact, drv::ids::SQLEndTran);
  if (e.pick == dm_entry::odbc3)
    return drv::invoke<decltype(SQLEndTran)>(dbc, dbc, e.proc, SQLSMALLINT{SQL_HANDLE_DBC}, dbc->driver_hdbc,
                                             static_cast<SQLSMALLINT>(fType));
  if (e.pick == dm_entry::odbc2)
    return drv::invoke<decltype(SQLTransact)>(dbc, dbc, e.proc, SQLHENV{}, dbc->driver_hdbc, fType);
  return drv::missing(dbc);
}

}  // namespace

extern "C" int16_t _yarvodm_transact(dm_dbc* dbc, uint16_t fType) {
  if (dbc->dbc_state == DBC_ALLOCATED || dbc->dbc_state == DBC_NEED_DATA) return yarvo::fail(dbc, en_08003);
  if (dbc->dbc_state == DBC_CONNECTED) return SQL_SUCCESS;  // no statement since the connect or the last end
  if (yarvo::stmt::any_busy(dbc)) return yarvo::fail(dbc, en_S1010);
  const drv::Result r = end_in_driver(dbc, fType);
  if (!r.succeeded()) return r.rc;
  dbc->dbc_state = DBC_HAS_STMT;
  // The behaviour of the operation that ended the transaction, not both.
  const int16_t behaviour = fType == SQL_COMMIT ? dbc->cb_commit : dbc->cb_rollback;
  for (dm_stmt* s = dbc->stmt_list; s != nullptr; s = s->next_in_dbc) yarvo::txn::fix_up(s, behaviour);
  return r.rc;
}

extern "C" int16_t SQLTransact_Internal(void* henv, void* hdbc, uint16_t fType) {
  dm_head* target = nullptr;
  if (hdbc != nullptr) {
    // A connection handle that is given must be one: never every connection instead.
    target = valid(hdbc, DM_TAG_DBC);
  } else {
    target = valid(henv, DM_TAG_ENV);
  }
  if (target == nullptr) return SQL_INVALID_HANDLE;
  dm_clear_diag(target);
  if (fType != SQL_COMMIT && fType != SQL_ROLLBACK) return yarvo::fail(target, en_S1012);
  if (target->handle_tag == DM_TAG_DBC) {
    const int16_t rc = _yarvodm_transact(static_cast<dm_dbc*>(target), fType);
    return yarvo::succeeded(rc) ? rc : int16_t{SQL_ERROR};
  }
  // Every connection, in list order; a failing one does not stop the others.
  uint16_t combined = 0;
  for (dm_dbc* dbc = static_cast<dm_genv*>(target)->dbc_list; dbc != nullptr; dbc = dbc->next_in_env)
    combined = static_cast<uint16_t>(combined | static_cast<uint16_t>(_yarvodm_transact(dbc, fType)));
  const auto rc = static_cast<int16_t>(combined);
  return yarvo::succeeded(rc) ? rc : int16_t{SQL_ERROR};
}

namespace {

int16_t end_tran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  const auto op = static_cast<uint16_t>(completion);
  if (type == SQL_HANDLE_ENV) return SQLTransact_Internal(handle, nullptr, op);
  if (type == SQL_HANDLE_DBC) return SQLTransact_Internal(nullptr, handle, op);
  return SQL_INVALID_HANDLE;
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLTransact(SQLHENV henv, SQLHDBC hdbc, SQLUSMALLINT fType) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(nullptr, writer(trace_SQLTransact, henv, hdbc, fType),
                              [&] { return SQLTransact_Internal(henv, hdbc, fType); });
}

extern "C" SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(nullptr, writer(trace_SQLEndTran, HandleType, Handle, CompletionType),
                              [&] { return end_tran(HandleType, Handle, CompletionType); });
}
