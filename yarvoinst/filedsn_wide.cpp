// The wide forms of the file data source calls: arguments go through UTF-8
// to the narrow calls, a successful read is decoded into the caller's buffer.
#include <odbcinst.h>

#include <cstdlib>

#include "dm_conv.h"
#include "dm_inst.h"
#include "inst_wide.h"

using yarvo::inst::to_utf8;
using yarvo::inst::U8Str;

namespace {

// The narrow call's size is 16 bits: a wide buffer of 16384 characters or
// more gets the largest narrow buffer there is.
constexpr unsigned kMaxNarrowSize = 0xFFFF;

}  // namespace

extern "C" BOOL SQLReadFileDSNW(LPCWSTR lpszFileName, LPCWSTR lpszAppName, LPCWSTR lpszKeyName, LPWSTR lpszString,
                                WORD cbString, WORD *pcbString) {
  bool ok = true;
  U8Str file = to_utf8(lpszFileName, ok);
  U8Str section = to_utf8(lpszAppName, ok);
  U8Str key = to_utf8(lpszKeyName, ok);
  if (!ok) {
    inst_error_push(ODBC_ERROR_OUT_OF_MEM);
    return FALSE;
  }
  WORD nsize = 0;
  U8Str nbuf;
  if (cbString > 0) {
    const unsigned want = 4u * cbString;
    nsize = static_cast<WORD>(want < kMaxNarrowSize ? want : kMaxNarrowSize);
    nbuf.reset(static_cast<char *>(std::calloc(static_cast<size_t>(nsize) + 1, 1)));
    if (nbuf == nullptr) {
      inst_error_push(ODBC_ERROR_OUT_OF_MEM);
      return FALSE;
    }
  }
  if (!SQLReadFileDSN(file.get(), section.get(), key.get(), nbuf.get(), nsize, pcbString)) return FALSE;
  short len = 0;
  const int cut = dm_StrCopyOut2_U8toW(nbuf.get(), lpszString, cbString, &len);
  if (pcbString != nullptr) *pcbString = static_cast<WORD>(len);
  if (lpszString != nullptr && (cut != 0 || len + 1 >= cbString)) {
    // Filled or cut in the wide buffer: reported as the narrow read reports it.
    inst_error_push(ODBC_ERROR_INVALID_BUFF_LEN);
    inst_error_push(ODBC_ERROR_OUTPUT_STRING_TRUNCATED);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL SQLWriteFileDSNW(LPCWSTR lpszFileName, LPCWSTR lpszAppName, LPCWSTR lpszKeyName, LPCWSTR lpszString) {
  bool ok = true;
  U8Str file = to_utf8(lpszFileName, ok);
  U8Str section = to_utf8(lpszAppName, ok);
  U8Str key = to_utf8(lpszKeyName, ok);
  U8Str value = to_utf8(lpszString, ok);
  if (!ok) {
    inst_error_push(ODBC_ERROR_OUT_OF_MEM);
    return FALSE;
  }
  return SQLWriteFileDSN(file.get(), section.get(), key.get(), value.get());
}
