// The tracing settings read for the first environment: keys "TraceFile" and
// "Trace" of section "ODBC" of the user or system odbc.ini.
#include <gtest/gtest.h>

#include <string>

#include "dm_env_tracing.h"
#include "yarvo_test.h"

namespace {

// Checks how read_env_trace_settings() turns odbc.ini files in a temporary home into a trace file
// name and a start flag. The tests write the user file, the system file, both or neither through
// the two helpers, then read the settings and compare the fields. A file has to be written before
// the read it is meant for, because the reader hands back a struct of results and a later write
// shows only in a new call.
class EnvTracing : public yarvo_test::TempHomeTest {
 protected:
  void user_ini(const std::string& text) { yarvo_test::write_file(file(".odbc.ini"), text); }
  void system_ini(const std::string& text) { yarvo_test::write_file(file("sys-odbc.ini"), text); }
};

TEST_F(EnvTracing, WithoutConfigurationTheDefaultFileAndNoTracing) {
  const yarvo::EnvTraceSettings s = yarvo::read_env_trace_settings();
  EXPECT_STREQ(s.trace_file, "/tmp/odbc.log");
  EXPECT_FALSE(s.start);
}

TEST_F(EnvTracing, UserFileNamesTheTraceFileAndSwitchesTracingOn) {
  user_ini("[ODBC]\nTraceFile=" + home() + "/calls.log\nTrace=YES\n");
  const yarvo::EnvTraceSettings s = yarvo::read_env_trace_settings();
  EXPECT_EQ(std::string(s.trace_file), home() + "/calls.log");
  EXPECT_TRUE(s.start);
}

TEST_F(EnvTracing, TraceWithoutTraceFileUsesTheDefaultFile) {
  user_ini("[ODBC]\nTrace=yes\n");
  const yarvo::EnvTraceSettings s = yarvo::read_env_trace_settings();
  EXPECT_STREQ(s.trace_file, "/tmp/odbc.log");
  EXPECT_TRUE(s.start);
  // A key that is present but empty counts as not set, so the default name is used here just as
  // when TraceFile is missing.
  user_ini("[ODBC]\nTraceFile=\nTrace=1\n");
  EXPECT_STREQ(yarvo::read_env_trace_settings().trace_file, "/tmp/odbc.log");
}

TEST_F(EnvTracing, OnlyOnYesAndOneSwitchTracingOn) {
  // The whole value is compared, without regard to case: "onx" and "11" begin like accepted values
  // and still leave tracing off, as does an empty value.
  const struct {
    const char* value;
    bool on;
  } cases[] = {{"on", true},  {"ON", true}, {"Yes", true}, {"1", true},    {"off", false},
               {"no", false}, {"0", false}, {"", false},   {"onx", false}, {"11", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("Trace=") + c.value);
    user_ini(std::string("[ODBC]\nTrace=") + c.value + "\n");
    EXPECT_EQ(yarvo::read_env_trace_settings().start, c.on);
  }
}

TEST_F(EnvTracing, SystemFileIsReadWhenTheUserHasNoSetting) {
  system_ini("[ODBC]\nTraceFile=" + home() + "/system.log\nTrace=on\n");
  yarvo::EnvTraceSettings s = yarvo::read_env_trace_settings();
  EXPECT_EQ(std::string(s.trace_file), home() + "/system.log");
  EXPECT_TRUE(s.start);

  // The fallback works key by key, not file by file. The user file now has its own [ODBC] section
  // with TraceFile only, so the name comes from there while Trace=on is still found in the system
  // file.
  user_ini("[ODBC]\nTraceFile=" + home() + "/user.log\n");
  s = yarvo::read_env_trace_settings();
  EXPECT_EQ(std::string(s.trace_file), home() + "/user.log");
  EXPECT_TRUE(s.start) << "Trace still comes from the system file";
}

TEST_F(EnvTracing, OtherSectionsAreNotRead) {
  user_ini("[Other]\nTraceFile=/elsewhere.log\nTrace=yes\n");
  const yarvo::EnvTraceSettings s = yarvo::read_env_trace_settings();
  EXPECT_STREQ(s.trace_file, "/tmp/odbc.log");
  EXPECT_FALSE(s.start);
}

}  // namespace
