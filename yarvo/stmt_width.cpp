// Statement text arguments and results across widths, through the
// statement's scratch slots.
#include "dm_stmt_width.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "dm_conv.h"
#include "dm_scratch.h"

namespace yarvo::stmt {
namespace {

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

// The length of a driver's text in its own buffer, which it may have filled
// to the end without a terminator.
template <class CH>
size_t units_in(const CH* text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n] != 0) ++n;
  return n;
}

}  // namespace

SlotIn::SlotIn(dm_stmt* stmt, int slot, char width, const void* text, int32_t length) noexcept
    : text_(const_cast<void*>(text)), length_(length) {
  const bool driver_wide = drv::unicode(stmt->owner_dbc);
  if (text == nullptr || !drv::width_mismatch(width, driver_wide)) return;
  text_ = driver_wide ? static_cast<void*>(_yarvodm_conv_var_A2W(stmt, slot, static_cast<const char*>(text), length))
                      : static_cast<void*>(_yarvodm_conv_var_W2A(stmt, slot, static_cast<const wchar_t*>(text), length));
  length_ = SQL_NTS;
  ok_ = text_ != nullptr;
}

SlotOut::SlotOut(dm_stmt* stmt, int slot, char width, void* app, int64_t capacity) noexcept
    : mismatch_(drv::width_mismatch(width, drv::unicode(stmt->owner_dbc))),
      driver_wide_(drv::unicode(stmt->owner_dbc)),
      app_(app),
      capacity_(capacity > 0 ? capacity : 0),
      driver_capacity_(capacity_) {
  if (!mismatch_) {
    buffer_ = app;
    return;
  }
  if (app == nullptr || capacity_ == 0) return;  // the driver reports the length only
  // The caller's characters, terminator included, in the driver's width.
  const int64_t chars = capacity_ - 1;
  const size_t bytes = driver_wide_ ? static_cast<size_t>(capacity_) * sizeof(SQLWCHAR)
                                    : static_cast<size_t>(chars) * MB_CUR_MAX + 1;
  if (bytes > UINT32_MAX) {
    ok_ = false;
    return;
  }
  buffer_ = _yarvodm_alloc_var(stmt, slot, static_cast<uint32_t>(bytes));
  ok_ = buffer_ != nullptr;
  if (ok_) std::memset(buffer_, 0, bytes);
  driver_capacity_ = driver_wide_ ? capacity_ : static_cast<int64_t>(bytes);
}

int64_t SlotOut::copy_back(int64_t driver_length, bool* cut) const {
  if (cut != nullptr) *cut = false;
  if (!mismatch_) return driver_length;
  // Without a buffer only the driver's length is known: answered as the most
  // the text can take in the caller's units.
  if (buffer_ == nullptr) {
    if (driver_length <= 0) return driver_length;
    return driver_wide_ ? driver_length * static_cast<int64_t>(MB_CUR_MAX) : driver_length;
  }
  const bool driver_cut = driver_length >= driver_capacity_;
  int64_t total = 0;
  bool fits = true;
  if (driver_wide_) {
    const auto* text = static_cast<const wchar_t*>(buffer_);
    const size_t chars = units_in(text, static_cast<size_t>(driver_capacity_));
    const size_t most = chars * MB_CUR_MAX;
    std::unique_ptr<char, FreeDeleter> all(static_cast<char*>(std::malloc(most + 1)));
    if (!all) return driver_length;
    const size_t full = dm_narrow_n(text, chars, all.get(), most);
    auto* out = static_cast<char*>(app_);
    const size_t written = dm_narrow_n(text, chars, out, static_cast<size_t>(capacity_ - 1));
    out[written] = '\0';
    fits = written == full;
    total = static_cast<int64_t>(full);
  } else {
    const auto* text = static_cast<const char*>(buffer_);
    const size_t bytes = units_in(text, static_cast<size_t>(driver_capacity_));
    std::unique_ptr<wchar_t, FreeDeleter> all(static_cast<wchar_t*>(std::malloc((bytes + 1) * sizeof(wchar_t))));
    if (!all) return driver_length;
    const size_t full = dm_widen_n(text, bytes, all.get(), bytes);
    const size_t room = static_cast<size_t>(capacity_ - 1);
    const size_t written = std::min(full, room);
    auto* out = static_cast<wchar_t*>(app_);
    std::memcpy(out, all.get(), written * sizeof(wchar_t));
    out[written] = L'\0';
    fits = written == full;
    total = static_cast<int64_t>(full);
  }
  // The whole of a text the driver cut is not known: answered with the most
  // its length can take in the caller's units, so a buffer of that size holds it.
  if (driver_cut) total = std::max(total, driver_wide_ ? driver_length * static_cast<int64_t>(MB_CUR_MAX) : driver_length);
  if (cut != nullptr) *cut = !fits || driver_cut;
  return total;
}

rc_t release(dm_stmt* stmt, rc_t rc) noexcept {
  if (rc != SQL_STILL_EXECUTING && stmt->pending_call == 0) _yarvodm_FreeStmtVars(stmt);
  return rc;
}

}  // namespace yarvo::stmt
