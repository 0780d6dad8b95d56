// Applying the statement state table: the check before a driver call and the
// transition after it, and the catalog functions' shared pair.
#include <sql.h>
#include <sqlext.h>

#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_stmt_state.h"

namespace yarvo::stmt {
namespace {

// The diagnostic code of a verdict for the statement as it is (kPass: passes;
// kExamineFirst stays a marker).
dm_sqlerr_code judged(dm_stmt* stmt, Verdict v) {
  const uint8_t code = stmt->is_prepared ? v.prepared : v.unprepared;
  // An ODBC 3 driver names a cursor itself; only ODBC 2 applications are refused one never set.
  if (code == kNeedsCursorName)
    return stmt->cursor_phase == CP_NONE && drv::app_version(stmt->owner_dbc) < 3 ? en_S1015
                                                                                  : static_cast<dm_sqlerr_code>(kPass);
  return static_cast<dm_sqlerr_code>(code);
}

bool matches(const dm_stmt* stmt, const Transition& t, uint8_t bit) {
  if ((t.from & state_bit(stmt->stmt_state)) == 0 || (t.on & bit) == 0) return false;
  if (t.origin != kAnyOrigin && stmt->need_data_origin != t.origin) return false;
  switch (t.when) {
    case When::Always: return true;
    case When::Prepared: return stmt->is_prepared != 0;
    case When::NotPrepared: return stmt->is_prepared == 0;
    case When::Odbc2Driver: return drv::driver_version(stmt->owner_dbc) < 3;
  }
  return false;
}

bool valid_state(int32_t s) { return s >= 0 && s < SS_COUNT; }

}  // namespace

uint8_t rc_bit(rc_t rc) noexcept {
  switch (rc) {
    case SQL_SUCCESS: return RC_SUCCESS;
    case SQL_SUCCESS_WITH_INFO: return RC_INFO;
    case SQL_NEED_DATA: return RC_NEED_DATA;
    case SQL_NO_DATA: return RC_NO_DATA;
    case SQL_ERROR: return RC_ERROR;
    default: return 0;
  }
}

Form set_stmt_option_form(uint16_t option) noexcept {
  switch (option) {
    case SQL_CURSOR_TYPE:
    case SQL_CONCURRENCY:
    case SQL_SIMULATE_CURSOR:
    case SQL_USE_BOOKMARKS: return Form::CursorOption;
    default: return Form::Plain;
  }
}

Form get_stmt_option_form(uint16_t option) noexcept {
  return option == SQL_GET_BOOKMARK || option == SQL_ROW_NUMBER ? Form::PositionOption : Form::Plain;
}

Form fetch_scroll_form(const dm_dbc* dbc) noexcept {
  return drv::app_version(dbc) >= 3 ? Form::Odbc3Scroll : Form::Plain;
}

rc_t check_row(dm_stmt* stmt, const Row& row) {
  if (stmt->pending_call != 0) {
    switch (row.pending) {
      case Pending::Ignore: break;
      case Pending::Own: return stmt->pending_call == row.id ? SQL_SUCCESS : fail(stmt, en_S1010);
      case Pending::Any: return fail(stmt, en_S1010);
      case Pending::Judge: {
        const dm_sqlerr_code code = judged(stmt, row.when_pending);
        return code == kPass ? SQL_SUCCESS : fail(stmt, code);
      }
    }
  }
  // A state outside the table is never one a call may start from.
  if (!valid_state(stmt->stmt_state)) return fail(stmt, en_S1010);
  dm_sqlerr_code code = judged(stmt, row.state[static_cast<size_t>(stmt->stmt_state)]);
  if (code == kExamineFirst) {
    _yarvodm_do_cursoropen(stmt);
    code = judged(stmt, row.state[static_cast<size_t>(stmt->stmt_state)]);
    if (code == kExamineFirst) code = en_S1010;  // the examination always leaves the unchecked state
  }
  return code == kPass ? SQL_SUCCESS : fail(stmt, code);
}

void apply(dm_stmt* stmt, const Row& row, rc_t rc) {
  const uint8_t bit = rc_bit(rc);
  if (bit == 0 || !valid_state(stmt->stmt_state)) return;
  for (const Transition& t : row.transitions) {
    if (!matches(stmt, t, bit)) continue;
    const Effect& e = t.effect;
    switch (e.to) {
      case To::Keep: break;
      case To::State: stmt->stmt_state = static_cast<StmtState>(e.state); break;
      case To::ByPrepared: stmt->stmt_state = stmt->is_prepared ? SS_PREPARED : SS_ALLOCATED; break;
      case To::Examine: _yarvodm_do_cursoropen(stmt); break;
    }
    if (e.phase != kKeep) stmt->cursor_phase = static_cast<CursorPhase>(e.phase);
    if (e.prepared != kKeep) stmt->is_prepared = e.prepared;
    if (e.origin != kKeep) stmt->need_data_origin = e.origin != 0 ? row.id : 0;
    return;
  }
}

rc_t after_row(dm_stmt* stmt, const Row& row, rc_t rc) {
  if (row.async_in != 0 && stmt->pending_call == row.id) {
    if ((rc_bit(rc) & row.completes) == 0) return rc;  // still running, or not an end of the call
    stmt->pending_call = 0;
  } else if (rc == SQL_STILL_EXECUTING) {
    if (valid_state(stmt->stmt_state) && (row.async_in & state_bit(stmt->stmt_state)) != 0) stmt->pending_call = row.id;
    return rc;
  }
  apply(stmt, row, rc);
  return rc;
}

bool any_busy(const dm_dbc* dbc) noexcept {
  for (const dm_stmt* s = dbc->stmt_list; s != nullptr; s = s->next_in_dbc)
    if (s->stmt_state >= SS_NEED_DATA || s->pending_call != 0) return true;
  return false;
}

}  // namespace yarvo::stmt

extern "C" int16_t _yarvodm_cata_state_ok(dm_stmt* stmt, int32_t id) {
  return yarvo::stmt::check(stmt, static_cast<dm_funcid>(id));
}

extern "C" int16_t _yarvodm_cata_state_tr(dm_stmt* stmt, int32_t id, int16_t code) {
  return yarvo::stmt::after(stmt, static_cast<dm_funcid>(id), code);
}
