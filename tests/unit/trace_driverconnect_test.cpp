// The trace records of SQLDriverConnect and SQLDriverConnectW: golden records
// of both phases, and a traced connect through the manager where no password
// reaches the file.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "../../yarvo/trace/trace_writers.h"
#include "driverconnect_test_util.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// Adds nothing to the shared fixture; the tests use its capture(), which hands back the text that
// the given callable makes the trace write.
class TraceDriverConnect : public trace_test::TraceTest {};

TEST_F(TraceDriverConnect, NarrowRecordsOfBothPhases) {
  auto* in = connect_test::narrow("DSN=d;PWD=secret");
  SQLCHAR out[64] = "DSN=d;PWD=secret;X=1";
  SQLSMALLINT out_len = 20;
  auto hdbc = reinterpret_cast<SQLHDBC>(static_cast<uintptr_t>(0x1234));
  const std::string common_head = "\t\tSQLHDBC           " + ptr(hdbc) + "\n\t\tSQLPOINTER        0x0\n";
  const std::string in_line = "\t\tSQLCHAR         * " + ptr(in) + "\n";
  const std::string out_line = "\t\tSQLCHAR         * " + ptr(out) + "\n";
  const std::string len_line = "\t\tSQLSMALLINT     * " + ptr(&out_len);
  EXPECT_EQ(capture([&] {
              trace_SQLDriverConnect(TRACE_PHASE_ENTER, 0, hdbc, nullptr, in, SQL_NTS, out, 64, &out_len,
                                     SQL_DRIVER_NOPROMPT);
            }),
            "\n[000000.000000]\nApplication     00ABCDEF ENTER SQLDriverConnect\n" + common_head + in_line +
                box("DSN=d;PWD=******") + "\t\tSQLSMALLINT       -3 (SQL_NTS)\n" + out_line +
                "\t\tSQLSMALLINT       64\n" + len_line + "\n\t\tSQLUSMALLINT      0 (SQL_DRIVER_NOPROMPT)\n");
  EXPECT_EQ(capture([&] {
              trace_SQLDriverConnect(TRACE_PHASE_EXIT, SQL_SUCCESS_WITH_INFO, hdbc, nullptr, in, SQL_NTS, out, 64,
                                     &out_len, SQL_DRIVER_COMPLETE);
            }),
            "\n[000000.000000]\nApplication     00ABCDEF EXIT  SQLDriverConnect with return code 1 "
            "(SQL_SUCCESS_WITH_INFO)\n" +
                common_head + in_line + "\t\tSQLSMALLINT       -3 (SQL_NTS)\n" + out_line +
                box("DSN=d;PWD=******;X=1") + "\t\tSQLSMALLINT       64\n" + len_line + " (20)\n" +
                "\t\tSQLUSMALLINT      1 (SQL_DRIVER_COMPLETE)\n");
  // A failed call shows no output.
  const std::string failed = capture(
      [&] { trace_SQLDriverConnect(TRACE_PHASE_EXIT, SQL_ERROR, hdbc, nullptr, in, SQL_NTS, out, 64, &out_len, 0); });
  EXPECT_EQ(failed.find("| "), std::string::npos) << failed;
}

TEST_F(TraceDriverConnect, WideRecord) {
  SQLWCHAR in[] = L"DSN=d;pwd={a;b}";
  SQLWCHAR out[32] = L"DSN=d;PWD={a;b};Y=2";
  SQLSMALLINT out_len = 19;
  const std::string record = capture([&] {
    trace_SQLDriverConnectW(TRACE_PHASE_EXIT, SQL_SUCCESS, nullptr, nullptr, in, SQL_NTS, out, 32, &out_len, 2);
  });
  EXPECT_EQ(record,
            "\n[000000.000000]\nApplication     00ABCDEF EXIT  SQLDriverConnectW with return code 0 "
            "(SQL_SUCCESS)\n"
            "\t\tSQLHDBC           0x0 (SQL_NULL_HANDLE)\n\t\tSQLPOINTER        0x0\n"
            "\t\tSQLWCHAR        * " +
                ptr(in) + "\n\t\tSQLSMALLINT       -3 (SQL_NTS)\n\t\tSQLWCHAR        * " + ptr(out) + "\n" +
                box("DSN=d;PWD=*****;Y=2") + "\t\tSQLSMALLINT       32\n\t\tSQLSMALLINT     * " + ptr(&out_len) +
                " (19)\n\t\tSQLUSMALLINT      2 (SQL_DRIVER_PROMPT)\n");
}

// The connect-string output of both connect functions is described alike: a
// buffer length of SQL_NTS is printed as the number it is, as SQLBrowseConnect does.
TEST_F(TraceDriverConnect, OutputBufferLengthReadsAsSQLBrowseConnectsInBothWidths) {
  SQLCHAR in[] = "DSN=d";
  SQLCHAR out[8] = "";
  SQLWCHAR win[] = L"DSN=d";
  SQLWCHAR wout[8] = L"";
  SQLSMALLINT out_len = 0;
  // The lines of the output buffer and its length, cut from a record.
  auto output_lines = [](const std::string& record, const std::string& out_pointer) {
    const size_t at = record.find(out_pointer);
    const size_t end = record.find("SQLSMALLINT     * ", at);
    return at == std::string::npos || end == std::string::npos ? std::string() : record.substr(at, end - at);
  };
  // The connect record's output lines, as printed and as in the browse record.
  auto expect_alike = [&](const char* width, const std::string& connect, const std::string& browse,
                          const std::string& out_pointer) {
    SCOPED_TRACE(width);
    EXPECT_EQ(output_lines(connect, out_pointer), out_pointer + "\n\t\tSQLSMALLINT       -3\n\t\t");
    EXPECT_EQ(output_lines(connect, out_pointer), output_lines(browse, out_pointer));
  };
  expect_alike(
      "narrow", capture([&] {
        trace_SQLDriverConnect(TRACE_PHASE_EXIT, SQL_SUCCESS, nullptr, nullptr, in, SQL_NTS, out, SQL_NTS, &out_len, 0);
      }),
      capture(
          [&] { trace_SQLBrowseConnect(TRACE_PHASE_EXIT, SQL_SUCCESS, nullptr, in, SQL_NTS, out, SQL_NTS, &out_len); }),
      ptr(out));
  expect_alike("wide", capture([&] {
                 trace_SQLDriverConnectW(TRACE_PHASE_EXIT, SQL_SUCCESS, nullptr, nullptr, win, SQL_NTS, wout, SQL_NTS,
                                         &out_len, 0);
               }),
               capture([&] {
                 trace_SQLBrowseConnectW(TRACE_PHASE_EXIT, SQL_SUCCESS, nullptr, win, SQL_NTS, wout, SQL_NTS, &out_len);
               }),
               ptr(wout));
}

// Tracing switched on by section "ODBC" of odbc.ini for a connect through the manager.
class TracedConnect : public connect_test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    log_ = file("connect-trace.log");
  }
  // Gives each width its own data source and driver. It needs the log_ that SetUp fills in, and
  // has to run before the first connect for tracing to be on.
  void configure() {
    write_odbc_ini("[ODBC]\nTrace=1\nTraceFile=" + log_ + "\n\n" + section("fake", connect_test::library("fakedrv3")) +
                   section("wide", connect_test::library("fakedrv3w")));
  }
  // Path of the trace file, written into odbc.ini and then read and deleted once per width.
  std::string log_;
};

// The trace of one SQLDriverConnect of the width given, with a connect string
// of data source dsn plus rest, that the driver answers with dsn plus its_rest.
std::string traced_connect(char width, const std::string& rest, const std::string& its_rest, const std::string& log) {
  const char* dsn = width == 'A' ? "fake" : "wide";
  auto drv = connect_test::control(width == 'A' ? "fakedrv3" : "fakedrv3w");
  drv->script_text("SQLDriverConnect", (std::string("DSN=") + dsn + its_rest).c_str());
  {
    connect_test::Conn c;
    const dconn_test::Outcome o =
        dconn_test::driver_connect(c.hdbc(), std::string("DSN=") + dsn + rest, SQL_DRIVER_NOPROMPT, 100, width);
    EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    EXPECT_EQ(o.out, std::string("DSN=") + dsn + its_rest) << "the caller gets the driver's string unchanged";
  }
  const std::string trace = yarvo_test::read_file(log);
  std::remove(log.c_str());  // a superuser never opens an existing trace file
  return trace;
}

TEST_F(TracedConnect, NoPasswordReachesTheFileInEitherWidth) {
  configure();
  for (const char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    const char* dsn = width == 'A' ? "fake" : "wide";
    const std::string trace = traced_connect(width, ";UID=u; pwd ={hun;ter2}", ";UID=u;PWD={hun;ter2}", log_);
    const std::string fn = width == 'A' ? "SQLDriverConnect" : "SQLDriverConnectW";
    EXPECT_EQ(trace.rfind("** Yarvo Trace file\n", 0), 0u) << trace;
    EXPECT_NE(trace.find("ENTER " + fn + "\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("EXIT  " + fn + " with return code 0 (SQL_SUCCESS)"), std::string::npos) << trace;
    EXPECT_NE(trace.find(std::string("DSN=") + dsn + ";UID=u;PWD=**********"), std::string::npos) << trace;
    EXPECT_NE(trace.find("** Trace finished on"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("hun"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("ter2"), std::string::npos) << trace;
  }
}

// A driver that splits at every ';' takes a PWD inside another key's braces for the password.
TEST_F(TracedConnect, APasswordInsideAnotherKeysBracesDoesNotReachTheFile) {
  configure();
  for (const char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    const std::string trace = traced_connect(width, ";X={a;PWD=hunter2}", ";UID=u;X={a;PWD=hunter2}", log_);
    EXPECT_NE(trace.find(";X={a;PWD=********"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("hunter"), std::string::npos) << trace;
  }
}

}  // namespace
