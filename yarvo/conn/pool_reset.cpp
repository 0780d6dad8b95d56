// Bringing a pooled driver connection in line with the options that the
// connection taking it over has recorded.
#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <iterator>

#include "dm_connopt.h"
#include "dm_diag.h"
#include "dm_driverload.h"
#include "dm_drvcall.h"
#include "dm_pool.h"

namespace {

// The isolation level a connection that never set one has: the driver's
// default, which the manager's unset value (read uncommitted) only stands for.
uint64_t isolation_wanted(dm_dbc* dbc) {
  if (dbc->txn_isolation != SQL_TXN_READ_UNCOMMITTED) return dbc->txn_isolation;
  SQLUINTEGER level = 0;
  const yarvo::drv::Result r = yarvo::drv::call<decltype(SQLGetInfo), yarvo::drv::Missing::Quiet>(
      dbc, dbc, yarvo::drv::ids::SQLGetInfo, dbc->driver_hdbc, SQLUSMALLINT{SQL_DEFAULT_TXN_ISOLATION}, &level,
      SQLSMALLINT{sizeof level}, nullptr);
  return r.succeeded() && level != 0 ? level : dbc->txn_isolation;
}

}  // namespace

extern "C" int16_t _yarvodm_pool_reset_conn_attrs(dm_dbc* dbc, dm_dbc* record) {
  // record: the options in force on the driver connection when it was pooled;
  // dbc: what the new user set, its unset values standing for the defaults.
  const yarvo::KeptOption kept[] = {
      {dbc->access_mode != record->access_mode, SQL_ACCESS_MODE, dbc->access_mode, 'A'},
      {dbc->autocommit != record->autocommit, SQL_AUTOCOMMIT, dbc->autocommit, 'A'},
      {dbc->current_qualifier != nullptr, SQL_CURRENT_QUALIFIER,
       reinterpret_cast<uintptr_t>(dbc->current_qualifier.get()), dbc->current_qualifier_wa},
      {dbc->quiet_mode != record->quiet_mode, SQL_QUIET_MODE, dbc->quiet_mode, 'A'},
      {dbc->txn_isolation != record->txn_isolation, SQL_TXN_ISOLATION,
       dbc->txn_isolation != record->txn_isolation ? isolation_wanted(dbc) : 0, 'A'},
  };
  const auto combined = static_cast<int16_t>(yarvo::set_kept_options(dbc, std::begin(kept), std::end(kept)));
  if (combined != SQL_SUCCESS && combined != SQL_SUCCESS_WITH_INFO) return combined;
  // The driver-specific options the application recorded reach this driver
  // connection as they reach a freshly bound one; a refusal is reported the
  // same way.
  for (const dm_drvopt* opt = dbc->drvopt_list; opt != nullptr; opt = opt->next) {
    if (_yarvodm_SetConnectOption_init(dbc, opt->option, reinterpret_cast<uintptr_t>(opt->value), opt->wa_mode) !=
        SQL_SUCCESS) {
      dm_push_diag(dbc, en_IM006);
      return SQL_SUCCESS_WITH_INFO;
    }
  }
  return combined;
}
