// Where odbc.ini and odbcinst.ini are found: environment variables, the home
// directory, the system files, the create flag and buffers too small.
#include "dm_cfg.h"
#include "dm_inifile.h"
#include "yarvo_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <pwd.h>
#include <unistd.h>

using yarvo_test::file_exists;
using yarvo_test::write_file;

namespace {

// What stands at the path a variable names (or at the home-directory file).
enum class At { unset, file, missing, dir };

// One lookup: the files and variables to set up, the arguments to pass and the path that must come
// back.
struct LocationCase {
  const char *name;
  int kind;  // 0 odbc.ini, 1 odbcinst.ini
  unsigned short system;
  At user_var;     // ODBCINI / ODBCINSTINI -> home/user-var.ini
  bool home_file;  // home/.odbc.ini or home/.odbcinst.ini exists
  At sys_var;      // SYSODBCINI / SYSODBCINSTINI -> home/sys-var.ini
  int create;
  const char *expect;  // NULL, "/absolute", or a name inside home
  bool created;        // the expected file did not exist and now does
};

// googletest finds this overload by argument lookup and shows the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const LocationCase &c, std::ostream *os) { *os << c.name; }

constexpr int ini = 0, inst = 1;
// These defaults are expected whether or not the files exist on the machine, so the tests do not
// depend on what is installed there.
const char *const sys_odbc = "/usr/local/etc/odbc.ini";
const char *const sys_inst = "/usr/local/etc/odbcinst.ini";

// The rows fix the order of the search: the user variable, the home file and then, for
// odbcinst.ini only, the system variable and the system path. With the create flag a missing file
// named by a variable is created and wins over an existing home file, as in UserVarMissingCreated;
// without it the search goes on. A variable that names a directory is passed over either way.
const LocationCase location_cases[] = {
    // User odbc.ini.
    {"UserNothing", ini, 0, At::unset, false, At::file, 0, nullptr, false},
    {"UserHomeFile", ini, 0, At::unset, true, At::unset, 0, ".odbc.ini", false},
    {"UserHomeCreateFlag", ini, 0, At::unset, false, At::unset, 1, ".odbc.ini", false},
    {"UserVarFile", ini, 0, At::file, true, At::unset, 0, "user-var.ini", false},
    {"UserVarMissingFallsToHome", ini, 0, At::missing, true, At::unset, 0, ".odbc.ini", false},
    {"UserVarMissingNoHomeFile", ini, 0, At::missing, false, At::file, 0, nullptr, false},
    {"UserVarMissingCreated", ini, 0, At::missing, true, At::unset, 1, "user-var.ini", true},
    {"UserVarDirectory", ini, 0, At::dir, true, At::unset, 0, ".odbc.ini", false},
    {"UserVarDirectoryCreateFlag", ini, 0, At::dir, false, At::unset, 1, ".odbc.ini", false},
    // System odbc.ini.
    {"SystemVarFile", ini, 1, At::file, true, At::file, 0, "sys-var.ini", false},
    {"SystemVarMissing", ini, 1, At::unset, false, At::missing, 0, sys_odbc, false},
    {"SystemVarMissingCreated", ini, 1, At::unset, false, At::missing, 1, "sys-var.ini", true},
    {"SystemVarUnset", ini, 1, At::file, true, At::unset, 1, sys_odbc, false},
    {"SystemVarDirectory", ini, 1, At::unset, false, At::dir, 1, sys_odbc, false},
    // odbcinst.ini: a user lookup ends at the system copy.
    {"InstUserVarFile", inst, 0, At::file, true, At::file, 0, "user-var.ini", false},
    {"InstHomeFile", inst, 0, At::unset, true, At::file, 0, ".odbcinst.ini", false},
    {"InstUserFallsToSystemVar", inst, 0, At::missing, false, At::file, 0, "sys-var.ini", false},
    {"InstUserFallsToSystemPath", inst, 0, At::unset, false, At::unset, 0, sys_inst, false},
    {"InstUserFallsToSystemPathAnyway", inst, 0, At::dir, false, At::missing, 0, sys_inst, false},
    {"InstHomeCreateFlag", inst, 0, At::unset, false, At::file, 1, ".odbcinst.ini", false},
    {"InstSystemSkipsUser", inst, 1, At::file, true, At::file, 0, "sys-var.ini", false},
    {"InstSystemVarCreated", inst, 1, At::unset, true, At::missing, 1, "sys-var.ini", true},
};

class LocationTest : public yarvo_test::TempHomeTest, public ::testing::WithParamInterface<LocationCase> {
 protected:
  // wSystemDSN is a global that the lookup reads, so a value left behind would change the result
  // of later tests.
  void TearDown() override { wSystemDSN = 0; }

  // Sets up one variable. For At::missing the variable is set but nothing is made at its path,
  // which differs from At::unset, where the variable itself is removed.
  void place(const char *var, At at, const std::string &path) {
    if (at == At::unset) {
      env.unset(var);
      return;
    }
    env.set(var, path);
    if (at == At::file) write_file(path, "[x]\n");
    if (at == At::dir) std::filesystem::create_directory(path);
  }
};

TEST_P(LocationTest, Finds) {
  const LocationCase &c = GetParam();
  place(c.kind ? "ODBCINSTINI" : "ODBCINI", c.user_var, file("user-var.ini"));
  place(c.kind ? "SYSODBCINSTINI" : "SYSODBCINI", c.sys_var, file("sys-var.ini"));
  if (c.home_file) write_file(file(c.kind ? ".odbcinst.ini" : ".odbc.ini"), "[x]\n");
  wSystemDSN = c.system;

  // A leading slash marks a system path to be used as it stands; other names are placed inside the
  // temporary home.
  const std::string want = !c.expect ? "" : c.expect[0] == '/' ? c.expect : file(c.expect);
  // This must be read before the call, because the call may create the file.
  const bool existed = !want.empty() && file_exists(want);

  char buf[1024];
  const char *got = _yarvoadm_getinifile(buf, sizeof buf, c.kind, c.create);
  if (!c.expect) {
    EXPECT_EQ(got, nullptr) << buf;
    return;
  }
  // Compares pointers: on success the result is the caller's own buffer, not separate storage.
  ASSERT_EQ(got, buf);
  EXPECT_EQ(std::string(got), want);
  if (c.created) {
    EXPECT_FALSE(existed);
    EXPECT_TRUE(std::filesystem::is_regular_file(want));
  } else {
    EXPECT_EQ(file_exists(want), existed);  // a path handed out for creation is not made here
  }
}

// The row names become part of the test names, so they must be unique and hold only characters
// googletest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, LocationTest, ::testing::ValuesIn(location_cases),
                         [](const auto &param_info) { return std::string(param_info.param.name); });

class LocationEdgeTest : public yarvo_test::TempHomeTest {
 protected:
  void TearDown() override {
    wSystemDSN = 0;
    // An empty old_cwd means that enter_home was not called and there is no directory to go back
    // to.
    if (!old_cwd.empty()) {
      EXPECT_EQ(::chdir(old_cwd.c_str()), 0);
    }
  }
  void enter_home() {
    // The directory is recorded before the move so that TearDown can restore it; the working
    // directory belongs to the whole process.
    old_cwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(home().c_str()), 0);
  }
  std::string old_cwd;
};

TEST_F(LocationEdgeTest, BufferMustHoldTheShortestName) {
  // Working inside the home allows the relative name "a.ini", which is short enough for the
  // 16-byte buffer.
  enter_home();
  write_file(file("a.ini"), "");
  env.set("ODBCINI", "a.ini");
  env.set("ODBCINSTINI", "a.ini");
  char buf[16];
  // "a.ini" needs only 6 bytes, yet 9 are refused: the least size is that of the dotted default
  // name with its zero, 9 + 1 = 10 for ".odbc.ini" and 13 + 1 = 14 for ".odbcinst.ini".
  EXPECT_EQ(_yarvoadm_getinifile(buf, 9, 0, 0), nullptr);
  EXPECT_EQ(_yarvoadm_getinifile(buf, 10, 0, 0), buf);
  EXPECT_STREQ(buf, "a.ini");
  EXPECT_EQ(_yarvoadm_getinifile(buf, 13, 1, 0), nullptr);
  EXPECT_EQ(_yarvoadm_getinifile(buf, 14, 1, 0), buf);
  EXPECT_EQ(_yarvoadm_getinifile(nullptr, 1024, 0, 0), nullptr);
}

TEST_F(LocationEdgeTest, PathThatDoesNotFitIsRefusedNotCut) {
  const std::string named = file("abcdefgh.ini");
  env.set("ODBCINI", named);
  char buf[1024];
  // One byte short for the variable's path: refused, and nothing is created
  // at the cut path.
  const int short_size = static_cast<int>(named.size());
  EXPECT_EQ(_yarvoadm_getinifile(buf, short_size, 0, 1), nullptr);
  // A path cut to fit would end in "abcdefgh.in"; looking for that file shows that no shortened
  // name was created.
  EXPECT_FALSE(file_exists(named.substr(0, named.size() - 1)));
  EXPECT_FALSE(file_exists(named));
  // One more byte makes room for the closing zero, and the same call now succeeds and creates the
  // file.
  EXPECT_EQ(_yarvoadm_getinifile(buf, short_size + 1, 0, 1), buf);
  EXPECT_EQ(std::string(buf), named);
  EXPECT_TRUE(file_exists(named));

  // The home-directory path one byte short.
  env.unset("ODBCINI");
  const std::string home_path = file(".odbc.ini");
  // The size equals the length of the path, which leaves no room for its zero.
  EXPECT_EQ(_yarvoadm_getinifile(buf, static_cast<int>(home_path.size()), 0, 1), nullptr);
  EXPECT_EQ(_yarvoadm_getinifile(buf, static_cast<int>(home_path.size()) + 1, 0, 1), buf);
  EXPECT_EQ(std::string(buf), home_path);

  // The system path does not fit: refused rather than a cut default.
  env.unset("SYSODBCINSTINI");
  // Size 20 passes the minimum of 14, but the system path has 27 characters and needs 28 bytes.
  EXPECT_EQ(_yarvoadm_getinifile(buf, 20, 1, 0), nullptr);
}

TEST_F(LocationEdgeTest, WithoutHomeTheUserDatabaseGivesTheHome) {
  env.unset("HOME");
  const struct passwd *pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  // The directory is copied at once because getpwuid returns static storage that a later call may
  // overwrite.
  const std::string user_file = std::string(pw->pw_dir) + "/.odbcinst.ini";
  char buf[1024];
  // With the create flag the home-directory path is returned (nothing is created).
  ASSERT_EQ(_yarvoadm_getinifile(buf, sizeof buf, 1, 1), buf);
  EXPECT_EQ(std::string(buf), user_file);
}

// A path whose last part is odbc.ini, in either case, goes through the usual search and its
// directory is ignored: "/any/dir/odbc.ini" opens the user file. Other names are opened as given,
// and the create flag does not make a missing parent directory.
TEST_F(LocationEdgeTest, SearchInitByName) {
  write_file(file(".odbc.ini"), "[dsn]\nk=user\n");
  write_file(file("sys-odbc.ini"), "[dsn]\nk=system\n");
  struct Open {
    unsigned short system;
    std::string name;
    int create;
    const char *value;  // NULL: the open fails
  } opens[] = {
      {0, "odbc.ini", 0, "user"},         {1, "ODBC.INI", 0, "system"}, {0, "/any/dir/odbc.ini", 0, "user"},
      {0, file("plain.ini"), 0, nullptr}, {0, home(), 0, nullptr},      {0, file("missing/x.ini"), 1, nullptr},
  };
  for (const Open &o : opens) {
    SCOPED_TRACE(o.name);
    wSystemDSN = o.system;
    // A pointer that is not null shows that a failed open resets it to null.
    dm_cfg *p = reinterpret_cast<dm_cfg *>(1);
    const int rc = _yarvodm_cfg_search_init(&p, o.name.c_str(), o.create);
    if (!o.value) {
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(p, nullptr);
      continue;
    }
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(_yarvodm_cfg_find(p, "dsn", "k"), 0);
    // The value tells which of the two files was opened, since both hold the same section and key.
    EXPECT_STREQ(p->cur_value, o.value);
    _yarvodm_cfg_done(p);
  }
  wSystemDSN = 0;
  // Another name is created with the create flag.
  dm_cfg *p = nullptr;
  // The same path failed in the table above, where the create flag was 0.
  ASSERT_EQ(_yarvodm_cfg_search_init(&p, file("plain.ini").c_str(), 1), 0);
  _yarvodm_cfg_done(p);
  EXPECT_TRUE(file_exists(file("plain.ini")));
}

// A leading quote is dropped and the text ends at the next quote of either kind, so "it's" in
// double quotes gives it. If nothing is left, the result is null, not an empty string.
TEST(RemoveQuotes, Cases) {
  struct Case {
    const char *in, *out;
  } cases[] = {{"'Driver'", "Driver"}, {"\"it's\"", "it"}, {"plain", "plain"}, {"''", nullptr},   {"\"'\"", nullptr},
               {"", nullptr},          {"a\"b'c", "a"},    {"\"x\" y", "x"},   {nullptr, nullptr}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in ? c.in : "NULL");
    char *got = _yarvodm_remove_quotes(c.in);
    if (!c.out) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.out);
    }
    // The result is a heap copy that the caller frees; free accepts the null results too.
    std::free(got);
  }
}

TEST(CheckForString, Cases) {
  // The literal's implicit zero follows the one written after gamma and so ends the list. The
  // entries start at offsets 0, 6 and 11.
  const char list[] = "alpha\0beta\0gamma\0";
  EXPECT_EQ(_yarvodm_check_for_string(list, "beta", 0), list + 6);
  // With the last argument 1 a part of an entry matches, but the result points to the start of
  // that entry, 11, not to the match at 12.
  EXPECT_EQ(_yarvodm_check_for_string(list, "amm", 1), list + 11);
  EXPECT_EQ(_yarvodm_check_for_string(list, "amm", 0), nullptr);
  EXPECT_EQ(_yarvodm_check_for_string(list, "delta", 1), nullptr);
  // The zero that ends a list does not count as an empty entry.
  EXPECT_EQ(_yarvodm_check_for_string("\0", "", 0), nullptr);
}

}  // namespace
