// The width conversions of the descriptor functions: where their buffers and
// copies come from, and the copy of a fetched text into the caller's width.
#include <sql.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "desc_internal.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_stmt_handles.h"
#include "dm_width.h"

namespace yarvo::desc {

namespace {

// The bytes of a wide text in the locale's narrow encoding (0 when that
// cannot be worked out for want of memory).
std::size_t narrow_bytes(const void* wide_text) {
  const auto* text = static_cast<const wchar_t*>(wide_text);
  const std::size_t chars = std::wcslen(text);
  const std::unique_ptr<void, drv::FreeDeleter> narrowed(buffer(chars * MB_LEN_MAX + 1));
  if (narrowed == nullptr) return 0;
  return dm_narrow_n(text, chars, static_cast<char*>(narrowed.get()), chars * MB_LEN_MAX);
}

}  // namespace

void* buffer(std::size_t bytes) noexcept { return yarvo::stmt::alloc_fails() ? nullptr : std::calloc(bytes, 1); }

void* converted_copy(const void* text, int32_t length, bool to_wide) noexcept {
  if (yarvo::stmt::alloc_fails()) return nullptr;
  if (to_wide) return dm_SQL_A2W(static_cast<const char*>(text), length);
  return dm_SQL_W2A(static_cast<const wchar_t*>(text), length);
}

int64_t copy_out(const void* buffer, bool driver_wide, void* app, int64_t capacity, int64_t driver_chars,
                 bool* cut) {
  const auto cap = static_cast<short>(std::clamp<int64_t>(capacity, 0, SHRT_MAX));
  short source_chars = 0;
  const int rc = driver_wide ? dm_StrCopyOut2_W2A(static_cast<const wchar_t*>(buffer), static_cast<char*>(app), cap,
                                                  &source_chars)
                             : dm_StrCopyOut2_A2W(static_cast<const char*>(buffer), static_cast<wchar_t*>(app), cap,
                                                  &source_chars);
  *cut = rc != 0;
  // The driver cut the text itself when it had no room for all it holds.
  const bool driver_cut = driver_chars >= capacity;
  if (!*cut && !driver_cut) {
    return driver_wide ? static_cast<int64_t>(std::strlen(static_cast<const char*>(app)))
                       : static_cast<int64_t>(std::wcslen(static_cast<const wchar_t*>(app)));
  }
  // A wide text cut to narrow: its characters may need several bytes each.
  if (driver_wide) source_chars = static_cast<short>(std::min<std::size_t>(narrow_bytes(buffer), SHRT_MAX));
  return std::max<int64_t>(source_chars, driver_chars);
}

rc_t fail(dm_desc* desc, int code) {
  dm_push_diag(desc, code);
  return SQL_ERROR;
}

rc_t with_truncation(dm_desc* desc, rc_t rc, bool cut) {
  if (!cut || rc != SQL_SUCCESS) return rc;
  dm_push_diag(desc, en_01004);
  return SQL_SUCCESS_WITH_INFO;
}

}  // namespace yarvo::desc
