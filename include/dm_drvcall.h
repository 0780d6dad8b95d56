// Calling into a driver: choosing the entry point by the driver's width and
// by a version rule, and the one call helper that every driver call uses.
#pragma once

// Every call into a driver goes through invoke() (or call(), which looks the
// entry up first): it holds the driver's drv_lock around the single call when
// the driver is not thread-safe and stores the driver's code in last_rc of
// the handle the call is made for. A missing entry pushes "IM001" on that
// handle and gives SQL_ERROR without touching last_rc.
//
//   namespace drv = yarvo::drv;
//   // a function without text:
//   return drv::call<decltype(SQLExecute)>(dbc, stmt, drv::ids::SQLExecute, stmt->driver_hstmt);
//   // text: the signature follows the driver's width, the strings too:
//   if (drv::unicode(dbc))
//     rc = drv::call<decltype(SQLPrepareW)>(dbc, stmt, drv::ids::SQLPrepare, h, text.wide(), text.length());
//   else
//     rc = drv::call<decltype(SQLPrepare)>(dbc, stmt, drv::ids::SQLPrepare, h, text.narrow(), text.length());
//   // an ODBC 2 or an ODBC 3 entry:
//   const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLAllocStmt,
//                                     drv::ids::SQLAllocHandle);
//   if (e.pick == dm_entry::odbc3)
//     return drv::invoke<decltype(SQLAllocHandle)>(dbc, stmt, e.proc, SQL_HANDLE_STMT, hdbc, &out);
//   if (e.pick == dm_entry::odbc2)
//     return drv::invoke<decltype(SQLAllocStmt)>(dbc, stmt, e.proc, hdbc, &out);
//   return drv::missing(stmt);
//
// call<Sig, drv::Missing::Quiet>(...) pushes nothing for a missing entry and
// lets the caller act on result.missing. Nothing here allocates or looks a
// name up once the entry point is cached.

#include <sql.h>

#include <atomic>
#include <cassert>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "dm_diag.h"
#include "dm_env.h"
#include "dm_funcid.h"
#include "dm_handles.h"
#include "dm_version_rules.h"

namespace yarvo::drv {

// The identifiers of one function: its plain form, its W form and its A form;
// 0 where the function has no such form.
struct FuncIds {
  int32_t plain = 0;
  int32_t w = 0;
  int32_t a = 0;
};

namespace detail {

inline constexpr FuncIds text_forms[] = {
#define DM_DRV_TEXT_(name, plain, w, a) FuncIds{plain, w, a},
#define DM_DRV_A_ONLY_(name, plain, a) FuncIds{plain, 0, a},
    DM_FUNCS_TEXT(DM_DRV_TEXT_) DM_FUNCS_A_ONLY(DM_DRV_A_ONLY_)
#undef DM_DRV_TEXT_
#undef DM_DRV_A_ONLY_
};

}  // namespace detail

// The forms of the function whose plain identifier is given.
consteval FuncIds ids_of(int32_t plain) {
  for (const FuncIds& f : detail::text_forms)
    if (f.plain == plain) return f;
  return FuncIds{plain, 0, 0};
}

// Exactly one entry, whatever the driver's width (the fixed entries some
// workers call).
constexpr FuncIds exactly(int32_t id) { return FuncIds{id, 0, 0}; }

// drv::ids::SQLPrepare == {16, 87, 126}, drv::ids::SQLExecute == {23, 0, 0}.
namespace ids {
#define DM_DRV_IDS_(name, id, api) inline constexpr FuncIds name = ids_of(id);
DM_FUNCS_PLAIN(DM_DRV_IDS_)
#undef DM_DRV_IDS_
}  // namespace ids

// Whether the connection's driver is called through its wide entry points.
inline bool unicode(const dm_dbc* dbc) noexcept {
  return dbc != nullptr && dbc->driver_rec != nullptr && dbc->driver_rec->unicode_driver != 0;
}

namespace detail {

// _yarvodm_getproc with its cached case inline.
inline void* entry(dm_dbc* dbc, int32_t id) noexcept {
  if (dbc != nullptr && dbc->driver_rec != nullptr && id > 0 && id < DM_FUNCID_COUNT) {
    if (void* proc = dbc->driver_rec->proc_table[id].load(std::memory_order_relaxed)) return proc;
  }
  return _yarvodm_getproc(dbc, id);
}

}  // namespace detail

// The width choice: a Unicode driver only through the W form (no fallback);
// any other driver, and every driver for a function without a W form,
// through the plain form, else the A form.
inline void* lookup(dm_dbc* dbc, FuncIds f) noexcept {
  if (unicode(dbc) && f.w != 0) return detail::entry(dbc, f.w);
  void* proc = detail::entry(dbc, f.plain);
  if (proc == nullptr && f.a != 0) proc = detail::entry(dbc, f.a);
  return proc;
}

// What a driver call came to: the driver's code, or SQL_ERROR with missing
// set when the driver had no entry point (and was not called).
struct Result {
  rc_t rc = SQL_ERROR;
  bool missing = false;
  constexpr operator rc_t() const noexcept { return rc; }
  constexpr bool succeeded() const noexcept { return yarvo::succeeded(rc); }
};

// What call() does when the entry point is missing.
enum class Missing : uint8_t {
  PushIM001,  // "IM001" on the handle the call is made for
  Quiet,      // nothing: the caller reports its own diagnostic or emulates the call
};

// The answer for a missing entry point: "IM001" on h, SQL_ERROR.
inline Result missing(dm_head* h) {
  dm_push_diag(h, en_IM001);
  return Result{SQL_ERROR, true};
}

namespace detail {

enum class Width : uint8_t { Neutral, Narrow, Wide };

template <class Sig>
struct sig_width;
template <class R, class... P>
struct sig_width<R(P...)> {
  static constexpr bool narrow = (std::is_same_v<std::remove_cv_t<P>, SQLCHAR*> || ...);
  static constexpr bool wide = (std::is_same_v<std::remove_cv_t<P>, SQLWCHAR*> || ...);
  static constexpr Width value = wide ? Width::Wide : narrow ? Width::Narrow : Width::Neutral;
};

}  // namespace detail

// Whether a call holds the driver's drv_lock (when the driver is not
// thread-safe). Only SQLCancel goes without it: it is made while another call
// of the same statement may be inside the driver holding that lock, and would
// otherwise wait for the very call it is meant to stop.
enum class Locking : uint8_t { ByDriver, Never };

// Calls the driver's entry point proc as Sig with args, for the connection's
// driver, on behalf of h (whose last_rc receives the code; NULL: none).
template <class Sig, Locking L = Locking::ByDriver, class... Args>
inline Result invoke(dm_dbc* dbc, dm_head* h, void* proc, Args&&... args) {
  static_assert(std::is_function_v<Sig>, "Sig is a function type, e.g. decltype(SQLExecute)");
  static_assert(std::is_invocable_v<Sig*, Args...>, "arguments do not fit the driver function");
  // A text signature must match the driver's width, or the driver reads
  // strings of the wrong width.
  constexpr detail::Width width = detail::sig_width<Sig>::value;
  if constexpr (width != detail::Width::Neutral) assert((width == detail::Width::Wide) == unicode(dbc));
  auto* fn = reinterpret_cast<Sig*>(proc);
  rc_t rc;
  // A thread-safe driver, the common case, is called without the guard, so
  // that nothing about the lock has to be kept across the call.
  if (L == Locking::Never || !DriverLock::needed(dbc)) {
    rc = static_cast<rc_t>(fn(std::forward<Args>(args)...));
    if (h != nullptr) h->last_rc = rc;
  } else {
    DriverLock lock(dbc);
    rc = static_cast<rc_t>(fn(std::forward<Args>(args)...));
    if (h != nullptr) h->last_rc = rc;
  }
  return Result{rc, false};
}

// Looks up the entry point of f by the width choice and calls it as invoke() does.
template <class Sig, Missing M = Missing::PushIM001, class... Args>
inline Result call(dm_dbc* dbc, dm_head* h, FuncIds f, Args&&... args) {
  void* proc = lookup(dbc, f);
  if (proc == nullptr) {
    if constexpr (M == Missing::PushIM001)
      return missing(h);
    else
      return Result{SQL_ERROR, true};
  }
  return invoke<Sig>(dbc, h, proc, std::forward<Args>(args)...);
}

// The application's ODBC version (2 while unknown) and the driver's (the
// application's while no driver is bound).
inline int app_version(const dm_dbc* dbc) noexcept {
  return dbc != nullptr && dbc->owner_env != nullptr && dbc->owner_env->odbc_version >= 3 ? 3 : 2;
}
inline int driver_version(const dm_dbc* dbc) noexcept {
  if (dbc != nullptr && dbc->driver_rec != nullptr) return dbc->driver_rec->driver_odbc_version >= 3 ? 3 : 2;
  return app_version(dbc);
}

// A choice between a function's ODBC 2 and ODBC 3 entry: one of the two rules
// of dm_version_rules.h (_yarvodm_odbc2_preference, _yarvodm_odbc3_entry) or
// one of the fixed preferences below.
using RuleFn = dm_entry (*)(int32_t app_version, int32_t driver_version, bool has_odbc2, bool has_odbc3);

// The ODBC 3 entry when the driver has it, else the ODBC 2 entry.
constexpr dm_entry odbc3_if_present(int32_t, int32_t, bool has2, bool has3) {
  return has3 ? dm_entry::odbc3 : has2 ? dm_entry::odbc2 : dm_entry::none;
}
// The ODBC 2 entry when the driver has it, else the ODBC 3 entry.
constexpr dm_entry odbc2_if_present(int32_t, int32_t, bool has2, bool has3) {
  return has2 ? dm_entry::odbc2 : has3 ? dm_entry::odbc3 : dm_entry::none;
}
// The ODBC 3 entry for an ODBC 3 driver, the ODBC 2 entry for an ODBC 2 one;
// nothing when that one is missing.
constexpr dm_entry by_driver_version(int32_t, int32_t driver_version, bool has2, bool has3) {
  if (driver_version >= 3) return has3 ? dm_entry::odbc3 : dm_entry::none;
  return has2 ? dm_entry::odbc2 : dm_entry::none;
}

// The entry chosen and its address (NULL with dm_entry::none).
struct Chosen {
  dm_entry pick = dm_entry::none;
  void* proc = nullptr;
};

// Applies rule to the connection: both entries by the width choice, the
// versions from the application and the bound driver. An entry is looked up
// only when the rule's answer depends on it (a missing one costs a name
// lookup each time), the ODBC 3 entry first for an ODBC 3 driver.
inline Chosen choose(dm_dbc* dbc, RuleFn rule, FuncIds odbc2, FuncIds odbc3) {
  const int32_t app = app_version(dbc);
  const int32_t drv = driver_version(dbc);
  auto pick = [&](bool h2, bool h3) { return rule(app, drv, h2, h3); };
  auto depends_on2 = [&](bool h3) { return pick(true, h3) != pick(false, h3); };
  auto depends_on3 = [&](bool h2) { return pick(h2, true) != pick(h2, false); };
  bool asked2 = false;
  bool asked3 = false;
  void* proc2 = nullptr;
  void* proc3 = nullptr;
  if (drv >= 3) {
    if (depends_on3(false) || depends_on3(true)) {
      proc3 = lookup(dbc, odbc3);
      asked3 = true;
    }
    if (asked3 ? depends_on2(proc3 != nullptr) : (depends_on2(false) || depends_on2(true))) {
      proc2 = lookup(dbc, odbc2);
      asked2 = true;
    }
  } else {
    if (depends_on2(false) || depends_on2(true)) {
      proc2 = lookup(dbc, odbc2);
      asked2 = true;
    }
    if (asked2 ? depends_on3(proc2 != nullptr) : (depends_on3(false) || depends_on3(true))) {
      proc3 = lookup(dbc, odbc3);
      asked3 = true;
    }
  }
  // An entry not asked for does not change the answer, so it stands as missing.
  const dm_entry e = pick(proc2 != nullptr, proc3 != nullptr);
  if (e == dm_entry::odbc2) return Chosen{e, proc2};
  if (e == dm_entry::odbc3) return Chosen{e, proc3};
  return Chosen{};
}

}  // namespace yarvo::drv
