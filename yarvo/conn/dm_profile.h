// The connection manager's configuration reads: one profile string, always in
// configuration mode 0 (the user file, then the system file when that gave nothing).
#pragma once

#include <odbcinst.h>
#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace yarvo {

// Reads key of section from file (NULL: the data-source file) into buf; the
// value's length, 0 when absent or empty.
inline int read_profile(const char* section, const char* key, char* buf, int size, const char* file) {
  SQLSetConfigMode(ODBC_BOTH_DSN);
  return SQLGetPrivateProfileString(section, key, "", buf, size, file);
}

// "on" or "1", ignoring case; with_yes also accepts "yes".
inline bool profile_on(const char* value, bool with_yes = false) {
  return strcasecmp(value, "on") == 0 || strcmp(value, "1") == 0 || (with_yes && strcasecmp(value, "yes") == 0);
}

// What a data source's section of odbc.ini says about its driver: ThreadManager,
// UnloadSafe and, when asked for, Driver.
struct DataSourceKeys {
  int16_t thread_safe = 1;
  int16_t unload_safe = 0;
  bool has_driver = false;
  std::string driver;
};
DataSourceKeys read_data_source(const char* name, bool read_driver);

}  // namespace yarvo
