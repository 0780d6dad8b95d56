// The completed string of a connect that saves it to a file data source: the
// driver writes it whole into an own buffer, the caller gets a copy in its width.
#include <sql.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "dm_conv.h"
#include "driverconnect_internal.h"

namespace yarvo::dconn {

namespace {

template <class Unit>
bool copy_cut(const Unit* from, std::size_t n, Unit* out, std::size_t max) {
  const std::size_t kept = std::min(n, max - 1);
  std::memcpy(out, from, kept * sizeof(Unit));
  out[kept] = Unit{0};
  return kept < n;
}

}  // namespace

bool copy_completed(const void* completed, bool driver_wide, void* out, int16_t max, char wa) noexcept {
  const bool wide_call = wa == kWideCall;
  const std::size_t n = driver_wide ? std::wcslen(static_cast<const SQLWCHAR*>(completed))
                                    : std::strlen(static_cast<const char*>(completed));
  if (out == nullptr || max <= 0) return n > 0;
  if (wide_call && driver_wide)
    return copy_cut(static_cast<const SQLWCHAR*>(completed), n, static_cast<SQLWCHAR*>(out),
                    static_cast<std::size_t>(max));
  if (!wide_call && !driver_wide)
    return copy_cut(static_cast<const char*>(completed), n, static_cast<char*>(out), static_cast<std::size_t>(max));
  if (wide_call)
    return dm_StrCopyOut2_A2W(static_cast<const char*>(completed), static_cast<SQLWCHAR*>(out), max, nullptr) != 0;
  return dm_StrCopyOut2_W2A(static_cast<const SQLWCHAR*>(completed), static_cast<char*>(out), max, nullptr) != 0;
}

}  // namespace yarvo::dconn
