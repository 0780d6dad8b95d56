// The wide forms of the profile-string calls: arguments go through UTF-8 to
// the narrow calls, results come back decoded into the caller's buffer.
#include <odbcinst.h>

#include <climits>
#include <cstring>

#include "dm_conv.h"
#include "dm_inst.h"
#include "inst_wide.h"

using yarvo::inst::to_utf8;
using yarvo::inst::U8Str;

namespace {

bool empty(const wchar_t *s) { return s == nullptr || *s == L'\0'; }

// Decodes a narrow list (names each ended by a 0 byte, nbytes in all) into
// the caller's wide buffer of size characters, always ending it with one
// more terminator inside the buffer. Returns the characters of the names
// plus one, or size - 1 with the buffer-length error when the list was cut.
int decode_list(const char *list, int nbytes, wchar_t *out, int size) {
  if (out == nullptr) return 0;
  const char *p = list;
  const char *end = list + nbytes;
  int written = 0;  // characters written, terminators included
  int total = 0;
  bool cut = false;
  while (p < end && *p != '\0') {
    const int room = size - written - 1;  // one kept for the final terminator
    short len = 0;
    if (room < 1 || dm_StrCopyOut2_U8toW(p, out + written, static_cast<unsigned long long>(room), &len) != 0) {
      cut = true;
      if (room >= 1) written += static_cast<int>(std::wcslen(out + written)) + 1;
      break;
    }
    written += static_cast<int>(std::wcslen(out + written)) + 1;
    total += len;
    p += std::strlen(p) + 1;
  }
  out[written] = L'\0';
  if (cut) {
    // The narrow read may have reported the filled buffer already.
    if (inst_error_newest() != ODBC_ERROR_INVALID_BUFF_LEN) inst_error_push(ODBC_ERROR_INVALID_BUFF_LEN);
    return size - 1;
  }
  return total + 1;
}

}  // namespace

extern "C" int SQLGetPrivateProfileStringW(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszDefault,
                                           LPWSTR lpszRetBuffer, int cbRetBuffer, LPCWSTR lpszFilename) {
  bool ok = true;
  U8Str section = to_utf8(lpszSection, ok);
  U8Str key = to_utf8(lpszEntry, ok);
  U8Str def = to_utf8(lpszDefault, ok);
  U8Str file = to_utf8(lpszFilename, ok);
  if (!ok) {
    inst_error_push(ODBC_ERROR_OUT_OF_MEM);
    return 0;
  }
  // A UTF-8 character takes at most 4 bytes. The buffer is zero-filled so
  // that a read that writes nothing still decodes as an empty string.
  int nsize = 0;
  U8Str nbuf;
  if (cbRetBuffer > 0) {
    const int chars = cbRetBuffer < INT_MAX / 4 ? cbRetBuffer : INT_MAX / 4;
    nsize = chars * 4;
    nbuf.reset(static_cast<char *>(std::calloc(static_cast<size_t>(nsize) + 1, 1)));
    if (nbuf == nullptr) {
      inst_error_push(ODBC_ERROR_OUT_OF_MEM);
      return 0;
    }
  }
  const int result = SQLGetPrivateProfileString(section.get(), key.get(), def.get(), nbuf.get(), nsize, file.get());
  if (nbuf == nullptr) return 0;
  if (result <= 0 || (!empty(lpszSection) && !empty(lpszEntry))) {
    short len = 0;
    dm_StrCopyOut2_U8toW(nbuf.get(), lpszRetBuffer, static_cast<unsigned long long>(cbRetBuffer), &len);
    return len;
  }
  return decode_list(nbuf.get(), result, lpszRetBuffer, cbRetBuffer);
}

extern "C" BOOL SQLWritePrivateProfileStringW(LPCWSTR lpszSection, LPCWSTR lpszEntry, LPCWSTR lpszString,
                                              LPCWSTR lpszFilename) {
  bool ok = true;
  U8Str section = to_utf8(lpszSection, ok);
  U8Str key = to_utf8(lpszEntry, ok);
  U8Str value = to_utf8(lpszString, ok);
  U8Str file = to_utf8(lpszFilename, ok);
  if (!ok) {
    inst_error_push(ODBC_ERROR_OUT_OF_MEM);
    return FALSE;
  }
  return SQLWritePrivateProfileString(section.get(), key.get(), value.get(), file.get());
}
