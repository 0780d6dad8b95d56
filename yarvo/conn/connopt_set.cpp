// The worker of SQLSetConnectOption: state checks, the two trace options, the
// driver call once connected, and the copies the manager keeps of an option.
#include <sql.h>
#include <sqlext.h>

#include <memory>

#include "connopt_internal.h"
#include "dm_connopt.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_lock.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;
using namespace yarvo::connopt;

using yarvo::fail;

bool connected(const dm_dbc* dbc) noexcept { return dbc->dbc_state == DBC_CONNECTED || dbc->dbc_state == DBC_HAS_STMT; }

// A statement of the connection inside data at execution or with an
// asynchronous call still pending.
bool statement_busy(dm_dbc* dbc) noexcept {
  yarvo::GlobalLock held;  // statement lists change under the global mutex
  for (const dm_stmt* s = dbc->stmt_list; s != nullptr; s = s->next_in_dbc)
    if (in_data_at_exec(s->stmt_state) || s->pending_call != 0) return true;
  return false;
}

// The refusals by connection state; before a driver is bound a driver-specific
// option is recorded here for the binding to hand on.
SQLRETURN check_state(dm_dbc* dbc, uint16_t option, SQLULEN value, char width) {
  dm_sqlerr_code code = en_00000;
  switch (dbc->dbc_state) {
    case DBC_ALLOCATED:
      if (option == kOptTranslateDll || option == kOptTranslateOption) {
        code = en_08003;
      } else if (option >= kFirstDriverOption && dbc->driver_rec == nullptr) {
        (void)_yarvodm_drvopt_store(dbc, option, reinterpret_cast<void*>(value), width);
      }
      break;
    case DBC_NEED_DATA: code = en_S1010; break;
    default:
      if (option == kOptOdbcCursors) code = en_08002;
      break;
  }
  if (code == 0 && statement_busy(dbc)) code = en_S1010;
  return code == 0 ? SQL_SUCCESS : fail(dbc, code);
}

SQLRETURN set_trace(dm_dbc* dbc, SQLULEN value) {
  const auto on = static_cast<uint32_t>(value);
  if (on > 1) return fail(dbc, en_HY024);
  // A trace file that cannot be opened is a refused option, not a silent success.
  return switch_tracing(on == 1) ? SQL_SUCCESS : fail(dbc, en_IM013);
}

SQLRETURN set_trace_file(dm_dbc* dbc, const void* name, char width) {
  if (name == nullptr || empty_string(name, width)) return fail(dbc, en_S1009);
  std::unique_ptr<char, drv::FreeDeleter> utf8;
  const char* narrow = static_cast<const char*>(name);
  if (width == drv::kWideCall) {
    utf8.reset(dm_SQL_WtoU8(static_cast<const wchar_t*>(name), SQL_NTS));
    if (utf8 == nullptr) return fail(dbc, en_S1001);
    narrow = utf8.get();
  }
  return name_trace_file(narrow) ? SQL_SUCCESS : fail(dbc, en_IM013);
}

// Hands the option to the connected driver, converting a string value to the
// driver's width.
SQLRETURN call_driver(dm_dbc* dbc, uint16_t option, SQLULEN value, char width) {
  const void* text = dm_connopt_is_string(option) ? reinterpret_cast<const void*>(value) : nullptr;
  drv::InText converted(width, drv::unicode(dbc), text, SQL_NTS);
  if (!converted.ok()) return fail(dbc, en_S1001);
  if (converted.converted()) value = reinterpret_cast<SQLULEN>(converted.get());

  const drv::Chosen e =
      drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLSetConnectOption, drv::ids::SQLSetConnectAttr);
  if (e.pick == dm_entry::odbc3) {
    if (refused_by_attr_entry(option)) return fail(dbc, en_IM001);
    const SQLINTEGER length = integer_option(option) ? 0 : SQL_NTS;
    return drv::invoke<decltype(SQLSetConnectAttr)>(dbc, dbc, e.proc, dbc->driver_hdbc, static_cast<SQLINTEGER>(option),
                                                    reinterpret_cast<SQLPOINTER>(value), length);
  }
  if (e.pick == dm_entry::odbc2)
    return drv::invoke<decltype(SQLSetConnectOption)>(dbc, dbc, e.proc, dbc->driver_hdbc, option, value);
  return drv::missing(dbc);
}

SQLRETURN record_qualifier(dm_dbc* dbc, const void* name, char width, long units) {
  dbc->current_qualifier.reset();
  if (name == nullptr) return SQL_SUCCESS;
  dbc->current_qualifier.reset(static_cast<char*>(copy_string(name, units, width)));
  if (dbc->current_qualifier == nullptr) return fail(dbc, en_S1001);
  dbc->current_qualifier_wa = width;
  return SQL_SUCCESS;
}

}  // namespace

extern "C" SQLRETURN _yarvodm_SetConnectOption(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam, char width) {
  auto* dbc = dm_record<dm_dbc>(hdbc);
  if (SQLRETURN rc = check_state(dbc, fOption, vParam, width); rc != SQL_SUCCESS) return rc;
  if (fOption == kOptTrace) return set_trace(dbc, vParam);
  if (fOption == kOptTraceFile) return set_trace_file(dbc, reinterpret_cast<const void*>(vParam), width);

  SQLRETURN rc = SQL_SUCCESS;
  if (connected(dbc)) {
    rc = call_driver(dbc, fOption, vParam, width);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
  }
  if (record_option(dbc, fOption, vParam, width, -1) != SQL_SUCCESS) return SQL_ERROR;
  return rc;
}

SQLRETURN yarvo::connopt::record_option(dm_dbc* dbc, uint32_t option, SQLULEN value, char width, long units) {
  switch (option) {
    case kOptAccessMode: dbc->access_mode = value; break;
    case kOptAutocommit: dbc->autocommit = value; break;
    case kOptLoginTimeout:
      if (!connected(dbc)) dbc->login_timeout = value;  // no use to a connected driver
      break;
    case kOptTxnIsolation: dbc->txn_isolation = value; break;
    case kOptQuietMode: dbc->quiet_mode = value; break;
    // What a connection is matched by in the pool stays what was asked before
    // connecting; a driver that took another value afterwards has a driver
    // connection that no longer fits its record.
    case kOptOdbcCursors:
    case kOptPacketSize:
      if (connected(dbc))
        dbc->cp_untracked_attr = 1;
      else if (option == kOptOdbcCursors)
        dbc->odbc_cursors = value;
      else
        dbc->packet_size = value;
      break;
    case kOptCurrentQualifier: return record_qualifier(dbc, reinterpret_cast<const void*>(value), width, units);
    default:
      // The driver connection now differs in a way the pool cannot undo.
      if (connected(dbc)) dbc->cp_untracked_attr = 1;
      break;
  }
  return SQL_SUCCESS;
}
