// Bridging a call whose width ('A' or 'W') differs from its driver's: input
// strings converted into call-owned copies, output strings fetched into a
// buffer of the driver's width and copied back, byte counts scaled by 4.
#pragma once

// Usage in a worker with the caller's width marker `width`:
//
//   const bool wide = drv::unicode(dbc);
//   drv::InText name(width, wide, szTable, cbTable);     // converted only on a mismatch
//   drv::TextReply cursor(width, wide, szCursor, cbCursorMax, drv::Count::Chars, SHRT_MAX);
//   if (!name.ok()) return yarvo::fail(stmt, en_S1001);
//   if (!cursor.ok()) return yarvo::fail(stmt, en_HY001);
//   bool cut = false;
//   rc = drv::fetch_text(cursor, pcbCursor, &cut, [&](void* buffer, int64_t told, SQLSMALLINT* said) {
//     ... call with name.narrow()/name.wide(), name.length(), buffer, told, said ...
//   });
//   if (cut && rc == SQL_SUCCESS) ... "01004", SQL_SUCCESS_WITH_INFO
//
// OutText serves the calls that give the driver no length to keep to (the
// ODBC 2 connection options). A statement worker that keeps its converted
// copies in scratch slots takes the buffer with release().

#include <sqltypes.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace yarvo::drv {

inline constexpr char kNarrowCall = 'A';
inline constexpr char kWideCall = 'W';

// Whether a call of width marker `width` must be converted for its driver.
constexpr bool width_mismatch(char width, bool driver_wide) noexcept { return (width == kWideCall) != driver_wide; }

// A byte count of a mismatched call (attribute, option, descriptor and
// diagnostic-field values) as the driver is given it: x4 for a Unicode driver,
// /4 for a narrow one. Negative values are markers (SQL_NTS, SQL_IS_INTEGER)
// and pass unchanged; a product beyond the type saturates.
template <class T>
constexpr T bytes_to_driver(T n, bool driver_wide) noexcept {
  if (n <= 0) return n;
  if (!driver_wide) return static_cast<T>(n / 4);
  return n > std::numeric_limits<T>::max() / 4 ? std::numeric_limits<T>::max() : static_cast<T>(n * 4);
}

// A byte count the driver returned, as the caller of the other width reads it.
template <class T>
constexpr T bytes_from_driver(T n, bool driver_wide) noexcept {
  return bytes_to_driver(n, !driver_wide);
}

// Characters in a byte capacity of the caller's width.
constexpr int64_t chars_in_bytes(int64_t bytes, char width) noexcept {
  if (bytes <= 0) return 0;
  return width == kWideCall ? bytes / static_cast<int64_t>(sizeof(SQLWCHAR)) : bytes;
}

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

// An input string in the driver's width. On a match it is the caller's own
// pointer and length; on a mismatch a terminated copy (dm_SQL_W2A or
// dm_SQL_A2W of the caller's length) passed with SQL_NTS and freed with this
// object. A NULL string stays NULL with its length.
class InText {
 public:
  // A match, the common case, is decided here inline and copies nothing.
  InText(char width, bool driver_wide, const void* text, int length) noexcept
      : text_(const_cast<void*>(text)), length_(length) {
    if (text != nullptr && width_mismatch(width, driver_wide)) make_copy(driver_wide);
  }
  InText(const InText&) = delete;
  InText& operator=(const InText&) = delete;

  // False when a copy was needed and could not be made (no memory, or a
  // negative length other than SQL_NTS).
  bool ok() const noexcept { return ok_; }
  bool converted() const noexcept { return owned_ != nullptr; }
  void* get() const noexcept { return text_; }
  SQLCHAR* narrow() const noexcept { return static_cast<SQLCHAR*>(text_); }
  SQLWCHAR* wide() const noexcept { return static_cast<SQLWCHAR*>(text_); }
  int length() const noexcept { return length_; }
  // Hands the converted copy (a malloc'd buffer, or NULL when none was made)
  // to the caller, who frees it; get() stays valid until then.
  void* release() noexcept { return owned_.release(); }

 private:
  // The copy of a mismatch, made from text_ and length_.
  void make_copy(bool driver_wide) noexcept;

  void* text_;
  int length_;
  bool ok_ = true;
  std::unique_ptr<void, FreeDeleter> owned_;
};

// An output string in the driver's width. On a match the driver writes into
// the caller's buffer itself; on a mismatch into a buffer of capacity + 1
// units of the driver's width (inline up to a few hundred bytes), which
// copy_back() converts into the caller's buffer. No buffer is made for a
// NULL caller's buffer: the driver then gets NULL too.
class OutText {
 public:
  // capacity: the caller's buffer in characters of its own width. A match,
  // the common case, is decided here inline and touches nothing else.
  // driver_capacity: characters the driver may write when that exceeds the
  // caller's capacity (a call that gives the driver no length).
  OutText(char width, bool driver_wide, void* app, int64_t capacity, int64_t driver_capacity = 0) noexcept
      : mismatch_(width_mismatch(width, driver_wide)),
        driver_wide_(driver_wide),
        app_(app),
        capacity_(capacity > 0 ? capacity : 0),
        driver_capacity_(driver_capacity > capacity_ ? driver_capacity : capacity_) {
    if (!mismatch_)
      buffer_ = app;
    else if (app != nullptr)
      make_buffer();
  }
  // The same with a capacity in bytes of the caller's width.
  static OutText bytes(char width, bool driver_wide, void* app, int64_t byte_capacity) {
    return OutText(width, driver_wide, app, chars_in_bytes(byte_capacity, width));
  }
  OutText(const OutText&) = delete;
  OutText& operator=(const OutText&) = delete;

  bool ok() const noexcept { return ok_; }
  bool converted() const noexcept { return mismatch_; }
  void* buffer() const noexcept { return buffer_; }
  SQLCHAR* narrow() const noexcept { return static_cast<SQLCHAR*>(buffer_); }
  SQLWCHAR* wide() const noexcept { return static_cast<SQLWCHAR*>(buffer_); }

  // After the driver returned a result: converts its text into the caller's
  // buffer, always terminated there (cut to fit). The text's length in
  // characters goes to *length when given. Returns 0 when it fitted (or there
  // was nothing to convert), -1 when it was cut. Nothing happens on a match.
  int copy_back(SQLSMALLINT* length = nullptr);

 private:
  static constexpr std::size_t kInlineBytes = 512;

  // The buffer of a mismatch: driver_capacity_ + 1 units of the driver's width, zeroed.
  void make_buffer() noexcept;

  bool mismatch_;
  bool driver_wide_;
  bool ok_ = true;
  void* app_;
  int64_t capacity_;
  int64_t driver_capacity_;
  std::size_t units_ = 0;  // units of the driver's width in buffer_
  void* buffer_ = nullptr;
  std::unique_ptr<void, FreeDeleter> heap_;
  alignas(SQLWCHAR) unsigned char local_[kInlineBytes];
};

// How a function counts a text buffer and the length it returns: characters
// or bytes of the width of the side that holds it.
enum class Count : uint8_t { Chars, Bytes };

// A text answer of a driver of the other width than the caller's. The driver
// writes into a buffer of its own width with room for the caller's characters
// (for a narrow driver each in the locale's longest encoding); when its text
// did not fit there (by its count, or because it filled the buffer to the
// end), or the caller gave no buffer and the text must be counted in the
// caller's characters, fetch_text() asks the driver again with more room. The whole text is then copied into the
// caller's buffer, cut only between whole characters, always terminated inside it and never written past its capacity,
// and its length is given in the caller's unit. On a match the driver is given the caller's buffer and length.
class TextReply {
 public:
  // A zero-filled block of bytes, freed with free(); NULL when out of memory.
  using Alloc = void* (*)(std::size_t bytes) noexcept;

  // capacity: the caller's buffer length as it gave it, in `count` of its
  // width. most_told: the largest length the driver can be told (its type's).
  TextReply(char width, bool driver_wide, void* app, int64_t capacity, Count count, int64_t most_told,
            Alloc alloc = nullptr) noexcept;
  TextReply(const TextReply&) = delete;
  TextReply& operator=(const TextReply&) = delete;

  // False when the driver's buffer could not be had.
  bool ok() const noexcept { return ok_; }
  bool converted() const noexcept { return mismatch_; }
  // What the driver is given: its buffer (the caller's on a match) and its
  // length in `count` of the driver's width.
  void* buffer() const noexcept { return buffer_; }
  int64_t told() const noexcept { return told_; }

  // After a result whose length the driver said (in `count` of its width):
  // whether the text must be asked for again with more room, and that room.
  bool wants_more(int64_t said) const noexcept;
  bool grow(int64_t said) noexcept;
  // Copies the driver's text into the caller's buffer and returns its whole
  // length in the caller's unit; *cut tells whether the caller's copy lacks
  // some of it.
  int64_t finish(int64_t said, bool* cut) const;

 private:
  // The driver's characters in a length it said.
  int64_t said_units(int64_t said) const noexcept;
  // The driver's characters in its buffer.
  int64_t held() const noexcept;
  // A buffer of `units` characters of the driver's width and a terminator.
  bool take(int64_t units) noexcept;

  bool mismatch_;
  bool driver_wide_;
  bool wide_caller_;
  bool bytes_;  // Count::Bytes
  bool ok_ = true;
  bool given_ = false;  // the caller gave a length above 0
  void* app_;
  int64_t app_chars_ = 0;   // the caller's capacity in its characters, terminator included
  int64_t most_units_ = 0;  // the most characters of the driver's width it can be told
  int64_t units_ = 0;       // characters of the driver's width it is told, terminator included
  int64_t told_ = 0;
  Alloc alloc_;
  void* buffer_ = nullptr;
  std::unique_ptr<void, FreeDeleter> owned_;
};

// A text answer through t: call(buffer, told, said) calls the driver with its
// buffer, its length and a place for the length it says; it is called once,
// or again with more room while the text may not have fit (a few times at
// most, for a driver that keeps to no length). *length (when given) gets the whole
// length in the caller's unit; *cut whether the caller's buffer holds less
// than the whole text. Returns the driver's result.
template <class Len, class Call>
auto fetch_text(TextReply& t, Len* length, bool* cut, Call&& call) {
  *cut = false;
  if (!t.converted()) return call(t.buffer(), t.told(), length);
  Len said = 0;
  auto r = call(t.buffer(), t.told(), &said);
  constexpr int kMoreCalls = 4;
  for (int more = 0; more < kMoreCalls && r.succeeded() && t.wants_more(said) && t.grow(said); ++more)
    r = call(t.buffer(), t.told(), &said);
  if (!r.succeeded()) return r;
  const int64_t whole = t.finish(said, cut);
  if (length != nullptr) {
    constexpr int64_t most = std::numeric_limits<Len>::max();
    *length = static_cast<Len>(whole > most ? most : whole);
  }
  return r;
}

}  // namespace yarvo::drv
