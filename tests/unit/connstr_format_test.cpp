// Configuration images back into connect strings: the round trip through the
// parser, braces for values that would run into the next segment, and the
// refusals (no room, not valid, no form that reads back).
#include <gtest/gtest.h>

#include <sql.h>

#include <cstring>
#include <string>
#include <vector>

#include "cfg_test_util.h"
#include "dm_connstr.h"

namespace {

// Parses connect strings into configuration images, writes them out again and checks that a second
// parse gives the same entries in the same order. Most tests build an image with parsed() and
// write its "ODBC" section through formatted(), which also watches for bytes stored past the size.
// Entries that the test strings do not supply are added to the image directly before it is written
// out.
cfg_test::Image parsed(const char* text) {
  dm_cfg* image = nullptr;
  EXPECT_EQ(_yarvodm_cfg_init_str(&image, text, SQL_NTS, 0), 0);
  return cfg_test::Image(image);
}

// The string of the image's "ODBC" section, or "<-1>".
std::string formatted(dm_cfg* image, std::size_t size = 1024) {
  // One byte more than the callee is told about serves as a sentinel, and it keeps the buffer
  // non-empty when the size is 0.
  std::vector<char> out(size + 1, '\x7f');
  const int rc = _yarvodm_cfg_to_string(image, "ODBC", out.data(), size);
  EXPECT_EQ(out[size], '\x7f') << "written past the size";
  if (rc != 0) {
    EXPECT_TRUE(size == 0 || out[0] == '\0') << "a failed result is emptied";
    return "<-1>";
  }
  return out.data();
}

struct RoundTrip {
  const char* text;
  const char* string;  // what the image gives back
};

TEST(ConnStrFormat, ParsedStringsComeBackWithTheSamePairs) {
  // A first segment without '=' is taken as the DSN, so "mydsn" gives "DSN=mydsn" and a leading
  // ';' gives an empty DSN. Later empty segments disappear, while spaces and repeated keys stay.
  const RoundTrip cases[] = {
      {"DSN=a;DRIVER={x;y};UID=u", "DSN=a;DRIVER={x;y};UID=u"},
      {"mydsn;UID=u", "DSN=mydsn;UID=u"},
      {";;A=1;;", "DSN=;A=1"},
      {"DRIVER={My Driver};X={a}b", "DRIVER={My Driver};X={a}b"},
      {" K = v ;=e;=", " K = v ;=e;="},
      {"A=1;a=2;A=3", "A=1;a=2;A=3"},
      {"k{x;=y}=v;Z=1", "k{x;=y}=v;Z=1"},
      {"X=a{b;c}d", "X=a{b;c}d"},
      {"", ""},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.text);
    const cfg_test::Image image = parsed(c.text);
    const std::string s = formatted(image.get());
    EXPECT_EQ(s, c.string);
    const cfg_test::Image again = parsed(s.c_str());
    EXPECT_EQ(cfg_test::entries(again.get()), cfg_test::entries(image.get()));
  }
}

struct Braced {
  const char* value;
  const char* written;  // nullptr: no form reads back
};

TEST(ConnStrFormat, ValuesThatWouldRunIntoTheNextSegmentAreBraced) {
  // A value with a ';' or an unclosed '{' is wrapped, and each '}' inside is doubled: "a}b;X=c"
  // becomes "{a}}b;X=c}". Undoubled, the brace would close after "a" and X would become a key. A
  // value that is already one complete braced group is left alone.
  const Braced cases[] = {
      {"plain", "plain"},     {"a;b", "{a;b}"},     {"a;PWD=stolen", "{a;PWD=stolen}"},
      {"{abc", "{{abc}"},     {"x{abc", "{x{abc}"}, {"{abc}", "{abc}"},
      {"{a;b}", "{a;b}"},     {"}", "}"},           {"a}b;X=c", "{a}}b;X=c}"},
      {";}", "{;}}}"},        {"}a;b", "{}}a;b}"},  {"a}};DRIVER=/p/evil.so;X=}", "{a}}}};DRIVER=/p/evil.so;X=}}}"},
      {"{a}};b}", "{a}};b}"},
  };
  for (const Braced& c : cases) {
    SCOPED_TRACE(c.value);
    cfg_test::Image image = parsed("DSN=d");
    ASSERT_EQ(_yarvodm_cfg_write(image.get(), "ODBC", "V", c.value), 0);
    // Gives V a following segment that a badly written value would swallow.
    ASSERT_EQ(_yarvodm_cfg_write(image.get(), "ODBC", "UID", "u"), 0);
    const std::string s = formatted(image.get());
    if (c.written == nullptr) {
      EXPECT_EQ(s, "<-1>");
      continue;
    }
    EXPECT_EQ(s, std::string("DSN=d;V=") + c.written + ";UID=u");
    // Read back, the string has the same keys in the same order.
    const cfg_test::Image again = parsed(s.c_str());
    EXPECT_EQ(cfg_test::entries(again.get()),
              (std::vector<std::string>{"[ODBC]", "DSN=d", std::string("V=") + c.written, "UID=u"}));
  }
}

TEST(ConnStrFormat, KeyHoldingAnEqualsSignCannotBeWritten) {
  cfg_test::Image image = parsed("DSN=d");
  // Written out as "A=B=c", this would read back as key A with the value "B=c".
  ASSERT_EQ(_yarvodm_cfg_write(image.get(), "ODBC", "A=B", "c"), 0);
  EXPECT_EQ(formatted(image.get()), "<-1>");
}

TEST(ConnStrFormat, ResultMustFitWithItsTerminator) {
  const cfg_test::Image image = parsed("DSN=abc;UID=u");  // "DSN=abc;UID=u" is 13 bytes
  // Thirteen bytes and the terminator need exactly 14.
  EXPECT_EQ(formatted(image.get(), 14), "DSN=abc;UID=u");
  EXPECT_EQ(formatted(image.get(), 13), "<-1>");
  EXPECT_EQ(formatted(image.get(), 1), "<-1>");
  EXPECT_EQ(formatted(image.get(), 0), "<-1>");
}

TEST(ConnStrFormat, OnlyTheNamedSectionIsWrittenUpToTheNextHeader) {
  cfg_test::Image image = parsed("DSN=a;UID=u");
  // Without a key this adds just a section header; the next two calls append a pair and then a
  // continuation line below it.
  ASSERT_EQ(_yarvodm_cfg_storeentry(image.get(), "Other", nullptr, nullptr, nullptr, 1), 0);
  ASSERT_EQ(_yarvodm_cfg_storeentry(image.get(), nullptr, "K", "v", nullptr, 1), 0);
  ASSERT_EQ(_yarvodm_cfg_storeentry(image.get(), nullptr, nullptr, "continued", nullptr, 1), 0);
  char out[64];
  ASSERT_EQ(_yarvodm_cfg_to_string(image.get(), "odbc", out, sizeof out), 0);  // without regard to case
  EXPECT_STREQ(out, "DSN=a;UID=u");
  ASSERT_EQ(_yarvodm_cfg_to_string(image.get(), "OTHER", out, sizeof out), 0);
  EXPECT_STREQ(out, "K=v");  // the continuation line has no pair
  // A section that does not exist is no error; the result is an empty string.
  ASSERT_EQ(_yarvodm_cfg_to_string(image.get(), "Missing", out, sizeof out), 0);
  EXPECT_STREQ(out, "");
}

TEST(ConnStrFormat, ImageThatIsNotValidIsRefused) {
  char out[16] = "x";
  EXPECT_EQ(_yarvodm_cfg_to_string(nullptr, "ODBC", out, sizeof out), -1);
  cfg_test::Image image = parsed("A=1");
  // The call itself returns 0, but the image no longer counts as valid afterwards.
  ASSERT_EQ(_yarvodm_cfg_parse_str_Internal(image.get(), nullptr), 0);
  EXPECT_EQ(_yarvodm_cfg_to_string(image.get(), "ODBC", out, sizeof out), -1);
}

}  // namespace
