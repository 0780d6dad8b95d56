// Golden records of the handle, diagnostic, enumeration and connection
// writers: what each phase shows, the every-exit places, passwords, and
// lengths carried at full width.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../../yarvo/trace/trace_writers.h"
#include "dm_aforms.h"
#include "getinfo_test_util.h"
#include "trace_writer_lines_util.h"

namespace {

using namespace trace_lines;

// Drops const because the ODBC prototypes take input text as a non-const pointer. Pass a literal
// through it only where the callee just reads, since writing to a literal is undefined.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
// A plain const_cast compiles only while SQLWCHAR is the same type as wchar_t; with a 16-bit
// SQLWCHAR this line and the L"" arrays below would have to change.
SQLWCHAR* wide(const wchar_t* s) { return const_cast<SQLWCHAR*>(s); }
// Makes a handle out of a number, with no object behind it. The trace prints its low 16 bits, so
// 0x1111 shows as "P:1111". Use it for direct trace_ calls that print the handle; calls to the
// ODBC API itself need a handle that was really allocated.
SQLHANDLE fake_handle(uintptr_t v) { return reinterpret_cast<SQLHANDLE>(v); }

// Offers two ways to get at a trace. The inherited capture() holds the global mutex while the code
// runs and returns just the records, so direct trace_ calls can be compared with a whole expected
// text. traced() is for real API calls and returns the entire file with header and footer, so its
// callers search the text instead of comparing it.
class TraceWritersConn : public trace_test::TraceTest {
 protected:
  // The trace that API calls write with tracing on (they take the mutex themselves).
  template <class Fn>
  std::string traced(Fn&& fn) {
    // The name is fixed, unlike the numbered files of capture(), so each test here calls this
    // once.
    const std::string name = file("api.log");
    EXPECT_TRUE(start(name));
    // Runs with the mutex free: start() gave it back on return and stop() takes it again
    // afterwards. Holding it here, as capture() does, would have the API calls take it a second
    // time.
    fn();
    stop();
    return yarvo_test::read_file(name);
  }
};

TEST_F(TraceWritersConn, AllocHandleWithoutAnOutputPlaceShowsTheNullLineInBothRecords) {
  const SQLHANDLE henv = fake_handle(0x1111);
  // star() is used instead of place() because a missing output handle prints the null-handle name
  // after the asterisk, while place() would give a bare "0x0". The same three lines are expected
  // on entry and on the failed exit.
  const std::string args = value("SQLSMALLINT", "2 (SQL_HANDLE_DBC)") + handle("SQLHANDLE", henv) +
                           star("SQLHANDLE", "0x0 (SQL_NULL_HANDLE)");
  EXPECT_EQ(capture([&] {
              trace_SQLAllocHandle(TRACE_PHASE_ENTER, 0, SQL_HANDLE_DBC, henv, nullptr);
              trace_SQLAllocHandle(TRACE_PHASE_EXIT, SQL_ERROR, SQL_HANDLE_DBC, henv, nullptr);
            }),
            enter("SQLAllocHandle") + args + exit("SQLAllocHandle", SQL_ERROR) + args);
  // A new handle is shown behind its place on success only; SQLAllocHandleStd is traced as SQLAllocHandle.
  SQLHANDLE out = fake_handle(0x2222);
  const std::string base = value("SQLSMALLINT", "1 (SQL_HANDLE_ENV)") + handle("SQLHANDLE", nullptr);
  EXPECT_EQ(capture([&] {
              // out already holds 0x2222 on entry, yet only its address is expected there. The
              // exit record adds the content, "(P:2222)". The return code passed with the entry
              // phase does not appear in the ENTER head.
              trace_SQLAllocHandleStd(TRACE_PHASE_ENTER, 0, SQL_HANDLE_ENV, nullptr, &out);
              trace_SQLAllocHandleStd(TRACE_PHASE_EXIT, SQL_SUCCESS, SQL_HANDLE_ENV, nullptr, &out);
            }),
            enter("SQLAllocHandle") + base + place("SQLHANDLE", &out) + exit("SQLAllocHandle", SQL_SUCCESS) + base +
                place("SQLHANDLE", &out, ptr(out)));
}

TEST_F(TraceWritersConn, FreeHandleAndEndTranLabelTheHandleByItsType) {
  const SQLHANDLE h = fake_handle(0x3333);
  // The same handle value goes in three times, so only the type argument can change the label:
  // SQLHSTMT for a statement, SQLHDBC for a connection. Type 9 is none of the known ones and falls
  // back to the generic SQLHANDLE, with the number still printed.
  EXPECT_EQ(capture([&] {
              trace_SQLFreeHandle(TRACE_PHASE_ENTER, 0, SQL_HANDLE_STMT, h);
              trace_SQLEndTran(TRACE_PHASE_ENTER, 0, SQL_HANDLE_DBC, h, SQL_ROLLBACK);
              trace_SQLFreeHandle(TRACE_PHASE_ENTER, 0, 9, h);
            }),
            enter("SQLFreeHandle") + value("SQLSMALLINT", "3 (SQL_HANDLE_STMT)") + handle("SQLHSTMT", h) +
                enter("SQLEndTran") + value("SQLSMALLINT", "2 (SQL_HANDLE_DBC)") + handle("SQLHDBC", h) +
                value("SQLSMALLINT", "1 (SQL_ROLLBACK)") + enter("SQLFreeHandle") +
                value("SQLSMALLINT", "9 (invalid handle type)") + handle("SQLHANDLE", h));
}

TEST_F(TraceWritersConn, ConnectNeverShowsThePasswordAndPrintsEachLength) {
  SQLCHAR dsn[] = "litedsn";
  SQLCHAR uid[] = "someone";
  SQLCHAR pwd[] = "secret";
  const SQLHDBC dbc = fake_handle(0x4444);
  // Length 4 cuts "litedsn" to "lite", 7 takes all of "someone", and the password comes with
  // SQL_NTS, so a counted and a terminated length are both covered.
  const std::string record = capture([&] {
    trace_SQLConnect(TRACE_PHASE_ENTER, 0, dbc, dsn, 4, uid, 7, pwd, SQL_NTS);
    trace_SQLConnect(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, dsn, 4, uid, 7, pwd, SQL_NTS);
  });
  EXPECT_EQ(record.find("secret"), std::string::npos) << record;
  // Even the address of the password buffer must stay out of the record, not just its text.
  EXPECT_EQ(record.find(ptr(pwd)), std::string::npos) << record;
  // The entry record: both names cut to their lengths, "****" for the password.
  const size_t exit_at = record.find("EXIT  SQLConnect");
  ASSERT_NE(exit_at, std::string::npos) << record;
  // A record head starts with a newline and "[", ahead of the line that holds EXIT. Searching
  // backwards from EXIT for that pair finds where the exit record begins, and everything before it
  // is the entry record.
  const std::string entry = record.substr(0, record.rfind("\n[", exit_at));
  const std::string prefix = enter("SQLConnect") + handle("SQLHDBC", dbc) + place("SQLCHAR", dsn) + box("lite") +
                             value("SQLSMALLINT", 4) + place("SQLCHAR", uid) + box("someone") + value("SQLSMALLINT", 7);
  // The entry is checked from both ends instead of as a whole. What stands between the user name's
  // length and the "****" box, where the password's place would be, is left open by these two
  // comparisons.
  EXPECT_EQ(entry.substr(0, prefix.size()), prefix) << entry;
  EXPECT_EQ(entry.substr(entry.size() - box("****").size() - nts("SQLSMALLINT").size()),
            box("****") + nts("SQLSMALLINT"))
      << entry;
  // The exit record shows no text at all.
  EXPECT_EQ(record.find("| ", exit_at), std::string::npos) << record;

  SQLWCHAR wpwd[] = L"hunter2";
  // Here the user name is null with length 0 and the password has an explicit length of 7. The
  // mask is still four asterisks, so it does not follow the password's length, although the length
  // line itself prints 7.
  const std::string wrecord =
      capture([&] { trace_SQLConnectW(TRACE_PHASE_ENTER, 0, dbc, wide(L"dsn"), SQL_NTS, nullptr, 0, wpwd, 7); });
  EXPECT_NE(wrecord.find("ENTER SQLConnectW\n"), std::string::npos) << wrecord;
  EXPECT_EQ(wrecord.find("hunter2"), std::string::npos) << wrecord;
  EXPECT_NE(wrecord.find(box("****") + value("SQLSMALLINT", 7)), std::string::npos) << wrecord;
}

TEST_F(TraceWritersConn, BrowseConnectMasksPasswordsBothWays) {
  SQLCHAR in[] = "DSN=d;UID=u;PWD=pw1";
  // The text is exactly 30 characters, which matches out_len below; keep the two in step when
  // changing either.
  SQLCHAR out[64] = "DSN=d;UID=u;PWD=pw1;Server:x=?";
  SQLSMALLINT out_len = 30;
  const SQLHDBC dbc = fake_handle(0x5555);
  const std::string record = capture([&] {
    trace_SQLBrowseConnect(TRACE_PHASE_ENTER, 0, dbc, in, SQL_NTS, out, 64, &out_len);
    trace_SQLBrowseConnect(TRACE_PHASE_EXIT, SQL_NEED_DATA, dbc, in, SQL_NTS, out, 64, &out_len);
    trace_SQLBrowseConnect(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, in, SQL_NTS, out, 64, &out_len);
  });
  const std::string common_in = handle("SQLHDBC", dbc) + place("SQLCHAR", in);
  const std::string tail = value("SQLSMALLINT", 64) + place("SQLSMALLINT", &out_len);
  // The input string is boxed on entry only, and both exits repeat just its address. The
  // SQL_NEED_DATA exit shows neither the output text nor its length, although both are already
  // filled in; the SQL_SUCCESS exit shows both. The password "pw1" has three characters, as many
  // as the mask, so this test does not tell a fixed mask from one asterisk per character.
  EXPECT_EQ(record, enter("SQLBrowseConnect") + common_in + box("DSN=d;UID=u;PWD=***") + nts("SQLSMALLINT") +
                        place("SQLCHAR", out) + tail + exit("SQLBrowseConnect", SQL_NEED_DATA) + common_in +
                        nts("SQLSMALLINT") + place("SQLCHAR", out) + tail + exit("SQLBrowseConnect", SQL_SUCCESS) +
                        common_in + nts("SQLSMALLINT") + place("SQLCHAR", out) + box("DSN=d;UID=u;PWD=***;Server:x=?") +
                        value("SQLSMALLINT", 64) + place("SQLSMALLINT", &out_len, 30));
}

TEST_F(TraceWritersConn, SqlErrorShowsTheStateWithoutALengthLineAndTheWideNativeErrorOnEveryExit) {
  SQLCHAR state[6] = "08001";
  SQLINTEGER native = 77;
  SQLCHAR msg[32] = "no route";
  SQLSMALLINT msg_len = 8;
  const SQLHANDLE henv = fake_handle(0x6666);
  const std::string handles = handle("SQLHENV", henv) + handle("SQLHDBC", nullptr) + handle("SQLHSTMT", nullptr);
  // The same filled buffers go through both exits, so any difference comes from the return code
  // alone. On SQL_NO_DATA_FOUND the narrow writer keeps the four places but drops the text, the
  // native error 77 and the length 8.
  EXPECT_EQ(
      capture([&] {
        trace_SQLError(TRACE_PHASE_EXIT, SQL_SUCCESS, henv, nullptr, nullptr, state, &native, msg, 32, &msg_len);
        trace_SQLError(TRACE_PHASE_EXIT, SQL_NO_DATA_FOUND, henv, nullptr, nullptr, state, &native, msg, 32, &msg_len);
      }),
      exit("SQLError", SQL_SUCCESS) + handles + place("SQLCHAR", state) + box("08001") +
          place("SQLINTEGER", &native, 77) + place("SQLCHAR", msg) + box("no route") + value("SQLSMALLINT", 32) +
          place("SQLSMALLINT", &msg_len, 8) + exit("SQLError", SQL_NO_DATA_FOUND) + handles + place("SQLCHAR", state) +
          place("SQLINTEGER", &native) + place("SQLCHAR", msg) + value("SQLSMALLINT", 32) +
          place("SQLSMALLINT", &msg_len));
  SQLWCHAR wstate[6] = L"08001";
  SQLWCHAR wmsg[32] = L"no route";
  // The wide writer differs from the narrow one in a single line for the same return code: the
  // native error is still printed as 77, while the message length stays a bare place.
  EXPECT_EQ(capture([&] {
              trace_SQLErrorW(TRACE_PHASE_EXIT, SQL_NO_DATA_FOUND, henv, nullptr, nullptr, wstate, &native, wmsg, 32,
                              &msg_len);
            }),
            exit("SQLErrorW", SQL_NO_DATA_FOUND) + handles + place("SQLWCHAR", wstate) +
                place("SQLINTEGER", &native, 77) + place("SQLWCHAR", wmsg) + value("SQLSMALLINT", 32) +
                place("SQLSMALLINT", &msg_len));
}

TEST_F(TraceWritersConn, GetDiagRecShowsTheNarrowMessageLengthOnEveryExitAndTheWideOneOnSuccess) {
  SQLCHAR state[6] = "HY000";
  SQLINTEGER native = 0;
  SQLCHAR msg[8] = "abcdefg";
  SQLSMALLINT msg_len = 40;  // a cut message: its whole length, more than the buffer holds
  const SQLHANDLE h = fake_handle(0x7777);
  const std::string head_args = value("SQLSMALLINT", "2 (SQL_HANDLE_DBC)") + handle("SQLHDBC", h) +
                                value("SQLSMALLINT", 1) + place("SQLCHAR", state);
  // On SQL_ERROR the message length is the one output value shown; the native error stays a bare
  // place. On SQL_SUCCESS_WITH_INFO the length is 40 but the buffer holds 8, so the text has to
  // stop at its terminator, giving "abcdefg", while the length line still prints 40.
  EXPECT_EQ(capture([&] {
              trace_SQLGetDiagRec(TRACE_PHASE_EXIT, SQL_ERROR, SQL_HANDLE_DBC, h, 1, state, &native, msg, 8, &msg_len);
              trace_SQLGetDiagRec(TRACE_PHASE_EXIT, SQL_SUCCESS_WITH_INFO, SQL_HANDLE_DBC, h, 1, state, &native, msg, 8,
                                  &msg_len);
            }),
            exit("SQLGetDiagRec", SQL_ERROR) + head_args + place("SQLINTEGER", &native) + place("SQLCHAR", msg) +
                value("SQLSMALLINT", 8) + place("SQLSMALLINT", &msg_len, 40) +
                exit("SQLGetDiagRec", SQL_SUCCESS_WITH_INFO) + head_args + box("HY000") +
                place("SQLINTEGER", &native, 0) + place("SQLCHAR", msg) + box("abcdefg") + value("SQLSMALLINT", 8) +
                place("SQLSMALLINT", &msg_len, 40));
  SQLWCHAR wstate[6] = L"HY000";
  SQLWCHAR wmsg[8] = L"abcdefg";
  const std::string wide_record = capture([&] {
    trace_SQLGetDiagRecW(TRACE_PHASE_EXIT, SQL_ERROR, SQL_HANDLE_DBC, h, 1, wstate, &native, wmsg, 8, &msg_len);
  });
  EXPECT_NE(wide_record.find(place("SQLSMALLINT", &msg_len)), std::string::npos) << wide_record;
  // The first search would also pass if the length turned up on some other line, so this one rules
  // out "(40)" anywhere in the record.
  EXPECT_EQ(wide_record.find("(40)"), std::string::npos) << wide_record;
}

// A SQLSTATE is five characters: the sixth byte of its buffer is the
// terminator's, and is not shown when the call left it unwritten.
TEST_F(TraceWritersConn, SqlStateShowsItsFiveCharactersOnly) {
  // The Z takes the terminator's place, so nothing ends the text inside the array. A writer that
  // looked for a terminator would print "HY000Z" or read on past the array. box() pads to 40
  // columns, so the expected line has a blank where the Z would be and cannot match by accident.
  SQLCHAR state[6] = {'H', 'Y', '0', '0', '0', 'Z'};
  SQLWCHAR wstate[6] = {L'H', L'Y', L'0', L'0', L'0', L'Z'};
  SQLINTEGER native = 0;
  SQLSMALLINT msg_len = 0;
  const SQLHANDLE h = fake_handle(0x7777);
  const std::string narrow = capture([&] {
    // The message buffer is null with size 0, which keeps the state as the only text the record
    // could show.
    trace_SQLGetDiagRec(TRACE_PHASE_EXIT, SQL_SUCCESS, SQL_HANDLE_DBC, h, 1, state, &native, nullptr, 0, &msg_len);
  });
  const std::string wide = capture([&] {
    trace_SQLGetDiagRecW(TRACE_PHASE_EXIT, SQL_SUCCESS, SQL_HANDLE_DBC, h, 1, wstate, &native, nullptr, 0, &msg_len);
  });
  EXPECT_NE(narrow.find(place("SQLCHAR", state) + box("HY000")), std::string::npos) << narrow;
  EXPECT_NE(wide.find(place("SQLWCHAR", wstate) + box("HY000")), std::string::npos) << wide;
}

TEST_F(TraceWritersConn, WideDiagFieldAndDataSourcesShowTheirMarkedPlaceOnEveryExit) {
  SQLSMALLINT len = 12;
  const SQLHANDLE h = fake_handle(0x8888);
  char buffer[16];
  // The buffer length is a number but carries the asterisk of a place line, hence star(). The
  // buffer is left unset because only its address is expected in the record.
  const std::string args = value("SQLSMALLINT", "1 (SQL_HANDLE_ENV)") + handle("SQLHENV", h) + value("SQLSMALLINT", 0) +
                           value("SQLUSMALLINT", "6 (SQL_DIAG_MESSAGE_TEXT)") + value("SQLPOINTER", ptr(buffer)) +
                           star("SQLINTEGER", "16");
  // Both forms get identical arguments and fail alike. The narrow record ends in a bare place, the
  // wide one adds "(12)".
  EXPECT_EQ(capture([&] {
              trace_SQLGetDiagField(TRACE_PHASE_EXIT, SQL_ERROR, SQL_HANDLE_ENV, h, 0, SQL_DIAG_MESSAGE_TEXT, buffer,
                                    16, &len);
              trace_SQLGetDiagFieldW(TRACE_PHASE_EXIT, SQL_ERROR, SQL_HANDLE_ENV, h, 0, SQL_DIAG_MESSAGE_TEXT, buffer,
                                     16, &len);
            }),
            exit("SQLGetDiagField", SQL_ERROR) + args + place("SQLSMALLINT", &len) +
                exit("SQLGetDiagFieldW", SQL_ERROR) + args + place("SQLSMALLINT", &len, 12));

  SQLWCHAR name[8] = L"lite";
  SQLSMALLINT name_len = 4;
  SQLWCHAR desc[8] = L"SQLite";
  SQLSMALLINT desc_len = 6;
  // Of the two lengths only the name's is shown without success; the description's stays a bare
  // place. The values 4 and 6 differ, so a writer that mixed them up would not match.
  const std::string record = capture([&] {
    trace_SQLDataSourcesW(TRACE_PHASE_EXIT, SQL_NO_DATA_FOUND, h, SQL_FETCH_FIRST, name, 8, &name_len, desc, 8,
                          &desc_len);
  });
  EXPECT_EQ(record, exit("SQLDataSourcesW", SQL_NO_DATA_FOUND) + handle("SQLHENV", h) +
                        value("SQLUSMALLINT", "2 (SQL_FETCH_FIRST)") + place("SQLWCHAR", name) +
                        value("SQLSMALLINT", 8) + place("SQLSMALLINT", &name_len, 4) + place("SQLWCHAR", desc) +
                        value("SQLSMALLINT", 8) + place("SQLSMALLINT", &desc_len));
}

TEST_F(TraceWritersConn, GetFunctionsListsNamesOnlyFromAnArrayTheCallWrote) {
  const SQLHDBC dbc = fake_handle(0x9999);
  // This form of the answer is an array with one element per function, indexed by the function's
  // number.
  SQLUSMALLINT all[100] = {};
  all[SQL_API_SQLCONNECT] = SQL_TRUE;
  all[SQL_API_SQLFETCH] = SQL_TRUE;
  const std::string args =
      handle("SQLHDBC", dbc) + value("SQLUSMALLINT", "0 (SQL_API_ALL_FUNCTIONS)") + place("SQLUSMALLINT", all);
  // The flags are set before the first call, so the entry and the failed exit would list names too
  // if the writer looked at the array regardless of phase and return code. Names come in ascending
  // order of function number.
  EXPECT_EQ(capture([&] {
              trace_SQLGetFunctions(TRACE_PHASE_ENTER, 0, dbc, SQL_API_ALL_FUNCTIONS, all);
              trace_SQLGetFunctions(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, SQL_API_ALL_FUNCTIONS, all);
              trace_SQLGetFunctions(TRACE_PHASE_EXIT, SQL_ERROR, dbc, SQL_API_ALL_FUNCTIONS, all);
            }),
            enter("SQLGetFunctions") + args + exit("SQLGetFunctions", SQL_SUCCESS) + args + box("SQL_API_SQLCONNECT") +
                box("SQL_API_SQLFETCH") + exit("SQLGetFunctions", SQL_ERROR) + args);

  SQLUSMALLINT bits[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
  // The ODBC 3 answer packs one bit per function into 16-bit words. SQL_API_SQLALLOCHANDLE is
  // 1001, so 1001 >> 4 picks word 62 and 1001 & 15 picks bit 9.
  bits[SQL_API_SQLALLOCHANDLE >> 4] |= 1 << (SQL_API_SQLALLOCHANDLE & 15);
  const std::string odbc3 = handle("SQLHDBC", dbc) + value("SQLUSMALLINT", "999 (SQL_API_ODBC3_ALL_FUNCTIONS)");
  // A failed exit leaves out even the place line of the bitmap, unlike the 100-element array
  // above, whose address is printed in every record.
  EXPECT_EQ(capture([&] {
              trace_SQLGetFunctions(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bits);
              trace_SQLGetFunctions(TRACE_PHASE_EXIT, SQL_ERROR, dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bits);
            }),
            exit("SQLGetFunctions", SQL_SUCCESS) + odbc3 + place("SQLUSMALLINT", bits) + box("SQL_API_SQLALLOCHANDLE") +
                exit("SQLGetFunctions", SQL_ERROR) + odbc3);

  // The answer for one function is a single flag: shown on every exit.
  SQLUSMALLINT one = SQL_FALSE;
  EXPECT_EQ(capture([&] { trace_SQLGetFunctions(TRACE_PHASE_EXIT, SQL_ERROR, dbc, SQL_API_SQLEXECUTE, &one); }),
            exit("SQLGetFunctions", SQL_ERROR) + handle("SQLHDBC", dbc) +
                value("SQLUSMALLINT", "12 (SQL_API_SQLEXECUTE)") + place("SQLUSMALLINT", &one, 0));
}

// An exactly sized copy of a text, without its terminator when asked.
std::unique_ptr<SQLCHAR[]> exact(const std::string& text, bool terminated) {
  // The heap block ends right after the last byte copied, so reading even one byte too many leaves
  // the allocation, where a memory checker can notice it. With terminated set, c_str() supplies
  // the extra zero byte.
  auto copy = std::make_unique<SQLCHAR[]>(text.size() + (terminated ? 1 : 0));
  std::memcpy(copy.get(), text.c_str(), text.size() + (terminated ? 1 : 0));
  return copy;
}

TEST_F(TraceWritersConn, NativeSqlCarriesLengthsAtFullWidthAndShowsTheTextWithoutALengthPlace) {
  const SQLHDBC dbc = fake_handle(0xAAAA);
  const std::string sql = "select 1";
  // This copy has no terminator, so it may only be passed with its true length of 8 or with a
  // length that must keep the writer from reading it.
  const auto in = exact(sql, false);
  SQLCHAR out[16] = "SELECT 1";
  // A 32-bit length of 40000 is not a negative 16-bit one: the text is shown
  // (up to its end in the buffer, 8 bytes here, as far as the caller's length allows).
  const auto terminated = exact(sql, true);
  std::string record =
      capture([&] { trace_SQLNativeSql(TRACE_PHASE_ENTER, 0, dbc, terminated.get(), 40000, out, 16, nullptr); });
  EXPECT_NE(record.find(box("select 1") + value("SQLINTEGER", 40000)), std::string::npos) << record;
  // -32769 is no length: no text is read (cut to 16 bits it would be 32767).
  record = capture([&] { trace_SQLNativeSql(TRACE_PHASE_ENTER, 0, dbc, in.get(), -32769, out, 16, nullptr); });
  // Holds for the output buffer as well: on entry its "SELECT 1" must not be boxed either.
  EXPECT_EQ(record.find("| "), std::string::npos) << record;
  EXPECT_NE(record.find(value("SQLINTEGER", -32769)), std::string::npos) << record;
  // Without a length place, a successful exit shows the returned text.
  EXPECT_EQ(capture([&] { trace_SQLNativeSql(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, in.get(), 8, out, 16, nullptr); }),
            exit("SQLNativeSql", SQL_SUCCESS) + handle("SQLHDBC", dbc) + place("SQLCHAR", in.get()) +
                value("SQLINTEGER", 8) + place("SQLCHAR", out) + box("SELECT 1") + value("SQLINTEGER", 16) +
                star("SQLINTEGER", "0x0"));
  // A 32-bit result length is taken whole, never past the buffer.
  SQLINTEGER out_len = 70000;
  // Cut to 16 bits, 70000 would print as 4464, so the expected line proves the full width. The box
  // still ends at the terminator inside the 16-byte buffer.
  record = capture([&] { trace_SQLNativeSql(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, in.get(), 8, out, 16, &out_len); });
  EXPECT_NE(record.find(box("SELECT 1") + value("SQLINTEGER", 16) + place("SQLINTEGER", &out_len, 70000)),
            std::string::npos)
      << record;
}

TEST_F(TraceWritersConn, NativeSqlThroughTheManagerWithoutALengthPlace) {
  // The connection is made before tracing starts, so its own calls stay out of the trace file.
  getinfo_test::Connection conn("fakedrv3");
  conn.drv.script_text("SQLNativeSql", "SELECT * FROM orders");
  SQLCHAR out[64] = {};
  // The null last argument is the point of the test: the caller gives the manager no place for the
  // result length, and the exit record must still show the text the driver was scripted to return.
  const std::string trace = traced(
      [&] { EXPECT_EQ(SQLNativeSql(conn.hdbc, narrow("select"), SQL_NTS, out, sizeof out, nullptr), SQL_SUCCESS); });
  EXPECT_NE(trace.find("ENTER SQLNativeSql\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(place("SQLCHAR", out) + box("SELECT * FROM orders") + value("SQLINTEGER", 64)),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("(empty string)"), std::string::npos) << trace;
}

TEST_F(TraceWritersConn, AttributesAndOptionsShowCodesByNameAndValuesAsPointers) {
  const SQLHDBC dbc = fake_handle(0xBBBB);
  SQLINTEGER len = 4;
  SQLUINTEGER value_place = 0;
  // SQL_AUTOCOMMIT_OFF is 0, so as a pointer it prints "0x0". A value place is shown by address
  // alone, even on a successful exit, whereas the older option call prints its value as the number
  // 1. Code 65535 has no name and must print unsigned, not as -1.
  EXPECT_EQ(capture([&] {
              trace_SQLSetConnectAttr(TRACE_PHASE_ENTER, 0, dbc, SQL_ATTR_AUTOCOMMIT,
                                      reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
              trace_SQLGetConnectAttrW(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, SQL_ATTR_TRACEFILE, &value_place, 4, &len);
              trace_SQLSetConnectOption(TRACE_PHASE_ENTER, 0, dbc, SQL_OPT_TRACE, 1);
              trace_SQLGetConnectOptionW(TRACE_PHASE_EXIT, SQL_SUCCESS, dbc, 65535, &value_place);
            }),
            enter("SQLSetConnectAttr") + handle("SQLHDBC", dbc) + value("SQLINTEGER", "102 (SQL_ATTR_AUTOCOMMIT)") +
                value("SQLPOINTER", "0x0") + star("SQLINTEGER", "-5 (SQL_IS_UINTEGER)") +
                exit("SQLGetConnectAttrW", SQL_SUCCESS) + handle("SQLHDBC", dbc) +
                value("SQLINTEGER", "105 (SQL_ATTR_TRACEFILE)") + value("SQLPOINTER", ptr(&value_place)) +
                star("SQLINTEGER", "4") + place("SQLINTEGER", &len, 4) + enter("SQLSetConnectOption") +
                handle("SQLHDBC", dbc) + value("SQLUSMALLINT", "104 (SQL_OPT_TRACE)") + value("SQLULEN", 1) +
                exit("SQLGetConnectOptionW", SQL_SUCCESS) + handle("SQLHDBC", dbc) +
                value("SQLUSMALLINT", "65535 (unknown connection attribute)") + value("SQLPOINTER", ptr(&value_place)));
}

TEST_F(TraceWritersConn, PlainAndAFormsShareTheNarrowRecordsAndTheWFormHasItsOwn) {
  // The data source has to be in the ini file before SQLDataSources looks for it. The path is read
  // from SYSODBCINI, which must be set by the time this body runs.
  yarvo_test::write_file(std::getenv("SYSODBCINI"), "[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=SQLite\n");
  SQLHENV henv = SQL_NULL_HENV;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  // The ODBC version has to be set before the environment can be used for SQLDataSources;
  // otherwise the call fails with a sequence error.
  ASSERT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  SQLCHAR name[16], desc[16];
  SQLWCHAR wname[16], wdesc[16];
  SQLSMALLINT name_len = 0, desc_len = 0;
  // The plain and the A call share the same buffers on purpose: records print addresses, so only
  // then can one expected text match both.
  const std::string trace = traced([&] {
    EXPECT_EQ(SQLDataSources(henv, SQL_FETCH_FIRST, name, 16, &name_len, desc, 16, &desc_len), SQL_SUCCESS);
    EXPECT_EQ(SQLDataSourcesA(henv, SQL_FETCH_FIRST, name, 16, &name_len, desc, 16, &desc_len), SQL_SUCCESS);
    EXPECT_EQ(SQLDataSourcesW(henv, SQL_FETCH_FIRST, wname, 16, &name_len, wdesc, 16, &desc_len), SQL_SUCCESS);
  });
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);
  // henv is already freed here, but it is used merely as a number to build the expected text.
  const std::string narrow_args = handle("SQLHENV", henv) + value("SQLUSMALLINT", "2 (SQL_FETCH_FIRST)") +
                                  place("SQLCHAR", name) + value("SQLSMALLINT", 16) + place("SQLSMALLINT", &name_len) +
                                  place("SQLCHAR", desc) + value("SQLSMALLINT", 16) + place("SQLSMALLINT", &desc_len);
  const std::string narrow_exit = handle("SQLHENV", henv) + value("SQLUSMALLINT", "2 (SQL_FETCH_FIRST)") +
                                  place("SQLCHAR", name) + box("lite") + value("SQLSMALLINT", 16) +
                                  place("SQLSMALLINT", &name_len, 4) + place("SQLCHAR", desc) + box("SQLite") +
                                  value("SQLSMALLINT", 16) + place("SQLSMALLINT", &desc_len, 6);
  // Entry and exit are joined into one string, so the match also proves that nothing else was
  // traced between them.
  const std::string narrow = enter("SQLDataSources") + narrow_args + exit("SQLDataSources", SQL_SUCCESS) + narrow_exit;
  const size_t first = trace.find(narrow);
  ASSERT_NE(first, std::string::npos) << trace;
  // The search resumes behind the first match, so the plain call's records cannot be counted
  // twice.
  EXPECT_NE(trace.find(narrow, first + narrow.size()), std::string::npos) << "the A form's records\n" << trace;
  EXPECT_NE(trace.find(exit("SQLDataSourcesW", SQL_SUCCESS) + handle("SQLHENV", henv) +
                       value("SQLUSMALLINT", "2 (SQL_FETCH_FIRST)") + place("SQLWCHAR", wname) + box("lite")),
            std::string::npos)
      << trace;
}

}  // namespace
