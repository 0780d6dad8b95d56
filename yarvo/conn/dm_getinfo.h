// The workers of SQLGetInfo and SQLGetFunctions, for their entry points and
// for the diagnostic functions that ask for the data source name.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// SQLGetInfo's worker. Buffer length and reported length in bytes of the
// caller's width ('A' or 'W'); diagnostics go onto the connection and the
// driver's return code into its last_rc.
int16_t SQLGetInfo_Internal(dm_dbc* dbc, uint16_t info_type, void* value, int16_t buffer_length, int16_t* string_length,
                            char width);
// The same answer with every handle left as it is: no diagnostic pushed, no
// last_rc stored. For SQLGetDiagField, which reads the connection's records
// while it asks and already holds the global mutex.
int16_t _yarvodm_getinfo_quiet(dm_dbc* dbc, uint16_t info_type, void* value, int16_t buffer_length,
                               int16_t* string_length, char width);

// SQLGetFunctions' worker: 100 flags for SQL_API_ALL_FUNCTIONS, 250 bitmap
// words for SQL_API_ODBC3_ALL_FUNCTIONS, one flag for any other number.
int16_t SQLGetFunctions_Internal(dm_dbc* dbc, uint16_t function, uint16_t* supported);
}
