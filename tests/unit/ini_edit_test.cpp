// Editing an image and writing it back: golden round trips, inserting and
// deleting keys and sections, lookups, and edits that fail for memory.
#include "../../yarvoinst/cfg_internal.h"
#include "cfg_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cfg_test::entries;
using cfg_test::Image;
using cfg_test::image_of;
using yarvo_test::read_file;
using Entries = std::vector<std::string>;

namespace {

class EditTest : public yarvo_test::TempHomeTest {
 protected:
  // Writes the text to t.ini and opens it as an image, so a later commit goes to the same file
  // that path() names.
  Image load(const std::string &text) { return image_of(file("t.ini"), text); }
  std::string path() const { return file("t.ini"); }
};

TEST_F(EditTest, GoldenRoundTripOfTheDocumentedExample) {
  auto img = load(
      "; top\n[ODBC Data Sources]\nSample=Sample driver\n[Sample]\n"
      "Driver =/usr/lib/drv.so ; the driver\nDescription=Test\n    more text\n");
  ASSERT_TRUE(img);
  // Section and key are matched without regard to case, and the spelling in the file stays: the
  // output still says [Sample] and Description.
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "sample", "DESCRIPTION", "Changed"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  // Within a section the equals signs are aligned to the longest key. Description has 11 letters,
  // so Driver gets five extra spaces. A comment after a value follows a tab, and a continuation
  // line is indented by two spaces.
  EXPECT_EQ(read_file(path()),
            "; top\n[ODBC Data Sources]\nSample = Sample driver\n\n[Sample]\n"
            "Driver      = /usr/lib/drv.so\t; the driver\nDescription = Changed\n  more text\n");
}

// Lines the parser cannot read, and header text it ignores, come back as
// they stood; only the edited key changes.
const char *const messy =
    "# Yarvo data sources\n"
    "[ODBC Data Sources]\n"
    "Sales=Postgres   ; primary\r\n"
    "Stock = SQLite\n"
    "\n"
    "; stock database\n"
    "[Stock]\n"
    "Driver=/usr/lib/libsqlite.so\n"
    "this line has no equals sign\n"
    "Database = /var/db/stock.db\n"
    "[Sales] primary server\n"
    "Driver = /usr/lib/psql.so\n"
    "Servername=db1\n"
    "  Port=5432\n"
    "[broken";

// Besides the edited value, the writer turns # into ;, drops the carriage return, aligns the keys
// of each section, puts an empty line before [Sales] and ends the last line. The widths are 8 for
// Database and 10 for Servername. The lines with Port and [broken are not readable as entries and
// keep their text.
const char *const messy_written =
    "; Yarvo data sources\n"
    "[ODBC Data Sources]\n"
    "Sales = Postgres\t; primary\n"
    "Stock = SQLite\n"
    "\n"
    "; stock database\n"
    "[Stock]\n"
    "Driver   = /usr/lib/libsqlite.so\n"
    "this line has no equals sign\n"
    "Database = /var/db/stock.db\n"
    "\n"
    "[Sales] primary server\n"
    "Driver     = /usr/lib/psql.so\n"
    "Servername = db2\n"
    "  Port=5432\n"
    "[broken\n";

TEST_F(EditTest, GoldenRoundTripKeepsLinesItCannotRead) {
  auto img = load(messy);
  ASSERT_TRUE(img);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "Sales", "Servername", "db2"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  EXPECT_EQ(read_file(path()), messy_written);

  // Written text reads back to the same entries (and the empty lines the
  // writer put between sections) and writes back identically.
  auto again = cfg_test::open_image(path());
  ASSERT_TRUE(again);
  // The second argument leaves empty lines out of the comparison, since the writer may have added
  // some that the first image does not have.
  EXPECT_EQ(entries(again.get(), true), entries(img.get(), true));
  ASSERT_EQ(_yarvodm_cfg_write(again.get(), "Sales", "Servername", "db2"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(again.get()), 0);
  EXPECT_EQ(read_file(path()), messy_written);
}

TEST_F(EditTest, EmptyLinesOfTheFileAreKept) {
  auto img = load("\n[a]\nk=1\n\n\nj=2\n\n\n[b]\nx=1\n\n");
  ASSERT_TRUE(img);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", "j", "3"), 0);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", "new", "4"), 0);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "b", "y", "5"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  // New keys go above the empty lines that end their section, so new stands right below j and y
  // comes before the last empty line. The key new also sets the width for k and j. Where the file
  // already has empty lines before [b], no further one is added.
  const char *const written = "\n[a]\nk   = 1\n\n\nj   = 3\nnew = 4\n\n\n[b]\nx = 1\ny = 5\n\n";
  EXPECT_EQ(read_file(path()), written);
  auto again = cfg_test::open_image(path());
  ASSERT_TRUE(again);
  ASSERT_EQ(_yarvodm_cfg_write(again.get(), "b", "x", "1"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(again.get()), 0);
  EXPECT_EQ(read_file(path()), written);
}

TEST_F(EditTest, EmptyKeySurvivesTheRoundTrip) {
  auto img = load("[a]\nlong=1\n=empty\n");
  ASSERT_TRUE(img);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", "long", "2"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  // An empty key is written without padding, although long would otherwise set a width of four.
  // Padded, it would begin with blanks.
  EXPECT_EQ(read_file(path()), "[a]\nlong = 2\n= empty\n");
  auto again = cfg_test::open_image(path());
  ASSERT_TRUE(again);
  EXPECT_EQ(entries(again.get()), (Entries{"[a]", "long=2", "=empty"}));
}

TEST_F(EditTest, TextAfterAZeroByteIsWrittenBack) {
  // The length is given because the text starts with a zero byte, and a plain C string would end
  // there. The 12 bytes include a line that looks like a header, which must come back as text and
  // not be reformatted.
  const std::string tail("\0binary\n[x]\n", 12);
  auto img = load("[a]\nk=v\n" + tail);
  ASSERT_TRUE(img);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", "k", "w"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  EXPECT_EQ(read_file(path()), "[a]\nk = w\n" + tail);
}

// One call of _yarvodm_cfg_write and the entries it must leave. A null value deletes: the key if
// one is given, else the whole section. In expect, [a] is a header, k=v a key, a leading ; a
// comment, + a continuation, and raw: with nothing after it an empty line.
struct EditCase {
  const char *name;
  const char *text;
  const char *section, *key, *value;
  Entries expect;
  // False when the edit finds nothing to do; the call still returns 0, but the image must not be
  // marked as changed.
  bool changes;
};

// Found by GoogleTest through the argument's type, so a failure shows the case's name instead of
// the bytes of the struct.
void PrintTo(const EditCase &c, std::ostream *os) { *os << c.name; }

// Comments go with the entry below them only in some forms: deleting k1 takes "; about k1" and
// ";;also" but leaves ";x". Deleting section b likewise takes ";trail", which is part of b, and
// leaves "; intro c" for the next section. Where section names repeat, only the first one is
// edited.
const EditCase edit_cases[] = {
    {"SetInInnerSectionInsertsBeforeNextHeader",
     "[a]\nk1=v1\n; about b\n[b]\nk2=v2\n",
     "a",
     "new",
     "x",
     {"[a]", "k1=v1", "; about b", "new=x", "[b]", "k2=v2"},
     true},
    {"SetInLastSectionAppends",
     "[a]\nk1=v1\n[b]\nk2=v2\n  cont\n;end\n",
     "B",
     "k3",
     "y",
     {"[a]", "k1=v1", "[b]", "k2=v2", "+cont", ";end", "k3=y"},
     true},
    {"SetExistingKeyKeepsItsComment",
     "[a]\nk1=v1 ;why\nk2=v2\n",
     "a",
     "K1",
     "new",
     {"[a]", "k1=new;why", "k2=v2"},
     true},
    {"SetReplacesOnlyTheFirstOfTheSection",
     "[a]\nk=1\nk=2\n[b]\nk=3\n",
     "a",
     "k",
     "9",
     {"[a]", "k=9", "k=2", "[b]", "k=3"},
     true},
    {"SetInMissingSectionAppendsBoth", "[a]\nk=1\n", "c", "k", "v", {"[a]", "k=1", "[c]", "k=v"}, true},
    {"SetComparesStoredQuotes", "[a]\n'Driver'=x\n", "a", "Driver", "y", {"[a]", "'Driver'=x", "Driver=y"}, true},
    {"SetInFirstOfDuplicateSections", "[a]\nk=1\n[A]\nk=2\n", "a", "j", "3", {"[a]", "k=1", "j=3", "[A]", "k=2"}, true},
    {"DeleteKeyTakesItsComments",
     "[a]\n;x\n; about k1\n;;also\nk1=v1\n  cont\nk2=v2\n",
     "a",
     "k1",
     nullptr,
     {"[a]", ";x", "+cont", "k2=v2"},
     true},
    {"DeleteMissingKey", "[a]\nk=1\n", "a", "j", nullptr, {"[a]", "k=1"}, false},
    {"DeleteKeyOfMissingSection", "[a]\nk=1\n", "b", "k", nullptr, {"[a]", "k=1"}, false},
    {"SetWithoutValueInMissingSection", "[a]\nk=1\n", "b", nullptr, "v", {"[a]", "k=1"}, false},
    {"DeleteMissingSection", "[a]\nk=1\n", "b", nullptr, nullptr, {"[a]", "k=1"}, false},
    {"DeleteSectionKeepsNextSectionsComments",
     "; intro a\n[a]\nk=1\n; intro b\n[b]\nk=2\n;trail\n; intro c\n[c]\nk=3\n",
     "b",
     nullptr,
     nullptr,
     {"; intro a", "[a]", "k=1", "; intro c", "[c]", "k=3"},
     true},
    {"DeleteFirstSectionTakesLeadingComments",
     "; c1\n;;c2\n[a]\nk=1\nbad line\n[b]\n",
     "A",
     nullptr,
     nullptr,
     {"[b]"},
     true},
    {"DeleteKeyKeepsEmptyLineAbove",
     "[a]\nk1=1\n\nk2=2\n\n; about k3\n\nk3=3\n",
     "a",
     "k3",
     nullptr,
     {"[a]", "k1=1", "raw:", "k2=2", "raw:"},
     true},
    {"DeleteKeyKeepsEmptyLineWithoutComment",
     "[a]\nk1=1\n\nk2=2\nk3=3\n",
     "a",
     "k2",
     nullptr,
     {"[a]", "k1=1", "raw:", "k3=3"},
     true},
    {"SetInsertsBeforeEmptyLines",
     "[a]\nk=1\n\n\n[b]\n",
     "a",
     "j",
     "2",
     {"[a]", "k=1", "j=2", "raw:", "raw:", "[b]"},
     true},
    {"DeleteSectionWithEmptyLines",
     "[a]\nk=1\n\n; intro b\n[b]\nx=1\n\n; intro c\n\n[c]\n",
     "b",
     nullptr,
     nullptr,
     {"[a]", "k=1", "; intro c", "raw:", "[c]"},
     true},
    {"DeleteSectionWithoutComments",
     "[a]\nk=1\n\n[b]\nx=1\n\n[c]\n",
     "b",
     nullptr,
     nullptr,
     {"[a]", "k=1", "[c]"},
     true},
    {"DeleteLastSection", "[a]\nk=1\n[b]\nk=2\n  cont\n", "b", nullptr, nullptr, {"[a]", "k=1"}, true},
    {"DeleteOnlyFirstOfDuplicateSections", "[a]\nk=1\n[A]\nk=2\n", "a", nullptr, nullptr, {"[A]", "k=2"}, true},
};

class EditCaseTest : public EditTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCaseTest, Entries) {
  const EditCase &c = GetParam();
  auto img = load(c.text);
  ASSERT_TRUE(img);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), c.section, c.key, c.value), 0);
  EXPECT_EQ(entries(img.get()), c.expect);
  EXPECT_EQ(img->changed, c.changes ? 1 : 0);
  // An unchanged image is not written; a changed one reads back as edited.
  const auto before = yarvo_test::read_file(path());
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  // The commit clears the mark whether or not it had anything to write.
  EXPECT_EQ(img->changed, 0);
  if (!c.changes) {
    EXPECT_EQ(read_file(path()), before);
  } else {
    // Read back, the same entries; the writer may add empty lines.
    Entries expect;
    // Empty lines are taken out of the expected list, as the image read back is compared without
    // them.
    for (const auto &d : c.expect)
      if (d != "raw:") expect.push_back(d);
    auto again = cfg_test::open_image(path());
    ASSERT_TRUE(again);
    EXPECT_EQ(entries(again.get(), true), expect);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditCaseTest, ::testing::ValuesIn(edit_cases),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

// A lookup stops at the next header and does not go on to a later section of the same name. So j,
// which exists only in [A], is not found under a, and neither is z from [b].
TEST_F(EditTest, FindLooksOnlyInTheFirstSectionOfAName) {
  auto img = load("[a]\nk=1\n'q'=2\n\"d'x\"=3\n''=4\n[b]\nz=0\n[A]\nj=5\n");
  ASSERT_TRUE(img);
  struct Find {
    const char *section, *key;
    const char *value;  // NULL: not found
  } finds[] = {{"A", "K", "1"},     {"a", "q", "2"},     {"a", "d", "3"},     {"a", "'q'", nullptr}, {"a", "", nullptr},
               {"a", "j", nullptr}, {"a", "z", nullptr}, {"c", "k", nullptr}, {"b", "z", "0"}};
  for (const Find &f : finds) {
    SCOPED_TRACE(std::string(f.section) + "/" + f.key);
    const int rc = _yarvodm_cfg_find(img.get(), f.section, f.key);
    if (!f.value) {
      EXPECT_EQ(rc, -1);
      continue;
    }
    ASSERT_EQ(rc, 0);
    // A successful lookup leaves the image positioned on the entry: its kind is in the masked bits
    // of state_flags and its text in the cur_ fields.
    EXPECT_EQ(img->state_flags & IMG_KIND_MASK, unsigned{ENTRY_KEY});
    EXPECT_STREQ(img->cur_value, f.value);
  }
  // Without a key the lookup stops at the section's header.
  ASSERT_EQ(_yarvodm_cfg_find(img.get(), "b", nullptr), 0);
  EXPECT_EQ(img->state_flags & IMG_KIND_MASK, unsigned{ENTRY_SECTION});
  EXPECT_STREQ(img->cur_section, "b");
}

// Refresh returns 0 when the image is still current, 1 when it was read again and -1 when the file
// cannot be read.
TEST_F(EditTest, RefreshDiscardsUnsavedEditsAndNoticesChanges) {
  auto img = load("[a]\nk=1\n");
  ASSERT_TRUE(img);
  EXPECT_EQ(_yarvodm_cfg_refresh(img.get()), 0);
  ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", "k", "2"), 0);
  // The file itself has not changed; the unsaved edit alone makes refresh read it again, so k is
  // back to 1 below.
  EXPECT_EQ(_yarvodm_cfg_refresh(img.get()), 1);
  EXPECT_EQ(img->changed, 0);
  ASSERT_EQ(_yarvodm_cfg_find(img.get(), "a", "k"), 0);
  EXPECT_STREQ(img->cur_value, "1");

  yarvo_test::write_file(path(), "[a]\nk=22\n");  // another size: seen as changed
  EXPECT_EQ(_yarvodm_cfg_refresh(img.get()), 1);
  ASSERT_EQ(_yarvodm_cfg_find(img.get(), "a", "k"), 0);
  EXPECT_STREQ(img->cur_value, "22");

  ::unlink(path().c_str());
  EXPECT_EQ(_yarvodm_cfg_refresh(img.get()), -1);
  EXPECT_EQ(_yarvodm_cfg_find(img.get(), "a", "k"), 0);  // the image is kept
}

TEST_F(EditTest, StoreEntryCopiesOnlyWhenAsked) {
  auto img = load("");
  ASSERT_TRUE(img);
  char section[] = "s", key[] = "k", value[] = "v";
  // With a last argument of 0 the entry points straight at the caller's text, which must then stay
  // valid for as long as the image uses it.
  ASSERT_EQ(_yarvodm_cfg_storeentry(img.get(), section, nullptr, nullptr, nullptr, 0), 0);
  ASSERT_EQ(_yarvodm_cfg_storeentry(img.get(), nullptr, key, value, nullptr, 1), 0);
  ASSERT_EQ(img->entry_count, 2u);
  EXPECT_EQ(img->entry_table[0].section, section);
  // No ownership bits are set, so the image will not free the array, which is on the stack.
  EXPECT_EQ(img->entry_table[0].owned_mask, 0);
  EXPECT_NE(img->entry_table[1].key, key);
  EXPECT_EQ(img->entry_table[1].owned_mask, OWN_KEY | OWN_VALUE);
  // Changing the caller's buffer must not reach the copied key, so the lookup for k still
  // succeeds.
  key[0] = 'x';
  EXPECT_EQ(_yarvodm_cfg_find(img.get(), "S", "k"), 0);
  EXPECT_STREQ(img->cur_value, "v");
}

TEST_F(EditTest, TableGrowsAndKeepsOrder) {
  auto img = load("[a]\n[b]\n");
  ASSERT_TRUE(img);
  // The keys go into the first section, so every insertion has to move the [b] header up by one.
  for (int i = 0; i < 500; ++i) {
    const std::string k = "k" + std::to_string(i);
    ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", k.c_str(), k.c_str()), 0);
  }
  EXPECT_GE(img->entry_capacity, img->entry_count);
  // Two headers and 500 keys: [a] is entry 0, k0 to k499 are entries 1 to 500, and [b] ends up at
  // 501.
  EXPECT_EQ(img->entry_count, 502u);
  for (int i = 0; i < 500; ++i) EXPECT_STREQ(img->entry_table[1 + i].key, ("k" + std::to_string(i)).c_str());
  EXPECT_STREQ(img->entry_table[501].section, "b");
}

// Each edit is tried with the n-th allocation failing, for every n until it
// succeeds: a failed edit returns -1 and leaves the image exactly as it was.
struct OomEdit {
  const char *section, *key, *value;
};

TEST_F(EditTest, EditFailingForMemoryChangesNothing) {
  // The four edits replace a value, insert in the middle, add a section together with its key, and
  // append at the end. The third needs two new entries, so a failure between them must not leave a
  // header without its key.
  const OomEdit edits[] = {{"a", "k", "new value"}, {"a", "fresh", "x"}, {"new section", "k", "v"}, {"b", "last", "y"}};
  for (const OomEdit &e : edits) {
    SCOPED_TRACE(std::string(e.section) + "/" + e.key);
    auto img = load("[a]\nk=1\n[b]\nj=2\n");
    ASSERT_TRUE(img);
    const Entries before = entries(img.get());
    int rc = -1;
    // The bound ends the loop if the edit never succeeds, and the check of rc after it then fails.
    for (int n = 0; rc != 0 && n < 10; ++n) {
      // Lets n allocations through and fails the next one. The value -1 switches this off again
      // before the checks, which need memory themselves.
      yarvo::cfg::fail_after = n;
      rc = _yarvodm_cfg_write(img.get(), e.section, e.key, e.value);
      yarvo::cfg::fail_after = -1;
      if (rc != 0) {
        EXPECT_EQ(rc, -1);
        EXPECT_EQ(entries(img.get()), before);
        EXPECT_EQ(img->changed, 0);
        // What the profile write does after an edit: commit. Nothing changes.
        const std::string text = read_file(path());
        // A failed edit leaves nothing marked as changed, so this commit succeeds without writing.
        EXPECT_EQ(_yarvodm_cfg_commit(img.get()), 0);
        EXPECT_EQ(read_file(path()), text);
      }
    }
    EXPECT_EQ(rc, 0);
    // Makes sure that the final, successful round really made the edit and did not merely return
    // 0.
    EXPECT_NE(entries(img.get()), before);
  }
}

TEST_F(EditTest, LoadFailingForMemoryLeavesNothing) {
  yarvo_test::write_file(path(), "[a]\nk=1\n[b] junk\nj=2\n");
  int rc = -1;
  for (int n = 0; rc != 0 && n < 10; ++n) {
    // Starts as an invalid pointer that is not null, so the check below passes only if a failed
    // load sets it to null itself.
    dm_cfg *p = reinterpret_cast<dm_cfg *>(1);
    yarvo::cfg::fail_after = n;
    rc = _yarvodm_cfg_init(&p, path().c_str(), 0);
    yarvo::cfg::fail_after = -1;
    if (rc != 0) {
      EXPECT_EQ(p, nullptr);  // and the leak checker sees nothing left
    }
    // Runs after every round: it releases the image of the successful load and accepts the null of
    // a failed one.
    _yarvodm_cfg_done(p);
  }
  EXPECT_EQ(rc, 0);
}

}  // namespace
