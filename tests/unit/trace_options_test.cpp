// The trace connection options against the real trace file: a file that
// cannot be opened is reported, starting again keeps the open file, and the
// name read back is the file being written.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <optional>
#include <string>

#include "handle_test_util.h"
#include "trace_test_util.h"

namespace {

// Switches tracing on and off through the ODBC connection options and checks the return code, the
// SQLSTATE, the shared flag and the file on disk. The fixture adds an environment and a connection
// to TraceTest, and set, set_name and name_read_back all act on that connection. A test names the
// file first and then turns tracing on, because naming is refused while tracing runs. The global
// lock is held only around direct access to the flag or the trace.
class TraceOptions : public trace_test::TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    handles_.emplace();  // the first environment reads the configuration of the test's own home
  }
  void TearDown() override {
    // The handles go first, while the temporary home they were opened under still exists.
    handles_.reset();
    TraceTest::TearDown();
  }
  SQLRETURN set(SQLUSMALLINT option, SQLULEN value) { return SQLSetConnectOption(handles_->hdbc, option, value); }
  // The option takes the text's address as an integer, so the string must outlive the call.
  SQLRETURN set_name(const std::string& name) {
    return set(SQL_OPT_TRACEFILE, reinterpret_cast<SQLULEN>(name.c_str()));
  }
  std::string name_read_back() {
    char buffer[SQL_MAX_OPTION_STRING_LENGTH + 1] = {};
    EXPECT_EQ(SQLGetConnectOption(handles_->hdbc, SQL_OPT_TRACEFILE, buffer), SQL_SUCCESS);
    return buffer;
  }
  std::vector<std::string> states() { return handle_test::states(handles_->hdbc); }
  std::optional<handle_test::EnvDbc> handles_;
};

int flag() {
  yarvo::GlobalLock held;
  return ODBCSharedTraceFlag;
}

TEST_F(TraceOptions, TraceOnWithAFileThatCannotBeOpenedIsReported) {
  ASSERT_EQ(set_name(file("missing-dir/t.log")), SQL_SUCCESS);
  EXPECT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_ON), SQL_ERROR);
  EXPECT_EQ(states(), std::vector<std::string>{"IM013"});
  EXPECT_EQ(flag(), 0);
  EXPECT_EQ(SQLSetConnectAttr(handles_->hdbc, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0),
            SQL_ERROR);
  EXPECT_EQ(states(), std::vector<std::string>{"IM013"});
  EXPECT_EQ(flag(), 0);
  // A failed start leaves tracing off, so a new name is accepted and the same connection can try
  // again.
  ASSERT_EQ(set_name(file("t.log")), SQL_SUCCESS);
  EXPECT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_ON), SQL_SUCCESS);
  EXPECT_EQ(flag(), 1);
}

TEST_F(TraceOptions, TraceOnAgainKeepsTheRecordsWritten) {
  const std::string log = file("kept.log");
  ASSERT_EQ(set_name(log), SQL_SUCCESS);
  ASSERT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_ON), SQL_SUCCESS);
  {
    // trace_emit runs under the lock; the block releases it before the next option call.
    yarvo::GlobalLock held;
    trace_emit("\t\tan earlier record\n");
  }
  EXPECT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_ON), SQL_SUCCESS);
  EXPECT_EQ(flag(), 1);
  ASSERT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_OFF), SQL_SUCCESS);
  const std::string trace = yarvo_test::read_file(log);
  EXPECT_NE(trace.find("an earlier record"), std::string::npos) << trace;
  // First and last match coincide when there is a single header.
  EXPECT_EQ(trace.find("** Yarvo Trace file"), trace.rfind("** Yarvo Trace file")) << "one header: " << trace;
}

TEST_F(TraceOptions, NameReadBackIsTheFileBeingWritten) {
  const std::string log = file("written.log");
  ASSERT_EQ(set_name(log), SQL_SUCCESS);
  ASSERT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_ON), SQL_SUCCESS);
  EXPECT_EQ(name_read_back(), log);
  EXPECT_EQ(set_name(file("other.log")), SQL_ERROR) << "naming is refused while tracing";
  EXPECT_EQ(name_read_back(), log);
}

}  // namespace
