// Tests of the wide profile-string calls: UTF-8 in the file, wide text in
// the caller's buffer, lists and results that must stay inside the buffer.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <string>
#include <vector>

#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::get_profile;
using yarvo_test::installer_errors;
using yarvo_test::read_file;
using yarvo_test::write_file;
using Errors = std::vector<int>;

// Fills a buffer before the call under test, so a cell that still holds it was not written. No
// text in the fixture contains #, so it cannot be taken for part of a result. read_wide() lays it
// down and expect_untouched_after() looks for it behind the stated size.
constexpr wchar_t kGuard = L'#';

class ProfileWideTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    user_ini = home() + "/.odbc.ini";
    write_file(user_ini,
               "[Caf\xC3\xA9]\n"
               "Name  = \xE2\x82\xAC uro\n"
               "Plain = abc\n"
               "\n"
               "[Two]\n"
               "k = v\n");
  }
  std::string user_ini;
};

struct WideRead {
  int result;
  std::vector<wchar_t> buf;
};

WideRead read_wide(const wchar_t *section, const wchar_t *key, const wchar_t *def, int size, size_t extra = 8) {
  WideRead r{0, std::vector<wchar_t>(static_cast<size_t>(size > 0 ? size : 0) + extra, kGuard)};
  r.result = SQLGetPrivateProfileStringW(section, key, def, r.buf.data(), size, nullptr);
  return r;
}

std::vector<std::wstring> split_wide_list(const wchar_t *p, size_t size) {
  std::vector<std::wstring> names;
  size_t i = 0;
  while (i < size && p[i] != 0) {
    size_t j = i;
    while (j < size && p[j] != 0) ++j;
    names.emplace_back(p + i, p + j);
    i = j + 1;
  }
  return names;
}

void expect_untouched_after(const WideRead &r, int size) {
  for (size_t i = static_cast<size_t>(size > 0 ? size : 0); i < r.buf.size(); ++i)
    ASSERT_EQ(r.buf[i], kGuard) << "written past the buffer at " << i;
}

TEST_F(ProfileWideTest, ReadsDecodeUtf8) {
  const struct {
    const wchar_t *section;
    const wchar_t *key;
    const wchar_t *def;
    int size;
    std::wstring expect;
    int result;
  } cases[] = {
      {L"Caf\u00e9", L"Name", L"", 16, L"\u20ac uro", 5},
      {L"CAF\u00e9", L"name", L"", 16, L"\u20ac uro", 5},  // ASCII letters match in any case
      {L"Caf\u00c9", L"Name", L"", 16, L"", 0},            // others do not
      {L"Caf\u00e9", L"Plain", L"", 4, L"abc", 3},
      {L"Caf\u00e9", L"Plain", L"", 3, L"ab", 3},  // cut: the full length is reported
      {L"Caf\u00e9", L"Missing", L"d\u00e9f", 16, L"d\u00e9f", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.section) + L"/" + c.key));
    const auto r = read_wide(c.section, c.key, c.def, c.size);
    expect_untouched_after(r, c.size);
    EXPECT_EQ(std::wstring(r.buf.data()), c.expect);
    EXPECT_EQ(r.result, c.result);
  }
}

TEST_F(ProfileWideTest, AFailedReadNeverDecodesAnUnwrittenBuffer) {
  // A NULL default fails before anything is read: the result is empty, not
  // whatever the scratch buffer held.
  for (int size : {1, 8, 300}) {
    SCOPED_TRACE(size);
    const auto r = read_wide(L"Caf\u00e9", L"Plain", nullptr, size);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.buf[0], L'\0');
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
    expect_untouched_after(r, size);
  }
  // No buffer size: nothing is written at all.
  for (int size : {0, -4}) {
    const auto r = read_wide(L"Caf\u00e9", L"Plain", L"", size);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.buf[0], kGuard);
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
  }
}

TEST_F(ProfileWideTest, ListsDecodeNameByName) {
  const auto sections = read_wide(nullptr, nullptr, L"", 32);
  // "Café\0Two\0\0": the names' characters (4 + 3) plus one.
  EXPECT_EQ(sections.result, 8);
  EXPECT_EQ(std::wstring(sections.buf.data(), 10), std::wstring(L"Caf\u00e9\0Two\0\0", 10));
  const auto keys = read_wide(L"Caf\u00e9", L"", L"", 32);
  EXPECT_EQ(keys.result, 10);
  EXPECT_EQ(std::wstring(keys.buf.data(), 12), std::wstring(L"Name\0Plain\0\0", 12));
}

TEST_F(ProfileWideTest, ACutListStaysInsideTheBufferTerminatedAndIsReported) {
  // The whole key list needs 12 characters: "Name\0Plain\0" and the final 0.
  for (int size = 1; size <= 12; ++size) {
    SCOPED_TRACE(size);
    const auto r = read_wide(L"Caf\u00e9", nullptr, L"", size);
    expect_untouched_after(r, size);
    const size_t n = static_cast<size_t>(size);
    ASSERT_EQ(r.buf[n - 1], L'\0');
    if (size < 12) {
      EXPECT_EQ(r.result, size - 1);
      EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
    } else {
      EXPECT_EQ(r.result, 10);
    }
    // What is there reads as the names, the last one possibly cut.
    const std::vector<std::wstring> all = {L"Name", L"Plain"};
    const auto names = split_wide_list(r.buf.data(), n);
    ASSERT_LE(names.size(), all.size());
    for (size_t i = 0; i < names.size(); ++i) {
      if (i + 1 < names.size()) {
        EXPECT_EQ(names[i], all[i]);
      }
      EXPECT_EQ(all[i].rfind(names[i], 0), 0u);
    }
  }
}

TEST_F(ProfileWideTest, WideWritesStoreUtf8) {
  EXPECT_TRUE(SQLWritePrivateProfileStringW(L"Two", L"Gr\u00fc\u00df", L"\U0001F600", nullptr));
  EXPECT_EQ(get_profile("Two", "Gr\xC3\xBC\xC3\x9F", "").text, "\xF0\x9F\x98\x80");
  EXPECT_NE(read_file(user_ini).find("Gr\xC3\xBC\xC3\x9F = \xF0\x9F\x98\x80\n"), std::string::npos);
  const auto r = read_wide(L"Two", L"Gr\u00fc\u00df", L"", 4);
  EXPECT_EQ(std::wstring(r.buf.data()), L"\U0001F600");
  EXPECT_EQ(r.result, 1);
  EXPECT_TRUE(SQLWritePrivateProfileStringW(L"Two", L"Gr\u00fc\u00df", nullptr, nullptr));
  EXPECT_EQ(get_profile("Two", "Gr\xC3\xBC\xC3\x9F", "gone").text, "gone");
  EXPECT_FALSE(SQLWritePrivateProfileStringW(nullptr, L"k", L"v", nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_REQUEST_TYPE});
}

}  // namespace
