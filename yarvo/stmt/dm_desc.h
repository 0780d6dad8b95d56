// The descriptor functions: their workers, the fields whose text changes
// width, and the pieces the workers share for reaching the driver.
#pragma once

#include <cstddef>
#include <cstdint>

#include <sql.h>
#include <sqlext.h>

#include "dm_handles.h"

namespace yarvo::desc {

// Whether a descriptor field holds text, converted when the caller's width
// differs from the driver's. Every other field passes unconverted.
constexpr bool string_field(int32_t field) noexcept {
  switch (field) {
    case SQL_DESC_TYPE_NAME:
    case SQL_DESC_TABLE_NAME:
    case SQL_DESC_SCHEMA_NAME:
    case SQL_DESC_CATALOG_NAME:
    case SQL_DESC_LABEL:
    case SQL_DESC_BASE_COLUMN_NAME:
    case SQL_DESC_BASE_TABLE_NAME:
    case SQL_DESC_LITERAL_PREFIX:
    case SQL_DESC_LITERAL_SUFFIX:
    case SQL_DESC_LOCAL_TYPE_NAME:
    case SQL_DESC_NAME: return true;
    default: return false;
  }
}

// The memory of a descriptor call's conversions, freed with free(): a
// zero-filled buffer of the driver's width that a result is fetched into, and
// the copy of a text that is set (dm_SQL_A2W or dm_SQL_W2A). NULL when out of
// memory, or when the statement manager's allocation-failure hook says so.
void* buffer(std::size_t bytes) noexcept;
void* converted_copy(const void* text, int32_t length, bool to_wide) noexcept;

}  // namespace yarvo::desc

extern "C" {
int16_t SQLGetDescField_Internal(dm_desc* desc, int16_t record, int16_t field, void* value, int32_t length,
                                 int32_t* string_length, char width);
int16_t SQLSetDescField_Internal(dm_desc* desc, int16_t record, int16_t field, void* value, int32_t length, char width);
int16_t SQLGetDescRec_Internal(dm_desc* desc, int16_t record, void* name, int16_t capacity, int16_t* name_length,
                               int16_t* type, int16_t* subtype, int64_t* length, int16_t* precision, int16_t* scale,
                               int16_t* nullable, char width);
int16_t SQLSetDescRec_Internal(dm_desc* desc, int16_t record, int16_t type, int16_t subtype, int64_t length,
                               int16_t precision, int16_t scale, void* data, int64_t* string_length,
                               int64_t* indicator);
int16_t SQLCopyDesc_Internal(dm_desc* source, void* target);
}
