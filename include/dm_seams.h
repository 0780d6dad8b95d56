// Functions that the handle code and the entry frame call but that other
// pieces of the manager own. Until each owner lands they live in
// yarvo/pending_seams.cpp; the owner moves its function out and its
// declaration into its own header.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// Pooling: takes over an idle pooled driver connection for the data source,
// user and password (0 or 1 when taken, -1 otherwise; may set pool_rec);
// puts a connection's driver connection into the pool (0, or -1 when refused);
// starts the retry wait of a failed attempt (returns the time it ends).
int _yarvodm_pool_get_conn(dm_dbc* dbc, const char* dsn, const char* uid, const char* pwd, const char* connstr);
int _yarvodm_pool_put_conn(dm_dbc* dbc);
int64_t _yarvodm_pool_set_retry_wait(dm_dbc* dbc);
// Pooling: unlinks a pool record (previous: the record before it, or NULL for
// the head of pool_list), disconnects and frees it.
void _yarvodm_pool_drop_conn(dm_dbc* record, dm_dbc* previous);

}
