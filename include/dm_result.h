// Result description: the workers of SQLNumResultCols, SQLRowCount,
// SQLDescribeCol, SQLColAttributes and SQLColAttribute.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// The column count (0 whenever the driver does not succeed) into *count when given.
int16_t _yarvodm_NumResultCols(dm_stmt* stmt, int16_t* count);
int16_t SQLRowCount_Internal(dm_stmt* stmt, int64_t* count);
int16_t SQLDescribeCol_Internal(dm_stmt* stmt, uint16_t column, void* name, int16_t capacity, int16_t* name_length,
                                int16_t* type, uint64_t* size, int16_t* digits, int16_t* nullable, char width);
int16_t SQLColAttributes_Internal(dm_stmt* stmt, uint16_t column, uint16_t field, void* buffer, int16_t length,
                                  int16_t* string_length, int64_t* numeric, char width);
int16_t SQLColAttribute_Internal(dm_stmt* stmt, uint16_t column, uint16_t field, void* buffer, int16_t length,
                                 int16_t* string_length, int64_t* numeric, char width);
}
