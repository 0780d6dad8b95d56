// The workers of the statement option and attribute functions, and the
// rowset-size bookkeeping that every call setting a rowset size shares.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
int16_t SQLSetStmtOption_Internal(dm_stmt* stmt, uint16_t option, uint64_t value);
int16_t SQLGetStmtOption_Internal(dm_stmt* stmt, uint16_t option, void* place);
int16_t SQLSetStmtAttr_Internal(dm_stmt* stmt, int32_t attribute, void* value, int32_t string_length, char width);
int16_t SQLGetStmtAttr_Internal(dm_stmt* stmt, int32_t attribute, void* place, int32_t buffer_length,
                                int32_t* string_length, char width);
}

namespace yarvo::stmtattr {

// After the driver answered rc to setting a rowset size through attribute or
// option `attribute` (SQL_ROWSET_SIZE or SQL_ATTR_ROW_ARRAY_SIZE) to value:
// on SQL_SUCCESS conv_rows takes the value; on SQL_SUCCESS_WITH_INFO (the
// driver substituted one) the same attribute is read back from the driver and
// conv_rows takes what it holds (the value set when it cannot be read). Any
// other code leaves conv_rows.
void follow_rowset_size(dm_stmt* stmt, int16_t rc, int32_t attribute, uint64_t value);

// Reads a numeric attribute back from the driver, without a state check and
// without a diagnostic of the manager's; false when the driver did not answer
// SQL_SUCCESS.
bool read_back(dm_stmt* stmt, int32_t attribute, uint64_t* value);

}  // namespace yarvo::stmtattr
