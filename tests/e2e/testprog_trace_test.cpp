// The SQL test program traced on the real SQLite driver: with Trace=1 in
// section "ODBC", a whole session leaves an ENTER and an EXIT record for every
// API call it made, in order, with their arguments, and never the password.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "testprog_fixture.h"

namespace {

using yarvo_test::TestProgram;

struct Record {
  bool enter;
  std::string function;
  std::string body;
};

// The records of a trace: each head line's phase and function, and the lines below it.
std::vector<Record> records(const std::string& trace) {
  static const std::regex head(R"(\nApplication +[0-9A-Fa-f]+ (ENTER|EXIT ) (\w+)[^\n]*\n)");
  std::vector<Record> out;
  std::vector<std::pair<size_t, size_t>> spans;
  for (auto it = std::sregex_iterator(trace.begin(), trace.end(), head); it != std::sregex_iterator(); ++it) {
    out.push_back({(*it)[1].str() == "ENTER", (*it)[2].str(), ""});
    spans.emplace_back(static_cast<size_t>(it->position()), static_cast<size_t>(it->position() + it->length()));
  }
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t until = i + 1 < out.size() ? spans[i + 1].first : trace.size();
    out[i].body = trace.substr(spans[i].second, until - spans[i].second);
  }
  return out;
}

// A function's name without the W of the wide build's text functions.
std::string base_name(const std::string& f) { return f.size() > 1 && f.back() == 'W' ? f.substr(0, f.size() - 1) : f; }

class TestProgramTrace : public TestProgram {};

TEST_P(TestProgramTrace, ASessionIsTracedCallByCallWithoutThePassword) {
  const std::string lib = yarvo_test::sqlite_driver();
  if (lib.empty()) {
    YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
  }
  const std::string trace_file = file("session.log");
  configure("[SQLite3]\nDriver=" + lib + "\n", "[ODBC]\nTrace=1\nTraceFile=" + trace_file +
                                                   "\n\n[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\n"
                                                   "Driver=SQLite3\nDatabase=" +
                                                   file("lite.db") + "\n");
  const auto r = run_on("DSN=lite;UID=ada;PWD=secret",
                        "create table t (a integer, b varchar(10))\ninsert into t values (1, 'one')\n"
                        "select a, b from t\ntables\nquit\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string trace = yarvo_test::read_file(trace_file);
  ASSERT_TRUE(trace.starts_with("** Yarvo Trace file\n")) << trace.substr(0, 200);
  EXPECT_EQ(trace.find("secret"), std::string::npos) << "the password never reaches the trace";

  const std::vector<Record> got = records(trace);
  ASSERT_GE(got.size(), 2u) << trace;
  ASSERT_EQ(got.size() % 2, 0u) << trace;
  std::vector<std::string> calls;
  for (size_t i = 0; i < got.size(); i += 2) {
    EXPECT_TRUE(got[i].enter) << i << ": " << got[i].function;
    EXPECT_FALSE(got[i + 1].enter) << i + 1 << ": " << got[i + 1].function;
    EXPECT_EQ(got[i].function, got[i + 1].function) << "every ENTER is followed by its own EXIT";
    EXPECT_EQ(got[i].body.rfind("\t\t", 0), 0u) << got[i].function << " has its arguments\n" << got[i].body;
    calls.push_back(base_name(got[i].function));
  }
  // The session's calls, in the order the program makes them (other calls may
  // stand between them).
  const std::vector<std::string> expected = {
      "SQLAllocHandle",   "SQLSetEnvAttr",  "SQLAllocHandle",   "SQLSetConnectOption", "SQLGetInfo",
      "SQLDriverConnect", "SQLGetInfo",     "SQLGetInfo",       "SQLGetFunctions",     "SQLAllocHandle",
      "SQLPrepare",       "SQLExecute",     "SQLNumResultCols", "SQLRowCount",         "SQLCloseCursor",
      "SQLPrepare",       "SQLExecute",     "SQLNumResultCols", "SQLRowCount",         "SQLCloseCursor",
      "SQLPrepare",       "SQLExecute",     "SQLNumResultCols", "SQLDescribeCol",      "SQLDescribeCol",
      "SQLFetchScroll",   "SQLGetData",     "SQLGetData",       "SQLFetchScroll",      "SQLMoreResults",
      "SQLCloseCursor",   "SQLTables",      "SQLNumResultCols", "SQLDescribeCol",      "SQLFetchScroll",
      "SQLMoreResults",   "SQLCloseCursor", "SQLCloseCursor",   "SQLFreeHandle",       "SQLDisconnect",
      "SQLFreeHandle",    "SQLFreeHandle"};
  size_t at = 0;
  for (const std::string& want : expected) {
    while (at < calls.size() && calls[at] != want) ++at;
    ASSERT_LT(at, calls.size()) << want << " missing or out of order";
    ++at;
  }
  // The connect's record shows the connect string with the password masked.
  for (size_t i = 0; i < got.size(); ++i) {
    if (base_name(got[i].function) != "SQLDriverConnect" || !got[i].enter) continue;
    EXPECT_NE(got[i].body.find("UID=ada"), std::string::npos) << got[i].body;
    EXPECT_NE(got[i].body.find("PWD=*"), std::string::npos) << got[i].body;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, TestProgramTrace, ::testing::ValuesIn(yarvo_test::kProgramBuilds),
                         yarvo_test::build_name);

}  // namespace
