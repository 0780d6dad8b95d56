// The pool of idle driver connections of an environment: taking one over at a
// connect, giving one back at a disconnect, retry waits, probing and expiry.
#pragma once

#include <cstdint>

#include "dm_handles.h"
#include "dm_lock.h"

// A pool record is a dm_dbc in its environment's pool_list (newest first,
// through next_in_env). It holds either a connected driver connection (idle,
// or in use while a connection holds it) or none at all: a record whose last
// attempt failed keeps only its keys and its retry wait. Every function here
// runs under the global mutex; dropping a record and discarding a dead driver
// connection release it around the driver's SQLDisconnect only.
extern "C" {
// Looks for an idle record of the same data source, user and password (or
// connect string; NULL matches only NULL). 0 (or 1 when an option gave info):
// the connection has taken over the record's driver connection. -1 otherwise;
// pool_rec is then set when a matching record refuses the attempt (retry wait,
// not marked in use) or must be connected anew (dead, marked in use).
int _yarvodm_pool_get_conn(dm_dbc* dbc, const char* dsn, const char* uid, const char* pwd, const char* connstr)
    REQUIRES(yarvo::global_mutex);
// Gives the connection's driver connection to its record (a new one when it
// holds none): 0, or -1 when no record can be allocated (nothing changed).
// A connection that is not connected gives back only its retry wait.
int _yarvodm_pool_put_conn(dm_dbc* dbc) REQUIRES(yarvo::global_mutex);
// Starts the retry wait of a failed attempt ("Retry Wait" of section "ODBC
// Connection Pooling" of odbcinst.ini) and returns the time it ends. An
// attempt the wait refused leaves it as it was.
int64_t _yarvodm_pool_set_retry_wait(dm_dbc* dbc);
// Unlinks a record (previous: the record before it, or NULL for the head of
// pool_list), disconnects and frees it.
void _yarvodm_pool_drop_conn(dm_dbc* record, dm_dbc* previous) REQUIRES(yarvo::global_mutex);

// target takes over source's driver connection: handle, binding, state, the
// driver's cursor behaviours and the probe. Diagnostics, keys and the
// application's options stay where they are.
void _yarvodm_pool_copy_conn(dm_dbc* target, dm_dbc* source);
// Whether the record may serve the connection's options: 1 or 0.
int _yarvodm_pool_check_attr_match(dm_dbc* dbc, dm_dbc* record);
// Brings the driver connection the connection has just taken over in line
// with the connection's own recorded options; the combined code.
int16_t _yarvodm_pool_reset_conn_attrs(dm_dbc* dbc, dm_dbc* record);
// 1 when the record's driver connection is dead, 0 when alive.
int _yarvodm_pool_conn_dead(dm_dbc* record) REQUIRES(yarvo::global_mutex);
// Runs the probe statement on the record's driver connection: its code.
int16_t _yarvodm_pool_exec_cpprobe(dm_dbc* record, const char* statement) REQUIRES(yarvo::global_mutex);
}

namespace yarvo::pool {

// The pool's clock in seconds (monotonic, plus the offset tests set).
int64_t now() noexcept;
// Moves the pool's clock by seconds from the real one; for tests only.
void set_clock_offset(int64_t seconds) noexcept;
// After a connect attempt that answered rc: a failed attempt of a connection
// the pool refused or must connect anew starts its retry wait and gives that
// wait back to its record.
void after_attempt(dm_dbc* dbc, int16_t rc) REQUIRES(yarvo::global_mutex);

}  // namespace yarvo::pool
