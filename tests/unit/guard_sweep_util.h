// Guard-byte sweeps of a text output buffer: the call is made with every
// buffer size from 0 to past the text, in the unit the function counts
// (bytes or characters of its width), and the bytes after the size given
// must stay untouched, the text must be cut and terminated inside, and the
// length returned must be the full length in that unit.
#pragma once

#include <sql.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dm_conv.h"

namespace guard_sweep {

constexpr unsigned char kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 32;

// A name with characters of two, three and four bytes in UTF-8: "nämé_日𝄞",
// seven characters, fourteen bytes.
inline const std::string kMultibyteName = "n\xc3\xa4m\xc3\xa9_\xe6\x97\xa5\xf0\x9d\x84\x9e";

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// UTF-8 text as a wide caller hands it over.
inline std::unique_ptr<SQLWCHAR, FreeDeleter> widened(const std::string& text) {
  return std::unique_ptr<SQLWCHAR, FreeDeleter>(dm_SQL_U8toW(text.c_str(), SQL_NTS));
}

// The characters of a UTF-8 text, one string per character.
inline std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// How a function counts its buffer and the length it returns.
struct Units {
  bool wide;         // the buffer holds SQLWCHAR text (else narrow bytes)
  bool byte_counts;  // the buffer length and the returned length count bytes (else characters)
  std::size_t char_bytes() const { return wide ? sizeof(SQLWCHAR) : 1; }
  // The bytes a buffer length of n means.
  std::size_t bytes_of(long n) const {
    return n <= 0 ? 0 : static_cast<std::size_t>(n) * (byte_counts ? 1 : char_bytes());
  }
  // A length in characters, in this unit.
  long length_of(std::size_t chars) const { return static_cast<long>(chars * (byte_counts ? char_bytes() : 1)); }
  // The units of the buffer's width a UTF-8 text takes: its characters when
  // wide, its bytes (the locale being UTF-8) when narrow.
  std::size_t units_in(const std::string& text) const { return wide ? characters(text).size() : text.size(); }
  // The length a function returns for the whole of a UTF-8 text.
  long length_of(const std::string& text) const { return length_of(units_in(text)); }
};

// One call: the buffer, its length in the function's unit, the place for the
// returned length (NULL when the function has none); returns the result.
using Call = std::function<SQLRETURN(void* buffer, long length, long* returned)>;

// The text in a buffer up to its terminator, in UTF-8; "<unterminated>" when
// no terminator lies within `bytes`.
inline std::string text_in(const std::vector<unsigned char>& buf, std::size_t bytes, const Units& u) {
  const std::size_t chars = bytes / u.char_bytes();
  if (!u.wide) {
    const void* end = std::memchr(buf.data(), 0, chars);
    if (end == nullptr) return "<unterminated>";
    return reinterpret_cast<const char*>(buf.data());
  }
  std::vector<SQLWCHAR> w(chars + 1, 0);
  std::memcpy(w.data(), buf.data(), chars * sizeof(SQLWCHAR));
  bool terminated = false;
  for (std::size_t i = 0; i < chars; ++i) terminated = terminated || w[i] == 0;
  if (!terminated) return "<unterminated>";
  char* u8 = dm_SQL_WtoU8(w.data(), SQL_NTS);
  std::string out = u8 != nullptr ? u8 : "<conversion failed>";
  std::free(u8);
  return out;
}

// Expected cut of a UTF-8 text into a buffer of `bytes`: the whole
// characters that fit before the terminator, never part of one.
inline std::string cut_to(const std::string& text, std::size_t bytes, const Units& u) {
  const std::size_t room = bytes / u.char_bytes();
  if (room == 0) return "";
  std::string out;
  std::size_t used = 0;
  for (const std::string& c : characters(text)) {
    const std::size_t units = u.wide ? 1 : c.size();
    if (used + units > room - 1) break;
    out += c;
    used += units;
  }
  return out;
}

// The result of a call whose text was cut.
enum class Cut { Info, Success, Either };

struct Expect {
  std::string text;            // the whole text (UTF-8)
  Cut cut = Cut::Info;         // SQL_SUCCESS_WITH_INFO when cut, or SQL_SUCCESS, or either
  bool has_length = true;      // the function returns a length
  bool exact_fit_cut = false;  // a text that just fits counts as cut (the manager's messages)
  long extra = 0;              // past the text by this many units at most
};

// Runs the sweep; every failure names the size.
inline void sweep(const Units& u, const Expect& e, const Call& call) {
  const long full = u.length_of(e.text);
  const long last = full + (e.extra > 0 ? e.extra : u.length_of(3));
  for (long n = 0; n <= last; ++n) {
    SCOPED_TRACE("buffer length " + std::to_string(n));
    const std::size_t bytes = u.bytes_of(n);
    std::vector<unsigned char> buf(bytes + kGuardBytes, kGuard);
    long returned = -12345;
    const SQLRETURN rc = call(buf.data(), n, e.has_length ? &returned : nullptr);
    for (std::size_t i = bytes; i < buf.size(); ++i)
      ASSERT_EQ(buf[i], kGuard) << "byte " << i << " written past a buffer of " << bytes << " bytes";
    const std::size_t need = (u.units_in(e.text) + (e.exact_fit_cut ? 2 : 1)) * u.char_bytes();
    if (bytes >= need) {
      EXPECT_EQ(rc, SQL_SUCCESS);
      EXPECT_EQ(text_in(buf, bytes, u), e.text);
    } else {
      // With no room for a single character a driver may see no buffer at all.
      if (e.cut == Cut::Either || bytes < u.char_bytes()) {
        EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
      } else {
        EXPECT_EQ(rc, e.cut == Cut::Info ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
      }
      if (bytes >= u.char_bytes()) {
        EXPECT_EQ(text_in(buf, bytes, u), cut_to(e.text, bytes, u));
      }
    }
    if (e.has_length) {
      EXPECT_EQ(returned, full);
    }
  }
}

}  // namespace guard_sweep
