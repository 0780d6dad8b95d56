// Conversions between narrow text in the process's locale and wide text:
// new buffers, copies into a caller's buffer and in-place widening.
#include "dm_conv.h"

#include <sql.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kNts = SQL_NTS;

// A byte the locale cannot decode, or a character it cannot encode, becomes
// this, so the result keeps one unit per unit of the source.
constexpr char kBadNarrow = '?';
constexpr wchar_t kBadWide = L'?';

// Decodes at most nbytes of src (stopping at a 0 byte) into at most
// max_chars characters of dst. Returns the characters written; writes no
// terminator.
size_t widen(const char *src, size_t nbytes, wchar_t *dst, size_t max_chars) {
  std::mbstate_t st{};
  size_t used = 0;
  size_t chars = 0;
  while (chars < max_chars && used < nbytes) {
    const unsigned char b = static_cast<unsigned char>(src[used]);
    if (b == 0) break;
    if (b < 0x80 && std::mbsinit(&st)) {
      dst[chars++] = static_cast<wchar_t>(b);
      ++used;
      continue;
    }
    wchar_t wc;
    const size_t n = std::mbrtowc(&wc, src + used, nbytes - used, &st);
    if (n == 0) break;
    if (n == static_cast<size_t>(-1)) {
      dst[chars++] = kBadWide;
      ++used;
      st = std::mbstate_t{};
    } else if (n == static_cast<size_t>(-2)) {
      dst[chars++] = kBadWide;  // sequence cut by the end of the source
      break;
    } else {
      dst[chars++] = wc;
      used += n;
    }
  }
  return chars;
}

struct Narrowed {
  size_t bytes;  // bytes written
  size_t chars;  // source characters consumed
};

// Encodes at most nchars characters of src (stopping at a 0 character) into
// at most max_bytes bytes of dst, whole characters only. Writes no terminator.
Narrowed narrow(const wchar_t *src, size_t nchars, char *dst, size_t max_bytes) {
  std::mbstate_t st{};
  Narrowed r{0, 0};
  char tmp[MB_LEN_MAX];
  for (; r.chars < nchars; ++r.chars) {
    const wchar_t wc = src[r.chars];
    if (wc == L'\0') break;
    size_t n;
    if (wc > 0 && wc < 0x80 && std::mbsinit(&st)) {
      tmp[0] = static_cast<char>(wc);
      n = 1;
    } else {
      std::mbstate_t before = st;
      n = std::wcrtomb(tmp, wc, &st);
      if (n == static_cast<size_t>(-1)) {
        st = before;
        tmp[0] = kBadNarrow;
        n = 1;
      }
    }
    if (n > max_bytes - r.bytes) break;
    std::memcpy(dst + r.bytes, tmp, n);
    r.bytes += n;
  }
  return r;
}

}  // namespace

extern "C" size_t dm_widen_n(const char *src, size_t nbytes, wchar_t *dst, size_t max_chars) {
  return widen(src, nbytes, dst, max_chars);
}

extern "C" size_t dm_narrow_n(const wchar_t *src, size_t nchars, char *dst, size_t max_bytes) {
  return narrow(src, nchars, dst, max_bytes).bytes;
}

extern "C" char *dm_SQL_W2A(const wchar_t *inStr, int size) {
  if (inStr == nullptr) return nullptr;
  if (size == kNts) {
    const size_t len = std::wcslen(inStr);
    if (len > INT_MAX) return nullptr;
    size = static_cast<int>(len);
  }
  if (size < 0) return nullptr;
  const size_t cap = 4 * static_cast<size_t>(size);
  char *out = static_cast<char *>(std::malloc(cap + 1));
  if (out == nullptr) return nullptr;
  out[narrow(inStr, static_cast<size_t>(size), out, cap).bytes] = '\0';
  return out;
}

extern "C" wchar_t *dm_SQL_A2W(const char *inStr, int size) {
  if (inStr == nullptr) return nullptr;
  size_t len;
  if (size == kNts)
    len = std::strlen(inStr);
  else if (size < 0)
    return nullptr;
  else
    len = static_cast<size_t>(size);
  auto *out = static_cast<wchar_t *>(std::calloc(len + 1, sizeof(wchar_t)));
  if (out == nullptr) return nullptr;
  widen(inStr, len, out, len);
  return out;
}

extern "C" int dm_StrCopyOut2_A2W(const char *inStr, wchar_t *outStr, short size, short *result) {
  if (inStr == nullptr) return -1;
  const size_t length = std::strlen(inStr);
  if (result != nullptr) *result = static_cast<short>(length);
  if (outStr == nullptr) return 0;
  if (size > 0 && static_cast<size_t>(size) >= length + 1) {
    outStr[widen(inStr, length, outStr, length)] = L'\0';
    return 0;
  }
  if (size >= 1) {
    outStr[widen(inStr, length, outStr, static_cast<size_t>(size) - 1)] = L'\0';
    return -1;
  }
  return -1;
}

extern "C" int dm_StrCopyOut2_W2A(const wchar_t *inStr, char *outStr, short size, short *result) {
  if (inStr == nullptr) return -1;
  const size_t length = std::wcslen(inStr);
  if (result != nullptr) *result = static_cast<short>(length);
  if (outStr == nullptr) return 0;
  if (size < 1) return -1;
  const size_t room = static_cast<size_t>(size) - 1;
  // Buffers are sized at one byte per character; a character that needs
  // more may not fit, and then the text is reported as cut.
  const size_t want = length < room ? length : room;
  const Narrowed r = narrow(inStr, want, outStr, room);
  outStr[r.bytes] = '\0';
  return r.chars == length ? 0 : -1;
}

extern "C" wchar_t *dm_strcpy_A2W(wchar_t *destStr, const char *sourStr) {
  if (destStr == nullptr || sourStr == nullptr) return destStr;
  const size_t len = std::strlen(sourStr);
  destStr[widen(sourStr, len, destStr, len)] = L'\0';
  return destStr;
}

extern "C" char *dm_strcpy_W2A(char *destStr, const wchar_t *sourStr) {
  if (destStr == nullptr || sourStr == nullptr) return destStr;
  const size_t len = std::wcslen(sourStr);
  destStr[narrow(sourStr, len, destStr, len).bytes] = '\0';
  return destStr;
}
