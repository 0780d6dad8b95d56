// Keyword values: reading and setting one key of a data source's section of
// odbc.ini through the profile-string calls.
#include <odbcinst.h>

#include "dm_inst.h"

// Forwards to the profile-string call of the same character width with the file fixed to odbc.ini,
// so configMode decides between user and system file, and the narrow calls set it back to
// ODBC_BOTH_DSN.
extern "C" int SQLGetKeywordValue(const char *section, const char *key, char *buf, int size, int *length) {
  const int len = SQLGetPrivateProfileString(section, key, "", buf, size, "odbc.ini");
  if (length != nullptr) *length = len;
  // Only the length counts, so a key stored with an empty value also gives FALSE.
  return len != 0 ? TRUE : FALSE;
}

extern "C" int SQLGetKeywordValueW(const wchar_t *section, const wchar_t *key, wchar_t *buf, int size, int *length) {
  const int len = SQLGetPrivateProfileStringW(section, key, L"", buf, size, L"odbc.ini");
  if (length != nullptr) *length = len;
  return len != 0 ? TRUE : FALSE;
}

// A null value deletes the key, and a null key the whole section.
extern "C" int SQLSetKeywordValue(const char *section, const char *key, const char *value) {
  return SQLWritePrivateProfileString(section, key, value, "odbc.ini");
}

extern "C" int SQLSetKeywordValueW(const wchar_t *section, const wchar_t *key, const wchar_t *value) {
  return SQLWritePrivateProfileStringW(section, key, value, L"odbc.ini");
}
