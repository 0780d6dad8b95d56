// Table cells of the test program: text padded and cut by the width its
// characters take on screen, so that columns line up whatever the script.
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "yarvotest.h"

namespace {

// Screen width of one character; one column for a character the locale
// cannot show, as a terminal shows a replacement for it.
uint64_t char_width(wchar_t c) {
  const int w = ::wcwidth(c);
  return w < 0 ? 1 : static_cast<uint64_t>(w);
}

// The number of text units (wide characters, or bytes in the narrow build) of
// text that fit in width columns, and the columns they take in *used; with
// per_char, every character counts one column.
std::size_t fitting_units(const tchar* text, uint64_t width, uint64_t* used, bool per_char = false) {
  *used = 0;
#ifdef YARVO_WIDE
  std::size_t n = 0;
  for (; text[n] != 0; ++n) {
    const uint64_t w = per_char ? 1 : char_width(static_cast<wchar_t>(text[n]));
    if (*used + w > width) break;
    *used += w;
  }
  return n;
#else
  const char* s = reinterpret_cast<const char*>(text);
  const std::size_t length = std::strlen(s);
  std::mbstate_t state{};
  std::size_t n = 0;
  while (n < length) {
    wchar_t c = 0;
    std::size_t units = std::mbrtowc(&c, s + n, length - n, &state);
    // A byte of no valid sequence stands for itself, one column wide.
    if (units == static_cast<std::size_t>(-1) || units == static_cast<std::size_t>(-2) || units == 0) {
      state = std::mbstate_t{};
      units = 1;
      c = static_cast<unsigned char>(s[n]);
    }
    const uint64_t w = per_char ? 1 : char_width(c);
    if (*used + w > width) break;
    *used += w;
    n += units;
  }
  return n;
#endif
}

}  // namespace

uint64_t yt_char_count(const tchar* text) {
  uint64_t used = 0;
  fitting_units(text, UINT64_MAX, &used, true);
  return used;
}

void yt_print_cell(const tchar* text, uint64_t width) {
  uint64_t used = 0;
  std::size_t units = fitting_units(text, width, &used);
  if (units > kValueChars - 1) units = kValueChars - 1;
  // printf's precision counts bytes, so the cut is made in a copy.
  tchar cut[kValueChars];
  std::memcpy(cut, text, units * sizeof(tchar));
  cut[units] = 0;
  std::printf("%" YT_S, cut);
  for (; used < width; ++used) std::putchar(' ');
}
