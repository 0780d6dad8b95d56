// The scratch slots of a statement: narrow and wide copies of string
// arguments, sized for the locale's longest character, never reading an
// explicit-length argument past its length, reused while large enough.
#include "dm_scratch.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

class Scratch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr); }
  void TearDown() override {
    _yarvodm_FreeStmtVars(&stmt);
    std::setlocale(LC_ALL, "C");
  }
  dm_stmt stmt;
};

TEST_F(Scratch, WideToNarrowKeepsNonAsciiTextWhole) {
  // Four characters of 1, 2, 3 and 4 bytes in UTF-8.
  const wchar_t text[] = L"a\u00e9\u20ac\U0001F600";
  const char* out = _yarvodm_conv_var_W2A(&stmt, 0, text, SQL_NTS);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_GE(stmt.scratch[0].slot_size, 4 * MB_CUR_MAX + 1);
  EXPECT_EQ(stmt.scratch_used, 1);

  // An explicit length takes that many characters, all of them multibyte.
  out = _yarvodm_conv_var_W2A(&stmt, 1, L"\u20ac\u20ac\u20acXYZ", 3);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac");
}

TEST_F(Scratch, ExplicitLengthsAreNeverReadPast) {
  // Unterminated inputs: the byte or character after the length is a guard
  // that must not show up in the copy.
  const char narrow[] = {'\xc3', '\xa9', 'x', 'G'};
  const wchar_t* wide = _yarvodm_conv_var_A2W(&stmt, 0, narrow, 3);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::wstring(wide), L"\u00e9x") << "three bytes are two characters";
  EXPECT_EQ(stmt.scratch[0].slot_size, 4u * sizeof(wchar_t));

  // A multibyte character cut by the length is not completed from beyond it.
  const char cut[] = {'a', '\xe2', '\x82', '\xac'};
  wide = _yarvodm_conv_var_A2W(&stmt, 1, cut, 3);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::wstring(wide), L"a?") << "the cut character is marked, not read on";

  const wchar_t wtext[] = {L'a', L'b', L'G'};
  const char* out = _yarvodm_conv_var_W2A(&stmt, 2, wtext, 2);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "ab");
}

TEST_F(Scratch, SlotsAreReusedWhileLargeEnoughAndBoundedToEight) {
  const wchar_t* first = _yarvodm_conv_var_A2W(&stmt, 3, "a longer text", SQL_NTS);
  ASSERT_NE(first, nullptr);
  const wchar_t* second = _yarvodm_conv_var_A2W(&stmt, 3, "short", SQL_NTS);
  EXPECT_EQ(second, first) << "a large enough buffer is kept";
  EXPECT_EQ(std::wstring(second), L"short");

  EXPECT_EQ(_yarvodm_conv_var_W2A(&stmt, 8, L"x", SQL_NTS), nullptr);
  EXPECT_EQ(_yarvodm_conv_var_A2W(&stmt, -1, "x", SQL_NTS), nullptr);
  EXPECT_EQ(_yarvodm_alloc_var(&stmt, 8, 16), nullptr);
  EXPECT_EQ(_yarvodm_conv_var_A2W(&stmt, 0, "x", -7), nullptr) << "a negative length other than SQL_NTS";

  void* buf = _yarvodm_alloc_var(&stmt, 4, 64);
  ASSERT_NE(buf, nullptr);
  std::memset(buf, 0x5a, 64);
  EXPECT_EQ(_yarvodm_alloc_var(&stmt, 4, 32), buf);
  EXPECT_EQ(_yarvodm_alloc_var(&stmt, 4, 0), nullptr);
  EXPECT_EQ(stmt.scratch[4].slot_buffer, nullptr);

  EXPECT_EQ(_yarvodm_conv_var_A2W(&stmt, 3, nullptr, SQL_NTS), nullptr);
  EXPECT_EQ(stmt.scratch[3].slot_buffer, nullptr) << "a NULL text empties the slot";

  _yarvodm_FreeStmtVars(&stmt);
  EXPECT_EQ(stmt.scratch_used, 0);
  for (const dm_scratch& s : stmt.scratch) {
    EXPECT_EQ(s.slot_buffer, nullptr);
    EXPECT_EQ(s.slot_size, 0u);
  }
}

TEST_F(Scratch, EmptyTextGivesATerminatedCopy) {
  const char* out = _yarvodm_conv_var_W2A(&stmt, 0, L"", SQL_NTS);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "");
  const wchar_t* wide = _yarvodm_conv_var_A2W(&stmt, 1, "abc", 0);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide[0], L'\0');
}

}  // namespace
