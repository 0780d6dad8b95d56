// Conversions for calls whose width differs from the driver's: the input
// copies and the output buffers with their copy back into the caller's width.
#include "dm_width.h"

#include <sql.h>

#include <climits>
#include <cstring>

#include "dm_conv.h"

namespace yarvo::drv {

void InText::make_copy(bool driver_wide) noexcept {
  void* copy = driver_wide ? static_cast<void*>(dm_SQL_A2W(static_cast<const char*>(text_), length_))
                           : static_cast<void*>(dm_SQL_W2A(static_cast<const wchar_t*>(text_), length_));
  owned_.reset(copy);
  text_ = copy;
  length_ = SQL_NTS;
  ok_ = copy != nullptr;
}

void OutText::make_buffer() noexcept {
  const std::size_t unit = driver_wide_ ? sizeof(SQLWCHAR) : 1;
  units_ = static_cast<std::size_t>(driver_capacity_) + 1;
  if (units_ * unit <= sizeof local_) {
    std::memset(local_, 0, units_ * unit);
    buffer_ = local_;
    return;
  }
  heap_.reset(std::calloc(units_, unit));
  buffer_ = heap_.get();
  ok_ = buffer_ != nullptr;
}

int OutText::copy_back(SQLSMALLINT* length) {
  if (!mismatch_ || app_ == nullptr || buffer_ == nullptr) return 0;
  // A driver may fill its buffer to the end without a terminator.
  const short cap = capacity_ > SHRT_MAX ? SHRT_MAX : static_cast<short>(capacity_);
  if (driver_wide_) {
    auto* text = static_cast<SQLWCHAR*>(buffer_);
    text[units_ - 1] = 0;
    return dm_StrCopyOut2_W2A(text, static_cast<char*>(app_), cap, length);
  }
  auto* text = static_cast<char*>(buffer_);
  text[units_ - 1] = '\0';
  return dm_StrCopyOut2_A2W(text, static_cast<wchar_t*>(app_), cap, length);
}

}  // namespace yarvo::drv
