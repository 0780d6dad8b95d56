// Text answers of the result-description functions carried between the
// driver's width and the caller's, with lengths in the caller's units.
#include <sqltypes.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <limits>

#include "dm_conv.h"
#include "dm_result.h"

namespace yarvo::result {

int16_t clamp16(int64_t n) noexcept {
  if (n > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (n < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(n);
}

int64_t converted_units(const void* text, bool text_wide) noexcept {
  std::mbstate_t state{};
  int64_t n = 0;
  if (text_wide) {
    char tmp[MB_LEN_MAX];
    for (const auto* w = static_cast<const wchar_t*>(text); *w != 0; ++w) {
      const size_t k = std::wcrtomb(tmp, *w, &state);
      n += k == static_cast<size_t>(-1) ? 1 : static_cast<int64_t>(k);  // an unencodable character becomes one byte
    }
    return n;
  }
  const auto* s = static_cast<const char*>(text);
  size_t left = std::strlen(s);
  while (left > 0) {
    wchar_t wc;
    const size_t k = std::mbrtowc(&wc, s, left, &state);
    if (k == 0 || k == static_cast<size_t>(-2)) break;
    const size_t used = k == static_cast<size_t>(-1) ? 1 : k;
    if (k == static_cast<size_t>(-1)) state = std::mbstate_t{};
    s += used;
    left -= used;
    ++n;
  }
  return n;
}

namespace {

// Narrow text widened into at most room characters and a terminator. A
// sequence the driver cut at the end of its buffer is left out, never shown
// as a stray character; one the locale cannot decode becomes '?'.
bool widen_into(const char* s, wchar_t* out, size_t room) {
  std::mbstate_t state{};
  size_t left = std::strlen(s);
  size_t k = 0;
  while (left > 0 && k < room) {
    wchar_t wc;
    const size_t used = std::mbrtowc(&wc, s, left, &state);
    if (used == 0 || used == static_cast<size_t>(-2)) break;
    if (used == static_cast<size_t>(-1)) {
      wc = L'?';
      state = std::mbstate_t{};
      s += 1;
      left -= 1;
    } else {
      s += used;
      left -= used;
    }
    out[k++] = wc;
  }
  out[k] = 0;
  return left > 0;
}

}  // namespace

bool copy_out(const void* text, bool text_wide, void* app, int64_t app_units) noexcept {
  if (app == nullptr || app_units <= 0) return false;
  if (!text_wide) {
    return widen_into(static_cast<const char*>(text), static_cast<wchar_t*>(app), static_cast<size_t>(app_units - 1));
  }
  const short cap = app_units > SHRT_MAX ? SHRT_MAX : static_cast<short>(app_units);
  return dm_StrCopyOut2_W2A(static_cast<const wchar_t*>(text), static_cast<char*>(app), cap, nullptr) != 0;
}

}  // namespace yarvo::result
