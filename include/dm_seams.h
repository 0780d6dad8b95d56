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

}
