// A buffer of `size` bytes between guard bytes, all starting as kFill, for
// tests that check the manager writes only inside what the caller gave.
#pragma once

#include <sqltypes.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace yarvo_test {

class Guarded {
 public:
  static constexpr std::size_t kGuard = 32;
  static constexpr unsigned char kFill = 0xA5;
  explicit Guarded(std::size_t size) : size_(size), bytes_(size + 2 * kGuard, kFill) {}
  void* data() { return bytes_.data() + kGuard; }
  std::size_t size() const { return size_; }
  // Whether nothing was written outside the buffer.
  bool guards_intact() const {
    for (std::size_t i = 0; i < kGuard; ++i) {
      if (bytes_[i] != kFill || bytes_[kGuard + size_ + i] != kFill) return false;
    }
    return true;
  }
  // Whether bytes [from, to) of the buffer still hold the fill (the whole buffer by default).
  bool untouched(std::size_t from = 0, std::size_t to = static_cast<std::size_t>(-1)) const {
    if (to > size_) to = size_;
    for (std::size_t i = from; i < to; ++i)
      if (bytes_[kGuard + i] != kFill) return false;
    return true;
  }
  const SQLWCHAR* wide() const { return reinterpret_cast<const SQLWCHAR*>(bytes_.data() + kGuard); }
  const char* narrow() const { return reinterpret_cast<const char*>(bytes_.data() + kGuard); }
  // The wide text at a byte offset, at most max_chars characters; marked when unterminated.
  std::wstring wide_at(std::size_t offset, std::size_t max_chars) const {
    std::wstring out;
    for (std::size_t i = 0; i < max_chars; ++i) {
      SQLWCHAR c = 0;
      std::memcpy(&c, bytes_.data() + kGuard + offset + i * sizeof c, sizeof c);
      if (c == 0) return out;
      out.push_back(static_cast<wchar_t>(c));
    }
    return out + L"<unterminated>";
  }

 private:
  std::size_t size_;
  std::vector<unsigned char> bytes_;
};

}  // namespace yarvo_test
