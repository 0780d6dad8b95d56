// Connection options and attributes: the record of a driver-specific option
// kept until a driver is bound, and the workers of the option/attribute calls.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <sql.h>
#include <sqlext.h>

#include "dm_handles.h"

// The connection options whose value is a string of the caller's width
// (SQL_OPT_TRACEFILE, SQL_TRANSLATE_DLL, SQL_CURRENT_QUALIFIER and the
// driver-defined string options).
inline constexpr bool dm_connopt_is_string(uint32_t option) noexcept {
  switch (option) {
    case SQL_OPT_TRACEFILE:
    case SQL_TRANSLATE_DLL:
    case SQL_CURRENT_QUALIFIER:
    case 1051:
    case 1207:
    case 1212:
    case 1214:
    case 1254: return true;
    default: return false;
  }
}

// A driver-specific option (1000 or above) set before a driver was bound.
// value is the integer the application passed, or, for a string option, the
// record's own terminated copy of the string (in the width of wa_mode), freed
// with the record: the application's buffer need not outlive the call.
struct dm_drvopt {
  uint16_t option = 0;
  void* value = nullptr;
  char wa_mode = 'A';         // width marker of the call that set it: 'A' or 'W'
  dm_drvopt* next = nullptr;  // new records go to the head of drvopt_list

  dm_drvopt() noexcept = default;
  dm_drvopt(const dm_drvopt&) = delete;
  dm_drvopt& operator=(const dm_drvopt&) = delete;
  ~dm_drvopt() { release_value(); }

  // Frees the owned copy of a string value.
  void release_value() noexcept {
    if (dm_connopt_is_string(option)) std::free(value);
    value = nullptr;
  }
};

extern "C" {
// Records (or replaces in place) a driver-specific option; a string value is
// copied (terminated, in the width of the marker). 0, or -1 when out of memory.
int _yarvodm_drvopt_store(dm_dbc* dbc, uint16_t option, void* value, char width);
// Frees every recorded option and empties drvopt_list.
void _yarvodm_drvopt_free(dm_dbc* dbc);

// Workers of SQLSetConnectOption / SQLGetConnectOption (width 'A' or 'W').
SQLRETURN _yarvodm_SetConnectOption(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam, char width);
SQLRETURN _yarvodm_GetConnectOption(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam, char width);

// Workers of SQLSetConnectAttr / SQLGetConnectAttr; lengths count bytes.
SQLRETURN SQLSetConnectAttr_Internal(SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr, SQLINTEGER StringLength,
                                     char width);
SQLRETURN SQLGetConnectAttr_Internal(SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr, SQLINTEGER BufferLength,
                                     SQLINTEGER* StringLengthPtr, char width);
}
