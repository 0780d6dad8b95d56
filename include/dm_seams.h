// Functions that the handle code and the entry frame call but that other
// pieces of the manager own. Until each owner lands they live in
// yarvo/pending_seams.cpp; the owner moves its function out and its
// declaration into its own header.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// Driver binding: releases the driver's connection and unbinds the connection.
int16_t _yarvodm_driverunload(dm_dbc* dbc, int version);
// Connection options: frees the recorded driver-specific options.
void _yarvodm_drvopt_free(dm_dbc* dbc);
// Pooling: unlinks a pool record (previous: the record before it, or NULL for
// the head of pool_list), disconnects and frees it.
void _yarvodm_pool_drop_conn(dm_dbc* record, dm_dbc* previous);

// Statement and descriptor handles.
int16_t SQLAllocStmt_Internal(dm_dbc* dbc, void** out);
int16_t _SQLAllocHandle_DESC(dm_dbc* dbc, void** out);
int16_t SQLFreeStmt_Internal(dm_stmt* stmt, uint16_t option);
int16_t _SQLFreeHandle_DESC(int16_t handle_type, dm_desc* desc);
int16_t _yarvodm_dropstmt(dm_stmt* stmt);

// Bound data: releases the statement's scratch copies; widens the columns bound
// as wide text after a fetch.
void _yarvodm_FreeStmtVars(dm_stmt* stmt);
void _yarvodm_ConvBindData(dm_stmt* stmt);

// Driver entry points and driver calls (used by the diagnostic functions):
// the driver's entry point for a function identifier through the connection's
// driver_rec, or NULL; whether the bound driver is a Unicode driver; its ODBC
// version (the application's while no driver is bound); and the driver's lock
// held around one call when the driver is not thread-safe.
void* _yarvodm_getproc(dm_dbc* dbc, int id);
int dm_driver_unicode(const dm_dbc* dbc);
int32_t dm_driver_odbc_version(const dm_dbc* dbc);
void dm_drv_lock(dm_dbc* dbc);
void dm_drv_unlock(dm_dbc* dbc);

// SQLGetInfo's worker, called by SQLGetDiagField for the data source name
// under the mutex it already holds. Buffer length in bytes; width 'A' or 'W'.
int16_t SQLGetInfo_Internal(dm_dbc* dbc, uint16_t info_type, void* value, int16_t buffer_length,
                            int16_t* string_length, char width);
}
