// FILEDSN: merging a file data source into the image of a connect string;
// which side wins, the string to connect with, and what the image keeps.
#include <gtest/gtest.h>

#include <sql.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cfg_test_util.h"
#include "dm_connstr.h"
#include "yarvo_test.h"

namespace {

using Pairs = std::vector<std::string>;

class FileDsnMerge : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    env.set("FILEDSNPATH", home());
    yarvo_test::write_file(file("f.dsn"), "[ODBC]\nDRIVER=drv\nUID=fileuser\nDATABASE=filedb\n");
    yarvo_test::write_file(file("nodriver.dsn"), "[ODBC]\nUID=fileuser\nPORT=1\n");
  }
  static cfg_test::Image parsed(const char* text) {
    dm_cfg* image = nullptr;
    EXPECT_EQ(_yarvodm_cfg_init_str(&image, text, SQL_NTS, 0), 0);
    return cfg_test::Image(image);
  }
  static Pairs pairs_of(const dm_cfg* image) {
    const std::vector<std::string> all = cfg_test::entries(image);
    return all.empty() ? Pairs{} : Pairs(all.begin() + 1, all.end());
  }
};

struct MergeCase {
  const char* text;
  const char* file;
  const char* merged;
  Pairs kept;  // the image afterwards
};

TEST_F(FileDsnMerge, WhoWinsAndWhatComesOut) {
  const MergeCase cases[] = {
      // The file's driver with none in the string: the file's keys win.
      {"FILEDSN=f;UID=u",
       "f",
       "DRIVER=drv;UID=fileuser;DATABASE=filedb",
       {"UID=fileuser", "DATABASE=filedb", "DRIVER=drv"}},
      // Another driver in the string: the file wins but for DRIVER.
      {"FILEDSN=f;DRIVER=other;UID=u",
       "f",
       "DRIVER=other;UID=fileuser;DATABASE=filedb",
       {"UID=fileuser", "DATABASE=filedb", "DRIVER=other"}},
      // The same driver (case aside): the file only fills gaps.
      {"FILEDSN=f;DRIVER=DRV;UID=u",
       "f",
       "DRIVER=DRV;UID=u;DATABASE=filedb",
       {"UID=u", "DATABASE=filedb", "DRIVER=DRV"}},
      // No driver in the file: gaps only; DSN and FILEDSN leave the image.
      {"DSN=x;FILEDSN=nodriver;UID=u;DSN=y", "nodriver", "DRIVER=;UID=u;PORT=1", {"UID=u", "PORT=1"}},
      {"FILEDSN=f",
       "f.dsn",
       "DRIVER=drv;UID=fileuser;DATABASE=filedb",
       {"UID=fileuser", "DATABASE=filedb", "DRIVER=drv"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.text);
    cfg_test::Image image = parsed(c.text);
    char out[8192];
    ASSERT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), c.file, out, sizeof out, 0), 0);
    EXPECT_STREQ(out, c.merged);
    EXPECT_EQ(pairs_of(image.get()), c.kept);
  }
}

TEST_F(FileDsnMerge, FileNamedByPath) {
  cfg_test::Image image = parsed("UID=u");
  char out[256];
  ASSERT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), file("f.dsn").c_str(), out, sizeof out, 0), 0);
  EXPECT_STREQ(out, "DRIVER=drv;UID=fileuser;DATABASE=filedb");
}

TEST_F(FileDsnMerge, FileValuesThatHoldSeparatorsAreBraced) {
  yarvo_test::write_file(file("opts.dsn"), "[ODBC]\nDRIVER=drv\nOPTS=a;PWD=x\n");
  cfg_test::Image image = parsed("FILEDSN=opts");
  char out[256];
  ASSERT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "opts", out, sizeof out, 0), 0);
  EXPECT_STREQ(out, "DRIVER=drv;OPTS={a;PWD=x}");
  // The merged string parses to the same keys: no PWD of its own.
  const cfg_test::Image again = parsed(out);
  EXPECT_EQ(pairs_of(again.get()), (Pairs{"DRIVER=drv", "OPTS={a;PWD=x}"}));
}

TEST_F(FileDsnMerge, WideResultIsDecodedFromUtf8) {
  yarvo_test::write_file(file("u.dsn"), "[ODBC]\nDRIVER=drv\nDESC=r\xC3\xA9sum\xC3\xA9\n");
  cfg_test::Image image = parsed("FILEDSN=u");
  wchar_t out[64];
  ASSERT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "u", out, sizeof out, 1), 0);
  EXPECT_EQ(std::wstring(out), L"DRIVER=drv;DESC=r\u00e9sum\u00e9");
}

TEST_F(FileDsnMerge, ResultThatDoesNotFitFails) {
  // "DRIVER=drv;UID=fileuser;DATABASE=filedb" is 39 bytes.
  const size_t sizes[] = {39, 10, 1};
  for (size_t size : sizes) {
    cfg_test::Image image = parsed("FILEDSN=f");
    char out[64] = "x";
    EXPECT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "f", out, size, 0), -1) << size;
    EXPECT_STREQ(out, "") << size;
  }
  cfg_test::Image image = parsed("FILEDSN=f");
  char out[40];
  EXPECT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "f", out, sizeof out, 0), 0);
  // Wide: 39 characters and the terminator need 160 bytes.
  wchar_t wout[40];
  image = parsed("FILEDSN=f");
  EXPECT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "f", wout, 39 * sizeof(wchar_t), 1), -1);
  image = parsed("FILEDSN=f");
  EXPECT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "f", wout, sizeof wout, 1), 0);
  EXPECT_EQ(std::wstring(wout), L"DRIVER=drv;UID=fileuser;DATABASE=filedb");
  image = parsed("FILEDSN=f");
  EXPECT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), "f", wout, 3, 1), -1);  // not even one wide character
}

TEST_F(FileDsnMerge, UnreadableFileFails) {
  std::filesystem::create_directory(file("dir.dsn"));
  const char* names[] = {"missing", "dir"};
  for (const char* name : names) {
    cfg_test::Image image = parsed("FILEDSN=x;UID=u");
    char out[256];
    EXPECT_EQ(_yarvodm_cfg_merge_filedsn(image.get(), name, out, sizeof out, 0), -1) << name;
  }
  char out[16];
  EXPECT_EQ(_yarvodm_cfg_merge_filedsn(nullptr, "f", out, sizeof out, 0), -1);
}

}  // namespace
