// The completed string of a connect whose driver wrote into a buffer of the
// manager's: the caller's copy in its own width, and the string's whole length.
#include <sql.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "dm_conv.h"
#include "driverconnect_internal.h"

namespace yarvo::dconn {

namespace {

template <class Unit>
void copy_cut(const Unit* from, std::size_t n, Unit* out, std::size_t max) {
  const std::size_t kept = std::min(n, max - 1);
  std::memcpy(out, from, kept * sizeof(Unit));
  out[kept] = Unit{0};
}

// Units of the driver's text once converted into the other width, counted as
// the conversion counts them; a text it cannot count keeps its own length.
std::size_t converted_length(const void* completed, bool driver_wide, std::size_t n) {
  std::mbstate_t state{};
  std::size_t units;
  if (driver_wide) {
    const auto* s = static_cast<const SQLWCHAR*>(completed);
    units = std::wcsrtombs(nullptr, &s, 0, &state);
  } else {
    const auto* s = static_cast<const char*>(completed);
    units = std::mbsrtowcs(nullptr, &s, 0, &state);
  }
  return units == static_cast<std::size_t>(-1) ? n : units;
}

}  // namespace

std::size_t copy_completed(const void* completed, bool driver_wide, void* out, int16_t max, char wa) noexcept {
  const bool wide_call = wa == kWideCall;
  const std::size_t n = driver_wide ? std::wcslen(static_cast<const SQLWCHAR*>(completed))
                                    : std::strlen(static_cast<const char*>(completed));
  const bool same_width = wide_call == driver_wide;
  if (out != nullptr && max > 0) {
    const auto cap = static_cast<std::size_t>(max);
    if (same_width && wide_call)
      copy_cut(static_cast<const SQLWCHAR*>(completed), n, static_cast<SQLWCHAR*>(out), cap);
    else if (same_width)
      copy_cut(static_cast<const char*>(completed), n, static_cast<char*>(out), cap);
    else if (wide_call)
      dm_StrCopyOut2_A2W(static_cast<const char*>(completed), static_cast<SQLWCHAR*>(out), max, nullptr);
    else
      dm_StrCopyOut2_W2A(static_cast<const SQLWCHAR*>(completed), static_cast<char*>(out), max, nullptr);
  }
  return same_width ? n : converted_length(completed, driver_wide, n);
}

}  // namespace yarvo::dconn
