// Functions that the handle code and the entry frame call but that other
// pieces of the manager own. Until each owner lands they live in
// yarvo/pending_seams.cpp; the owner moves its function out and its
// declaration into its own header.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// The pool's probe statement on a statement allocated on the pool record:
// the execution, the count of result columns and the fetch to the end.
// SQL_SUCCESS when all went well, else the first failing code.
int16_t _yarvodm_pool_probe_statement(dm_stmt* stmt, const char* text);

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

}
