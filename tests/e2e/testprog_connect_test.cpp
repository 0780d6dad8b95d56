// The SQL test program's command line and connect prompt, run as a child
// process in both builds: usage, over-long arguments, the data-source list,
// leaving at the prompt, and connects that fail.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testprog_fixture.h"

namespace {

using yarvo_test::TestProgram;

const char kUsage[] = "\nUsage:\n  yarvotest [\"DSN=xxxx;UID=xxxx;PWD=xxxx\"]\n";
const char kPrompt[] = "\nEnter ODBC connect string (? shows list): ";
const char kGreeting[] = "\nHave a nice day.";

class TestProgramConnect : public TestProgram {
 protected:
  void SetUp() override {
    TestProgram::SetUp();
    configure("[Fake3]\nDescription=Fake driver three\nDriver=" + yarvo_test::driver_path("libfakedrv3.so") +
                  "\n\n[Missing]\nDriver=" + home() + "/no-such-driver.so\n",
              "[ODBC Data Sources]\nalpha=Fake3\nbeta=Missing\n\n[alpha]\nDriver=Fake3\n\n[beta]\nDriver=Missing\n");
  }
  // The driver-manager line that a start prints before it prompts or connects.
  static bool has_manager_line(const std::string& out) { return out.find("Driver Manager: ") != std::string::npos; }
};

TEST_P(TestProgramConnect, UsageErrorsPrintTheUsageAndExitZeroBeforeAnyCall) {
  const std::vector<std::vector<std::string>> cases = {{"-x"}, {"DSN=alpha", "extra"}, {"-"}};
  for (const auto& args : cases) {
    const auto r = run("", args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, banner()) << args[0];
    EXPECT_EQ(r.err, kUsage) << args[0];
  }
}

TEST_P(TestProgramConnect, AnEmptyArgumentPromptsForTheConnectString) {
  const auto r = run("quit\n", {""});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(kPrompt), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with(kGreeting)) << r.out;
}

TEST_P(TestProgramConnect, AnOverLongArgumentIsRefusedBeforeAnyCall) {
  const auto r = run("", {"DSN=" + std::string(1020, 'a')});  // 1024 characters: no room for the terminator
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, banner());
  EXPECT_NE(r.err.find("Connect string too long: at most 1023 characters."), std::string::npos) << r.err;
}

TEST_P(TestProgramConnect, AnArgumentThatJustFitsIsUsedWhole) {
  // 1023 characters: the whole string reaches the manager, which does not
  // know the data source (a name that long would be refused as too long).
  const std::string prefix = "DSN=nosuch;PAD=";
  const std::string connect = prefix + std::string(1023 - prefix.size(), 'a');
  const auto r = run("", {connect});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has_manager_line(r.out));
  EXPECT_NE(r.err.find("SQLSTATE=IM002"), std::string::npos) << r.err;
}

TEST_P(TestProgramConnect, TheListShowsEveryDataSourceWithItsDriver) {
  const std::string header =
      "\nDSN                              | Driver                                  \n" + std::string(78, '-') + "\n";
  const std::string rows =
      "alpha                            | Fake3                                   \n"
      "beta                             | Missing                                 \n";
  for (const char* line : {"?", "", "?anything"}) {
    const auto r = run(std::string(line) + "\nquit\n");
    EXPECT_EQ(r.status, 0) << line;
    EXPECT_EQ(r.err, header + rows) << line;
    EXPECT_EQ(yarvo_test::occurrences(r.out, kPrompt), 2u) << line;
    EXPECT_TRUE(r.out.ends_with(kGreeting)) << r.out;
  }
}

TEST_P(TestProgramConnect, AnEmptyListWritesOnlyItsHeader) {
  configure("", "");
  const auto r = run("?\nquit\n");
  EXPECT_EQ(r.err, "\nDSN                              | Driver                                  \n" +
                       std::string(78, '-') + "\n");
}

TEST_P(TestProgramConnect, QuitExitAndEndOfInputAtThePromptSayGoodbye) {
  for (const char* input : {"quit\n", "exit\n", "", "quit"}) {
    const auto r = run(input);
    EXPECT_EQ(r.status, 0) << input;
    EXPECT_TRUE(r.out.starts_with(banner() + "Driver Manager: ")) << r.out;
    EXPECT_TRUE(r.out.ends_with(std::string(kPrompt) + kGreeting)) << r.out;
    EXPECT_EQ(r.err, "") << input;
  }
}

TEST_P(TestProgramConnect, QuitIsComparedExactly) {
  // "Quit" and "quit " are connect strings: the data sources of those names are not found.
  for (const char* line : {"Quit\n", "quit \n", "exit\t\n"}) {
    const auto r = run(line);
    EXPECT_EQ(yarvo_test::occurrences(r.err, "SQLSTATE=IM002"), 2u) << r.err;
    EXPECT_EQ(r.status, 1) << line;
  }
}

TEST_P(TestProgramConnect, AnUnknownDataSourceFailsWithANonZeroStatus) {
  const auto r = run_on("DSN=nosuch", "select 1\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("SQL>"), std::string::npos) << r.out;
  EXPECT_TRUE(r.out.ends_with(kGreeting)) << r.out;
  // Printed by the connect and again by the program's end, under its label.
  const std::string text =
      " = [Yarvo][Driver Manager]Data source name not found and no default driver specified. "
      "Driver could not be loaded (0) SQLSTATE=IM002\n";
  EXPECT_EQ(r.err, "1: " + connect_label() + text + "1: ODBC_Connect" + text);
}

TEST_P(TestProgramConnect, AnUnloadableDriverEndsAtOnceWithStatus255) {
  for (const std::string& connect : {std::string("DSN=beta"), "DRIVER=" + home() + "/nothing-here.so"}) {
    const auto r = run_on(connect, "select 1\n");
    EXPECT_EQ(r.status, 255) << connect;
    EXPECT_EQ(r.out.find("Have a nice day."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SQL>"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("1: " + connect_label() + " = "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("SQLSTATE=IM003\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ODBC_Connect"), std::string::npos) << r.err;
  }
}

TEST_P(TestProgramConnect, AnOverLongLineAtThePromptIsRefusedWhole) {
  // The tail of the long line would be "quit"; refused whole, it is not taken
  // as a second line, and the program goes on to connect with the next one.
  const auto r = run(std::string(1100, ' ') + "quit\nDSN=nosuch\n");
  EXPECT_NE(r.err.find("Input line too long: at most 1023 characters are taken; line ignored.\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("SQLSTATE=IM002"), std::string::npos) << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST_P(TestProgramConnect, ALastLineWithoutNewlineKeepsItsLastCharacter) {
  // Read whole, "DSN=alpha" names the data source; cut by one it would not.
  const auto r = run("DSN=alpha");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(? shows list): Driver: 01.00.0000 (libfakedrv3.so)\n\nSQL>\nHave a nice day."),
            std::string::npos)
      << r.out;
}

TEST_P(TestProgramConnect, TheProgramExportsItsGlobalsAndTheManagersApi) {
  // Drivers loaded into the process bind the ODBC and installer API from it.
  const auto r = yarvo_test::run_child("/usr/bin/nm", {"-D", "--defined-only", program()}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names = {"henv",
                                    "hdbc",
                                    "hstmt",
                                    "connected",
                                    "outdsn",
                                    "ODBC_Connect",
                                    "ODBC_Test",
                                    "ODBC_Reconnect",
                                    "ODBC_Errors",
                                    "ODBC_Disconnect",
                                    "SQLExecute",
                                    "SQLFetchScroll",
                                    "SQLGetDiagRecW",
                                    "SQLGetPrivateProfileString",
                                    "yarvodm_global_lock"};
  if (wide()) names.push_back("strcpy_A2W");
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_search(r.out, std::regex(" [BDTbdt] " + name + "\n"))) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, TestProgramConnect, ::testing::ValuesIn(yarvo_test::kProgramBuilds),
                         yarvo_test::build_name);

}  // namespace
