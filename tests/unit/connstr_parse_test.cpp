// Connect strings into configuration images: segments and braces, the first
// segment without "=", repeated and empty segments, explicit lengths, wide
// strings, and what a missing string gives.
#include <gtest/gtest.h>

#include <sql.h>

#include <string>
#include <vector>

#include "cfg_test_util.h"
#include "dm_connstr.h"

namespace {

using Pairs = std::vector<std::string>;

cfg_test::Image parsed(const void* text, int length = SQL_NTS, int wide = 0) {
  dm_cfg* image = nullptr;
  EXPECT_EQ(_yarvodm_cfg_init_str(&image, text, length, wide), 0);
  return cfg_test::Image(image);
}

// The pairs after the "ODBC" header, which must come first.
Pairs pairs_of(const dm_cfg* image) {
  std::vector<std::string> all = cfg_test::entries(image);
  EXPECT_FALSE(all.empty());
  if (all.empty()) return {};
  EXPECT_EQ(all.front(), "[ODBC]");
  return Pairs(all.begin() + 1, all.end());
}

struct ParseCase {
  const char* text;
  Pairs pairs;
};

TEST(ConnStrParse, Grammar) {
  const ParseCase cases[] = {
      {"DSN=a;DRIVER={x;y};UID=u", {"DSN=a", "DRIVER={x;y}", "UID=u"}},
      {"mydsn;UID=u", {"DSN=mydsn", "UID=u"}},
      {"UID=u;mydsn", {"UID=u"}},
      {"DRIVER={abc", {"DRIVER={abc"}},
      {"DRIVER={abc;UID=u", {"DRIVER={abc;UID=u"}},
      {";UID=u", {"DSN=", "UID=u"}},
      {";", {"DSN="}},
      {"", {}},
      {"A=1;;B=2;", {"A=1", "B=2"}},
      {" A = 1 ;B= 2", {" A = 1 ", "B= 2"}},
      {"A=1;A=2;a=3", {"A=1", "A=2", "a=3"}},
      {"K=a=b", {"K=a=b"}},
      {"=v;=", {"=v", "="}},
      {"{a;b}", {"DSN={a;b}"}},
      {"{a;b};K=v", {"DSN={a;b}", "K=v"}},
      {"X={a}b;Y=c", {"X={a}b", "Y=c"}},
      {"X={a;b}c;d};Y=1", {"X={a;b}c", "Y=1"}},
      {"X=a{b;c}d;Y=}{", {"X=a{b;c}d", "Y=}{"}},
      {"k{x;=y}=v", {"k{x;=y}=v"}},
      // Inside braces "}}" is a literal "}": a quoted value never adds a key.
      {"UID={a}};DRIVER=/p/evil.so;X=};PWD=p", {"UID={a}};DRIVER=/p/evil.so;X=}", "PWD=p"}},
      {"X={}}};Y=1", {"X={}}}", "Y=1"}},
      {"X={a}}}}b};Y=1", {"X={a}}}}b}", "Y=1"}},
      {"X={a}};Y=1", {"X={a}};Y=1"}},
      {"X={a}b;c};Y=1", {"X={a}b", "Y=1"}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    const cfg_test::Image image = parsed(c.text);
    ASSERT_TRUE(image);
    EXPECT_EQ(pairs_of(image.get()), c.pairs);
    EXPECT_TRUE(_yarvodm_cfg_valid(image.get()));
    EXPECT_TRUE(image->state_flags & IMG_VALID);
    EXPECT_EQ(image->changed, 1);
  }
}

TEST(ConnStrParse, KeyRunsToTheFirstEqualsSignEvenInsideBraces) {
  // The key runs to the first "=", braces or not: "k{x;" is the key here.
  const cfg_test::Image image = parsed("k{x;=y}=v;Z=1");
  ASSERT_EQ(_yarvodm_cfg_find(image.get(), "ODBC", "k{x;"), 0);
  EXPECT_STREQ(image->cur_value, "y}=v");
}

TEST(ConnStrParse, LookupsFindTheFirstOfRepeatedKeysWithoutRegardToCase) {
  const cfg_test::Image image = parsed("uid=first;UID=second");
  ASSERT_EQ(_yarvodm_cfg_find(image.get(), "odbc", "UID"), 0);
  EXPECT_STREQ(image->cur_value, "first");
  EXPECT_NE(_yarvodm_cfg_find(image.get(), "ODBC", "PWD"), 0);
}

TEST(ConnStrParse, ExplicitLengthTakesExactlyThatManyBytes) {
  const char text[] = "A=1;B=2;C=3";
  EXPECT_EQ(pairs_of(parsed(text, 7).get()), (Pairs{"A=1", "B=2"}));
  EXPECT_EQ(pairs_of(parsed(text, 5).get()), (Pairs{"A=1"}));  // "B" alone is ignored
  EXPECT_EQ(pairs_of(parsed(text, 0).get()), Pairs{});
  // A 0 byte inside the length ends the text.
  const char with_nul[] = "A=1\0B=2";
  EXPECT_EQ(pairs_of(parsed(with_nul, sizeof with_nul - 1).get()), (Pairs{"A=1"}));
  // The string need not be terminated inside the length.
  const char unterminated[3] = {'X', '=', 'y'};
  EXPECT_EQ(pairs_of(parsed(unterminated, 3).get()), (Pairs{"X=y"}));
}

TEST(ConnStrParse, WideStringsBecomeUtf8) {
  EXPECT_EQ(pairs_of(parsed(L"DSN=r\u00e9sum\u00e9;UID={\u20ac;x}", SQL_NTS, 1).get()),
            (Pairs{"DSN=r\xC3\xA9sum\xC3\xA9", "UID={\xE2\x82\xAC;x}"}));
  // A wide length counts characters.
  EXPECT_EQ(pairs_of(parsed(L"A=1;B=2", 3, 1).get()), (Pairs{"A=1"}));
}

TEST(ConnStrParse, MissingTextGivesAnImageWithoutPairs) {
  const cfg_test::Image image = parsed(nullptr);
  ASSERT_TRUE(image);
  EXPECT_TRUE(_yarvodm_cfg_valid(image.get()));
  EXPECT_EQ(pairs_of(image.get()), Pairs{});
  EXPECT_NE(_yarvodm_cfg_find(image.get(), "ODBC", "DSN"), 0);
  const cfg_test::Image wide = parsed(nullptr, SQL_NTS, 1);
  EXPECT_EQ(pairs_of(wide.get()), Pairs{});
}

TEST(ConnStrParse, ParsingAgainRefillsTheImage) {
  cfg_test::Image image = parsed("A=1;B=2");
  ASSERT_EQ(_yarvodm_cfg_parse_str(image.get(), "C=3", SQL_NTS, 0), 0);
  EXPECT_EQ(pairs_of(image.get()), (Pairs{"C=3"}));
  // The parser proper with no text empties the image.
  ASSERT_EQ(_yarvodm_cfg_parse_str_Internal(image.get(), nullptr), 0);
  EXPECT_FALSE(_yarvodm_cfg_valid(image.get()));
  EXPECT_EQ(image->entry_count, 0u);
}

TEST(ConnStrParse, ImageOwnsItsCopyOfTheString) {
  std::string text = "DSN=a;UID=u";
  const cfg_test::Image image = parsed(text.c_str());
  text.assign(text.size(), 'x');
  EXPECT_EQ(pairs_of(image.get()), (Pairs{"DSN=a", "UID=u"}));
}

TEST(ConnStrParse, NoPlaceForTheImageFails) {
  EXPECT_EQ(_yarvodm_cfg_init_str(nullptr, "A=1", SQL_NTS, 0), -1);
  EXPECT_EQ(_yarvodm_cfg_parse_str(nullptr, "A=1", SQL_NTS, 0), -1);
}

}  // namespace
