// The date, time and timestamp type codes of ODBC 2 (9, 10, 11) and ODBC 3
// (91, 92, 93), translated where a type crosses between differing versions.
#pragma once

#include <cstdint>

extern "C" {
// A code 9/91, 10/92 or 11/93 as the given ODBC version names it (3: the
// ODBC 3 code, any other version: the ODBC 2 code); other codes unchanged.
// Values going to a driver are mapped to its driver_odbc_version, values
// going back to the application to its odbc_version.
int16_t _yarvodm_map_sql_type(int16_t code, int32_t version);
int16_t _yarvodm_map_c_type(int16_t code, int32_t version);
}
