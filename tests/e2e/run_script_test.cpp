// scripts/run.sh as a new user runs it from a clone of this tree: a piped
// statement answers, the user's own data sources stay reachable, edits to the
// sample configuration are kept, and a UTF-8 locale is chosen when none is set.
// The clone and its build live under the build tree and are reused (kept up to
// date with the tree's sources), so that only changed files are rebuilt; the
// drivers come from the tree's build/deps, so nothing is downloaded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "child_process.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::ChildResult;
using yarvo_test::read_file;
using yarvo_test::run_child;
using yarvo_test::write_file;

// Brings the clone at dest to the tree's sources as they stand (committed or
// not), its untracked and ignored files removed but the build kept.
const char kSyncClone[] = R"(set -e
src=$1 dest=$2
if [ ! -d "$dest/.git" ]; then rm -rf "$dest"; git clone -q "$src" "$dest"; fi
git -C "$dest" fetch -q "$src" HEAD
git -C "$dest" reset -q --hard FETCH_HEAD
git -C "$dest" clean -q -fdx -e /build/run/
git -C "$src" diff HEAD --binary >"$dest/.git/work.diff"
[ -s "$dest/.git/work.diff" ] && git -C "$dest" apply "$dest/.git/work.diff"
cd "$src" && git ls-files -z --others --exclude-standard | xargs -0 -r cp --parents -t "$dest"
mkdir -p "$dest/build" && ln -sfn "$src/build/deps" "$dest/build/deps"
)";

class RunScript : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    if (yarvo_test::sqlite_driver().empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    const std::string base = yarvo_test::binary_dir() + "/run_script";
    std::filesystem::create_directories(base);
    // One test at a time works on the shared clone.
    lock_ = ::open((base + "/lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(lock_, 0);
    ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
    clone_ = base + "/clone";
    const ChildResult r =
        run_child("/bin/sh", {"-c", kSyncClone, "sync", yarvo_test::source_dir(), clone_}, "", {}, 300);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  void TearDown() override {
    if (lock_ >= 0) ::close(lock_);
  }

  // Runs scripts/run.sh of the clone as a new user would: no configuration
  // variables and no locale set unless env names them.
  ChildResult run_script(const std::string& input, const std::vector<std::string>& args = {},
                         std::map<std::string, std::string> vars = {}) {
    for (const char* name : {"ODBCINI", "ODBCINSTINI", "SYSODBCINI", "SYSODBCINSTINI", "LC_ALL", "LC_CTYPE", "LANG"})
      vars.emplace(name, "");
    vars.emplace("JOBS", "6");
    return run_child(clone_ + "/scripts/run.sh", args, input, vars, 1200);
  }
  std::string sample(const std::string& name) const { return clone_ + "/build/sample/" + name; }
  // A SQLite data source of the user's, in an odbc.ini of its own.
  std::string user_data_source(const std::string& dsn) {
    return "[ODBC Data Sources]\n" + dsn + "=SQLite3\n\n[" + dsn + "]\nDriver=" + yarvo_test::sqlite_driver() +
           "\nDatabase=" + file(dsn + ".db") + "\n";
  }

  std::string clone_;
  int lock_ = -1;
};

TEST_F(RunScript, APipedStatementAnswersOnAFreshClone) {
  const ChildResult r = run_script("select 1\nselect count(*) as n from customers\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nSQL>\n1          \n-----------\n1          \n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nn          \n-----------\n4          \n"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with("\nHave a nice day.")) << r.out;
  EXPECT_TRUE(yarvo_test::file_exists(sample("sample.db")));
}

TEST_F(RunScript, TheUsersOwnDataSourcesAreReached) {
  write_file(file("mine.ini"), user_data_source("mine"));
  write_file(file(".odbc.ini"), user_data_source("homely"));
  struct Case {
    const char* dsn;
    std::map<std::string, std::string> env;
  };
  const Case cases[] = {{"mine", {{"ODBCINI", file("mine.ini")}}}, {"homely", {}}};
  for (const Case& c : cases) {
    const ChildResult r = run_script("select 5\n", {std::string("DSN=") + c.dsn}, c.env);
    EXPECT_EQ(r.status, 0) << c.dsn << r.err;
    EXPECT_EQ(r.err.find("IM002"), std::string::npos) << c.dsn << r.err;
    EXPECT_NE(r.out.find("\n5          \n-----------\n5          \n"), std::string::npos) << c.dsn << r.out;
  }
  // The list shows the user's data source beside the sample.
  const ChildResult r = run_script("?\nquit\n", {""});
  EXPECT_NE(r.err.find("\nhomely "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nsample "), std::string::npos) << r.err;
}

TEST_F(RunScript, EditsOfTheSampleConfigurationAreKeptUntilItsTemplateChanges) {
  ASSERT_EQ(run_script("").status, 0);
  const std::string trace = file("trace.log");
  write_file(sample("odbc.ini"), read_file(sample("odbc.ini")) + "\n[ODBC]\nTrace = 1\nTraceFile = " + trace + "\n");
  const ChildResult r = run_script("select 2\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(read_file(sample("odbc.ini")).find("TraceFile = " + trace), std::string::npos);
  EXPECT_NE(read_file(trace).find("SQLDriverConnectW"), std::string::npos) << "no trace in " << trace;
  // A changed template is written out again.
  write_file(clone_ + "/samples/config/odbc.ini.in",
             read_file(clone_ + "/samples/config/odbc.ini.in") + "; a changed template\n");
  EXPECT_EQ(run_script("").status, 0);
  const std::string now = read_file(sample("odbc.ini"));
  EXPECT_NE(now.find("; a changed template"), std::string::npos) << now;
  EXPECT_EQ(now.find("TraceFile"), std::string::npos) << now;
}

TEST_F(RunScript, AUtf8LocaleIsChosenWhenNoneOrTheCLocaleIsSet) {
  const std::map<std::string, std::string> environments[] = {{}, {{"LANG", "C"}}, {{"LC_ALL", "POSIX"}}};
  for (const auto& vars : environments) {
    const ChildResult r = run_script("select 'Gen\u00e8ve' as v\n", {}, vars);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("cannot be converted"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("\nGen\u00e8ve"), std::string::npos) << r.out;
  }
}

}  // namespace
