// The output string of SQLDriverConnect: the completed string kept inside the
// caller's buffer, the file names appended to it, and its length.
#include <sql.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>
#include <new>

#include "dm_conv.h"
#include "driverconnect_internal.h"

namespace yarvo::dconn {

namespace {

// The length stored for the caller: bytes of narrow text, characters of
// wide text, kept inside 16 bits.
int16_t out_length(std::size_t units) { return static_cast<int16_t>(std::min<std::size_t>(units, SHRT_MAX)); }

std::size_t bounded_length(const void* out, std::size_t max, char wa) {
  if (wa == kWideCall) return ::wcsnlen(static_cast<const SQLWCHAR*>(out), max);
  return strnlen(static_cast<const char*>(out), max);
}

// Appends n units of text at position used of a buffer of max units, cut so
// that the terminator still fits; returns the new length.
template <class Unit>
std::size_t append_cut(Unit* out, std::size_t used, std::size_t max, const Unit* text, std::size_t n) {
  if (used + 1 >= max) return used;
  n = std::min(n, max - 1 - used);
  if (n > 0) std::memcpy(out + used, text, n * sizeof(Unit));
  out[used + n] = Unit{0};
  return used + n;
}

}  // namespace

std::size_t text_length(const void* text, char wa) noexcept {
  if (text == nullptr) return 0;
  if (wa == kWideCall) return std::wcslen(static_cast<const SQLWCHAR*>(text));
  return std::strlen(static_cast<const char*>(text));
}

bool Suffix::make(char wa, const char* filedsn, const char* savefile) {
  try {
    narrow_.clear();
    if (filedsn != nullptr) narrow_.append(";FILEDSN=").append(filedsn);
    if (savefile != nullptr) narrow_.append(";SAVEFILE=").append(savefile);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (wa != kWideCall || narrow_.empty()) return true;
  wide_.reset(dm_SQL_U8toW(narrow_.c_str(), SQL_NTS));
  return wide_ != nullptr;
}

void terminate_within(void* out, int16_t max, char wa) noexcept {
  if (out == nullptr || max <= 0) return;
  const auto cap = static_cast<std::size_t>(max);
  if (bounded_length(out, cap, wa) < cap) return;
  if (wa == kWideCall)
    static_cast<SQLWCHAR*>(out)[cap - 1] = L'\0';
  else
    static_cast<char*>(out)[cap - 1] = '\0';
}

bool append_suffix(void* out, int16_t max, int16_t* out_len, char wa, const Suffix& suffix,
                   std::size_t completed) noexcept {
  const std::size_t suffix_len = wa == kWideCall ? text_length(suffix.wide(), wa) : suffix.narrow().size();
  const std::size_t whole = completed + suffix_len;
  if (out_len != nullptr) *out_len = out_length(whole);
  if (out == nullptr) return false;
  if (max <= 0) return whole > 0;
  const auto cap = static_cast<std::size_t>(max);
  terminate_within(out, max, wa);
  std::size_t used = bounded_length(out, cap, wa);
  // A string already cut (a conversion may stop short of the end) takes no
  // names after it: the caller's text stays a beginning of the whole.
  if (used < completed) return true;
  if (wa == kWideCall) {
    if (const SQLWCHAR* s = suffix.wide(); s != nullptr)
      used = append_cut(static_cast<SQLWCHAR*>(out), used, cap, s, suffix_len);
  } else {
    used = append_cut(static_cast<char*>(out), used, cap, suffix.narrow().data(), suffix_len);
  }
  return used < whole;
}

bool copy_input(Text in, void* out, int16_t max, int16_t* out_len, char wa) noexcept {
  std::size_t n = 0;
  if (in.text != nullptr) {
    if (in.length == SQL_NTS)
      n = text_length(in.text, wa);
    else
      n = bounded_length(in.text, static_cast<std::size_t>(in.length), wa);
  }
  if (out_len != nullptr) *out_len = out_length(n);
  if (out == nullptr) return false;
  if (max <= 0) return n > 0;
  const auto cap = static_cast<std::size_t>(max);
  std::size_t used;
  if (wa == kWideCall) {
    static_cast<SQLWCHAR*>(out)[0] = L'\0';
    used = append_cut(static_cast<SQLWCHAR*>(out), 0, cap, static_cast<const SQLWCHAR*>(in.text), n);
  } else {
    static_cast<char*>(out)[0] = '\0';
    used = append_cut(static_cast<char*>(out), 0, cap, static_cast<const char*>(in.text), n);
  }
  return used < n;
}

}  // namespace yarvo::dconn
