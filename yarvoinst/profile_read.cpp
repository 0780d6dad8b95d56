// Reading profile strings: a value, a key list or a section list from one
// configuration file, and the installer call that applies the mode.
#include <odbcinst.h>

#include <cstring>

#include "dm_cfg.h"
#include "dm_conv.h"
#include "dm_inifile.h"
#include "dm_inst.h"
#include "file_selector.h"
#include "profile_cache.h"

namespace {

constexpr int kPathSize = 1024;

bool empty(const char *s) { return s == nullptr || *s == '\0'; }

// The value given for a missing key: a NULL or empty default counts as a
// single blank, and a single blank yields an empty string.
const char *missing_key_value(const char *def) {
  if (empty(def) || std::strcmp(def, " ") == 0) return "";
  return def;
}

// Reads from the file a path search of the current wSystemDSN finds for
// odbc.ini; 0 when no path forms.
int read_located(const char *section, const char *key, const char *def, char *buf, int size) {
  char path[kPathSize];
  if (_yarvoadm_getinifile(path, sizeof path, YARVO_INI_ODBC, 0) == nullptr) return 0;
  return GetPrivateProfileString(section, key, def, buf, size, path);
}

int read_in_mode(const char *section, const char *key, const char *def, char *buf, int size, const char *filename) {
  switch (configMode) {
    case ODBC_BOTH_DSN: {
      yarvo::cfg::select_files(0);
      int result = filename != nullptr ? GetPrivateProfileString(section, key, def, buf, size, filename)
                                       : read_located(section, key, def, buf, size);
      if (result != 0) return result;
      // Only an empty user result falls back to the system file.
      inst_error_reset();
      yarvo::cfg::select_files(1);
      return filename != nullptr ? GetPrivateProfileString(section, key, def, buf, size, filename)
                                 : read_located(section, key, def, buf, size);
    }
    case ODBC_USER_DSN:
    case ODBC_SYSTEM_DSN:
      yarvo::cfg::select_files(configMode == ODBC_SYSTEM_DSN ? 1 : 0);
      return filename != nullptr ? GetPrivateProfileString(section, key, def, buf, size, filename)
                                 : read_located(section, key, def, buf, size);
    default: inst_error_push(ODBC_ERROR_GENERAL_ERR); return 0;
  }
}

}  // namespace

extern "C" int GetPrivateProfileString(const char *section, const char *key, const char *def, char *buf, int size,
                                       const char *filename) {
  if (buf == nullptr || size < 1) {
    inst_error_push(ODBC_ERROR_INVALID_BUFF_LEN);
    return 0;
  }
  buf[0] = '\0';
  const size_t cap = static_cast<size_t>(size);
  int length = 0;
  const bool opened = yarvo::inst::with_read_image(filename, [&](const yarvo::inst::ReadImage &r) {
    if (empty(section)) {
      length = _yarvodm_list_sections(r.image, buf, size);
    } else if (empty(key)) {
      length = _yarvodm_list_entries(r.image, section, buf, size);
    } else {
      const char *value = yarvo::inst::find_value(r, section, key);
      _yarvodm_strlcpy(buf, value != nullptr ? value : missing_key_value(def), cap);
    }
  });
  if (!opened) {
    if (def != nullptr) _yarvodm_strlcpy(buf, def, cap);
    inst_error_push(ODBC_ERROR_INVALID_PATH);
  }
  if (length == 0) length = static_cast<int>(std::strlen(buf));
  if (length == size - 1) inst_error_push(ODBC_ERROR_INVALID_BUFF_LEN);
  return length;
}

extern "C" int SQLGetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault, LPSTR lpszRetBuffer,
                                          int cbRetBuffer, LPCSTR lpszFilename) {
  inst_error_reset();
  int result = 0;
  if (lpszRetBuffer == nullptr || cbRetBuffer < 1) {
    inst_error_push(ODBC_ERROR_INVALID_BUFF_LEN);
  } else if (lpszDefault == nullptr) {
    lpszRetBuffer[0] = '\0';
    inst_error_push(ODBC_ERROR_GENERAL_ERR);
  } else {
    // Whatever path is taken, the caller gets a terminated buffer.
    lpszRetBuffer[0] = '\0';
    result = read_in_mode(lpszSection, lpszEntry, lpszDefault, lpszRetBuffer, cbRetBuffer, lpszFilename);
  }
  yarvo::cfg::end_file_choice();
  configMode = ODBC_BOTH_DSN;
  return result;
}
