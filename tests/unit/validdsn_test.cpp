// Tests of data-source name validation: length limit, refused characters,
// and the narrow and wide forms.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <string>
#include <vector>

#include "dm_inst.h"
#include "inst_helpers.h"

namespace {

using yarvo_test::installer_errors;
using Errors = std::vector<int>;

// Turns each byte into one wide character, which is right for ASCII only. The UTF-8 bytes C3 A9
// would come out as two characters, so the length test further down builds its wide string by
// hand.
std::wstring widen_ascii(const std::string &s) { return std::wstring(s.begin(), s.end()); }

struct NameCase {
  std::string name;
  bool valid;
  // The exact list expected after the call. A refused character gives false with an empty list,
  // while an empty or overlong name also leaves ODBC_ERROR_GENERAL_ERR, so the two refusals can be
  // told apart.
  Errors errors;
};

const std::vector<NameCase> &name_cases() {
  static const std::vector<NameCase> cases = [] {
    std::vector<NameCase> v = {
        {"sales", true, {}},
        {std::string(31, 'n'), true, {}},
        {std::string(32, 'n'), false, {ODBC_ERROR_GENERAL_ERR}},
        {std::string(100, 'n'), false, {ODBC_ERROR_GENERAL_ERR}},
        {"", false, {ODBC_ERROR_GENERAL_ERR}},
        {"with space-dash_under.dot", true, {}},
        {"a;b", false, {}},
    };
    // One name per character, such as x[y, so the trace of a failure shows which character it was.
    // The two backslashes are one character.
    for (char c : std::string("[]{}(),;?*=!@\\")) v.push_back({std::string("x") + c + "y", false, {}});
    return v;
  }();
  return cases;
}

TEST(ValidDsnTest, NarrowNames) {
  for (const auto &c : name_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<bool>(SQLValidDSN(c.name.c_str())), c.valid);
    EXPECT_EQ(installer_errors(), c.errors);
  }
  EXPECT_FALSE(SQLValidDSN(nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
}

TEST(ValidDsnTest, WideNames) {
  for (const auto &c : name_cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<bool>(SQLValidDSNW(widen_ascii(c.name).c_str())), c.valid);
    EXPECT_EQ(installer_errors(), c.errors);
  }
  EXPECT_FALSE(SQLValidDSNW(nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
}

TEST(ValidDsnTest, LengthCountsBytesNarrowAndCharactersWide) {
  // 20 two-byte characters: 40 bytes, 20 characters.
  std::string narrow;
  std::wstring wide;
  for (int i = 0; i < 20; ++i) {
    narrow += "\xC3\xA9";
    wide += L'\u00e9';
  }
  // 40 bytes are over the limit of 31, while the same text as 20 wide characters is under it.
  EXPECT_FALSE(SQLValidDSN(narrow.c_str()));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
  EXPECT_TRUE(SQLValidDSNW(wide.c_str()));
  EXPECT_EQ(installer_errors(), Errors{});
  // Characters outside ASCII are never refused.
  EXPECT_TRUE(SQLValidDSNW(L"\uff1b\u2217"));
}

TEST(ValidDsnTest, ValidDsnAcceptsTheEmptyName) {
  // The empty name passes here, although SQLValidDSN refuses it; refused characters still fail.
  EXPECT_TRUE(ValidDSN(""));
  EXPECT_TRUE(ValidDSNW(L""));
  EXPECT_FALSE(ValidDSN("a=b"));
  EXPECT_FALSE(ValidDSNW(L"a\\b"));
  EXPECT_FALSE(SQLValidDSN(""));
}

}  // namespace
