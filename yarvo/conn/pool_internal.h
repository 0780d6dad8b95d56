// What the pool's files share: whether a record holds a connected driver
// connection, and the discarding of one that may not be kept.
#pragma once

#include "dm_handles.h"
#include "dm_lock.h"

namespace yarvo::pool {

inline bool connected(const dm_dbc* dbc) noexcept {
  return dbc->driver_hdbc != nullptr && (dbc->dbc_state == DBC_CONNECTED || dbc->dbc_state == DBC_HAS_STMT);
}

// Disconnects (the global mutex released around the driver's call) and
// releases the driver connection that holder has, leaving holder unbound with
// its keys, options and diagnostics as they were. A driver connection whose
// disconnect fails is left unreleased.
void discard_driver_connection(dm_dbc* holder) REQUIRES(yarvo::global_mutex);

// _yarvodm_pool_conn_dead, also telling whether the test may have left the
// driver's own diagnostic records on the driver connection.
int test_liveness(dm_dbc* record, bool* left_records) REQUIRES(yarvo::global_mutex);

}  // namespace yarvo::pool
