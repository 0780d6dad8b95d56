// Data-source name validation: names must be short and free of the
// characters that connect strings and INI files give a meaning.
#include <odbcinst.h>

#include <cstring>
#include <cwchar>

#include "dm_inst.h"

namespace {

constexpr char kRefused[] = "[]{}(),;?*=!@\\";
constexpr size_t kMaxNameLength = 31;

bool refused(wchar_t c) { return c > 0 && c < 0x80 && std::strchr(kRefused, static_cast<char>(c)) != nullptr; }

}  // namespace

extern "C" int ValidDSN(const char *name) {
  if (name == nullptr) return FALSE;
  for (const char *p = name; *p != '\0'; ++p)
    if (refused(static_cast<unsigned char>(*p))) return FALSE;
  return TRUE;
}

extern "C" int ValidDSNW(const wchar_t *name) {
  if (name == nullptr) return FALSE;
  for (const wchar_t *p = name; *p != L'\0'; ++p)
    if (refused(*p)) return FALSE;
  return TRUE;
}

extern "C" BOOL SQLValidDSN(LPCSTR lpszDSN) {
  inst_error_reset();
  if (lpszDSN == nullptr || *lpszDSN == '\0' || std::strlen(lpszDSN) > kMaxNameLength) {
    inst_error_push(ODBC_ERROR_GENERAL_ERR);
    return FALSE;
  }
  return ValidDSN(lpszDSN);
}

extern "C" BOOL SQLValidDSNW(LPCWSTR lpszDSN) {
  inst_error_reset();
  if (lpszDSN == nullptr || *lpszDSN == L'\0' || std::wcslen(lpszDSN) > kMaxNameLength) {
    inst_error_push(ODBC_ERROR_GENERAL_ERR);
    return FALSE;
  }
  return ValidDSNW(lpszDSN);
}
