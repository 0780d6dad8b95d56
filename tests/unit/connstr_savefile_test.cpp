// SAVEFILE: the completed connect string saved as a file data source, never
// with a password, created readable by its owner only, and written in one
// step so that a failed save leaves the file as it was.
#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "cfg_test_util.h"
#include "dm_connstr.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::file_exists;
using yarvo_test::read_file;
using yarvo_test::write_file;

class SaveFile : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    env.set("FILEDSNPATH", home());
  }
  // The pairs of the saved file's "ODBC" section, as the engine reads them.
  std::vector<std::string> saved(const std::string& name) {
    const cfg_test::Image image = cfg_test::open_image(file(name));
    EXPECT_TRUE(image);
    return image ? cfg_test::entries(image.get(), true) : std::vector<std::string>{};
  }
  static unsigned mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
};

TEST_F(SaveFile, NoFormOfThePasswordIsEverWritten) {
  const char* text =
      "DSN=x;DRIVER={My Driver};UID=u;PWD=secret1;pwd=secret2; PWD =secret3;\tPwd=secret4;'PWD'=secret5;"
      "\"pwd\"=secret6;SAVEFILE=s;FILEDSN=f;DATABASE=db";
  ASSERT_EQ(_yarvodm_cfg_savefile("s", text, 0), 0);
  const std::string written = read_file(file("s.dsn"));
  EXPECT_EQ(written.find("secret"), std::string::npos) << written;
  EXPECT_EQ(saved("s.dsn"), (std::vector<std::string>{"[ODBC]", "DRIVER={My Driver}", "UID=u", "DATABASE=db"}));
  // Read back through the installer, no password is found either.
  char value[64] = "x";
  ASSERT_TRUE(SQLReadFileDSN("s", "ODBC", "PWD", value, sizeof value, nullptr));
  EXPECT_STREQ(value, "");
}

TEST_F(SaveFile, NewFileIsForItsOwnerOnly) {
  ASSERT_EQ(_yarvodm_cfg_savefile("new", "DRIVER=d;UID=u", 0), 0);
  EXPECT_EQ(mode_of(file("new.dsn")), 0600u);
}

TEST_F(SaveFile, ExistingFileKeepsItsOtherKeysAndLosesItsDsn) {
  write_file(file("old.dsn"), "[ODBC]\nDSN=stale\nDRIVER=olddrv\nPORT=5\n\n[Other]\nK=v\n");
  ::chmod(file("old.dsn").c_str(), 0640);
  ASSERT_EQ(_yarvodm_cfg_savefile("old", "DSN=x;DRIVER=newdrv;UID=u", 0), 0);
  EXPECT_EQ(saved("old.dsn"),
            (std::vector<std::string>{"[ODBC]", "DRIVER=newdrv", "PORT=5", "UID=u", "[Other]", "K=v"}));
  EXPECT_EQ(mode_of(file("old.dsn")), 0640u);
}

TEST_F(SaveFile, FailedSaveLeavesTheFileAsItWas) {
  const std::string original = "[ODBC]\nDSN=stale\nDRIVER=olddrv\n";
  write_file(file("keep.dsn"), original);
  // A line break cannot be held by the file (it would make a line of its
  // own); the keys before it are not written either.
  const char* bad[] = {"DRIVER=newdrv;UID=u;DESC=a\nPWD=secret", "DRIVER=newdrv;UID=u;DESC=a\rb",
                       "DRIVER=newdrv;K\nPWD=x=1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_EQ(_yarvodm_cfg_savefile("keep", text, 0), -1);
    EXPECT_EQ(read_file(file("keep.dsn")), original);
    EXPECT_EQ(_yarvodm_cfg_savefile("fresh", text, 0), -1);
    EXPECT_FALSE(file_exists(file("fresh.dsn")));  // a file made for the save goes again
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(home())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left behind";
}

TEST_F(SaveFile, PathThatIsNoFileFails) {
  std::filesystem::create_directory(file("dir.dsn"));
  EXPECT_EQ(_yarvodm_cfg_savefile("dir", "DRIVER=d", 0), -1);
  EXPECT_TRUE(std::filesystem::is_directory(file("dir.dsn")));
  EXPECT_EQ(_yarvodm_cfg_savefile(nullptr, "DRIVER=d", 0), -1);
}

TEST_F(SaveFile, WideStringAndPathName) {
  const std::string path = file("sub.dsn");
  ASSERT_EQ(_yarvodm_cfg_savefile(path.c_str(), L"DRIVER=d;DESC=r\u00e9sum\u00e9;PWD=p", 1), 0);
  EXPECT_EQ(saved("sub.dsn"), (std::vector<std::string>{"[ODBC]", "DRIVER=d", "DESC=r\xC3\xA9sum\xC3\xA9"}));
}

// A string without a driver of its own is saved with its data source's, the
// one the connect used, so that the file connects again without the DSN.
TEST_F(SaveFile, TheDataSourcesDriverIsSavedWhenTheStringHasNone) {
  write_file(home() + "/.odbc.ini",
             "[ODBC Data Sources]\nx=My Driver\nbare=My Driver\n\n[x]\nDriver=/lib/x.so\n\n[bare]\nDatabase=d\n");
  struct Case {
    const char* text;
    std::vector<std::string> saved;
  };
  const std::vector<Case> cases = {
      {"DSN=x;UID=u", {"[ODBC]", "DRIVER=/lib/x.so", "UID=u"}},
      {"UID=u;DSN=x;PWD=secret", {"[ODBC]", "DRIVER=/lib/x.so", "UID=u"}},
      {"DSN=x;DRIVER=;UID=u", {"[ODBC]", "DRIVER=/lib/x.so", "UID=u"}},  // an empty one names none
      {"DSN=x;DRIVER={Other};UID=u", {"[ODBC]", "DRIVER={Other}", "UID=u"}},
      {"DSN=bare;UID=u", {"[ODBC]", "UID=u"}},
      {"DSN=missing;UID=u", {"[ODBC]", "UID=u"}},
      {"DSN=;UID=u", {"[ODBC]", "UID=u"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string name = "d" + std::to_string(n++);
    ASSERT_EQ(_yarvodm_cfg_savefile(name.c_str(), c.text, 0), 0);
    EXPECT_EQ(saved(name + ".dsn"), c.saved);
  }
  // The driver replaces one the file had; its other keys stay.
  write_file(file("old.dsn"), "[ODBC]\nDSN=stale\nDRIVER=olddrv\nPORT=5\n");
  ASSERT_EQ(_yarvodm_cfg_savefile("old", L"DSN=x;UID=u", 1), 0);
  EXPECT_EQ(saved("old.dsn"), (std::vector<std::string>{"[ODBC]", "DRIVER=/lib/x.so", "PORT=5", "UID=u"}));
}

}  // namespace
