// SQLGetInfo traced through the API against the fake drivers: the entry
// record names the type, the exit record of a successful call decodes the
// driver's answer, a failed call's exit record decodes nothing.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "getinfo_test_util.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// Runs real API calls with tracing on and hands back the finished file. Connections are built
// before traced is called, so the calls that set them up do not appear in the text.
class TraceGetInfoCall : public trace_test::TraceTest {
 protected:
  // The trace that fn writes with tracing on.
  template <class Fn>
  std::string traced(Fn&& fn) {
    const std::string name = file("call.log");
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning a string. If the start fails, fn still runs and the caller's search of
    // the text fails.
    EXPECT_TRUE(start(name));
    fn();
    // The file is read only after the stop, when the stream has been ended and its content is
    // complete.
    stop();
    return yarvo_test::read_file(name);
  }
};

// Seconds and microseconds are zero because the test clock stands still between the start and the
// record.
std::string head(const char* phase_line) {
  return std::string("\n[000000.000000]\nApplication     00ABCDEF ") + phase_line + "\n";
}

TEST_F(TraceGetInfoCall, NarrowAnswerIsDecodedOnExit) {
  getinfo_test::Connection conn("fakedrv3");
  // The two bits are 1 and 8, so the driver answers 9, shown as 0x9 with one name per set bit in
  // ascending order.
  conn.drv.set_info_int(SQL_GETDATA_EXTENSIONS, SQL_GD_ANY_COLUMN | SQL_GD_BOUND, 4);
  SQLUINTEGER mask = 0;
  SQLSMALLINT length = 0;
  const std::string trace = traced(
      [&] { EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_GETDATA_EXTENSIONS, &mask, sizeof mask, &length), SQL_SUCCESS); });
  // Shared by both records, and therefore without a line end: the entry record goes on with a
  // newline, the exit record with the decoded value behind the pointer.
  const std::string args = "\t\tSQLHDBC           " + ptr(conn.hdbc) + "\n" +
                           "\t\tSQLUSMALLINT      81 (SQL_GETDATA_EXTENSIONS)\n" + "\t\tSQLPOINTER        " +
                           ptr(&mask);
  // Left open in the same way. On exit the length the driver stored is added behind its pointer;
  // on entry it is not, as nothing has been answered yet.
  const std::string tail = "\t\tSQLSMALLINT       4\n\t\tSQLSMALLINT     * " + ptr(&length);
  EXPECT_NE(trace.find(head("ENTER SQLGetInfo") + args + "\n" + tail + "\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(head("EXIT  SQLGetInfo with return code 0 (SQL_SUCCESS)") + args + " (0x9)\n" +
                       box("SQL_GD_ANY_COLUMN") + box("SQL_GD_BOUND") + tail + " (4)\n"),
            std::string::npos)
      << trace;
}

TEST_F(TraceGetInfoCall, WideStringAnswerIsNarrowedFromItsBytes) {
  getinfo_test::Connection conn("fakedrv3w");
  conn.drv.set_info_str(SQL_DBMS_NAME, "FakeBase");
  SQLWCHAR name[64] = {};
  SQLSMALLINT length = 0;
  const std::string trace =
      traced([&] { EXPECT_EQ(SQLGetInfoW(conn.hdbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS); });
  // SQLGetInfoW counts in bytes: 8 characters of 4 bytes give the 32 shown behind the length
  // pointer. The buffer size is in bytes too, 64 * 4 = 256. Taking 32 for a character count would
  // read past the text.
  EXPECT_EQ(length, 8 * static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)));
  EXPECT_NE(
      trace.find("EXIT  SQLGetInfoW with return code 0 (SQL_SUCCESS)\n\t\tSQLHDBC           " + ptr(conn.hdbc) +
                 "\n\t\tSQLUSMALLINT      17 (SQL_DBMS_NAME)\n\t\tSQLPOINTER        " + ptr(name) + "\n" +
                 box("FakeBase") + "\t\tSQLSMALLINT       256\n\t\tSQLSMALLINT     * " + ptr(&length) + " (32)\n"),
      std::string::npos)
      << trace;
}

// A narrow answer in the trace keeps well-formed UTF-8 and escapes the bytes that are no text.
TEST_F(TraceGetInfoCall, NarrowStringAnswerEscapesBytesThatAreNoText) {
  getinfo_test::Connection conn("fakedrv3");
  // Seven bytes: E9 looks like the lead of a longer sequence, but "t" cannot continue it, so it is
  // escaped; C3 A9 is a valid pair and stays; FF never occurs in UTF-8 and 01 is a control
  // character, so both are escaped.
  conn.drv.set_info_str(SQL_DBMS_NAME, "\xe9t\xc3\xa9\xff\x01z");
  char name[16] = {};
  SQLSMALLINT length = 0;
  const std::string trace =
      traced([&] { EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS); });
  EXPECT_EQ(length, 7);
  EXPECT_NE(trace.find("\t\tSQLPOINTER        " + ptr(name) + "\n" + box("\\xE9t\xc3\xa9\\xFF\\x01z", 16)),
            std::string::npos)
      << trace;
}

TEST_F(TraceGetInfoCall, FailedCallDecodesNothing) {
  getinfo_test::Connection conn("fakedrv3");
  // The driver has an answer prepared although the call is scripted to fail, so the missing names
  // are due to the return code and not to a missing answer.
  conn.drv.set_info_int(SQL_FETCH_DIRECTION, SQL_FD_FETCH_NEXT, 4);
  conn.drv.script_rc("SQLGetInfo", SQL_ERROR);
  // With all bits set, a trace that decoded the buffer in spite of the error would print every
  // SQL_FD_ name, which the last check would find.
  SQLUINTEGER mask = 0xFFFFFFFF;
  SQLSMALLINT length = 0;
  const std::string trace =
      traced([&] { EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_FETCH_DIRECTION, &mask, sizeof mask, &length), SQL_ERROR); });
  EXPECT_NE(trace.find("EXIT  SQLGetInfo with return code -1 (SQL_ERROR)\n\t\tSQLHDBC           " + ptr(conn.hdbc) +
                       "\n\t\tSQLUSMALLINT      8 (SQL_FETCH_DIRECTION)\n\t\tSQLPOINTER        " + ptr(&mask) +
                       "\n\t\tSQLSMALLINT       4\n\t\tSQLSMALLINT     * " + ptr(&length) + "\n"),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("SQL_FD_"), std::string::npos) << trace;
}

// The manager's own answer, the driver's connection handle, is shown whole.
TEST_F(TraceGetInfoCall, DriverHandleIsShownInFull) {
  // Clock and thread stay fixed, but the third hook is left null. The expected pointer below is
  // therefore taken from yarvo::trace::ptr and not from the test helper.
  yarvo::trace::set_hooks({trace_test::fixed_now, trace_test::fixed_thread, nullptr});
  getinfo_test::Connection conn("fakedrv3");
  void* handle = nullptr;
  const std::string trace =
      traced([&] { EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DRIVER_HDBC, &handle, sizeof handle, nullptr), SQL_SUCCESS); });
  // Asserted first, because the expected text is built from handle: with a wrong handle the trace
  // could still agree with it.
  ASSERT_EQ(handle, conn.driver_hdbc());
  char whole[40];
  // On 64-bit Linux unsigned long is as wide as a pointer, so no digit of the handle is lost in
  // the cast.
  snprintf(whole, sizeof whole, " (0x%lx)\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle)));
  EXPECT_NE(trace.find("\t\tSQLUSMALLINT      3 (SQL_DRIVER_HDBC)\n\t\tSQLPOINTER        " +
                       std::string(yarvo::trace::ptr(&handle).text) + whole),
            std::string::npos)
      << trace;
}

}  // namespace
