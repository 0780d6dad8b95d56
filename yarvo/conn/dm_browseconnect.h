// SQLBrowseConnect: connecting step by step, the driver naming the
// attributes it still needs until it accepts the connection.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// The worker of SQLBrowseConnect, SQLBrowseConnectA ('A') and
// SQLBrowseConnectW ('W'); runs under the global mutex and releases it only
// around the driver's own SQLBrowseConnect. Lengths count characters of the
// caller's width, conn_out_len_ptr included. Binds the driver on the first
// call; the connection stays DBC_NEED_DATA between calls. A connection made
// this way is never handed to the pool.
int16_t SQLBrowseConnect_Internal(dm_dbc* dbc, const void* conn_in, int16_t conn_in_len, void* conn_out,
                                  int16_t conn_out_max, int16_t* conn_out_len_ptr, char wa);
}
