// SQLDriverConnect: connecting from a connect string, with the file data
// source merge, the prompt dialog, and the save of a completed string.
#pragma once

#include <sqltypes.h>

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// The worker of SQLDriverConnect, SQLDriverConnectA ('A') and
// SQLDriverConnectW ('W'); runs under the global mutex and releases it only
// around the prompt dialog and the driver's own SQLDriverConnect. Lengths
// count characters of the caller's width; conn_out_len_ptr receives bytes of
// the completed string for an 'A' call, 4 x its characters for a 'W' call.
int16_t SQLDriverConnect_Internal(dm_dbc* dbc, SQLHWND hwnd, const void* conn_in, int16_t conn_in_len, void* conn_out,
                                  int16_t conn_out_max, int16_t* conn_out_len_ptr, uint16_t completion, char wa);
}
