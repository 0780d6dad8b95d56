// UTF-8 encoding and decoding for the stand-in prompt library's wide entry
// and its log.
#include "prompt_text.h"

#include <cstdint>

namespace prompt_standin {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_scalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

void encode(char32_t c, std::string& out) {
  if (!is_scalar(c)) c = kReplacement;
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

// Decodes one sequence at text[i]; stores how many bytes it used (1 for a
// malformed one) and returns the character or U+FFFD.
char32_t decode(std::string_view text, size_t i, size_t& used) {
  const auto lead = static_cast<unsigned char>(text[i]);
  used = 1;
  if (lead < 0x80) return lead;
  size_t extra;
  char32_t c;
  char32_t min;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    return kReplacement;
  }
  if (text.size() - i <= extra) return kReplacement;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < min || !is_scalar(c)) return kReplacement;
  used = extra + 1;
  return c;
}

}  // namespace

std::string wide_to_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    // A negative wchar_t is no character; the cast keeps it out of range.
    encode(static_cast<char32_t>(static_cast<uint32_t>(w)), out);
  }
  return out;
}

std::wstring utf8_to_wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0, used = 0; i < text.size(); i += used) {
    out += static_cast<wchar_t>(decode(text, i, used));
  }
  return out;
}

}  // namespace prompt_standin
