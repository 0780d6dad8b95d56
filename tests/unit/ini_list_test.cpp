// Listing section names and the keys of a section into a caller's buffer,
// above all when the buffer is too small: the list is cut, never overrun.
#include "cfg_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using cfg_test::image_of;
using Names = std::vector<std::string>;

namespace {

// The text sets traps for both lists: "alpha" occurs twice, and a quoted key, a continuation, a
// line without an equals sign and a comment stand between k1 and k3.
const char *const text =
    "[alpha]\nk1=1\n'quoted'=2\n  continuation\nbogus line\n;c\nk3=3\n[b]\n[alpha]\nz=9\n[gamma]\n";
const Names all_sections = {"alpha", "b", "alpha", "gamma"};
// The quotes stay part of the key name, and z is absent because only the first [alpha] is listed.
const Names alpha_keys = {"k1", "'quoted'", "k3"};

class ListTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    img = image_of(file("t.ini"), text);
    ASSERT_TRUE(img);
  }
  cfg_test::Image img;
};

// Counts one zero per name but not the zero that ends the list: 6 + 2 + 6 + 6 = 20 for
// all_sections, 3 + 9 + 3 = 15 for alpha_keys.
std::size_t packed_size(const Names &names) {
  std::size_t n = 0;
  for (const auto &s : names) n += s.size() + 1;
  return n;
}

// Reads a 0-terminated list from buf, failing the test if it runs past size.
Names unpack(const char *buf, std::size_t size) {
  Names out;
  std::size_t i = 0;
  for (;;) {
    // The search is limited to the bytes left, so a missing zero is reported before a string is
    // built from buf + i.
    const void *end = std::memchr(buf + i, '\0', size - i);
    if (!end) {
      ADD_FAILURE() << "name not terminated inside the buffer";
      return out;
    }
    std::string name(buf + i);
    if (name.empty()) return out;
    i += name.size() + 1;
    out.push_back(name);
    if (i >= size) {
      ADD_FAILURE() << "list not ended inside the buffer";
      return out;
    }
  }
}

template <class List>
void check_every_size(List list, const Names &names) {
  const std::size_t full = packed_size(names);
  // A list of 20 bytes needs size 21, so the loop to 22 covers every cut, the exact fit and one
  // spare byte.
  for (std::size_t size = 1; size <= full + 2; ++size) {
    SCOPED_TRACE("size " + std::to_string(size));
    // Eight marker bytes follow the size passed to the call; a change in one of them shows an
    // overrun.
    std::vector<char> buf(size + 8, '\x7f');
    const int rc = list(buf.data(), static_cast<int32_t>(size));
    for (std::size_t i = size; i < buf.size(); ++i) ASSERT_EQ(buf[i], '\x7f') << "overrun at " << i;
    const Names got = unpack(buf.data(), size);
    if (full + 1 <= size) {
      EXPECT_EQ(rc, static_cast<int>(full));
      EXPECT_EQ(got, names);
      continue;
    }
    // Cut: reported as a filled buffer, every name whole but the last.
    EXPECT_EQ(rc, static_cast<int>(size) - 1);
    EXPECT_EQ(buf[size - 1], '\0');
    ASSERT_LE(got.size(), names.size());
    for (std::size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], names[i]);
    if (!got.empty()) {
      // rfind with position 0 tests for a prefix: the last name may be shortened but must begin
      // the right entry.
      EXPECT_EQ(names[got.size() - 1].rfind(got.back(), 0), 0u);
    }
    // Even a cut list keeps a byte for its closing zero.
    EXPECT_LE(packed_size(got), size - 1);
  }
}

TEST_F(ListTest, SectionsInFileOrder) {
  char buf[64];
  std::memset(buf, 'x', sizeof buf);
  const int n = _yarvodm_list_sections(img.get(), buf, sizeof buf);
  EXPECT_EQ(n, static_cast<int>(packed_size(all_sections)));
  // The explicit length n + 1 is needed to compare past the embedded zeros and include the closing
  // one.
  EXPECT_EQ(std::string(buf, n + 1), std::string("alpha\0b\0alpha\0gamma\0\0", n + 1));
}

TEST_F(ListTest, KeysOfTheFirstSectionAsStored) {
  char buf[64];
  const int n = _yarvodm_list_entries(img.get(), "ALPHA", buf, sizeof buf);
  EXPECT_EQ(n, static_cast<int>(packed_size(alpha_keys)));
  EXPECT_EQ(unpack(buf, sizeof buf), alpha_keys);

  // Refilling the buffer proves that the call itself writes the zero. A missing section and one
  // without keys give the same result.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(_yarvodm_list_entries(img.get(), "missing", buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], '\0');
  EXPECT_EQ(_yarvodm_list_entries(img.get(), "gamma", buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(ListTest, SizeZeroWritesNothing) {
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(_yarvodm_list_sections(img.get(), buf, 0), 0);
  EXPECT_EQ(_yarvodm_list_entries(img.get(), "alpha", buf, 0), 0);
  EXPECT_EQ(_yarvodm_list_sections(img.get(), buf, -5), 0);
  EXPECT_EQ(buf[0], 'x');
}

TEST_F(ListTest, SectionListCutAtEverySize) {
  check_every_size([&](char *buf, int32_t size) { return _yarvodm_list_sections(img.get(), buf, size); }, all_sections);
}

TEST_F(ListTest, KeyListCutAtEverySize) {
  check_every_size([&](char *buf, int32_t size) { return _yarvodm_list_entries(img.get(), "alpha", buf, size); },
                   alpha_keys);
}

}  // namespace
