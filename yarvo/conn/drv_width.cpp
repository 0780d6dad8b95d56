// Conversions for calls whose width differs from the driver's: the input
// copies and the output buffers with their copy back into the caller's width.
#include "dm_width.h"

#include <sql.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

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

namespace {

using Alloc = TextReply::Alloc;

void* zeroed(std::size_t bytes) noexcept { return std::calloc(bytes, 1); }

// The units of a driver's text in its buffer of `units` units, which it may
// have filled to the end without a terminator.
template <class CH>
std::size_t units_in(const CH* text, std::size_t units) noexcept {
  std::size_t n = 0;
  while (n < units && text[n] != 0) ++n;
  return n;
}

// A whole text fitted into a buffer of the other width: what was written
// (terminator excluded) and what the whole text takes, in the caller's characters.
struct Fitted {
  std::size_t written = 0;
  std::size_t whole = 0;
};

// Narrow text widened into at most room characters of out.
Fitted widen_into(const char* text, std::size_t bytes, wchar_t* out, std::size_t room, Alloc alloc) {
  const std::unique_ptr<void, FreeDeleter> all(alloc((bytes + 1) * sizeof(wchar_t)));
  if (all == nullptr) return {};
  auto* chars = static_cast<wchar_t*>(all.get());
  const std::size_t whole = dm_widen_n(text, bytes, chars, bytes);
  const std::size_t written = std::min(whole, room);
  if (out != nullptr) std::wmemcpy(out, chars, written);
  return {written, whole};
}

// Wide text narrowed into at most room bytes of out, whole characters only.
Fitted narrow_into(const wchar_t* text, std::size_t chars, char* out, std::size_t room, Alloc alloc) {
  const std::size_t most = chars * MB_LEN_MAX;
  const std::unique_ptr<void, FreeDeleter> all(alloc(most + 1));
  if (all == nullptr) return {};
  const std::size_t whole = dm_narrow_n(text, chars, static_cast<char*>(all.get()), most);
  const std::size_t written = out != nullptr ? dm_narrow_n(text, chars, out, room) : 0;
  return {written, whole};
}

}  // namespace

TextReply::TextReply(char width, bool driver_wide, void* app, int64_t capacity, Count count, int64_t most_told,
                     Alloc alloc) noexcept
    : mismatch_(width_mismatch(width, driver_wide)),
      driver_wide_(driver_wide),
      wide_caller_(width == kWideCall),
      bytes_(count == Count::Bytes),
      app_(app),
      alloc_(alloc != nullptr ? alloc : zeroed) {
  if (!mismatch_) {
    buffer_ = app;
    told_ = capacity;
    return;
  }
  // A negative length is the driver's to judge; it gets no buffer.
  if (capacity < 0) {
    told_ = capacity;
    return;
  }
  given_ = capacity > 0;
  app_chars_ = bytes_ && wide_caller_ ? capacity / static_cast<int64_t>(sizeof(SQLWCHAR)) : capacity;
  most_units_ = bytes_ && driver_wide_ ? most_told / static_cast<int64_t>(sizeof(SQLWCHAR)) : most_told;
  if (app == nullptr || app_chars_ == 0) return;  // the length alone: asked of the driver without a buffer
  // The caller's characters, terminator included, in the driver's width: a
  // narrow caller's bytes hold no more wide characters than they are bytes.
  const int64_t chars = app_chars_ - 1;
  const int64_t want = driver_wide_ ? app_chars_ : chars * static_cast<int64_t>(MB_CUR_MAX) + 1;
  ok_ = take(want);
}

bool TextReply::take(int64_t units) noexcept {
  units = std::min(units, most_units_);
  if (units <= 0) return false;
  const std::size_t unit = driver_wide_ ? sizeof(SQLWCHAR) : 1;
  // One unit more than the driver is told, so its text always ends inside.
  owned_.reset(alloc_(static_cast<std::size_t>(units + 1) * unit));
  if (owned_ == nullptr) return false;
  buffer_ = owned_.get();
  units_ = units;
  told_ = bytes_ && driver_wide_ ? units * static_cast<int64_t>(sizeof(SQLWCHAR)) : units;
  return true;
}

int64_t TextReply::said_units(int64_t said) const noexcept {
  return bytes_ && driver_wide_ && said > 0 ? said / static_cast<int64_t>(sizeof(SQLWCHAR)) : said;
}

int64_t TextReply::held() const noexcept {
  if (buffer_ == nullptr) return 0;
  const auto units = static_cast<std::size_t>(units_);
  return static_cast<int64_t>(driver_wide_ ? units_in(static_cast<const wchar_t*>(buffer_), units)
                                           : units_in(static_cast<const char*>(buffer_), units));
}

bool TextReply::wants_more(int64_t said) const noexcept {
  if (!mismatch_ || told_ < 0) return false;
  // The driver says its text did not fit.
  if (said_units(said) > 0 && said_units(said) >= units_) return true;
  // A driver that counts only what it wrote fills its buffer to the last
  // unit: its text may go on.
  return buffer_ != nullptr && held() >= units_ - 1;
}

bool TextReply::grow(int64_t said) noexcept {
  constexpr int64_t kLeast = 64;
  const int64_t units = std::max({said_units(said) + 1, units_ * 2, kLeast});
  if (units_ >= most_units_) return false;
  return take(units);
}

int64_t TextReply::finish(int64_t said, bool* cut) const {
  *cut = false;
  const int64_t driver_units = said_units(said);
  // No text to hand on: only the driver's count, as the most the text can
  // take in the caller's unit.
  if (buffer_ == nullptr) {
    if (driver_units <= 0) return said;
    const int64_t chars = driver_wide_ ? driver_units * static_cast<int64_t>(MB_CUR_MAX) : driver_units;
    return bytes_ && wide_caller_ ? chars * static_cast<int64_t>(sizeof(SQLWCHAR)) : chars;
  }
  const bool into = app_ != nullptr && app_chars_ > 0;
  const std::size_t room = into ? static_cast<std::size_t>(app_chars_ - 1) : 0;
  const auto units = static_cast<std::size_t>(units_);
  Fitted f;
  if (driver_wide_) {
    const auto* text = static_cast<const wchar_t*>(buffer_);
    auto* out = static_cast<char*>(into ? app_ : nullptr);
    f = narrow_into(text, units_in(text, units), out, room, alloc_);
    if (out != nullptr) out[f.written] = '\0';
  } else {
    const auto* text = static_cast<const char*>(buffer_);
    auto* out = static_cast<wchar_t*>(into ? app_ : nullptr);
    f = widen_into(text, units_in(text, units), out, room, alloc_);
    if (out != nullptr) out[f.written] = L'\0';
  }
  auto whole = static_cast<int64_t>(f.whole);
  // Still cut by the driver (it kept to no length, or the length's type is
  // too small): the most its count can take.
  const bool driver_cut = driver_units >= units_;
  if (driver_cut)
    whole = std::max(whole, driver_wide_ ? driver_units * static_cast<int64_t>(MB_CUR_MAX) : driver_units);
  // A buffer too small for one character of the caller's width holds none of a text.
  *cut = app_ != nullptr && given_ && (f.written < f.whole || driver_cut);
  return bytes_ && wide_caller_ ? whole * static_cast<int64_t>(sizeof(SQLWCHAR)) : whole;
}

}  // namespace yarvo::drv
