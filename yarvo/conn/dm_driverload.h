// Binding a connection to its driver library, releasing it, and handing a
// freshly bound or connected driver the options recorded before it was known.
#pragma once

#include <cstdint>

#include "dm_handles.h"
#include "dm_lock.h"

extern "C" {
// Binds the connection to the library of `driver` (a driver name of
// odbcinst.ini, optionally in braces, or a library path): opens it, makes or
// reuses the environment's driver record, allocates the driver's connection
// and passes the login timeout and the driver-specific options recorded
// before. dsn: the data source in UTF-8, or NULL/empty. thread_safe 0 asks
// for the driver lock; unload_safe nonzero marks the library safe to close.
// SQL_SUCCESS_WITH_INFO: bound, but the driver refused a recorded option.
int16_t _yarvodm_driverload(const char* dsn, const char* driver, dm_dbc* dbc, int16_t thread_safe, int16_t unload_safe,
                            char wa) REQUIRES(yarvo::global_mutex);
// Frees the driver's connection (and the driver record with its library open
// when no other connection uses it) and resets the connection to unbound.
int16_t _yarvodm_driverunload(dm_dbc* dbc, int version) REQUIRES(yarvo::global_mutex);
// Frees every driver record still in the environment's driver_list (left by
// a failed connection allocation that no later binding reused): the driver's
// environment, the library open and the record. For the environment's
// release, once no connection or pooled connection is left.
void _yarvodm_free_driver_list(dm_genv* env) REQUIRES(yarvo::global_mutex);
// Sets one option on the bound driver, its ODBC 2 entry first; a string value
// in the width `wa` is converted when the driver's width differs.
int16_t _yarvodm_SetConnectOption_init(dm_dbc* dbc, uint16_t option, uintptr_t value, char wa);
// Asks the bound driver for SQL_CURSOR_COMMIT_BEHAVIOR or
// SQL_CURSOR_ROLLBACK_BEHAVIOR; -1 without a call for any other type.
int16_t _yarvodm_getInfo_init(dm_dbc* dbc, uint16_t info_type, void* buffer, int16_t buffer_length, int16_t* length_ptr,
                              char wa);
// After a connect: passes the recorded options that differ from their
// defaults and reads the cursor behaviours. 0, 1 (something gave info) or -1.
int _yarvodm_dbcdelayset(dm_dbc* dbc, char wa);
}

namespace yarvo {
// A recorded option to hand the bound driver when it differs from what the
// driver has.
struct KeptOption {
  bool differs;
  uint16_t option;
  uintptr_t value;
  char width;
};
// Sets each differing option with _yarvodm_SetConnectOption_init; the codes
// combined by bitwise OR (SQL_SUCCESS when none differs).
int set_kept_options(dm_dbc* dbc, const KeptOption* first, const KeptOption* last);
}  // namespace yarvo
