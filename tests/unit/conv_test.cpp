// Tests of the text conversions and bounded copies: results, reported
// lengths, truncation and that no buffer is written outside its capacity.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dm_conv.h"

namespace {

constexpr int kNts = -3;
constexpr char kGuard = '#';
constexpr wchar_t kWGuard = L'#';

struct FreeDeleter {
  void operator()(void *p) const { std::free(p); }
};
using CStr = std::unique_ptr<char, FreeDeleter>;
using WStr = std::unique_ptr<wchar_t, FreeDeleter>;

std::string bytes_of(const char *p, size_t n) { return std::string(p, n); }

class ConvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The multibyte cases need a UTF-8 locale; the test runner selects the
    // environment's, which CTest sets to C.UTF-8.
    const char *cs = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(cs, nullptr);
    ASSERT_TRUE(std::strstr(cs, "UTF-8") != nullptr || std::strstr(cs, "utf8") != nullptr) << "locale is " << cs;
  }
};

// ---- _yarvodm_strlcpy / _yarvodm_strlcat ---------------------------------

struct LcpyCase {
  const char *src;
  size_t size;
  const char *expect;  // destination text, or nullptr when untouched
  size_t ret;
};

TEST_F(ConvTest, StrlcpyCopiesWithinSize) {
  const LcpyCase cases[] = {
      {"hello", 0, nullptr, 5},                                                    // size 0 writes nothing
      {"hello", 1, "", 5},       {"hello", 3, "he", 5}, {"hello", 6, "hello", 5},  // exact fit: size - 1 bytes
      {"hello", 10, "hello", 5}, {"", 1, "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.src) + " size " + std::to_string(c.size));
    char buf[16];
    std::memset(buf, kGuard, sizeof buf);
    EXPECT_EQ(_yarvodm_strlcpy(buf, c.src, c.size), c.ret);
    if (c.expect == nullptr) {
      EXPECT_EQ(buf[0], kGuard);
    } else {
      EXPECT_STREQ(buf, c.expect);
    }
    for (size_t i = c.size; i < sizeof buf; ++i) ASSERT_EQ(buf[i], kGuard) << i;
  }
}

struct LcatCase {
  std::string dst;  // initial bytes of the destination (no terminator added)
  bool terminated;
  size_t size;
  const char *src;
  const char *expect;  // nullptr: destination untouched
  size_t ret;
};

TEST_F(ConvTest, StrlcatAppendsWithinSize) {
  const LcatCase cases[] = {
      {"ab", true, 8, "cd", "abcd", 4},     {"ab", true, 5, "cdef", "abcd", 6},
      {"ab", true, 3, "cd", "ab", 4},        // no room past the terminator
      {"abcd", false, 4, "xy", nullptr, 6},  // no terminator within size
      {"", true, 1, "xy", "", 2},           {"", false, 0, "xy", nullptr, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dst + "+" + c.src + " size " + std::to_string(c.size));
    char buf[16];
    std::memset(buf, kGuard, sizeof buf);
    std::memcpy(buf, c.dst.data(), c.dst.size());
    if (c.terminated) buf[c.dst.size()] = '\0';
    const std::string before(buf, sizeof buf);
    EXPECT_EQ(_yarvodm_strlcat(buf, c.src, c.size), c.ret);
    if (c.expect == nullptr) {
      EXPECT_EQ(std::string(buf, sizeof buf), before);
    } else {
      EXPECT_STREQ(buf, c.expect);
    }
    for (size_t i = c.size; i < sizeof buf; ++i) ASSERT_EQ(buf[i], before[i]) << i;
  }
}

// ---- UTF-8 encoding -------------------------------------------------------

struct EncodeCase {
  int32_t cp;
  std::string bytes;
};

TEST_F(ConvTest, EncodesEachCodePointRange) {
  const EncodeCase cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xE9, "\xC3\xA9"},
      {0xD800, "\xED\xA0\x80"},  // surrogates pass as any other value
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
      {0x200000, "?"},
      {0x7FFFFFFF, "?"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cp);
    const wchar_t w[2] = {static_cast<wchar_t>(c.cp), 0};
    CStr out(dm_SQL_WtoU8(w, 1));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out.get()), c.bytes);
    EXPECT_EQ(calc_len_for_utf8(w, kNts), c.bytes.size());
    CStr nts(dm_SQL_WtoU8(w, kNts));
    EXPECT_EQ(std::string(nts.get()), c.bytes);
  }
}

TEST_F(ConvTest, WtoU8WithLengthEncodesZeroCharacters) {
  const wchar_t w[] = {L'a', 0, L'b', 0x20AC, L'z'};
  CStr out(dm_SQL_WtoU8(w, 4));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(bytes_of(out.get(), 6), std::string("a\0b\xE2\x82\xAC", 6));
  EXPECT_EQ(out.get()[6], '\0');
}

TEST_F(ConvTest, WtoU8EdgeArguments) {
  EXPECT_EQ(dm_SQL_WtoU8(nullptr, kNts), nullptr);
  for (int len : {0, -1, -100}) {
    CStr out(dm_SQL_WtoU8(L"abc", len));
    ASSERT_NE(out, nullptr) << len;
    EXPECT_STREQ(out.get(), "") << len;
  }
  EXPECT_EQ(calc_len_for_utf8(nullptr, kNts), 0u);
  EXPECT_EQ(calc_len_for_utf8(L"abc", 0), 0u);
  EXPECT_EQ(calc_len_for_utf8(L"abc", -1), 0u);
}

TEST_F(ConvTest, WcstoUtf8StopsBeforeACharacterThatDoesNotFit) {
  const wchar_t w[] = {L'a', 0x20AC, L'b', 0};
  char buf[8];
  std::memset(buf, kGuard, sizeof buf);
  EXPECT_EQ(wcstoutf8(w, buf, 3), 1u);  // the euro sign needs 3 bytes, 2 left
  EXPECT_EQ(buf[1], kGuard);
  unsigned short n = 0;
  EXPECT_EQ(wcsntoutf8(w, buf, 3, 4, &n), 4u);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(bytes_of(buf, 4), "a\xE2\x82\xAC");
  EXPECT_EQ(buf[4], kGuard);
}

// ---- UTF-8 decoding -------------------------------------------------------

struct DecodeCase {
  std::string bytes;
  std::wstring wide;  // decoded up to the terminator
  size_t chars;       // utf8_len of the bytes
};

TEST_F(ConvTest, DecodesAndStopsAtBadBytes) {
  const DecodeCase cases[] = {
      {"abc", L"abc", 3},
      {"\xC3\xA9t\xC3\xA9", L"\u00e9t\u00e9", 3},
      {"\xE2\x82\xAC", L"\u20ac", 1},
      {"\xF0\x9F\x98\x80", L"\U0001F600", 1},
      {"ab\xC3", L"ab", 3},  // cut sequence at the terminator
      {"\x80"
       "abc",
       L"", 4},  // continuation byte first
      {"a\xFF"
       "b",
       L"a", 3},  // 11111xxx
      {"a\xC3"
       "b",
       L"a", 3},                                // lead without continuation
      {"\xC0\x80", std::wstring(1, L'\0'), 1},  // overlong accepted as it comes
      {"", L"", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8_len(c.bytes.c_str(), kNts), c.chars);
    WStr w(dm_SQL_U8toW(c.bytes.c_str(), kNts));
    ASSERT_NE(w, nullptr);
    if (c.wide.size() == 1 && c.wide[0] == 0) {
      EXPECT_EQ(w.get()[0], L'\0');
    } else {
      EXPECT_EQ(std::wstring(w.get()), c.wide);
    }
  }
}

TEST_F(ConvTest, U8toWWithLengthReadsOnlyThoseBytes) {
  // The source has no terminator: a read past the length is caught by ASan.
  const std::string text("a\0\xC3\xA9\xE2\x82\xAC", 7);
  auto *src = static_cast<char *>(std::malloc(text.size()));
  std::memcpy(src, text.data(), text.size());
  struct Case {
    short len;
    std::vector<wchar_t> expect;
  };
  const Case cases[] = {
      {1, {L'a'}},
      {2, {L'a', 0}},  // a 0 byte decodes to a 0 character
      {3, {L'a', 0}},  // length ends inside the two-byte sequence
      {4, {L'a', 0, 0xE9}},
      {6, {L'a', 0, 0xE9}},  // inside the three-byte sequence
      {7, {L'a', 0, 0xE9, 0x20AC}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.len);
    WStr w(dm_SQL_U8toW(src, c.len));
    ASSERT_NE(w, nullptr);
    const size_t cap = utf8_len(src, c.len) + 1;
    ASSERT_GE(cap, c.expect.size() + 1);
    for (size_t i = 0; i < c.expect.size(); ++i) EXPECT_EQ(w.get()[i], c.expect[i]) << i;
    for (size_t i = c.expect.size(); i < cap; ++i) EXPECT_EQ(w.get()[i], L'\0') << i;
  }
  std::free(src);
}

TEST_F(ConvTest, U8toWEdgeArguments) {
  EXPECT_EQ(dm_SQL_U8toW(nullptr, kNts), nullptr);
  for (short len : {0, -1, -200}) {
    WStr w(dm_SQL_U8toW("abc", len));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w.get()[0], L'\0');
  }
  EXPECT_EQ(utf8_len("\0abc", 4), 0u);
  EXPECT_EQ(utf8_len("abc", 0), 0u);
  EXPECT_EQ(utf8_len("abc", -1), 0u);
  EXPECT_EQ(utf8_len(nullptr, kNts), 0u);
}

TEST_F(ConvTest, Utf8ntowcsReportsBytesConsumed) {
  wchar_t buf[8];
  unsigned short used = 0;
  EXPECT_EQ(utf8ntowcs("a\xC3\xA9z", buf, 5, 2, &used), 2u);  // char limit
  EXPECT_EQ(used, 3);
  EXPECT_EQ(utf8ntowcs("a\xC3\xA9z", buf, 2, 8, &used), 1u);  // byte limit
  EXPECT_EQ(used, 1);
}

// ---- Locale conversions (C.UTF-8) ------------------------------------------

TEST_F(ConvTest, W2AAndA2WRoundTripMultibyte) {
  const struct {
    std::wstring wide;
    std::string narrow;
  } cases[] = {
      {L"", ""},
      {L"plain ascii", "plain ascii"},
      {L"caf\u00e9 \u20ac \U0001F600", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.narrow);
    CStr n(dm_SQL_W2A(c.wide.c_str(), kNts));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(std::string(n.get()), c.narrow);
    CStr nl(dm_SQL_W2A(c.wide.c_str(), static_cast<int>(c.wide.size())));
    EXPECT_EQ(std::string(nl.get()), c.narrow);
    WStr w(dm_SQL_A2W(c.narrow.c_str(), kNts));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::wstring(w.get()), c.wide);
  }
}

TEST_F(ConvTest, LocaleConversionsOfPrefixesAndBadInput) {
  CStr n(dm_SQL_W2A(L"\u00e9tude", 2));
  EXPECT_STREQ(n.get(), "\xC3\xA9t");
  // Bytes the locale cannot decode become one replacement each; the result
  // stays within length + 1 characters.
  WStr w(
      dm_SQL_A2W("a\xFF"
                 "b\xC3",
                 kNts));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::wstring(w.get()), L"a?b?");
  // A character that has no narrow form (a lone surrogate) is replaced too.
  const wchar_t bad[] = {L'x', 0xD800, L'y', 0};
  CStr nb(dm_SQL_W2A(bad, kNts));
  EXPECT_STREQ(nb.get(), "x?y");
}

TEST_F(ConvTest, A2WReadsNoByteBeyondLength) {
  const std::string text = "ab\xC3\xA9";
  auto *src = static_cast<char *>(std::malloc(text.size()));
  std::memcpy(src, text.data(), text.size());
  WStr all(dm_SQL_A2W(src, 4));
  EXPECT_EQ(std::wstring(all.get()), L"ab\u00e9");
  WStr cut(dm_SQL_A2W(src, 3));  // ends inside the two-byte character
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut.get()[0], L'a');
  EXPECT_EQ(cut.get()[1], L'b');
  EXPECT_EQ(cut.get()[3], L'\0');
  std::free(src);
}

TEST_F(ConvTest, LocaleNewBufferEdgeArguments) {
  EXPECT_EQ(dm_SQL_W2A(nullptr, kNts), nullptr);
  EXPECT_EQ(dm_SQL_A2W(nullptr, kNts), nullptr);
  EXPECT_EQ(dm_SQL_W2A(L"abc", -1), nullptr);
  EXPECT_EQ(dm_SQL_A2W("abc", -7), nullptr);
  CStr n(dm_SQL_W2A(L"abc", 0));
  ASSERT_NE(n, nullptr);
  EXPECT_STREQ(n.get(), "");
  WStr w(dm_SQL_A2W("abc", 0));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w.get()[0], L'\0');
}

TEST_F(ConvTest, InPlaceWidening) {
  wchar_t wbuf[8];
  EXPECT_EQ(dm_strcpy_A2W(wbuf, "x\xC3\xA9"), wbuf);
  EXPECT_EQ(std::wstring(wbuf), L"x\u00e9");
  wbuf[0] = kWGuard;
  EXPECT_EQ(dm_strcpy_A2W(wbuf, nullptr), wbuf);
  EXPECT_EQ(wbuf[0], kWGuard);
  EXPECT_EQ(dm_strcpy_A2W(nullptr, "x"), nullptr);

  char nbuf[4];
  std::memset(nbuf, kGuard, sizeof nbuf);
  // Three characters give at most three bytes: the two-byte one still fits,
  // the last does not and the text ends after the last whole character.
  dm_strcpy_W2A(nbuf, L"a\u00e9b");
  EXPECT_STREQ(nbuf, "a\xC3\xA9");
}

// ---- Copies into the caller's buffer --------------------------------------

struct CopyCase {
  const char *label;
  short cap;            // capacity given; the buffer is this big (at least 0)
  std::wstring expect;  // written text; ignored when nothing may be written
  int ret;
  short reported;
};

// Runs a copy-out into a guarded buffer and checks result, reported length,
// text and that nothing is written outside the capacity.
template <typename Ch, typename Fn>
void check_copy(const CopyCase &c, Fn &&copy, const std::basic_string<Ch> &expect) {
  SCOPED_TRACE(std::string(c.label) + " cap " + std::to_string(c.cap));
  const Ch guard = static_cast<Ch>('#');
  std::vector<Ch> buf(64, guard);
  short len = -999;
  EXPECT_EQ(copy(buf.data(), c.cap, &len), c.ret);
  EXPECT_EQ(len, c.reported);
  const size_t cap = c.cap > 0 ? static_cast<size_t>(c.cap) : 0;
  if (cap > 0) {
    EXPECT_EQ(std::basic_string<Ch>(buf.data()), expect);
  }
  for (size_t i = cap; i < buf.size(); ++i) ASSERT_EQ(buf[i], guard) << "overrun at " << i;
}

TEST_F(ConvTest, CopyOutA2W) {
  const struct {
    const char *src;
    CopyCase c;
  } cases[] = {
      {"abc", {"fits", 4, L"abc", 0, 3}},
      {"abc", {"roomy", 10, L"abc", 0, 3}},
      {"abc", {"cut", 3, L"ab", -1, 3}},
      {"abc", {"one", 1, L"", -1, 3}},
      {"abc", {"zero", 0, L"", -1, 3}},
      {"abc", {"negative", -5, L"", -1, 3}},
      {"", {"empty zero", 0, L"", -1, 0}},
      {"", {"empty one", 1, L"", 0, 0}},
      // Length counts bytes; capacity counts wide characters.
      {"\xC3\xA9\xC3\xA9", {"multibyte fits", 5, L"\u00e9\u00e9", 0, 4}},
      {"\xC3\xA9\xC3\xA9", {"multibyte cut", 2, L"\u00e9", -1, 4}},
      {"a\xFFz", {"bad byte", 4, L"a?z", 0, 3}},
  };
  for (const auto &k : cases) {
    check_copy<wchar_t>(
        k.c, [&](wchar_t *b, short cap, short *len) { return dm_StrCopyOut2_A2W(k.src, b, cap, len); }, k.c.expect);
  }
}

TEST_F(ConvTest, CopyOutW2A) {
  const struct {
    const wchar_t *src;
    CopyCase c;
    std::string expect;
  } cases[] = {
      {L"abc", {"fits", 4, L"", 0, 3}, "abc"},
      {L"abc", {"cut", 3, L"", -1, 3}, "ab"},
      {L"abc", {"zero", 0, L"", -1, 3}, ""},
      {L"abc", {"negative", -1, L"", -1, 3}, ""},
      // Callers size at one byte per character: a two-byte character that
      // does not fit ends the text before it and reports the cut.
      {L"a\u00e9", {"multibyte no room", 3, L"", -1, 2}, "a"},
      {L"a\u00e9", {"multibyte room", 4, L"", 0, 2}, "a\xC3\xA9"},
  };
  for (const auto &k : cases) {
    check_copy<char>(
        k.c, [&](char *b, short cap, short *len) { return dm_StrCopyOut2_W2A(k.src, b, cap, len); }, k.expect);
  }
}

TEST_F(ConvTest, CopyOutU8toW) {
  const struct {
    const char *src;
    CopyCase c;
  } cases[] = {
      {"abc", {"fits", 4, L"abc", 0, 3}},
      {"abc", {"cut", 3, L"ab", -1, 3}},
      {"abc", {"zero", 0, L"", -1, 3}},
      {"\xC3\xA9t\xC3\xA9", {"multibyte fits", 4, L"\u00e9t\u00e9", 0, 3}},
      {"\xC3\xA9t\xC3\xA9", {"multibyte cut", 3, L"\u00e9t", -1, 3}},
      {"\x80"
       "abc",
       {"bad first byte", 8, L"", 0, 4}},
      {"ab\xC3", {"cut sequence", 8, L"ab", 0, 3}},
  };
  for (const auto &k : cases) {
    check_copy<wchar_t>(
        k.c,
        [&](wchar_t *b, short cap, short *len) {
          return dm_StrCopyOut2_U8toW(k.src, b, cap > 0 ? static_cast<unsigned long long>(cap) : 0, len);
        },
        k.c.expect);
  }
}

TEST_F(ConvTest, CopyOutNullArguments) {
  short len = 77;
  wchar_t wbuf[4] = {kWGuard, kWGuard, kWGuard, kWGuard};
  char nbuf[4] = {kGuard, kGuard, kGuard, kGuard};
  // A NULL source touches nothing, not even the length.
  EXPECT_EQ(dm_StrCopyOut2_A2W(nullptr, wbuf, 4, &len), -1);
  EXPECT_EQ(dm_StrCopyOut2_W2A(nullptr, nbuf, 4, &len), -1);
  EXPECT_EQ(dm_StrCopyOut2_U8toW(nullptr, wbuf, 4, &len), -1);
  EXPECT_EQ(len, 77);
  EXPECT_EQ(wbuf[0], kWGuard);
  EXPECT_EQ(nbuf[0], kGuard);
  // A NULL buffer only reports the length.
  EXPECT_EQ(dm_StrCopyOut2_A2W("abc", nullptr, 4, &len), 0);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(dm_StrCopyOut2_W2A(L"abcd", nullptr, 1, &len), 0);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(dm_StrCopyOut2_U8toW("\xC3\xA9", nullptr, 0, &len), 0);
  EXPECT_EQ(len, 1);
  // No length place is fine.
  EXPECT_EQ(dm_StrCopyOut2_A2W("abc", wbuf, 4, nullptr), 0);
  EXPECT_EQ(std::wstring(wbuf), L"abc");
}

TEST_F(ConvTest, CopyOutOfLongTextReportsSixteenBitsAndStaysInside) {
  // 70000 bytes: the reported length is cut to 16 bits, while the fit test
  // uses the real length, so a capacity above the cut length never lets the
  // whole text through.
  const std::string big(70000, 'x');
  const short cut = static_cast<short>(big.size());
  std::vector<wchar_t> buf(static_cast<size_t>(cut) + 10, kWGuard);
  short len = 0;
  EXPECT_EQ(dm_StrCopyOut2_A2W(big.c_str(), buf.data(), static_cast<short>(cut + 2), &len), -1);
  EXPECT_EQ(len, cut);
  EXPECT_EQ(buf[cut + 1], L'\0');
  EXPECT_EQ(buf[cut + 2], kWGuard);
  EXPECT_EQ(dm_StrCopyOut2_U8toW(big.c_str(), buf.data(), static_cast<unsigned long long>(cut) + 2, &len), -1);
  EXPECT_EQ(buf[cut + 1], L'\0');
  EXPECT_EQ(buf[cut + 2], kWGuard);
}

}  // namespace
