// The INI parser: how each kind of line becomes an entry (or is kept as it
// stood), and how the cursor walks the entries.
#include "cfg_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cfg_test::entries;
using cfg_test::image_of;

namespace {

// The expected strings are in the notation of entries(): "+" marks a continuation, "raw:" a line
// kept as it stood, and ";" starts a comment, even one written with "#".
struct ParseCase {
  const char *name;
  std::string text;
  std::vector<std::string> expect;
};

void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }

// A comment sign inside a value counts only after white space or right after the equals sign, and
// not inside quotes: "k=v # c" has a comment, "k2=v#notc" has none. An unclosed quote protects the
// rest of the line, as in "b='x #y". Two carriage returns in a row enclose an empty line that is
// kept, while a run of \x1A bytes separates lines without adding one.
const ParseCase parse_cases[] = {
    {"LineKinds",
     "    Driver = x\nkey\n[name\n[ ]\n=value\nhost=db=main\nnote = 'x;y' ;z\npath = a;b\n"
     "opt=;remark\n",
     {"+Driver = x", "raw:key", "raw:[name", "raw:[ ]", "=value", "host=db=main", "note='x;y';z", "path=a;b",
      "opt=;remark"}},
    {"Comments",
     "; top\n#hash\n  ; indented\n;\n[s] ; about s\n[t]#t\nk=v # c\nk2=v#notc\n",
     {"; top", ";hash", "; indented", ";", "[s]; about s", "[t];t", "k=v; c", "k2=v#notc"}},
    // Empty lines (and lines of blanks) are kept as empty raw lines.
    {"EmptyAndWhiteLinesAreKept",
     "\n\n   \n\t\f\n[a]\n\n\nk=v\n\n",
     {"raw:", "raw:", "raw:", "raw:", "[a]", "raw:", "raw:", "k=v", "raw:"}},
    {"LineEndsCounted", "a=1\r\rb=2\n\r\nc=3\x1A\nd=4\n", {"a=1", "raw:", "b=2", "raw:", "c=3", "d=4"}},
    {"WhiteSpaceAroundNamesAndValues",
     "[  a b  \t]\nk \t=  \t v  \nk2 =\t\n  [ ind ]\nk3\v=v\v\nk4 = v\v ;c\n",
     {"[a b]", "k=v", "k2=", "[ind]", "k3=v\v", "k4=v;c"}},
    {"Quotes",
     "a=\"x;y\" ;c\nb='x #y\nc=\"it's\" ;d\nd='a' 'b ;e' ;f\ne=#x\n'q k'=1\n",
     {"a=\"x;y\";c", "b='x #y", "c=\"it's\";d", "d='a' 'b ;e';f", "e=;x", "'q k'=1"}},
    {"ContinuationComments", "[a]\nk=v\n  more ;c\n\tand 'q;r' \n", {"[a]", "k=v", "+more;c", "+and 'q;r'"}},
    {"DuplicateSections", "[a]\nk=1\n[A]\nk=2\n[a]\nk=3\n", {"[a]", "k=1", "[A]", "k=2", "[a]", "k=3"}},
    {"CrLf", "[a]\r\nk=v\r\n\r\nj = w ;c\r\n", {"[a]", "k=v", "raw:", "j=w;c"}},
    {"NoFinalNewline", "[a]\nk=v  \t", {"[a]", "k=v"}},
    {"HeaderTextKept", "[a] extra words\n[b]x;y\nk=v\n", {"[a] raw:[a] extra words", "[b] raw:[b]x;y", "k=v"}},
    {"CtrlZSeparatesLines",
     "a=1\x1A"
     "b=2\x1A\x1A"
     "c=3",
     {"a=1", "b=2", "c=3"}},
    {"HighBytesAreNotWhite", "k\xC2\xA0=\xC3\xA9\xC2\xA0\n", {"k\xC2\xA0=\xC3\xA9\xC2\xA0"}},
    {"KeysBeforeFirstHeader", "k=v\n  cont\n[a]\n", {"k=v", "+cont", "[a]"}},
    {"Empty", "", {}},
};

class ParseTest : public yarvo_test::TempHomeTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseTest, Entries) {
  auto img = image_of(file("t.ini"), GetParam().text);
  ASSERT_TRUE(img);
  EXPECT_TRUE(_yarvodm_cfg_valid(img.get()));
  // Reading alone must not mark the image as changed, even where the entries look different from
  // the text, as with trimmed blanks.
  EXPECT_EQ(img->changed, 0);
  EXPECT_EQ(entries(img.get()), GetParam().expect);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseTest, ::testing::ValuesIn(parse_cases),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

using ParseFileTest = yarvo_test::TempHomeTest;

TEST_F(ParseFileTest, TextAfterZeroByteIsNotParsedButKept) {
  // The explicit length carries the text past its embedded zero. It also counts the literal's own
  // closing zero: 8 bytes are parsed and 10 are left over, 18 in all.
  const std::string text("[a]\nk=v\n\0[b]\nj=w\n", 18);
  auto img = image_of(file("t.ini"), text);
  ASSERT_TRUE(img);
  EXPECT_EQ(entries(img.get()), (std::vector<std::string>{"[a]", "k=v"}));
  EXPECT_EQ(img->text_size, 18);
  ASSERT_NE(img->raw_tail, nullptr);
  // The tail begins with a zero byte, so it can only be compared by its stored size, not as a C
  // string.
  EXPECT_EQ(std::string(img->raw_tail, img->raw_tail_size), std::string("\0[b]\nj=w\n", 10));
  EXPECT_NE(_yarvodm_cfg_find(img.get(), "b", nullptr), 0);
}

// The cursor passes over the comment and the bogus line. Keys before the first header have no
// section, and a continuation has a value but no key.
TEST_F(ParseFileTest, CursorVisitsHeadersKeysAndContinuations) {
  auto img = image_of(file("t.ini"), "k0=v0\n;c\n[a]\nk=v\n  more\nbogus\n[b]\n");
  ASSERT_TRUE(img);
  struct Step {
    unsigned kind;
    const char *section, *key, *value;
  };
  const Step steps[] = {{ENTRY_KEY, nullptr, "k0", "v0"},
                        {ENTRY_SECTION, "a", nullptr, nullptr},
                        {ENTRY_KEY, "a", "k", "v"},
                        {ENTRY_CONTINUATION, "a", nullptr, "more"},
                        {ENTRY_SECTION, "b", nullptr, nullptr}};
  ASSERT_EQ(_yarvodm_cfg_rewind(img.get()), 0);
  // After a rewind no kind bit is set: the cursor stands before the first entry, and the first
  // nextentry call moves onto it.
  EXPECT_EQ(img->state_flags, IMG_VALID);
  // Makes a null field comparable, since a std::string must not be built from a null pointer.
  auto str = [](const char *s) { return s ? std::string(s) : std::string("<none>"); };
  for (const Step &s : steps) {
    ASSERT_EQ(_yarvodm_cfg_nextentry(img.get()), 0);
    // The mask is needed because state_flags also holds bits that are not kinds, such as
    // IMG_VALID.
    EXPECT_EQ(img->state_flags & IMG_KIND_MASK, s.kind);
    EXPECT_EQ(str(img->cur_section), str(s.section));
    EXPECT_EQ(str(img->cur_key), str(s.key));
    EXPECT_EQ(str(img->cur_value), str(s.value));
  }
  EXPECT_EQ(_yarvodm_cfg_nextentry(img.get()), -1);
  EXPECT_TRUE(img->state_flags & IMG_AT_END);
  // The end is lasting: a further step fails again and does not start over.
  EXPECT_EQ(_yarvodm_cfg_nextentry(img.get()), -1);

  ASSERT_EQ(_yarvodm_cfg_rewind(img.get()), 0);
  // The first step passes k0, which stands before any header, and lands on [a].
  ASSERT_EQ(_yarvodm_cfg_next_section(img.get()), 0);
  EXPECT_STREQ(img->cur_section, "a");
  ASSERT_EQ(_yarvodm_cfg_next_section(img.get()), 0);
  EXPECT_STREQ(img->cur_section, "b");
  EXPECT_EQ(_yarvodm_cfg_next_section(img.get()), -1);
}

TEST_F(ParseFileTest, InvalidImagesAreRefused) {
  EXPECT_EQ(_yarvodm_cfg_rewind(nullptr), -1);
  EXPECT_EQ(_yarvodm_cfg_nextentry(nullptr), -1);
  EXPECT_EQ(_yarvodm_cfg_find(nullptr, "a", nullptr), -1);
  EXPECT_EQ(_yarvodm_cfg_write(nullptr, "a", "k", "v"), -1);
  EXPECT_EQ(_yarvodm_cfg_commit(nullptr), -1);
  EXPECT_FALSE(_yarvodm_cfg_valid(nullptr));
  // Releasing a null image counts as success, unlike the other calls, so cleanup code needs no
  // check of its own.
  EXPECT_EQ(_yarvodm_cfg_done(nullptr), 0);

  auto img = image_of(file("t.ini"), "[a]\nk=v\n");
  ASSERT_TRUE(img);
  EXPECT_EQ(_yarvodm_cfg_write(img.get(), nullptr, "k", "v"), -1);
  // This empties the image but keeps the structure and its file path, which the refresh below
  // needs to load it again.
  _yarvodm_cfg_freeimage(img.get());
  EXPECT_FALSE(_yarvodm_cfg_valid(img.get()));
  EXPECT_STREQ(img->file_path, file("t.ini").c_str());
  EXPECT_EQ(img->entry_count, 0u);
  EXPECT_EQ(_yarvodm_cfg_find(img.get(), "a", nullptr), -1);
  char buf[8] = "x";
  // Listing an emptied image gives an empty list rather than an error; buf starts as "x" to show
  // that the zero is written.
  EXPECT_EQ(_yarvodm_list_sections(img.get(), buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], '\0');
  // The emptied image is filled again from its file.
  EXPECT_EQ(_yarvodm_cfg_refresh(img.get()), 1);
  EXPECT_EQ(_yarvodm_cfg_find(img.get(), "a", "k"), 0);
}

TEST_F(ParseFileTest, LoadFailures) {
  // The made-up address must never be used; it shows that a failed load sets the pointer to null.
  // It is set again before the second call because the first one has cleared it.
  dm_cfg *p = reinterpret_cast<dm_cfg *>(1);
  EXPECT_EQ(_yarvodm_cfg_init(&p, nullptr, 1), -1);
  EXPECT_EQ(p, nullptr);
  p = reinterpret_cast<dm_cfg *>(1);
  EXPECT_EQ(_yarvodm_cfg_init(&p, file("missing.ini").c_str(), 0), -1);
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(yarvo_test::file_exists(file("missing.ini")));
  // A directory cannot be read as a file, even by root.
  EXPECT_EQ(_yarvodm_cfg_init(&p, home().c_str(), 0), -1);
  EXPECT_EQ(p, nullptr);
  // With the create flag a missing file is created empty.
  ASSERT_EQ(_yarvodm_cfg_init(&p, file("new.ini").c_str(), 1), 0);
  // img takes over the image here, so p is only borrowed afterwards and is not released by hand.
  cfg_test::Image img(p);
  EXPECT_TRUE(yarvo_test::file_exists(file("new.ini")));
  // An empty file gives an image without entries that is still valid.
  EXPECT_EQ(img->entry_count, 0u);
  EXPECT_TRUE(_yarvodm_cfg_valid(p));
}

}  // namespace
