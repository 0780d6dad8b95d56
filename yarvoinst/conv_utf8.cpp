// Conversions between wide text and UTF-8: the form wide text takes through
// the narrow configuration and installer calls.
#include "dm_conv.h"

#include <sql.h>

#include <cstdlib>

namespace {

constexpr int kNts = SQL_NTS;

wchar_t *empty_wide() { return static_cast<wchar_t *>(std::calloc(1, sizeof(wchar_t))); }

}  // namespace

extern "C" char *dm_SQL_WtoU8(const wchar_t *inStr, int size) {
  if (inStr == nullptr) return nullptr;
  if (size == kNts) return strdup_WtoU8(inStr);
  if (size < 0) size = 0;
  const size_t len = calc_len_for_utf8(inStr, size);
  char *out = static_cast<char *>(std::malloc(len + 1));
  if (out == nullptr) return nullptr;
  out[wcsntoutf8(inStr, out, static_cast<size_t>(size), len, nullptr)] = '\0';
  return out;
}

extern "C" wchar_t *dm_SQL_U8toW(const char *inStr, short size) {
  if (inStr == nullptr) return nullptr;
  if (size == kNts) return strdup_U8toW(inStr);
  if (size <= 0) return empty_wide();
  const size_t chars = utf8_len(inStr, size);
  auto *out = static_cast<wchar_t *>(std::calloc(chars + 1, sizeof(wchar_t)));
  if (out == nullptr) return nullptr;
  utf8ntowcs(inStr, out, static_cast<size_t>(size), chars, nullptr);
  return out;
}

extern "C" int dm_StrCopyOut2_U8toW(const char *inStr, wchar_t *outStr, unsigned long long size, short *result) {
  if (inStr == nullptr) return -1;
  const size_t length = utf8_len(inStr, kNts);
  if (result != nullptr) *result = static_cast<short>(length);
  if (outStr == nullptr) return 0;
  if (size >= static_cast<unsigned long long>(length) + 1) {
    outStr[utf8towcs(inStr, outStr, length)] = L'\0';
    return 0;
  }
  if (size >= 1) {
    outStr[utf8towcs(inStr, outStr, static_cast<size_t>(size - 1))] = L'\0';
    return -1;
  }
  return -1;
}
