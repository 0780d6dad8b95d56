// What the manager tells a freshly bound or connected driver: one recorded
// option at a time, the options kept while unconnected, the cursor behaviours.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <iterator>
#include <memory>

#include "dm_connopt.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_driverload.h"
#include "dm_drvcall.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;

// A string option's value in the driver's width: a converted copy on a
// width mismatch, else the value itself.
struct OptionValue {
  // Borrowed from the caller, or pointing into `converted`; in the second case it is valid only
  // while this object lives.
  uintptr_t value;
  std::unique_ptr<void, drv::FreeDeleter> converted;
  bool ok = true;
};

OptionValue in_driver_width(dm_dbc* dbc, uint16_t option, uintptr_t value, char wa) {
  OptionValue v{value, nullptr};
  // A null string stays null and keeps ok true, so only a failed conversion reads as out of
  // memory.
  if (value == 0 || !dm_connopt_is_string(option) || !drv::width_mismatch(wa, drv::unicode(dbc))) return v;
  void* copy = wa == drv::kWideCall ? static_cast<void*>(dm_SQL_W2A(reinterpret_cast<const wchar_t*>(value), SQL_NTS))
                                    : static_cast<void*>(dm_SQL_A2W(reinterpret_cast<const char*>(value), SQL_NTS));
  v.converted.reset(copy);
  v.value = reinterpret_cast<uintptr_t>(copy);
  v.ok = copy != nullptr;
  return v;
}

}  // namespace

extern "C" int16_t _yarvodm_SetConnectOption_init(dm_dbc* dbc, uint16_t option, uintptr_t value, char wa) {
  // Held in a local until the return, because the driver call below may read the converted copy
  // that v owns.
  const OptionValue v = in_driver_width(dbc, option, value, wa);
  if (!v.ok) return yarvo::fail(dbc, en_S1001);
  drv::Result r;
  if (void* set = drv::lookup(dbc, drv::ids::SQLSetConnectOption)) {
    r = drv::invoke<decltype(SQLSetConnectOption)>(dbc, dbc, set, dbc->driver_hdbc, option,
                                                   static_cast<SQLULEN>(v.value));
  } else if (void* attr = drv::lookup(dbc, drv::ids::SQLSetConnectAttr)) {
    // A string goes as a terminated string: a length of 0 would make it empty.
    const SQLINTEGER length = dm_connopt_is_string(option) ? SQL_NTS : 0;
    r = drv::invoke<decltype(SQLSetConnectAttr)>(dbc, dbc, attr, dbc->driver_hdbc, static_cast<SQLINTEGER>(option),
                                                 reinterpret_cast<SQLPOINTER>(v.value), length);
  } else {
    // No entry point to set options is a warning, not SQL_ERROR: pass_recorded_options lets a
    // login timeout through on it but counts a driver-specific option as refused.
    dm_push_diag(dbc, en_IM004);
    return SQL_SUCCESS_WITH_INFO;
  }
  // Even SQL_ERROR becomes a warning for a driver-specific option; pass_recorded_options still
  // sees the refusal, since it accepts nothing but SQL_SUCCESS there.
  if (option >= SQL_CONNECT_OPT_DRVR_START && r.rc != SQL_SUCCESS) return SQL_SUCCESS_WITH_INFO;
  return r.rc;
}

extern "C" int16_t _yarvodm_getInfo_init(dm_dbc* dbc, uint16_t info_type, void* buffer, int16_t buffer_length,
                                         int16_t* length_ptr, char /*wa*/) {
  // Only these two answers are asked for, each stored in a 16-bit field of the connection; -1
  // equals SQL_ERROR.
  if (info_type != SQL_CURSOR_COMMIT_BEHAVIOR && info_type != SQL_CURSOR_ROLLBACK_BEHAVIOR) return -1;
  void* get = drv::lookup(dbc, drv::ids::SQLGetInfo);
  if (get == nullptr) {
    dm_push_diag(dbc, en_IM004);
    return SQL_SUCCESS_WITH_INFO;
  }
  return drv::invoke<decltype(SQLGetInfo)>(dbc, dbc, get, dbc->driver_hdbc, info_type, buffer, buffer_length,
                                           length_ptr);
}

// Goes on after a refusal, so one bad option does not keep the later ones from the driver. The
// results are ORed: 0 and 1 give 1, while -1 has all bits set and survives any later result.
int yarvo::set_kept_options(dm_dbc* dbc, const KeptOption* first, const KeptOption* last) {
  int combined = 0;
  for (const KeptOption* k = first; k != last; ++k)
    if (k->differs) combined |= _yarvodm_SetConnectOption_init(dbc, k->option, k->value, k->width);
  return combined;
}

// Runs from connected() once the driver has accepted the connect; there, any nonzero result only
// turns the return into SQL_SUCCESS_WITH_INFO, and the connection stays up.
extern "C" int _yarvodm_dbcdelayset(dm_dbc* dbc, char wa) {
  // An option still at the value tested here is not sent. The qualifier carries its own recorded
  // width, which can differ from that of the connecting call.
  const yarvo::KeptOption kept[] = {
      {dbc->access_mode != SQL_MODE_READ_WRITE, SQL_ACCESS_MODE, dbc->access_mode, wa},
      {dbc->autocommit != SQL_AUTOCOMMIT_ON, SQL_AUTOCOMMIT, dbc->autocommit, wa},
      {dbc->current_qualifier != nullptr, SQL_CURRENT_QUALIFIER,
       reinterpret_cast<uintptr_t>(dbc->current_qualifier.get()), dbc->current_qualifier_wa},
      {dbc->packet_size != 0, SQL_PACKET_SIZE, dbc->packet_size, wa},
      {dbc->quiet_mode != 0, SQL_QUIET_MODE, dbc->quiet_mode, wa},
      {dbc->txn_isolation != SQL_TXN_READ_UNCOMMITTED, SQL_TXN_ISOLATION, dbc->txn_isolation, wa},
  };
  int combined = yarvo::set_kept_options(dbc, std::begin(kept), std::end(kept));
  // An OR can also give a mixed code, such as 100 | 1 = 101, which counts as a failure too. Once
  // set to -1, the result stays -1 through the ORs below, yet both cursor behaviours are still
  // read.
  if (combined != SQL_SUCCESS && combined != SQL_SUCCESS_WITH_INFO) {
    dm_push_diag(dbc, en_IM006);
    combined = -1;
  }
  combined |=
      _yarvodm_getInfo_init(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &dbc->cb_commit, sizeof dbc->cb_commit, nullptr, wa);
  combined |=
      _yarvodm_getInfo_init(dbc, SQL_CURSOR_ROLLBACK_BEHAVIOR, &dbc->cb_rollback, sizeof dbc->cb_rollback, nullptr, wa);
  return combined == SQL_SUCCESS || combined == SQL_SUCCESS_WITH_INFO ? combined : -1;
}
