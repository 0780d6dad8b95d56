// UTF-8 and UTF-32 conversions of the fake drivers, independent of the locale
// so that recorded text does not depend on the test's environment.
#include "fakedrv_text.h"

namespace fd {

// Converts between UTF-32 units and UTF-8 bytes one code point at a time. The writer turns
// surrogates and values above 0x10FFFF into U+FFFD, then picks one to four bytes by size, so
// U+20AC becomes E2 82 AC. The reader takes the length from the lead byte and puts U+FFFD where a
// sequence breaks.
std::string utf8_from_wide(const SQLWCHAR* text, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    auto c = static_cast<char32_t>(text[i]);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u32string utf32_from_utf8(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > text.size()) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    // Shifting 0x7F by the length leaves the lead's payload bits: E2 has length 3, mask 0x0F,
    // payload 2.
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cont & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cont & 0x3F);
    }
    out += ok ? c : U'\uFFFD';
    // A broken sequence skips one byte only, so C3 41 gives U+FFFD and then A.
    i += ok ? static_cast<size_t>(len) : 1;
  }
  return out;
}

}  // namespace fd
