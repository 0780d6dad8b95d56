// Result description: the workers of SQLNumResultCols, SQLRowCount,
// SQLDescribeCol, SQLColAttributes and SQLColAttribute, and the copying of
// their text answers between the driver's width and the caller's.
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

namespace yarvo::result {

// A length as the 16-bit signed value the API returns, saturated.
int16_t clamp16(int64_t n) noexcept;
// The length of terminated text in units of the other width: wide characters
// of narrow text, narrow bytes of wide text (in the current locale).
int64_t converted_units(const void* text, bool text_wide) noexcept;
// Copies the driver's terminated text (of width text_wide) into the caller's
// buffer of app_units units of the other width, cut to whole characters and
// terminated inside it; nothing is written for app_units 0 or less. True when cut.
bool copy_out(const void* text, bool text_wide, void* app, int64_t app_units) noexcept;

}  // namespace yarvo::result
