// UTF-8 encoding and decoding of wide text, independent of the locale:
// the building blocks of the UTF-8 conversions.
#include "dm_conv.h"

#include <sql.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kNts = SQL_NTS;

// Bytes the encoding of one code point takes; values beyond 0x1FFFFF are
// written as a single "?".
size_t encoded_size(wchar_t wc) {
  const int32_t cp = static_cast<int32_t>(wc);
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  if (cp < 0x10000) return 3;
  if (cp < 0x200000) return 4;
  return 1;
}

size_t encode(wchar_t wc, char *out) {
  const int32_t cp = static_cast<int32_t>(wc);
  auto put = [out](int i, uint32_t byte) { out[i] = static_cast<char>(byte); };
  if (cp < 0x80) {
    put(0, static_cast<uint32_t>(cp) & 0xFF);
    return 1;
  }
  const uint32_t v = static_cast<uint32_t>(cp);
  if (v < 0x800) {
    put(0, 0xC0 | (v >> 6));
    put(1, 0x80 | (v & 0x3F));
    return 2;
  }
  if (v < 0x10000) {
    put(0, 0xE0 | (v >> 12));
    put(1, 0x80 | ((v >> 6) & 0x3F));
    put(2, 0x80 | (v & 0x3F));
    return 3;
  }
  if (v < 0x200000) {
    put(0, 0xF0 | (v >> 18));
    put(1, 0x80 | ((v >> 12) & 0x3F));
    put(2, 0x80 | ((v >> 6) & 0x3F));
    put(3, 0x80 | (v & 0x3F));
    return 4;
  }
  put(0, '?');
  return 1;
}

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one character from at most avail bytes. Returns the bytes it took,
// or 0 when the decoding must end here (bad lead byte, bad or missing
// continuation byte, sequence running past avail).
size_t decode(const unsigned char *p, size_t avail, wchar_t *out) {
  if (avail == 0) return 0;
  const unsigned char lead = p[0];
  size_t n;
  uint32_t v;
  if (lead < 0x80) {
    n = 1;
    v = lead & 0x7F;
  } else if ((lead & 0xE0) == 0xC0) {
    n = 2;
    v = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3;
    v = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4;
    v = lead & 0x07;
  } else
    return 0;
  if (n > avail) return 0;
  for (size_t i = 1; i < n; ++i) {
    if (!is_continuation(p[i])) return 0;
    v = (v << 6) | (p[i] & 0x3F);
  }
  *out = static_cast<wchar_t>(v);
  return n;
}

}  // namespace

extern "C" size_t calc_len_for_utf8(const wchar_t *str, int count) {
  if (str == nullptr) return 0;
  size_t len = 0;
  if (count == kNts) {
    for (; *str != L'\0'; ++str) len += encoded_size(*str);
    return len;
  }
  for (int i = 0; i < count; ++i) len += encoded_size(str[i]);
  return len;
}

extern "C" size_t utf8_len(const char *p, int size) {
  if (p == nullptr || p[0] == '\0') return 0;
  const auto *s = reinterpret_cast<const unsigned char *>(p);
  size_t chars = 1;
  if (size == kNts) {
    for (size_t i = 1; s[i] != 0; ++i)
      if (!is_continuation(s[i])) ++chars;
    return chars;
  }
  if (size <= 0) return 0;
  for (int i = 1; i < size; ++i)
    if (!is_continuation(s[i])) ++chars;
  return chars;
}

extern "C" size_t wcstoutf8(const wchar_t *wstr, char *ustr, size_t size) {
  size_t used = 0;
  for (; *wstr != L'\0'; ++wstr) {
    if (encoded_size(*wstr) > size - used) break;
    used += encode(*wstr, ustr + used);
  }
  return used;
}

extern "C" size_t wcsntoutf8(const wchar_t *wstr, char *ustr, size_t wlen, size_t size, unsigned short *converted) {
  size_t used = 0;
  size_t i = 0;
  for (; i < wlen; ++i) {
    if (encoded_size(wstr[i]) > size - used) break;
    used += encode(wstr[i], ustr + used);
  }
  if (converted != nullptr) *converted = static_cast<unsigned short>(i);
  return used;
}

extern "C" char *strdup_WtoU8(const wchar_t *str) {
  if (str == nullptr) return nullptr;
  const size_t len = calc_len_for_utf8(str, kNts);
  char *out = static_cast<char *>(std::malloc(len + 1));
  if (out == nullptr) return nullptr;
  out[wcstoutf8(str, out, len)] = '\0';
  return out;
}

extern "C" size_t utf8towcs(const char *ustr, wchar_t *wstr, size_t size) {
  const auto *s = reinterpret_cast<const unsigned char *>(ustr);
  size_t chars = 0;
  // The terminator is never a continuation byte, so a sequence cut by it ends
  // the decoding before anything past it is read.
  while (chars < size && *s != 0) {
    const size_t n = decode(s, 4, &wstr[chars]);
    if (n == 0) break;
    s += n;
    ++chars;
  }
  return chars;
}

extern "C" size_t utf8ntowcs(const char *ustr, wchar_t *wstr, size_t len, size_t size, unsigned short *converted) {
  const auto *s = reinterpret_cast<const unsigned char *>(ustr);
  size_t used = 0;
  size_t chars = 0;
  while (chars < size && used < len) {
    const size_t n = decode(s + used, len - used, &wstr[chars]);
    if (n == 0) break;
    used += n;
    ++chars;
  }
  if (converted != nullptr) *converted = static_cast<unsigned short>(used);
  return chars;
}

extern "C" wchar_t *strdup_U8toW(const char *str) {
  if (str == nullptr) return nullptr;
  const size_t chars = utf8_len(str, kNts);
  auto *out = static_cast<wchar_t *>(std::calloc(chars + 1, sizeof(wchar_t)));
  if (out == nullptr) return nullptr;
  out[utf8towcs(str, out, chars)] = L'\0';
  return out;
}
