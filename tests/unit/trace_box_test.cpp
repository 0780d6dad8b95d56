// The text and binary boxes that frame every traced string and buffer:
// widths, limits, UTF-8 columns and escaped control characters.
#include <sql.h>

#include <string>

#include "trace_test_util.h"

namespace {

using trace_test::box;

// Each helper runs one emitter under capture and returns only what that call wrote, so
// expectations compare whole rows byte for byte, padding and newline included.
class TraceBox : public trace_test::TraceTest {
 protected:
  std::string text(const char* t, SQLLEN length, int utf8 = 0) {
    return capture([&] { trace_emit_string(t, length, utf8); });
  }
  std::string binary(const void* data, SQLLEN length) {
    return capture([&] { trace_emit_binary(data, length); });
  }
};

// The cut marker is a full row of its own, so expectations append it after the last row of data.
const std::string kTruncated = box("(truncated)");

TEST_F(TraceBox, TextCases) {
  const std::string forty(40, 'a'), fortyone(41, 'b');
  const struct {
    const char* name;
    const char* text;
    SQLLEN length;
    int utf8;
    std::string out;
  } cases[] = {
      {"nts", "abc", SQL_NTS, 0, box("abc")},
      {"explicit length cuts", "abcdef", 2, 0, box("ab")},
      {"nul ends early", "ab\0cde", 5, 0, box("ab")},
      {"null text", nullptr, 5, 0, ""},
      {"empty", "", SQL_NTS, 0, ""},
      {"zero length", "abc", 0, 0, ""},
      {"negative length", "abc", -5, 0, ""},
      {"forty columns", forty.c_str(), SQL_NTS, 0, box(forty)},
      {"forty-one", fortyone.c_str(), SQL_NTS, 0, box(std::string(40, 'b')) + box("b")},
      {"utf8 two-byte letter is one column", "h\xc3\xa9llo", SQL_NTS, 1, box("h\xc3\xa9llo", 5)},
      {"without utf8 each byte is a column", "h\xc3\xa9llo", SQL_NTS, 0, box("h\xc3\xa9llo", 6)},
      {"stray continuations give one #", "\x80\x80\x80z", SQL_NTS, 1, box("#z")},
      {"0xFF gives #", "a\377b", SQL_NTS, 1, box("a#b")},
      {"lead at the end writes what is inside", "ab\xe2\x82", SQL_NTS, 1, box("ab\xe2\x82", 3)},
      {"lead cut by the length", "ab\xe2\x82\xac", 4, 1, box("ab\xe2\x82", 3)},
      {"lead broken by a newline", "a\xc3\nb", SQL_NTS, 1, box("a#\\nb", 5)},
      {"newline and tab escaped", "a\nb\tc\r", SQL_NTS, 0, box("a\\nb\\tc\\r")},
      // Narrow text keeps well-formed UTF-8 and escapes every byte that is no valid text.
      {"narrow: a stray byte escaped", "a\377b", SQL_NTS, 0, box("a\\xFFb")},
      {"narrow: a lone continuation", "\x80z", SQL_NTS, 0, box("\\x80z")},
      {"narrow: a Latin-1 letter", "caf\xe9", SQL_NTS, 0, box("caf\\xE9")},
      {"narrow: an overlong form", "\xc0\xaf", SQL_NTS, 0, box("\\xC0\\xAF")},
      {"narrow: a surrogate", "\xed\xa0\x80", SQL_NTS, 0, box("\\xED\\xA0\\x80")},
      {"narrow: above U+10FFFF", "\xf4\x90\x80\x80", SQL_NTS, 0, box("\\xF4\\x90\\x80\\x80")},
      {"narrow: a sequence cut by the length", "ab\xe2\x82\xac", 4, 0, box("ab\\xE2\\x82")},
      {"narrow: a sequence cut by a NUL", "ab\xe2\x82\0\xac", 6, 0, box("ab\\xE2\\x82")},
      {"narrow: four bytes kept", "\xf0\x9f\x98\x80!", SQL_NTS, 0, box("\xf0\x9f\x98\x80!", 5)},
      {"narrow: three bytes kept", "\xe2\x82\xac", SQL_NTS, 0, box("\xe2\x82\xac", 3)},
      {"other controls in hex", "\x01x\x7f", SQL_NTS, 0, box("\\x01x\\x7F")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text(c.text, c.length, c.utf8), c.out);
  }
}

TEST_F(TraceBox, AForgedTraceLineStaysInsideTheBox) {
  // Escaping turns each newline into two columns, so the text needs 61 columns and wraps onto a
  // second row.
  const std::string out = text("x\n[000001.000000]\nApplication     00000001 EXIT  SQLConnect", SQL_NTS);
  size_t lines = 0;
  for (size_t at = 0; (at = out.find('\n', at)) != std::string::npos; ++at) ++lines;
  std::string rebuilt;
  for (size_t at = 0; at < out.size();) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    EXPECT_EQ(line.rfind("\t\t\t\t  | ", 0), 0u) << line;
    // Eight characters of prefix, 40 columns and two closing characters. Bytes equal columns here
    // because the text is ASCII.
    EXPECT_EQ(line.size(), 8u + 40 + 2) << line;
    at = end + 1;
  }
  EXPECT_GE(lines, 2u);
}

TEST_F(TraceBox, AnEscapeIsNeverSplitAcrossLines) {
  const std::string t = std::string(39, 'a') + "\n";
  EXPECT_EQ(text(t.c_str(), SQL_NTS), box(std::string(39, 'a'), 39) + box("\\n"));
  const std::string stray = std::string(38, 'a') + "\xfe";
  EXPECT_EQ(text(stray.c_str(), SQL_NTS), box(std::string(38, 'a'), 38) + box("\\xFE"));
  // Nor is a UTF-8 sequence of narrow text.
  const std::string letter = std::string(39, 'a') + "\xc3\xa9";
  EXPECT_EQ(text(letter.c_str(), SQL_NTS), box(std::string(39, 'a'), 39) + box("\xc3\xa9", 2));
}

TEST_F(TraceBox, LongTextIsCutAtTheStringLimit) {
  const std::string big(50000, 'x');
  const std::string out = text(big.c_str(), SQL_NTS);
  std::string expected;
  // 1000 rows of 40 columns show 40000 of the 50000 characters.
  for (int i = 0; i < 1000; ++i) expected += box(std::string(40, 'x'));
  EXPECT_EQ(out, expected + kTruncated);
  // A length above the limit marks the cut although a NUL ends the text sooner.
  std::string short_text(50000, '\0');
  // Ten characters replace ten, so the string keeps its 50000 bytes and the first NUL sits at
  // index 10.
  short_text.replace(0, 10, "0123456789");
  EXPECT_EQ(text(short_text.c_str(), 50000), box("0123456789") + kTruncated);
}

TEST_F(TraceBox, BinaryCases) {
  unsigned char bytes[25];
  for (int i = 0; i < 25; ++i) bytes[i] = static_cast<unsigned char>(0x41 + i);
  bytes[24] = 0x00;
  EXPECT_EQ(binary(bytes, 25), box("41 42 43 44 45 46 47 48 49 4A ABCDEFGHIJ") +
                                   box("4B 4C 4D 4E 4F 50 51 52 53 54 KLMNOPQRST") +
                                   box("55 56 57 58 00                UVWX.     "));
  const unsigned char controls[] = {'\n', 0x7f, 0xff};
  EXPECT_EQ(binary(controls, 3), box("0A 7F FF                      ...       "));
  EXPECT_EQ(binary(nullptr, 3), "");
  EXPECT_EQ(binary(bytes, 0), "");
  EXPECT_EQ(binary(bytes, -1), "");
}

TEST_F(TraceBox, BinaryIsCutAtTheBinaryLimit) {
  // Five bytes more than 1000 rows of ten can show; the marker stands in for them.
  const std::string data(10005, 'z');
  const std::string out = binary(data.data(), static_cast<SQLLEN>(data.size()));
  const std::string row = box("7A 7A 7A 7A 7A 7A 7A 7A 7A 7A zzzzzzzzzz");
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += row;
  EXPECT_EQ(out, expected + kTruncated);
}

}  // namespace
