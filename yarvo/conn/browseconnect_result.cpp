// The browse result across widths: the driver's buffer, the copy into the
// caller's buffer, and the length in the caller's units.
#include "browseconnect_internal.h"

#include <sql.h>

#include <climits>
#include <cstring>
#include <cwchar>

#include "dm_conv.h"
#include "dm_diag.h"

namespace yarvo::browse {

namespace {

template <class T>
using Owned = std::unique_ptr<T, decltype(&std::free)>;

long long clamp16(long long n) { return n > SHRT_MAX ? SHRT_MAX : n; }

// The least the driver's buffer holds, so that a result longer than a small
// caller's buffer still arrives whole and its length can be counted.
constexpr long long kLeastUnits = 4096;

}  // namespace

bool ResultBuffer::make(bool driver_wide, int16_t caller_max) {
  wide_ = driver_wide;
  const long long max = caller_max > 0 ? caller_max : 0;
  const long long needed = driver_wide ? max : max * static_cast<long long>(MB_CUR_MAX);
  capacity_ = static_cast<int16_t>(clamp16(needed > kLeastUnits ? needed : kLeastUnits));
  const std::size_t unit = driver_wide ? sizeof(SQLWCHAR) : 1;
  data_.reset(std::calloc(static_cast<std::size_t>(capacity_) + 1, unit));
  return data_ != nullptr;
}

void ResultBuffer::terminate() noexcept {
  if (wide_)
    static_cast<SQLWCHAR*>(get())[capacity_] = L'\0';
  else
    static_cast<char*>(get())[capacity_] = '\0';
}

int16_t caller_length(const ResultBuffer& buffer, int16_t driver_length) {
  std::size_t delivered = 0;  // units of the driver's width in its text
  long long converted = 0;    // the same text in the caller's units
  if (buffer.wide()) {
    const auto* text = static_cast<const SQLWCHAR*>(buffer.get());
    delivered = std::wcslen(text);
    const Owned<char> narrow(dm_SQL_W2A(text, SQL_NTS), &std::free);
    if (narrow != nullptr) converted = static_cast<long long>(std::strlen(narrow.get()));
  } else {
    const auto* text = static_cast<const char*>(buffer.get());
    delivered = std::strlen(text);
    const Owned<wchar_t> wide(dm_SQL_A2W(text, SQL_NTS), &std::free);
    if (wide != nullptr) converted = static_cast<long long>(std::wcslen(wide.get()));
  }
  // Without memory for the measure the driver's own count is all there is.
  if (delivered > 0 && converted == 0) return driver_length;
  const auto got = static_cast<long long>(delivered);
  const long long beyond = driver_length > got ? driver_length - got : 0;
  return static_cast<int16_t>(clamp16(converted + beyond));
}

int16_t deliver(dm_dbc* dbc, int16_t rc, ResultBuffer& buffer, int16_t driver_length, void* conn_out,
                int16_t conn_out_max, int16_t* conn_out_len_ptr) {
  buffer.terminate();
  const int16_t delivered = caller_length(buffer, 0);
  const int16_t length = caller_length(buffer, driver_length);
  if (conn_out_len_ptr != nullptr) *conn_out_len_ptr = length;
  if (conn_out == nullptr) return rc;
  if (buffer.wide())
    dm_StrCopyOut2_W2A(static_cast<const SQLWCHAR*>(buffer.get()), static_cast<char*>(conn_out), conn_out_max, nullptr);
  else
    dm_StrCopyOut2_A2W(static_cast<const char*>(buffer.get()), static_cast<wchar_t*>(conn_out), conn_out_max, nullptr);
  const bool cut_here = delivered > (conn_out_max > 0 ? conn_out_max - 1 : 0);
  if (cut_here && length == delivered) {
    dm_push_diag(dbc, en_01004);
    if (rc == SQL_SUCCESS) rc = SQL_SUCCESS_WITH_INFO;
  }
  return rc;
}

}  // namespace yarvo::browse
