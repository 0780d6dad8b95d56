// The statement state machine: statement states, cursor phases, and the table
// of state checks and transitions of every statement function, as data.
#pragma once

// Every statement worker brackets its driver call with the two helpers:
//
//   namespace st = yarvo::stmt;
//   int16_t SQLNumParams_Internal(dm_stmt* stmt, SQLSMALLINT* count) {
//     ... argument checks that come before the state check ...
//     if (st::check(stmt, en_SQLNumParams) != SQL_SUCCESS) return SQL_ERROR;  // diagnostic pushed
//     const drv::Result r = drv::call<decltype(SQLNumParams)>(stmt->owner_dbc, stmt, drv::ids::SQLNumParams,
//                                                             stmt->driver_hstmt, count);
//     return st::after(stmt, en_SQLNumParams, r.rc);  // returns r.rc unchanged
//   }
//
// check() applies the pending-call rule and the verdict of the statement's
// state (refusing with the row's SQLSTATE, or examining an unchecked result
// first where the row says so); after() completes or records an
// asynchronous call and applies the row's transitions for the driver's code.
// A refusal changes nothing on the statement. A function whose row depends
// on an argument names the form: st::check(stmt, en_SQLSetStmtOption,
// st::set_stmt_option_form(option)); SQLFetchScroll names the form of the
// application's version (st::fetch_scroll_form(dbc)). SQLFreeStmt calls
// after() only for SQL_CLOSE, the one option with transitions. Neither helper
// takes a lock: they run in the worker that owns the statement's in_call.

#include <sql.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "dm_diag.h"
#include "dm_funcid.h"
#include "dm_handles.h"

// The statement states (StmtState) and cursor phases (CursorPhase) are
// declared with the statement record; SS_COUNT states in all.
inline constexpr int32_t SS_COUNT = 10;

extern "C" {
// Examines the result of an execution: SS_CURSOR_OPEN and CP_OPEN when the
// driver reports result columns, else SS_EXECUTED_NO_RESULT and CP_NONE. It
// asks the driver's SQLNumResultCols itself and never leaves that internal
// call pending.
void _yarvodm_do_cursoropen(dm_stmt* stmt);
// The state check and the transition of every catalog function (id is its
// plain identifier); the transition returns code unchanged.
int16_t _yarvodm_cata_state_ok(dm_stmt* stmt, int32_t id);
int16_t _yarvodm_cata_state_tr(dm_stmt* stmt, int32_t id, int16_t code);
}

namespace yarvo::stmt {

// Bit masks of states and of driver return codes, as the table uses them.
constexpr uint16_t state_bit(int32_t s) { return static_cast<uint16_t>(1u << s); }
constexpr uint16_t states_from_to(int32_t first, int32_t last) {
  uint16_t m = 0;
  for (int32_t s = first; s <= last; ++s) m = static_cast<uint16_t>(m | state_bit(s));
  return m;
}
inline constexpr uint16_t kAllStates = states_from_to(SS_ALLOCATED, SS_CAN_PUT);
inline constexpr uint16_t kDataStates = states_from_to(SS_NEED_DATA, SS_CAN_PUT);

enum RcBit : uint8_t {
  RC_SUCCESS = 1,    // SQL_SUCCESS
  RC_INFO = 2,       // SQL_SUCCESS_WITH_INFO
  RC_NEED_DATA = 4,  // SQL_NEED_DATA
  RC_NO_DATA = 8,    // SQL_NO_DATA
  RC_ERROR = 16,     // SQL_ERROR
};
inline constexpr uint8_t RC_OK = RC_SUCCESS | RC_INFO;
// The bit of a driver code, 0 for codes the table never names.
uint8_t rc_bit(rc_t rc) noexcept;

// The forms of a function whose row depends on an argument or on the
// application's ODBC version.
enum class Form : uint8_t {
  Plain = 0,
  CursorOption,    // SQLSetStmtOption of SQL_CURSOR_TYPE, SQL_CONCURRENCY, SQL_SIMULATE_CURSOR, SQL_USE_BOOKMARKS
  PositionOption,  // SQLGetStmtOption of SQL_GET_BOOKMARK, SQL_ROW_NUMBER
  Odbc3Scroll,     // SQLFetchScroll of an ODBC 3 application: one fetched state with SQLFetch
};
inline constexpr size_t kFormCount = 4;
Form set_stmt_option_form(uint16_t option) noexcept;
Form get_stmt_option_form(uint16_t option) noexcept;
// An ODBC 2 application's SQLFetchScroll keeps the rules of SQLExtendedFetch.
Form fetch_scroll_form(const dm_dbc* dbc) noexcept;

// A verdict on one state: the diagnostic code (a row of sqlerrmsg_tab) for a
// prepared and for an unprepared statement; 0 lets the call pass.
inline constexpr uint8_t kPass = 0;
inline constexpr uint8_t kExamineFirst = 200;     // examine the unchecked result, then judge the new state
inline constexpr uint8_t kNeedsCursorName = 201;  // "S1015" while cursor_phase is CP_NONE
struct Verdict {
  uint8_t prepared = kPass;
  uint8_t unprepared = kPass;
};
constexpr Verdict refuse(uint8_t code) { return Verdict{code, code}; }
constexpr Verdict refuse(uint8_t if_prepared, uint8_t if_unprepared) { return Verdict{if_prepared, if_unprepared}; }

// How a row treats a pending asynchronous call.
enum class Pending : uint8_t {
  Ignore,  // no test of pending_call; the state check alone
  Own,     // pending_call set: passes (without the state check) only when it is the row's own identifier
  Any,     // any pending call is refused
  Judge,   // any pending call is judged by the row's when_pending verdict, and then no state check
};

// The state a transition leads to.
enum class To : uint8_t { Keep, State, ByPrepared, Examine };
// An extra condition on a transition.
enum class When : uint8_t { Always, Prepared, NotPrepared, Odbc2Driver };
inline constexpr int8_t kAnyOrigin = -1;
inline constexpr int8_t kKeep = -1;

// What a transition does: the state, then the cursor phase, the prepared flag
// and need_data_origin (kKeep leaves each; origin 1 sets the row's own
// identifier, 0 clears it).
struct Effect {
  To to = To::Keep;
  int8_t state = kKeep;
  int8_t phase = kKeep;
  int8_t prepared = kKeep;
  int8_t origin = kKeep;
  constexpr Effect with_phase(int8_t p) const {
    Effect e = *this;
    e.phase = p;
    return e;
  }
  constexpr Effect with_prepared(int8_t v) const {
    Effect e = *this;
    e.prepared = v;
    return e;
  }
  constexpr Effect set_origin() const {
    Effect e = *this;
    e.origin = 1;
    return e;
  }
  constexpr Effect clear_origin() const {
    Effect e = *this;
    e.origin = 0;
    return e;
  }
};
constexpr Effect go(int32_t state) { return Effect{To::State, static_cast<int8_t>(state)}; }
constexpr Effect by_prepared() { return Effect{To::ByPrepared}; }
constexpr Effect examine() { return Effect{To::Examine}; }
constexpr Effect stay() { return Effect{}; }

// One transition: from the states of `from`, on the codes of `on`, under the
// condition and with need_data_origin equal to `origin` (kAnyOrigin: any).
// The first transition of a row that matches applies.
struct Transition {
  uint16_t from;
  uint8_t on;
  Effect effect;
  When when = When::Always;
  int8_t origin = kAnyOrigin;
};

// Where a success (SQL_SUCCESS or SQL_SUCCESS_WITH_INFO) of a call that was
// not pending leads from one state: the new state and cursor phase (kKeep
// leaves each), or kWorkedOut when the transitions must be walked (a
// condition, an examination, the prepared flag or the origin).
inline constexpr int8_t kWorkedOut = -2;
struct Next {
  int8_t state = kWorkedOut;
  int8_t phase = kKeep;
};

// The row of one function (or of one form of it).
struct Row {
  int32_t id = 0;  // plain function identifier
  Form form = Form::Plain;
  Pending pending = Pending::Ignore;
  Verdict when_pending{};                 // Judge rows; Own and Any refuse with "S1010"
  std::array<Verdict, SS_COUNT> state{};  // verdict per stmt_state
  uint16_t async_in = 0;                  // states in which SQL_STILL_EXECUTING records the identifier
  uint8_t completes = 0;                  // codes that complete a pending call of the row
  std::span<const Transition> transitions{};
  // Derived from the above by the table itself: the states in which a call
  // with nothing pending passes whatever the prepared flag and the cursor
  // phase, and where a success leads from each state.
  uint16_t passes = 0;
  std::array<Next, SS_COUNT> on_success{};
};

// Every row, in identifier order; a test walks them.
std::span<const Row> rows() noexcept;

namespace detail {
inline constexpr int32_t kRowIds = en_SQLSetStmtAttr + 1;  // identifiers that may have a row
// The row of every identifier and form, NULL for none.
extern const std::array<std::array<const Row*, kFormCount>, kRowIds> kRowIndex;
}  // namespace detail

// The row of a function and form, or NULL when the function has no row.
inline const Row* row_of(int32_t id, Form form = Form::Plain) noexcept {
  if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(detail::kRowIds)) return nullptr;
  return detail::kRowIndex[static_cast<size_t>(id)][static_cast<size_t>(form)];
}

// The check and the transition of a row, walked in full.
rc_t check_row(dm_stmt* stmt, const Row& row);
rc_t after_row(dm_stmt* stmt, const Row& row, rc_t rc);

// Before the driver call: SQL_SUCCESS, or SQL_ERROR with the row's
// diagnostic pushed on the statement. A function without a row passes. The
// common case, nothing pending and a state the row lets pass, is one load of
// the row and a test of its state mask.
inline rc_t check(dm_stmt* stmt, dm_funcid id, Form form = Form::Plain) {
  const Row* row = row_of(id, form);
  if (row == nullptr) return SQL_SUCCESS;
  const auto s = static_cast<uint32_t>(stmt->stmt_state);
  if (stmt->pending_call == 0 && s < SS_COUNT && ((row->passes >> s) & 1u) != 0) return SQL_SUCCESS;
  return check_row(stmt, *row);
}

// After the driver call with its code rc; returns rc. A success of a call
// that was not pending takes its next state from the row's table.
inline rc_t after(dm_stmt* stmt, dm_funcid id, rc_t rc, Form form = Form::Plain) {
  const Row* row = row_of(id, form);
  if (row == nullptr) return rc;
  const auto s = static_cast<uint32_t>(stmt->stmt_state);
  if (stmt->pending_call == 0 && static_cast<uint16_t>(rc) <= SQL_SUCCESS_WITH_INFO && s < SS_COUNT) {
    const Next n = row->on_success[s];
    if (n.state != kWorkedOut) {
      if (n.state != kKeep) stmt->stmt_state = static_cast<StmtState>(n.state);
      if (n.phase != kKeep) stmt->cursor_phase = static_cast<CursorPhase>(n.phase);
      return rc;
    }
  }
  return after_row(stmt, *row, rc);
}

// The transitions alone, as after() applies them to a call that was not
// pending (SQLCancel uses it once it owns the decision).
void apply(dm_stmt* stmt, const Row& row, rc_t rc);

// Whether a statement of the connection is inside data at execution or has
// an asynchronous call pending (transactions and disconnects are refused then).
bool any_busy(const dm_dbc* dbc) noexcept;

}  // namespace yarvo::stmt
