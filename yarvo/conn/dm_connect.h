// The shared parts of connecting and disconnecting that the other connect
// functions and the pool use.
#pragma once

#include <cstdint>

#include "dm_handles.h"
#include "dm_lock.h"

extern "C" {
// Ends a connection: with call_driver the driver's SQLDisconnect first (its
// failure leaves everything as it was), then the statements are dropped and
// the connection is DBC_ALLOCATED again. Runs under the global mutex and
// releases it only around the driver's call.
int16_t _yarvodm_finish_disconnect(dm_dbc* dbc, int call_driver) REQUIRES(yarvo::global_mutex);
// Applies the data source's TraceFile and Trace keys; dsn is UTF-8 of dsn_len
// bytes or SQL_NTS. Never stops tracing; always 0.
int16_t _yarvodm_con_settracing(dm_dbc* dbc, const char* dsn, int dsn_len, char wa) REQUIRES(yarvo::global_mutex);

// The workers of SQLConnect, SQLDisconnect and SQLNativeSql; wa is the
// caller's width marker, 'A' or 'W'.
int16_t SQLConnect_Internal(dm_dbc* dbc, const void* dsn, int16_t dsn_len, const void* uid, int16_t uid_len,
                            const void* pwd, int16_t pwd_len, char wa);
int16_t SQLDisconnect_Internal(dm_dbc* dbc);
int16_t SQLNativeSql_Internal(dm_dbc* dbc, const void* in_text, int32_t in_len, void* out_buffer, int32_t out_capacity,
                              int32_t* out_len_ptr, char wa);
}
