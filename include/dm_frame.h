// The entry frame that every exported function of the connection and
// statement managers runs around its worker, and its named variants.
#pragma once

// An entry point names its variant, its trace writer and its worker:
//
//   SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV henv, SQLINTEGER a, SQLPOINTER v,
//                                   SQLINTEGER n, SQLINTEGER* len) {
//     using namespace yarvo::frame;
//     return run<kEnvironment>(henv, writer(trace_SQLGetEnvAttr, henv, a, v, n, len),
//                              [&] { return SQLGetEnvAttr_Internal(henv, a, v, n, len); });
//   }
//
// The worker is any callable returning the 16-bit return code; under kCancel
// it takes the statement's busy flag as its argument. The trace callable is
// called as trace(phase, rc) and only while ODBCSharedTraceFlag is set;
// writer() binds a writer to the call's arguments, no_trace writes nothing.
// kStatementRelease takes a fourth argument: whether a successful worker ends
// the statement (SQLFreeStmt passes option == SQL_DROP). A worker that runs
// with the mutex released pushes diagnostics with dm_push_diag, which takes
// the mutex, and takes it itself before it touches shared lists or tracing.
// Everything about a variant is decided at compile time: the per-call work is
// the lock pair, the handle check, the busy flag and the diagnostics reset.

#include <cstdint>
#include <type_traits>

#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_handles.h"
#include "dm_lock.h"
#include "dm_scratch.h"
#include "dm_stmt_handles.h"
#include "dm_trace.h"

namespace yarvo::frame {

// For the workers and callers that take the frame's names.
using yarvo::rc_t;
using yarvo::succeeded;

inline constexpr rc_t kSuccess = 0;
inline constexpr rc_t kSuccessWithInfo = 1;
inline constexpr rc_t kError = -1;
inline constexpr rc_t kInvalidHandle = -2;

// Which handle the frame tests before the worker (None: the worker tests it).
enum class Check : uint8_t { None, Env, Dbc, Stmt, Desc };
// What the frame does with in_call: nothing; refuse a busy handle, then own the
// flag for the call; or only read it and hand it to the worker (cancel).
enum class Busy : uint8_t { None, Claim, Observe };
// Whether the worker runs with the global mutex held or released.
enum class Mutex : uint8_t { Held, Released };
// When the trace records are written: around the work (the standard frame);
// only once the handle passed its check (connection allocation); both after
// the work, with its result (environment allocation); never.
enum class Trace : uint8_t { Around, AfterCheck, AfterWork, None };
// What follows the worker: widening wide-bound columns before the mutex is
// taken back (fetch), or destroying the record after the exit trace.
enum class After : uint8_t { None, WidenBoundColumns, DropStmt, FreeDesc, FreeDbc, FreeEnv };

struct Variant {
  Check check = Check::None;
  Busy busy = Busy::None;
  bool reset_diag = false;     // empty diag_list, zero last_rc and diag_cursor (cancel: of an idle statement)
  bool free_scratch = false;   // release the statement's scratch copies of the previous call
  Mutex mutex = Mutex::Held;
  Trace trace = Trace::Around;
  After after = After::None;
  bool clear_busy_after_trace = false;  // descriptors clear in_call after the exit trace
  bool framed = true;          // false: no lock, no trace, the worker only
};

// The variants, by entry-point family.
inline constexpr Variant kStatement{.check = Check::Stmt, .busy = Busy::Claim, .reset_diag = true,
                                    .free_scratch = true, .mutex = Mutex::Released};
inline constexpr Variant kFetch{.check = Check::Stmt, .busy = Busy::Claim, .reset_diag = true,
                                .free_scratch = true, .mutex = Mutex::Released,
                                .after = After::WidenBoundColumns};
inline constexpr Variant kStatementRelease{.check = Check::Stmt, .busy = Busy::Claim, .reset_diag = true,
                                           .free_scratch = true, .mutex = Mutex::Released,
                                           .after = After::DropStmt};
inline constexpr Variant kCancel{.check = Check::Stmt, .busy = Busy::Observe, .reset_diag = true,
                                 .mutex = Mutex::Released};
inline constexpr Variant kDescriptor{.check = Check::Desc, .busy = Busy::Claim, .reset_diag = true,
                                     .mutex = Mutex::Released, .clear_busy_after_trace = true};
inline constexpr Variant kDescriptorRelease{.check = Check::Desc, .busy = Busy::Claim, .reset_diag = true,
                                            .mutex = Mutex::Released, .after = After::FreeDesc,
                                            .clear_busy_after_trace = true};
inline constexpr Variant kConnectionUnlocked{.check = Check::Dbc, .busy = Busy::Claim, .reset_diag = true,
                                             .mutex = Mutex::Released};
inline constexpr Variant kConnectionLocked{.check = Check::Dbc, .busy = Busy::Claim, .reset_diag = true};
inline constexpr Variant kConnectionRelease{.check = Check::Dbc, .busy = Busy::Claim, .reset_diag = true,
                                            .after = After::FreeDbc};
inline constexpr Variant kEnvironment{.check = Check::Env, .reset_diag = true};
inline constexpr Variant kConnectionAllocation{.check = Check::Env, .reset_diag = true,
                                               .trace = Trace::AfterCheck};
inline constexpr Variant kTestedByWorker{};
// SQLSetEnvAttr/SQLGetEnvAttr with SQL_ATTR_CONNECTION_POOLING: the handle may be NULL and its
// diagnostics stay; the worker tests a handle that is given.
inline constexpr Variant kEnvironmentPooling = kTestedByWorker;
inline constexpr Variant kEnvironmentRelease{.after = After::FreeEnv};
inline constexpr Variant kEnvironmentAllocation{.trace = Trace::AfterWork};
inline constexpr Variant kOtherHandleAllocation = kTestedByWorker;
inline constexpr Variant kOtherHandleType{.trace = Trace::None};
inline constexpr Variant kNoFrame{.framed = false};

// Binds a trace writer to the call's arguments: trace(phase, rc) calls
// fn(phase, rc, args...).
template <class... P>
inline auto writer(void (*fn)(int, int, P...), std::type_identity_t<P>... args) noexcept {
  return [=](int phase, rc_t rc) { fn(phase, rc, args...); };
}
inline constexpr auto no_trace = [](int, rc_t) noexcept {};

namespace detail {

template <Check C> struct record_of { using type = void; };
template <> struct record_of<Check::Env> { using type = dm_genv; static constexpr int32_t tag = DM_TAG_ENV; };
template <> struct record_of<Check::Dbc> { using type = dm_dbc; static constexpr int32_t tag = DM_TAG_DBC; };
template <> struct record_of<Check::Stmt> { using type = dm_stmt; static constexpr int32_t tag = DM_TAG_STMT; };
template <> struct record_of<Check::Desc> { using type = dm_desc; static constexpr int32_t tag = DM_TAG_DESC; };

// The record behind a handle when it is valid for the check, else NULL.
template <Check C>
inline typename record_of<C>::type* checked(void* handle) noexcept {
  if constexpr (C == Check::None) {
    return handle;
  } else {
    using R = typename record_of<C>::type;
    auto* head = static_cast<dm_head*>(handle);
    if (head == nullptr || head->handle_tag != record_of<C>::tag) return nullptr;
    auto* rec = static_cast<R*>(head);
    if constexpr (C == Check::Stmt || C == Check::Desc) {
      if (rec->owner_dbc == nullptr) return nullptr;
    }
    return rec;
  }
}

// Empties a handle's diagnostics; the caller holds the global mutex.
inline void reset_diag_locked(dm_head* h) noexcept {
  if (h->diag_list != nullptr) {
    _yarvodm_freesqlerrlist(h->diag_list);
    h->diag_list = nullptr;
  }
  h->last_rc = 0;
  h->diag_cursor = 0;
  if (h->kept_diags != nullptr) h->kept_diags.reset();
}

// Lowers the environment count after a release and stops tracing with the last one.
void count_out_env(dm_genv* env) noexcept;

}  // namespace detail

// The frame. release tells a statement-release frame whether a successful
// worker ends the statement (SQLFreeStmt only for SQL_DROP).
template <Variant V, class TraceFn, class WorkerFn>
inline rc_t run([[maybe_unused]] void* handle, [[maybe_unused]] TraceFn&& trace, WorkerFn&& worker,
                [[maybe_unused]] bool release = true) {
  if constexpr (!V.framed) {
    return worker();
  } else {
    if constexpr (V.trace == Trace::AfterWork) Init_Yarvo();
    global_lock();
    auto* rec = detail::checked<V.check>(handle);
    if constexpr (V.trace == Trace::AfterCheck) {
      if (rec == nullptr) {
        global_unlock();
        return kInvalidHandle;
      }
    }
    if constexpr (V.trace == Trace::Around) {
      if (ODBCSharedTraceFlag) trace(TRACE_PHASE_ENTER, kSuccess);
    }
    [[maybe_unused]] bool claimed = false;
    const rc_t rc = [&]() -> rc_t {
      if constexpr (V.check != Check::None) {
        if (rec == nullptr) return kInvalidHandle;
      }
      if constexpr (V.busy == Busy::Claim) {
        if (rec->in_call) {
          dm_push_diag(rec, en_S1010);  // the flag belongs to the other call
          return kError;
        }
        rec->in_call = 1;
        claimed = true;
      }
      [[maybe_unused]] int busy = 0;
      if constexpr (V.busy == Busy::Observe) busy = rec->in_call;
      if constexpr (V.reset_diag) {
        // A cancel beside a running call leaves that call's diagnostics and
        // last_rc alone: its worker writes them without the mutex.
        if (!busy) detail::reset_diag_locked(rec);
      }
      if constexpr (V.trace == Trace::AfterCheck) {
        if (ODBCSharedTraceFlag) trace(TRACE_PHASE_ENTER, kSuccess);
      }
      if constexpr (V.free_scratch) {
        if (rec->pending_call == 0 && rec->scratch_used > 0) _yarvodm_FreeStmtVars(rec);
      }
      auto call = [&]() -> rc_t {
        if constexpr (V.busy == Busy::Observe) return worker(busy);
        else return worker();
      };
      rc_t result;
      if constexpr (V.mutex == Mutex::Released) {
        GlobalUnlock unlocked;
        if constexpr (V.after == After::WidenBoundColumns) {
          // The manager's buffers of wide-bound columns are fitted to the rowset first.
          result = _yarvodm_may_widen(rec) ? _yarvodm_BeforeFetch(rec) : kSuccess;
          if (result == kSuccess) result = call();
        } else {
          result = call();
        }
        if constexpr (V.after == After::WidenBoundColumns) {
          // A value cut to fit its wide element is reported like the driver's own cuts.
          if (succeeded(result) && _yarvodm_may_widen(rec) && _yarvodm_ConvBindData(rec) != 0 &&
              result == kSuccess) {
            dm_push_diag(rec, en_01004);
            result = kSuccessWithInfo;
          }
        }
      } else {
        result = call();
      }
      if constexpr (V.busy == Busy::Claim && !V.clear_busy_after_trace) rec->in_call = 0;
      return result;
    }();
    if constexpr (V.trace == Trace::AfterWork) {
      if (ODBCSharedTraceFlag) trace(TRACE_PHASE_ENTER, rc);
    }
    if constexpr (V.trace != Trace::None) {
      if (ODBCSharedTraceFlag) trace(TRACE_PHASE_EXIT, rc);
    }
    if constexpr (V.after == After::DropStmt) {
      if (claimed && release && succeeded(rc)) _yarvodm_dropstmt(rec);
    } else if constexpr (V.after == After::FreeDesc) {
      if (claimed) {
        if (rec->handle_tag == DM_TAG_RELEASED) dm_free_desc_record(rec);
        else rec->in_call = 0;
      }
    } else if constexpr (V.after == After::FreeDbc) {
      if (claimed && rc == kSuccess) dm_free_dbc_record(rec);
    } else if constexpr (V.after == After::FreeEnv) {
      if (rc == kSuccess) detail::count_out_env(static_cast<dm_genv*>(static_cast<dm_head*>(handle)));
    } else if constexpr (V.clear_busy_after_trace) {
      if (claimed) rec->in_call = 0;
    }
    global_unlock();
    return rc;
  }
}

// The answer to a handle type that a release or allocation does not know:
// "HY092" on a connection or an environment (its list not emptied first),
// otherwise SQL_INVALID_HANDLE. The caller holds the global mutex.
inline rc_t other_handle_type_answer(void* handle) noexcept {
  auto* head = static_cast<dm_head*>(handle);
  if (head != nullptr && (head->handle_tag == DM_TAG_ENV || head->handle_tag == DM_TAG_DBC)) {
    dm_push_diag(head, en_HY092);
    return kError;
  }
  return kInvalidHandle;
}

}  // namespace yarvo::frame
