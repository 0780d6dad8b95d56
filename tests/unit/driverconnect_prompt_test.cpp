// SQLDriverConnect with the stand-in prompt library: when the dialog is shown
// and with what, its completed string, a cancel, a failure and its error code,
// the configuration mode it hands back, a dialog that overruns its buffer, and
// the narrow-only build under a wide call. Each test runs in a child process
// whose loader finds the chosen build (prompt_child.h).
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driverconnect_test_util.h"
#include "prompt_child.h"
#include "prompt_standin.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using dconn_test::driver_connect;
using dconn_test::Outcome;
using namespace yarvo_prompt;

// One call of the dialog as the stand-in logged it.
struct DialogCall {
  // The name of the library function that was called, which tells the narrow dialog from the wide
  // one.
  std::string entry;
  std::string hwnd;
  // Counted in characters of the called function's width, not in bytes.
  int capacity = 0;
  // Starts at -1 so that a log line without this field cannot pass for a real completion mode.
  int completion = -1;
  std::string config_mode;
  std::string terminated;
  std::string connstr;
};

class DriverConnectPromptTest : public connect_test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    env.set(kLogVar, file("prompt.log"));
    for (const char* v : {kResultVar, kErrorVar, kReplyVar, kAppendVar, kConfigModeVar, kOverrunVar}) env.unset(v);
    // "fake" and "default" go to different libraries, to see which one a dialog chose.
    write_odbc_ini(section("fake", library("fakedrv3w")) + section("default", library("fakedrv3")) +
                   section(std::string(40, 'L'), library("fakedrva")));
  }

  // The dialog calls logged so far; the log is emptied.
  std::vector<DialogCall> dialog_calls() {
    std::vector<DialogCall> out;
    std::istringstream lines(yarvo_test::file_exists(file("prompt.log")) ? yarvo_test::read_file(file("prompt.log"))
                                                                         : "");
    for (std::string line; std::getline(lines, line);) {
      DialogCall d;
      const size_t text = line.find(" connstr=");
      d.connstr = text == std::string::npos ? "" : line.substr(text + 9);
      std::istringstream fields(line.substr(0, text));
      for (std::string f; fields >> f;) {
        const size_t eq = f.find('=');
        const std::string key = f.substr(0, eq);
        const std::string value = f.substr(eq + 1);
        if (key == "entry")
          d.entry = value;
        else if (key == "hwnd")
          d.hwnd = value;
        else if (key == "capacity")
          d.capacity = std::stoi(value);
        else if (key == "completion")
          d.completion = std::stoi(value);
        else if (key == "config_mode")
          d.config_mode = value;
        else if (key == "terminated")
          d.terminated = value;
      }
      out.push_back(d);
    }
    yarvo_test::write_file(file("prompt.log"), "");
    return out;
  }
};

const char* entry_of(char width) { return width == 'W' ? "yarvodm_drvconn_dialboxw" : "yarvodm_drvconn_dialbox"; }

// One connection attempt. The input string is also what the driver should receive, because no
// reply is set for the dialog in these cases.
struct ModeCase {
  SQLUSMALLINT completion;
  std::string in;
  bool prompts;
  const char* library;  // whose driver is called
};

TEST_F(DriverConnectPromptTest, CompletionModesPromptWhenTheyMust) {
  // Where in_child gives false the test ends here, so everything after this line belongs to the
  // child process alone.
  if (!in_child(kFull)) return;
  auto narrow = connect_test::control("fakedrv3");
  auto wide = connect_test::control("fakedrv3w");
  // In the two completing modes a DSN is enough to go without a dialog, and for
  // SQL_DRIVER_COMPLETE a DRIVER is too, while "UID=u" alone names no driver and prompts.
  // SQL_DRIVER_PROMPT shows the dialog even when the string has a DSN. Strings without DSN or
  // DRIVER end up at the "default" section, hence "fakedrv3".
  const ModeCase cases[] = {
      {SQL_DRIVER_NOPROMPT, "DSN=fake", false, "fakedrv3w"},
      {SQL_DRIVER_COMPLETE, "DSN=fake", false, "fakedrv3w"},
      {SQL_DRIVER_COMPLETE, "DRIVER=" + library("fakedrv3"), false, "fakedrv3"},
      {SQL_DRIVER_COMPLETE, "UID=u", true, "fakedrv3"},
      {SQL_DRIVER_COMPLETE_REQUIRED, "DSN=fake", false, "fakedrv3w"},
      {SQL_DRIVER_COMPLETE_REQUIRED, "UID=u", true, "fakedrv3"},
      {SQL_DRIVER_PROMPT, "DSN=fake", true, "fakedrv3w"},
      {SQL_DRIVER_PROMPT, "", true, "fakedrv3"},
  };
  for (const ModeCase& k : cases) {
    for (char width : {'A', 'W'}) {
      SCOPED_TRACE(k.in + " completion " + std::to_string(k.completion) + " " + width);
      // Both logs are emptied each turn, so the call found below belongs to this case and width.
      narrow->reset();
      wide->reset();
      Conn c;
      const Outcome o = driver_connect(c.hdbc(), k.in, k.completion, 512, width);
      ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
      const std::vector<DialogCall> shown = dialog_calls();
      ASSERT_EQ(shown.size(), k.prompts ? 1u : 0u);
      auto& drv = std::string(k.library) == "fakedrv3" ? narrow : wide;
      const int at = drv->find_call("SQLDriverConnect", 0);
      ASSERT_GE(at, 0) << drv->call_names();
      // After a dialog the driver must not ask again.
      EXPECT_EQ(drv->call_int(at, "DriverCompletion"), k.prompts ? SQL_DRIVER_NOPROMPT : k.completion);
      EXPECT_STREQ(drv->call_str(at, "InConnectionString"), k.in.c_str());
      // The remaining checks read shown[0], which exists only when a dialog was logged.
      if (!k.prompts) continue;
      EXPECT_EQ(shown[0].entry, entry_of(width));
      // Both are the same 8192 bytes: 2048 wide characters of four bytes, or 8192 narrow ones.
      EXPECT_EQ(shown[0].capacity, width == 'W' ? 2048 : 8192);
      EXPECT_EQ(shown[0].completion, k.completion);
      EXPECT_EQ(shown[0].hwnd, "0x5eed");
      EXPECT_EQ(shown[0].terminated, "1");
      EXPECT_EQ(shown[0].connstr, k.in);
    }
  }
}

TEST_F(DriverConnectPromptTest, DialogStringReplacesTheCallersString) {
  if (!in_child(kFull)) return;
  auto wide = connect_test::control("fakedrv3w");
  auto named = connect_test::control("fakedrva");
  for (char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    {
      // The dialog names a data source: its name is not cut to 32 bytes.
      const std::string reply = "DSN=" + std::string(40, 'L') + ";UID=fromdialog";
      // SetUp wrote a section under the full 40-letter name, bound to "fakedrva". A name cut to 32
      // letters would match no section, and that driver would not be the one called.
      env.set(kReplyVar, reply);
      named->reset();
      Conn c;
      // The explicit length 5 covers "UID=u" exactly. It must not be reused for the dialog's
      // longer string: the reply is 59 bytes, so the narrow driver has to see 59.
      const Outcome o = driver_connect(c.hdbc(), "UID=u", SQL_DRIVER_COMPLETE, 512, width, 5);
      ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
      EXPECT_EQ(o.out, reply);
      const int at = named->find_call("SQLDriverConnect", 0);
      ASSERT_GE(at, 0) << named->call_names();
      EXPECT_STREQ(named->call_str(at, "InConnectionString"), reply.c_str());
      // An explicit length follows the dialog's string (a mismatched call passes SQL_NTS).
      const bool converted = width == 'W';
      EXPECT_EQ(named->call_int(at, "StringLength1"), converted ? SQL_NTS : static_cast<long long>(reply.size()));
    }
    {
      // A dialog string without DSN keeps the data source named before.
      env.set(kReplyVar, "UID=x");
      // The reply names no data source, and "default" would lead to "fakedrv3". Finding the call
      // in the log of "fakedrv3w" proves that DSN=fake still chose the driver, even though the
      // driver's own string is only "UID=x".
      wide->reset();
      Conn c;
      const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_PROMPT, 512, width);
      ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
      const int at = wide->find_call("SQLDriverConnect", 0);
      ASSERT_GE(at, 0) << wide->call_names();
      EXPECT_STREQ(wide->call_str(at, "InConnectionString"), "UID=x");
    }
    // The result is dropped on purpose; the call is made to empty the log before the next width.
    dialog_calls();
  }
}

TEST_F(DriverConnectPromptTest, CancelIsNoDataWithoutDiagnostic) {
  if (!in_child(kFull)) return;
  auto drv = connect_test::control("fakedrv3w");
  // 100 is the value of SQL_NO_DATA, which the dialog returns for a cancel.
  env.set(kResultVar, "100");
  env.set(kReplyVar, "DSN=fake");  // written into the buffer, and ignored
  for (char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_PROMPT, 64, width);
    EXPECT_EQ(o.rc, SQL_NO_DATA_FOUND);
    EXPECT_TRUE(o.states.empty()) << testing::PrintToString(o.states);
    // The caller's buffer still holds its filling of 64 x characters and the length its unset
    // mark, so nothing from the dialog's reply leaked into the outputs.
    EXPECT_EQ(o.out, std::string(64, 'x'));
    EXPECT_EQ(o.length, Outcome::kUnset);
    // After a cancel the connection is back in its allocated state, as if no attempt had been
    // made.
    EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
    EXPECT_EQ(dialog_calls().size(), 1u);
  }
  EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0);
}

struct FailureCase {
  const char* result;
  const char* error;  // nullptr: the stand-in's default
  const char* state;
};

TEST_F(DriverConnectPromptTest, DialogFailureIsAnErrorWithItsCheckedCode) {
  if (!in_child(kFull)) return;
  auto drv = connect_test::control("fakedrv3w");
  const FailureCase cases[] = {
      {"1", nullptr, "IM008"},  // looks like SQL_SUCCESS_WITH_INFO: still a failure
      {"99", "16", "08004"},    // looks like SQL_NEED_DATA
      {"2", "13", "08001"},     // looks like SQL_STILL_EXECUTING
      {"-1", "101", "S1T00"},   // the last row of the table
      {"7", "102", "IM008"},    // past the table
      {"7", "5000", "IM008"},  {"7", "-3", "IM008"}, {"7", "0", "IM008"},  // the success row names no failure
  };
  for (const FailureCase& k : cases) {
    for (char width : {'A', 'W'}) {
      SCOPED_TRACE(std::string(k.result) + " " + (k.error ? k.error : "-") + " " + width);
      env.set(kResultVar, k.result);
      if (k.error)
        env.set(kErrorVar, k.error);
      else
        env.unset(kErrorVar);
      Conn c;
      const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_PROMPT, 64, width);
      EXPECT_EQ(o.rc, SQL_ERROR);
      EXPECT_EQ(o.states, std::vector<std::string>{k.state});
      EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
      EXPECT_EQ(o.out, std::string(64, 'x'));
    }
  }
  EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0);
}

TEST_F(DriverConnectPromptTest, ConfigurationModeHandedBackIsTheDriversMode) {
  if (!in_child(kFull)) return;
  auto drv = connect_test::control("fakedrv3w");
  struct Case {
    const char* handed_back;  // nullptr: the dialog leaves it
    UWORD at_start;
    UWORD for_driver;
  };
  const Case cases[] = {{"2", ODBC_USER_DSN, ODBC_SYSTEM_DSN},
                        {"1", ODBC_BOTH_DSN, ODBC_USER_DSN},
                        {nullptr, ODBC_USER_DSN, ODBC_USER_DSN}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.handed_back ? k.handed_back : "-");
    if (k.handed_back)
      env.set(kConfigModeVar, k.handed_back);
    else
      env.unset(kConfigModeVar);
    Conn c;
    ASSERT_TRUE(SQLSetConfigMode(k.at_start));
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_PROMPT);
    ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    const std::vector<DialogCall> shown = dialog_calls();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].config_mode, std::to_string(k.at_start)) << "the dialog gets the mode of the start";
    UWORD now = 99;
    ASSERT_TRUE(SQLGetConfigMode(&now));
    EXPECT_EQ(now, k.for_driver) << "the mode armed for the driver's first read";
    SQLSetConfigMode(ODBC_BOTH_DSN);
  }
}

TEST_F(DriverConnectPromptTest, OverrunDialogBufferIsTerminatedInsideIt) {
  if (!in_child(kFull)) return;
  auto drv = connect_test::control("fakedrv3w");
  env.set(kOverrunVar, "1");
  env.set(kReplyVar, "DSN=fake;UID=o");
  for (char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    drv->reset();
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), "UID=u", SQL_DRIVER_COMPLETE, 512, width);
    // Either code will do: the string is thousands of characters long and the caller's output
    // buffer holds only 512.
    ASSERT_TRUE(o.rc == SQL_SUCCESS || o.rc == SQL_SUCCESS_WITH_INFO) << testing::PrintToString(o.states);
    const int at = drv->find_call("SQLDriverConnect", 0);
    ASSERT_GE(at, 0) << drv->call_names();
    const std::string sent = drv->call_str(at, "InConnectionString");
    // The whole capacity but its last character, which became the terminator.
    EXPECT_EQ(sent.size(), width == 'W' ? 2047u : 8191u);
    // The reply "DSN=fake;UID=o" is 14 characters long. From position 14 on the string may hold
    // only the semicolons that filled the rest of the buffer, so any other character would mean
    // text from outside it.
    EXPECT_EQ(sent.rfind("DSN=fake;UID=o;;;", 0), 0u);
    EXPECT_EQ(sent.find_first_not_of(';', 14), std::string::npos);
    dialog_calls();
  }
}

TEST_F(DriverConnectPromptTest, NarrowOnlyLibraryFailsAWideCall) {
  if (!in_child(kNarrowOnly)) return;
  auto drv = connect_test::control("fakedrv3w");
  {
    Conn c;
    // The wide dialog function is absent from this build, and the call must fail without falling
    // back to the narrow one. The empty log and the driver's call count of zero confirm that
    // neither was tried.
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_PROMPT, 64, 'W');
    EXPECT_EQ(o.rc, SQL_ERROR);
    EXPECT_EQ(o.states, std::vector<std::string>{"IM008"});
    EXPECT_TRUE(dialog_calls().empty());
    EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0);
  }
  {
    Conn c;
    // The same library and the same wide driver work for a narrow caller, so only the width of the
    // call decided the failure above.
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_PROMPT, 64, 'A');
    EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    const std::vector<DialogCall> shown = dialog_calls();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].entry, "yarvodm_drvconn_dialbox") << "the caller's width, not the driver's";
  }
}

}  // namespace
