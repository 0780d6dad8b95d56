// The entry frame that every exported function of the connection and
// statement managers runs around its worker, and its named variants.
#pragma once

// An entry point names its variant, its trace writer and its worker:
//
//   extern "C" SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
//                                              SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
//     using namespace yarvo::frame;
//     auto trace = writer(trace_SQLGetEnvAttr, henv, Attribute, Value, BufferLength, StringLength);
//     auto worker = [&] { return SQLGetEnvAttr_Internal(henv, Attribute, Value, BufferLength, StringLength); };
//     if (Attribute == SQL_ATTR_CONNECTION_POOLING) return run<kEnvironmentPooling>(henv, trace, worker);
//     return run<kEnvironment>(henv, trace, worker);
//   }
//
// A function with a narrow and a wide form is wired the same way in each: the
// plain form runs the frame with its own trace writer and hands the worker
// 'A', the A form is the plain one (return SQLConnect(...)), the W form runs
// the frame with the W trace writer and hands the worker 'W':
//
//   extern "C" SQLRETURN SQL_API SQLConnectW(SQLHDBC hdbc, SQLWCHAR* szDSN, SQLSMALLINT cbDSN, SQLWCHAR* szUID,
//                                            SQLSMALLINT cbUID, SQLWCHAR* szAuthStr, SQLSMALLINT cbAuthStr) {
//     return run<kConnectionLocked>(
//         hdbc, writer(trace_SQLConnectW, hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr), [&] {
//           return SQLConnect_Internal(dm_record<dm_dbc>(hdbc), szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr, 'W');
//         });
//   }
//
// The worker is any callable returning the 16-bit return code; under kCancel
// it takes the statement's busy flag as its argument. The trace callable is
// called as trace(phase, rc) and only while ODBCSharedTraceFlag is set;
// writer() binds a writer to the call's arguments, no_trace writes nothing.
// Under kStatementRelease a successful worker ends the statement. A worker
// that runs with the mutex released pushes diagnostics with dm_push_diag,
// which takes the mutex, and takes it itself before it touches shared lists
// or tracing. A worker lambda of a variant that holds the mutex is declared
// [&]() REQUIRES(yarvo::global_mutex) when it calls code that needs it.
// Everything about a variant is decided at compile time: the per-call work is
// the lock pair, the handle check, the busy flag and the diagnostics reset.

#include <cstdint>
#include <type_traits>

#include <sql.h>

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

inline constexpr rc_t kSuccess = SQL_SUCCESS;
inline constexpr rc_t kSuccessWithInfo = SQL_SUCCESS_WITH_INFO;
inline constexpr rc_t kError = SQL_ERROR;
inline constexpr rc_t kInvalidHandle = SQL_INVALID_HANDLE;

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
  bool reset_diag = false;    // empty diag_list, zero last_rc and diag_cursor (cancel: of an idle statement)
  bool free_scratch = false;  // release the statement's scratch copies of the previous call
  Mutex mutex = Mutex::Held;
  Trace trace = Trace::Around;
  After after = After::None;
  bool clear_busy_after_trace = false;  // descriptors clear in_call after the exit trace
};

// The variants, by entry-point family.
inline constexpr Variant kStatement{
    .check = Check::Stmt, .busy = Busy::Claim, .reset_diag = true, .free_scratch = true, .mutex = Mutex::Released};
// kStatement with a step after the worker.
constexpr Variant statement_then(After after) {
  Variant v = kStatement;
  v.after = after;
  return v;
}
inline constexpr Variant kFetch = statement_then(After::WidenBoundColumns);
inline constexpr Variant kStatementRelease = statement_then(After::DropStmt);
inline constexpr Variant kCancel{
    .check = Check::Stmt, .busy = Busy::Observe, .reset_diag = true, .mutex = Mutex::Released};
inline constexpr Variant kDescriptor{.check = Check::Desc,
                                     .busy = Busy::Claim,
                                     .reset_diag = true,
                                     .mutex = Mutex::Released,
                                     .clear_busy_after_trace = true};
inline constexpr Variant kDescriptorRelease{.check = Check::Desc,
                                            .busy = Busy::Claim,
                                            .reset_diag = true,
                                            .mutex = Mutex::Released,
                                            .after = After::FreeDesc,
                                            .clear_busy_after_trace = true};
inline constexpr Variant kConnectionUnlocked{
    .check = Check::Dbc, .busy = Busy::Claim, .reset_diag = true, .mutex = Mutex::Released};
inline constexpr Variant kConnectionLocked{.check = Check::Dbc, .busy = Busy::Claim, .reset_diag = true};
inline constexpr Variant kConnectionRelease{
    .check = Check::Dbc, .busy = Busy::Claim, .reset_diag = true, .after = After::FreeDbc};
inline constexpr Variant kEnvironment{.check = Check::Env, .reset_diag = true};
inline constexpr Variant kConnectionAllocation{.check = Check::Env, .reset_diag = true, .trace = Trace::AfterCheck};
inline constexpr Variant kTestedByWorker{};
// SQLSetEnvAttr/SQLGetEnvAttr with SQL_ATTR_CONNECTION_POOLING: the handle may be NULL and its
// diagnostics stay; the worker tests a handle that is given.
inline constexpr Variant kEnvironmentPooling = kTestedByWorker;
inline constexpr Variant kEnvironmentRelease{.after = After::FreeEnv};
inline constexpr Variant kEnvironmentAllocation{.trace = Trace::AfterWork};
inline constexpr Variant kOtherHandleAllocation = kTestedByWorker;
inline constexpr Variant kOtherHandleType{.trace = Trace::None};

// Binds a trace writer to the call's arguments: trace(phase, rc) calls
// fn(phase, rc, args...).
template <class... P>
inline auto writer(void (*fn)(int, int, P...), std::type_identity_t<P>... args) noexcept {
  return [=](int phase, rc_t rc) { fn(phase, rc, args...); };
}
inline constexpr auto no_trace = [](int, rc_t) noexcept {};

namespace detail {

template <Check C>
struct record_of {
  using type = void;
};
// The record a check finds behind a handle, and the tag that handle carries.
template <class T, int32_t Tag>
struct record_is {
  using type = T;
  static constexpr int32_t tag = Tag;
};
template <>
struct record_of<Check::Env> : record_is<dm_genv, DM_TAG_ENV> {};
template <>
struct record_of<Check::Dbc> : record_is<dm_dbc, DM_TAG_DBC> {};
template <>
struct record_of<Check::Stmt> : record_is<dm_stmt, DM_TAG_STMT> {};
template <>
struct record_of<Check::Desc> : record_is<dm_desc, DM_TAG_DESC> {};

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

// Lowers the environment count after a release and stops tracing with the last one.
void count_out_env(dm_genv* env) noexcept REQUIRES(yarvo::global_mutex);

}  // namespace detail

// The frame.
template <Variant V, class TraceFn, class WorkerFn>
inline rc_t run([[maybe_unused]] void* handle, [[maybe_unused]] TraceFn&& trace, WorkerFn&& worker) {
  {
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
    const rc_t rc = [&]() REQUIRES(global_mutex) -> rc_t {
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
      [[maybe_unused]] dm_busy_flag busy = 0;
      if constexpr (V.busy == Busy::Observe) busy = rec->in_call;
      if constexpr (V.reset_diag) {
        // A cancel beside a running call leaves that call's diagnostics and
        // last_rc alone: its worker writes them without the mutex.
        if (!busy) dm_empty_diag_locked(rec);
      }
      if constexpr (V.trace == Trace::AfterCheck) {
        if (ODBCSharedTraceFlag) trace(TRACE_PHASE_ENTER, kSuccess);
      }
      if constexpr (V.free_scratch) {
        if (rec->pending_call == 0 && rec->scratch_used > 0) _yarvodm_FreeStmtVars(rec);
      }
      rc_t result;
      if constexpr (V.mutex == Mutex::Released) {
        GlobalUnlock unlocked;
        auto call = [&]() -> rc_t {
          if constexpr (V.busy == Busy::Observe)
            return worker(busy);
          else
            return worker();
        };
        if constexpr (V.after == After::WidenBoundColumns) {
          // The manager's buffers of wide-bound columns are fitted to the rowset first.
          result = _yarvodm_may_widen(rec) ? _yarvodm_BeforeFetch(rec) : kSuccess;
          if (result == kSuccess) result = call();
        } else {
          result = call();
        }
        if constexpr (V.after == After::WidenBoundColumns) {
          // A value cut to fit its wide element is reported like the driver's own cuts.
          if (succeeded(result) && _yarvodm_may_widen(rec) && _yarvodm_ConvBindData(rec) != 0 && result == kSuccess) {
            dm_push_diag(rec, en_01004);
            result = kSuccessWithInfo;
          }
        }
      } else {
        result = worker();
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
      if (claimed && succeeded(rc)) _yarvodm_dropstmt(rec);
    } else if constexpr (V.after == After::FreeDesc) {
      if (claimed) {
        if (rec->handle_tag == DM_TAG_RELEASED)
          dm_free_desc_record(rec);
        else
          rec->in_call = 0;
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
