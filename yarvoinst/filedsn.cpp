// File data sources: the path of a .dsn file from the name an application
// gives, and reading and writing its keys through the profile workers.
#include <odbcinst.h>

#include <strings.h>
#include <cstdlib>
#include <cstring>

#include "dm_conv.h"
#include "dm_inst.h"

namespace {

constexpr size_t kPathSize = 1024;
constexpr char kDefaultDir[] = "/usr/local/etc/ODBCDataSources";

// The file data source directory: FILEDSNPATH, else FileDSNPath of section
// ODBC of odbcinst.ini, else the default. NULL when the configured value
// filled its buffer (too long to make a path of).
const char *dsn_directory(char *buf, size_t size) {
  if (const char *env = std::getenv("FILEDSNPATH"); env != nullptr) return env;
  SQLSetConfigMode(ODBC_BOTH_DSN);
  const int len = SQLGetPrivateProfileString("ODBC", "FileDSNPath", "", buf, static_cast<int>(size), "odbcinst.ini");
  // A lookup that finds no odbcinst.ini leaves its errors on the stack; they
  // are not errors of the caller, which goes on with the default directory.
  inst_error_reset();
  if (len == 0) return kDefaultDir;
  if (static_cast<size_t>(len) >= size - 1) return nullptr;
  return buf;
}

bool has_dsn_suffix(const char *path) {
  const char *dot = std::strrchr(path, '.');
  return dot != nullptr && strcasecmp(dot, ".dsn") == 0;
}

}  // namespace

extern "C" char *_yarvodm_getdsnfile(const char *name, char *buf, size_t size) {
  if (name == nullptr || buf == nullptr || size == 0) return nullptr;
  bool fits;
  if (std::strchr(name, '/') != nullptr) {
    fits = _yarvodm_strlcpy(buf, name, size) < size;
  } else {
    char dirbuf[kPathSize];
    const char *dir = dsn_directory(dirbuf, sizeof dirbuf);
    fits = dir != nullptr && _yarvodm_strlcpy(buf, dir, size) < size && _yarvodm_strlcat(buf, "/", size) < size &&
           _yarvodm_strlcat(buf, name, size) < size;
  }
  if (fits && !has_dsn_suffix(buf)) fits = _yarvodm_strlcat(buf, ".dsn", size) < size;
  if (!fits) {
    // A cut path would name another file: refuse it.
    buf[0] = '\0';
    return nullptr;
  }
  return buf;
}

extern "C" BOOL SQLReadFileDSN(LPCSTR lpszFileName, LPCSTR lpszAppName, LPCSTR lpszKeyName, LPSTR lpszString,
                               WORD cbString, WORD *pcbString) {
  inst_error_reset();
  BOOL ok = FALSE;
  int length = 0;
  char path[kPathSize];
  if (lpszString == nullptr || cbString == 0) {
    inst_error_push(ODBC_ERROR_INVALID_BUFF_LEN);
  } else if (lpszAppName == nullptr && lpszKeyName != nullptr) {
    inst_error_push(ODBC_ERROR_INVALID_REQUEST_TYPE);
  } else if (lpszFileName == nullptr || _yarvodm_getdsnfile(lpszFileName, path, sizeof path) == nullptr) {
    lpszString[0] = '\0';
    inst_error_push(ODBC_ERROR_INVALID_PATH);
  } else {
    length = GetPrivateProfileString(lpszAppName, lpszKeyName, "", lpszString, cbString, path);
    ok = numerrors < 0;
  }
  // A list comes back as one string of names each followed by ";".
  if (lpszString != nullptr)
    for (int i = 0; i < length; ++i)
      if (lpszString[i] == '\0') lpszString[i] = ';';
  if (pcbString != nullptr) *pcbString = static_cast<WORD>(length);
  if (cbString == length + 1) {
    inst_error_push(ODBC_ERROR_OUTPUT_STRING_TRUNCATED);
    ok = FALSE;
  }
  return ok;
}

extern "C" BOOL SQLWriteFileDSN(LPCSTR lpszFileName, LPCSTR lpszAppName, LPCSTR lpszKeyName, LPCSTR lpszString) {
  inst_error_reset();
  char path[kPathSize];
  if (lpszFileName == nullptr || _yarvodm_getdsnfile(lpszFileName, path, sizeof path) == nullptr) {
    inst_error_set(ODBC_ERROR_INVALID_PATH);
    return FALSE;
  }
  return WritePrivateProfileString(lpszAppName, lpszKeyName, lpszString, path);
}
