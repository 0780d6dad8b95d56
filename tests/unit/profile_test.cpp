// Tests of the profile-string calls: the one-shot configuration mode over a
// user and a system odbc.ini, values, lists, writes and their failures.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../yarvoinst/cfg_internal.h"
#include "dm_inst.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::get_profile;
using yarvo_test::installer_errors;
using yarvo_test::read_file;
using yarvo_test::split_list;
using yarvo_test::write_file;
using Errors = std::vector<int>;

// Runs the installer's profile-string calls against files in a temporary home, with .odbc.ini as
// the user copy and sys-odbc.ini as the system copy. A typical test arms a mode with
// SQLSetConfigMode, makes one read or write, then checks the text, the count, the installer errors
// or the raw file. The mode is process-wide and returns to ODBC_BOTH_DSN after a read or write, so
// tests arm it again before each call that must reach one particular file. These two texts share
// Key with different values and have one key each of their own, so a value tells which file
// answered.
constexpr char kUserIni[] =
    "[DS]\n"
    "Key      = user-value\n"
    "UserOnly = from-user\n";
constexpr char kSystemIni[] =
    "[DS]\n"
    "Key     = system-value\n"
    "SysOnly = from-system\n";

class ProfileTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    user_ini = home() + "/.odbc.ini";
    sys_ini = file("sys-odbc.ini");
  }
  void write_both() {
    write_file(user_ini, kUserIni);
    write_file(sys_ini, kSystemIni);
  }
  static UWORD current_mode() {
    UWORD mode = 99;
    EXPECT_TRUE(SQLGetConfigMode(&mode));
    return mode;
  }
  std::string user_ini;
  std::string sys_ini;
};

// ---- The one-shot configuration mode ---------------------------------------

struct ModeCase {
  int mode;  // -1: no SQLSetConfigMode before the read
  const char *key;
  const char *def;
  const char *expect;
};

TEST_F(ProfileTest, ModeChoosesTheFileAndFallsBackOnlyOnAnEmptyUserResult) {
  write_both();
  const ModeCase cases[] = {
      {ODBC_USER_DSN, "Key", "", "user-value"},
      {ODBC_SYSTEM_DSN, "Key", "", "system-value"},
      {ODBC_BOTH_DSN, "Key", "", "user-value"},
      {-1, "Key", "", "user-value"},
      {ODBC_BOTH_DSN, "SysOnly", "", "from-system"},
      {ODBC_BOTH_DSN, "SysOnly", " ", "from-system"},  // one blank counts as empty
      {ODBC_BOTH_DSN, "SysOnly", "dflt", "dflt"},      // a default is a result
      {ODBC_USER_DSN, "SysOnly", "", ""},
      {ODBC_SYSTEM_DSN, "UserOnly", "", ""},
      {ODBC_SYSTEM_DSN, "UserOnly", "dflt", "dflt"},
      {ODBC_BOTH_DSN, "Nowhere", "", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.key) + " mode " + std::to_string(c.mode) + " def '" + c.def + "'");
    if (c.mode >= 0) {
      ASSERT_TRUE(SQLSetConfigMode(static_cast<UWORD>(c.mode)));
    }
    const auto r = get_profile("DS", c.key, c.def);
    EXPECT_EQ(r.text, c.expect);
    EXPECT_EQ(r.result, static_cast<int>(std::strlen(c.expect)));
    EXPECT_EQ(current_mode(), ODBC_BOTH_DSN);
  }
}

TEST_F(ProfileTest, ModeIsConsumedByTheNextReadOrWrite) {
  write_both();
  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_EQ(get_profile("DS", "Key", "").text, "system-value");
  EXPECT_EQ(get_profile("DS", "Key", "").text, "user-value");

  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_TRUE(SQLWritePrivateProfileString("DS", "Written", "1", nullptr));
  EXPECT_EQ(current_mode(), ODBC_BOTH_DSN);
  EXPECT_TRUE(SQLWritePrivateProfileString("DS", "Written", "2", nullptr));
  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_EQ(get_profile("DS", "Written", "").text, "1");
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_EQ(get_profile("DS", "Written", "").text, "2");
}

TEST_F(ProfileTest, FileNameOdbcIniFollowsTheMode) {
  write_both();
  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_EQ(get_profile("DS", "Key", "", "odbc.ini").text, "system-value");
  EXPECT_EQ(get_profile("DS", "Key", "", "ODBC.INI").text, "user-value");
  EXPECT_EQ(get_profile("DS", "SysOnly", "", "odbc.ini").text, "from-system");
  // Any other name is read as it stands.
  write_file(file("other.ini"), "[S]\nk = v\n");
  EXPECT_EQ(get_profile("S", "k", "", file("other.ini").c_str()).text, "v");
}

TEST_F(ProfileTest, SetConfigModeRefusesUnknownModes) {
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_FALSE(SQLSetConfigMode(3));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PARAM_SEQUENCE});
  EXPECT_EQ(configMode, ODBC_USER_DSN);
  EXPECT_FALSE(SQLGetConfigMode(nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_OUT_OF_MEM});
  // Reading reports the mode still armed, then the read consumes it.
  EXPECT_EQ(current_mode(), ODBC_USER_DSN);
  get_profile("DS", "Key", "");
  EXPECT_EQ(current_mode(), ODBC_BOTH_DSN);
}

TEST_F(ProfileTest, AModeOutsideTheRangeFailsReadsAndWrites) {
  write_both();
  configMode = 7;  // only a caller writing the exported variable can do this
  EXPECT_EQ(get_profile("DS", "Key", "").result, 0);
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
  EXPECT_EQ(configMode, ODBC_BOTH_DSN);
  configMode = 7;
  EXPECT_FALSE(SQLWritePrivateProfileString("DS", "k", "v", nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
  EXPECT_EQ(read_file(user_ini), kUserIni);
}

// ---- Reading values ----------------------------------------------------------

TEST_F(ProfileTest, MissingFileGivesTheDefaultWithInvalidPath) {
  const auto r = get_profile("DS", "Key", "dflt");
  EXPECT_EQ(r.result, 4);
  EXPECT_EQ(r.text, "dflt");
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
}

struct SizeCase {
  int size;
  const char *expect;
  int result;
  Errors errors;
};

TEST_F(ProfileTest, ValueIsCutToTheBufferAndAFilledBufferIsReported) {
  write_file(user_ini, "[DS]\nKey = abcd\n");
  const SizeCase cases[] = {
      {10, "abcd", 4, {}},
      {6, "abcd", 4, {}},
      {5, "abcd", 4, {ODBC_ERROR_INVALID_BUFF_LEN}},  // exactly size - 1
      {3, "ab", 2, {ODBC_ERROR_INVALID_BUFF_LEN}},
      {1, "", 0, {ODBC_ERROR_INVALID_BUFF_LEN}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
    std::vector<char> buf(16, '#');
    EXPECT_EQ(SQLGetPrivateProfileString("DS", "Key", "", buf.data(), c.size, nullptr), c.result);
    EXPECT_STREQ(buf.data(), c.expect);
    EXPECT_EQ(installer_errors(), c.errors);
    for (size_t i = static_cast<size_t>(c.size); i < buf.size(); ++i) ASSERT_EQ(buf[i], '#');
  }
}

TEST_F(ProfileTest, BadReadArguments) {
  write_both();
  char buf[8] = "#######";
  EXPECT_EQ(SQLGetPrivateProfileString("DS", "Key", "", nullptr, 8, nullptr), 0);
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
  for (int size : {0, -1}) {
    EXPECT_EQ(SQLGetPrivateProfileString("DS", "Key", "", buf, size, nullptr), 0);
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
    EXPECT_EQ(buf[0], '#');
  }
  EXPECT_EQ(SQLGetPrivateProfileString("DS", "Key", nullptr, buf, 8, nullptr), 0);
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(ProfileTest, QuotedKeysAndCaseAreMatched) {
  write_file(user_ini, "[Data Source]\n'Quoted' = q\nMixed = m\n");
  EXPECT_EQ(get_profile("data source", "quoted", "").text, "q");
  EXPECT_EQ(get_profile("DATA SOURCE", "MIXED", "").text, "m");
}

// ---- Lists ---------------------------------------------------------------------

TEST_F(ProfileTest, SectionAndKeyListsCountEveryTerminatorButTheLast) {
  write_file(user_ini, "[A]\nk1 = 1\nk22 = 2\n\n[BB]\n\n[C]\nx = y\n");
  char buf[64];
  std::memset(buf, '#', sizeof buf);
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_EQ(SQLGetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, nullptr), 7);
  EXPECT_EQ(std::string(buf, 8), std::string("A\0BB\0C\0\0", 8));
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_EQ(SQLGetPrivateProfileString("A", "", "", buf, sizeof buf, nullptr), 7);
  EXPECT_EQ(std::string(buf, 8), std::string("k1\0k22\0\0", 8));
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_EQ(SQLGetPrivateProfileString("Missing", nullptr, "", buf, sizeof buf, nullptr), 0);
  EXPECT_EQ(buf[0], '\0');
}

TEST_F(ProfileTest, CutListStaysTerminatedInsideTheBufferAndIsReported) {
  write_file(user_ini, "[Alpha]\n[Beta]\n[Gamma]\n");
  const std::vector<std::string> all = {"Alpha", "Beta", "Gamma"};
  // The whole list takes 17 bytes and its final 0 one more: every size up to
  // 18 fills the buffer.
  for (int size = 1; size <= 18; ++size) {
    SCOPED_TRACE(size);
    std::vector<char> buf(static_cast<size_t>(size) + 4, '#');
    ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
    const int r = SQLGetPrivateProfileString("", "", "", buf.data(), size, nullptr);
    for (size_t i = static_cast<size_t>(size); i < buf.size(); ++i) ASSERT_EQ(buf[i], '#');
    ASSERT_EQ(buf[static_cast<size_t>(size) - 1], '\0');
    EXPECT_EQ(r, size - 1);
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
    const auto names = split_list(buf.data(), static_cast<size_t>(size));
    ASSERT_LE(names.size(), all.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(all[i].rfind(names[i], 0), 0u) << names[i];
    if (size == 18) {
      EXPECT_EQ(names, all);
    }
  }
}

// ---- Writing ---------------------------------------------------------------------

TEST_F(ProfileTest, WritesSetAndDeleteKeysAndSections) {
  write_file(user_ini, "[A]\nk = 1\n\n[B]\nx = 2\n");
  EXPECT_TRUE(SQLWritePrivateProfileString("A", "k", "one", nullptr));
  EXPECT_TRUE(SQLWritePrivateProfileString("A", "new", "n", nullptr));
  EXPECT_TRUE(SQLWritePrivateProfileString("C", "c", "3", nullptr));
  EXPECT_EQ(get_profile("A", "k", "").text, "one");
  EXPECT_EQ(get_profile("A", "new", "").text, "n");
  EXPECT_EQ(get_profile("C", "c", "").text, "3");
  EXPECT_TRUE(SQLWritePrivateProfileString("A", "k", nullptr, nullptr));
  EXPECT_EQ(get_profile("A", "k", "gone").text, "gone");
  EXPECT_TRUE(SQLWritePrivateProfileString("B", nullptr, nullptr, nullptr));
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  const auto sections = get_profile(nullptr, nullptr, "");
  EXPECT_EQ(sections.text, "A");  // first name of "A\0C\0"
  EXPECT_EQ(sections.result, 4);
}

TEST_F(ProfileTest, DeletingAMissingKeyLeavesTheFileUntouched) {
  const std::string text = "[A]\nk   =   1   ; odd spacing kept\n";
  write_file(user_ini, text);
  EXPECT_TRUE(SQLWritePrivateProfileString("A", "absent", nullptr, nullptr));
  EXPECT_TRUE(SQLWritePrivateProfileString("Absent", "k", nullptr, nullptr));
  EXPECT_EQ(read_file(user_ini), text);
  EXPECT_EQ(installer_errors(), Errors{});
}

TEST_F(ProfileTest, WriteWithoutSectionIsRefused) {
  for (const char *section : {static_cast<const char *>(nullptr), ""}) {
    EXPECT_FALSE(SQLWritePrivateProfileString(section, "k", "v", file("x.ini").c_str()));
    // Mode 0 with a file name tries the same name twice; each try refuses it.
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_REQUEST_TYPE});
  }
  EXPECT_FALSE(yarvo_test::file_exists(file("x.ini")));
}

TEST_F(ProfileTest, WriteModesChooseTheFile) {
  write_both();
  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_TRUE(SQLWritePrivateProfileString("DS", "Key", "sys2", nullptr));
  EXPECT_EQ(read_file(user_ini), kUserIni);
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_TRUE(SQLWritePrivateProfileString("DS", "Key", "user2", "odbc.ini"));
  ASSERT_TRUE(SQLSetConfigMode(ODBC_SYSTEM_DSN));
  EXPECT_EQ(get_profile("DS", "Key", "").text, "sys2");
  EXPECT_EQ(get_profile("DS", "Key", "").text, "user2");
}

TEST_F(ProfileTest, ModeZeroWriteCreatesTheUserFile) {
  EXPECT_TRUE(SQLWritePrivateProfileString("New", "k", "v", nullptr));
  EXPECT_TRUE(yarvo_test::file_exists(user_ini));
  EXPECT_FALSE(yarvo_test::file_exists(sys_ini));
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_EQ(get_profile("New", "k", "").text, "v");
}

TEST_F(ProfileTest, AnUnopenableFileFailsTheWrite) {
  // A directory where the file should be: it can be neither read nor created.
  const std::string dir = file("dir.ini");
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  EXPECT_FALSE(SQLWritePrivateProfileString("S", "k", "v", dir.c_str()));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
}

TEST_F(ProfileTest, TooLongOdbciniPathIsRefusedNotCut) {
  // ODBCINI names a file whose path is longer than the path buffer, while
  // the path cut to the buffer would be a file that can be created.
  std::string dir = home();
  while (dir.size() < 820) {
    dir += "/" + std::string(200, 'd');
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  }
  const std::string long_ini = dir + "/" + std::string(240, 'f') + ".ini";
  ASSERT_GT(long_ini.size(), 1023u);
  env.set("ODBCINI", long_ini);
  ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
  EXPECT_FALSE(SQLWritePrivateProfileString("S", "k", "v", nullptr));
  EXPECT_FALSE(installer_errors().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// The text already has the layout that the writer produces, aligned equals signs included, so a
// successful write can be compared whole: it is this text plus one line.
constexpr char kCanonicalIni[] =
    "; kept comment\n"
    "[ODBC Data Sources]\n"
    "sample = Sample driver\n"
    "\n"
    "[sample]\n"
    "Driver   = /usr/lib/x.so\n"
    "Database = test\n";

// A failure at any allocation of a write leaves the file as it was and is
// reported; the write that gets through holds the new value and every old line.
TEST_F(ProfileTest, AFailedLoadOrEditIsNotCommitted) {
  bool saw_edit_failure = false;
  bool succeeded = false;
  for (int n = 0; n < 500 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    write_file(user_ini, kCanonicalIni);
    ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
    yarvo::cfg::fail_after = n;
    const BOOL ok = SQLWritePrivateProfileString("sample", "Port", "5432", nullptr);
    const bool hook_fired = yarvo::cfg::fail_after < 0;
    yarvo::cfg::fail_after = -1;
    const auto errors = installer_errors();
    if (ok) {
      EXPECT_FALSE(hook_fired);
      succeeded = true;
      EXPECT_EQ(errors, Errors{});
      EXPECT_EQ(read_file(user_ini), std::string(kCanonicalIni) + "Port     = 5432\n");
      continue;
    }
    EXPECT_EQ(read_file(user_ini), kCanonicalIni);
    ASSERT_EQ(errors.size(), 1u);
    if (errors[0] == ODBC_ERROR_OUT_OF_MEM) saw_edit_failure = true;
    EXPECT_TRUE(errors[0] == ODBC_ERROR_OUT_OF_MEM || errors[0] == ODBC_ERROR_GENERAL_ERR) << errors[0];
  }
  EXPECT_TRUE(succeeded);
  EXPECT_TRUE(saw_edit_failure);
}

// Lowers the largest file the process may write, for one scope: a write-back
// that grows the file past it fails like a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(ProfileTest, AFailedWriteBackIsReportedAndLeavesTheFile) {
  write_file(user_ini, kCanonicalIni);
  const std::string big(400, 'v');
  {
    FileSizeLimit limit(sizeof kCanonicalIni + 16);
    ASSERT_TRUE(SQLSetConfigMode(ODBC_USER_DSN));
    EXPECT_FALSE(SQLWritePrivateProfileString("sample", "Big", big.c_str(), nullptr));
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_REQUEST_FAILED});
    // Mode 0 with the file name tries the user, then the system copy.
    EXPECT_FALSE(SQLWritePrivateProfileString("sample", "Big", big.c_str(), "odbc.ini"));
    EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_REQUEST_FAILED});
  }
  EXPECT_EQ(read_file(user_ini), kCanonicalIni);
  EXPECT_FALSE(yarvo_test::file_exists(sys_ini) && !read_file(sys_ini).empty());
  // Nothing is left beside the file.
  size_t entries = 0;
  for ([[maybe_unused]] const auto &e : std::filesystem::directory_iterator(home())) ++entries;
  EXPECT_LE(entries, 2u);  // .odbc.ini and, created empty by the retry, sys-odbc.ini
}

// ---- Keyword values ----------------------------------------------------------------

TEST_F(ProfileTest, KeywordValuesGoThroughOdbcIni) {
  write_both();
  EXPECT_TRUE(SQLSetKeywordValue("DS", "Kw", "kv"));
  char buf[32];
  int len = -1;
  EXPECT_TRUE(SQLGetKeywordValue("DS", "Kw", buf, sizeof buf, &len));
  EXPECT_STREQ(buf, "kv");
  EXPECT_EQ(len, 2);
  EXPECT_TRUE(SQLGetKeywordValue("DS", "SysOnly", buf, sizeof buf, nullptr));
  EXPECT_STREQ(buf, "from-system");
  EXPECT_FALSE(SQLGetKeywordValue("DS", "Nowhere", buf, sizeof buf, &len));
  EXPECT_EQ(len, 0);

  EXPECT_TRUE(SQLSetKeywordValueW(L"DS", L"Wide", L"\u00e9t\u00e9"));
  wchar_t wbuf[16];
  EXPECT_TRUE(SQLGetKeywordValueW(L"DS", L"Wide", wbuf, 16, &len));
  EXPECT_EQ(std::wstring(wbuf), L"\u00e9t\u00e9");
  EXPECT_EQ(len, 3);
  EXPECT_EQ(get_profile("DS", "Wide", "").text, "\xC3\xA9t\xC3\xA9");
}

}  // namespace
