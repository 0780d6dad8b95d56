// The date and time type codes in one ODBC version: 9-11 for ODBC 2 (and
// an unset version), 91-93 for ODBC 3, for SQL and C types alike.
#pragma once

#include <cstdint>

namespace yarvo::typecodes {

constexpr int16_t in_version(int16_t code, int32_t version) {
  const bool odbc3 = version == 3;
  if (code == 9 || code == 91) return odbc3 ? 91 : 9;
  if (code == 10 || code == 92) return odbc3 ? 92 : 10;
  if (code == 11 || code == 93) return odbc3 ? 93 : 11;
  return code;
}

}  // namespace yarvo::typecodes
