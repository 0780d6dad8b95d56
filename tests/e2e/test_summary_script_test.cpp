// The summary that scripts/test.sh prints, through its helpers in
// scripts/test-summary.sh run on fake steps: a passing run prints a line or two
// per build and per fuzzer with ctest's closing line and the totals, keeping
// everything else in the logs; a failing step prints its output and fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "child_process.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::ChildResult;

size_t lines(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// A fake ctest: 300 tests pass; with FAKE_FAIL set, one fails with its output.
const char kFakeCtest[] = R"(#!/bin/sh
for i in $(seq 1 300); do
  printf '%3d/300 Test #%d: Suite.Case%d ......   Passed    0.01 sec\n' "$i" "$i" "$i"
done
if [ -n "$FAKE_FAIL" ]; then
  echo '301/301 Test #301: Suite.Broken ......***Failed    0.02 sec'
  echo 'expected 4, got 5 at broken_test.cpp:12'
  echo ''
  echo '99% tests passed, 1 tests failed out of 301'
  echo 'The following tests FAILED:'
  echo '	301 - Suite.Broken (Failed)'
  exit 8
fi
echo ''
echo '100% tests passed, 0 tests failed out of 300'
echo 'Total Test time (real) =   1.00 sec'
)";

// A fake fuzzer: its dictionary, its progress, its run count.
const char kFakeFuzzer[] = R"(#!/bin/sh
echo 'Dictionary: 3 entries'
for i in $(seq 1 200); do echo "#$i	NEW    cov: 10 ft: 10 corp: 1/1b"; done
echo '###### Recommended dictionary. ######'
echo '"\x00\x01" # Uses: 12'
echo 'Done 4242 runs in 20 second(s)'
)";

// The temporary home serves both as the directory of the fake commands and as the parent of the
// log directory, so each test starts with its own logs.
class TestSummary : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    yarvo_test::write_file(file("ctest"), kFakeCtest);
    yarvo_test::write_file(file("fuzzer"), kFakeFuzzer);
    // One progress line and one error line, so that a test can tell whether the helper filters the
    // output of a failed build or prints it all.
    yarvo_test::write_file(file("build-fails"),
                           "#!/bin/sh\necho '[1/3] Building x.o'\n"
                           "echo 'x.cpp:3: error: no member y'\nexit 1\n");
    // The execute bit is essential: a PATH search passes over files without it, and "ctest" could
    // then resolve to an installed one.
    ASSERT_EQ(std::system(
                  ("chmod +x '" + file("ctest") + "' '" + file("fuzzer") + "' '" + file("build-fails") + "'").c_str()),
              0);
  }
  // Runs script with the helpers sourced, the fakes first on PATH and the logs in the home.
  ChildResult summarise(const std::string& script, std::map<std::string, std::string> vars = {}) {
    const char* path = std::getenv("PATH");
    // The inherited PATH stays behind the home because the fakes need tools such as seq. emplace
    // leaves an entry alone if the caller already supplied one.
    vars.emplace("PATH", home() + ":" + (path ? path : "/usr/bin:/bin"));
    vars.emplace("YARVO_LOG_DIR", file("logs"));
    const std::string helpers = yarvo_test::source_dir() + "/scripts/test-summary.sh";
    // The strict options are set before the helpers are sourced, so a helper that returns a
    // failure ends the child at once and whatever follows it in script does not run.
    return yarvo_test::run_child("/bin/bash", {"-c", "set -euo pipefail; source '" + helpers + "'; " + script}, "",
                                 vars);
  }
};

TEST_F(TestSummary, APassingRunPrintsAShortSummaryAndKeepsTheRestInLogs) {
  const ChildResult r = summarise(
      "start=$SECONDS; run_logged release-build echo built; run_ctest 'normal build' release \"$start\" build/x -j 6;"
      "run_ctest 'thread sanitizer' tsan \"$start\" build/y; run_fuzzer ini_fuzz fuzzer; print_totals");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The fakes write 811 lines in this run: 303 for each of the two ctest calls, 204 from the
  // fuzzer and one from the build.
  EXPECT_LT(lines(r.out), 10u) << r.out;
  EXPECT_NE(r.out.find("normal build: 300 tests passed, built and run in "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n100% tests passed, 0 tests failed out of 300\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fuzz ini_fuzz: Done 4242 runs in 20 second(s)\n"), std::string::npos) << r.out;
  // The totals add up over both builds, 300 + 300, and must be the last line printed.
  EXPECT_TRUE(r.out.ends_with("\n600 passed, 0 failed\n")) << r.out;
  EXPECT_NE(r.out.find(file("logs")), std::string::npos) << "the summary names where the logs are";
  EXPECT_EQ(r.out.find("Suite.Case"), std::string::npos);
  EXPECT_EQ(r.out.find("Dictionary"), std::string::npos);
  // 300 case lines, the blank line and the two closing lines: nothing was filtered out of the log.
  EXPECT_EQ(lines(yarvo_test::read_file(file("logs/release-ctest.log"))), 303u);
  EXPECT_NE(yarvo_test::read_file(file("logs/fuzz-ini_fuzz.log")).find("Recommended dictionary"), std::string::npos);
  EXPECT_EQ(yarvo_test::read_file(file("logs/release-build.log")), "built\n");
}

TEST_F(TestSummary, AFailingTestPrintsItsOutputAndFailsTheRun) {
  const ChildResult r = summarise("run_ctest 'normal build' release 0 build/x; echo not reached", {{"FAKE_FAIL", "1"}});
  // 8 is the fake ctest's own exit code, so the helper has to pass that status on and not replace
  // it with 1 or with the status of a later command.
  EXPECT_EQ(r.status, 8) << r.out;
  EXPECT_NE(r.out.find("Suite.Broken ......***Failed"), std::string::npos) << r.out;
  // This line carries neither a test name nor the word "Failed", so picking out only the lines
  // that report failures would lose it.
  EXPECT_NE(r.out.find("\nexpected 4, got 5 at broken_test.cpp:12\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("99% tests passed, 1 tests failed out of 301"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Suite.Case"), std::string::npos) << "passing tests stay in the log";
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

TEST_F(TestSummary, AFailingBuildPrintsItsErrorsAndFailsTheRun) {
  const ChildResult r = summarise("run_logged release-build build-fails; echo not reached");
  // Any failure status will do here, unlike the ctest case, where the exact code is checked.
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("FAILED: release-build"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("x.cpp:3: error: no member y"), std::string::npos) << r.out;
  // The progress line is left out of the printed errors even though the build failed.
  EXPECT_EQ(r.out.find("[1/3]"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

TEST_F(TestSummary, TheTestScriptUsesTheHelpersAndFailsOnAFailedPipe) {
  const std::string script = yarvo_test::read_file(yarvo_test::source_dir() + "/scripts/test.sh");
  EXPECT_NE(script.find("set -euo pipefail"), std::string::npos);
  EXPECT_NE(script.find("source scripts/test-summary.sh"), std::string::npos);
  // The newlines on both sides require the call to stand alone on an unindented line; a mention
  // inside a comment or another command does not count.
  EXPECT_NE(script.find("\nprint_totals\n"), std::string::npos);
  // Every ctest of the run goes through the helper, which checks its status.
  size_t plain = 0;
  // Only a line that begins with the bare command matches, so "run_ctest" is not counted. Starting
  // again at + 1 moves past the match just found.
  for (size_t at = script.find("\nctest "); at != std::string::npos; at = script.find("\nctest ", at + 1)) ++plain;
  EXPECT_EQ(plain, 0u);
  EXPECT_EQ(script.find("| tail"), std::string::npos);
}

}  // namespace
