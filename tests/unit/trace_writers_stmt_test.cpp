// Golden records of the statement, catalog and descriptor writers: input
// texts on entry, outputs after a success, the every-exit and never places,
// and values at the full width of their ODBC type.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <memory>
#include <string>

#include "../../yarvo/trace/trace_writers.h"
#include "trace_writer_lines_util.h"

namespace {

using namespace trace_lines;

// Makes a handle out of a plain number. It points at no real object, so it fits only calls that
// print a handle. Each test passes the same one to the writer and to the expected handle line.
SQLHANDLE fake_handle(uintptr_t v) { return reinterpret_cast<SQLHANDLE>(v); }

class TraceWritersStmt : public trace_test::TraceTest {};

// SQL text is an input, so it is boxed on entry while the exit record repeats only its address and
// length. The expected string joins both records in call order, so a box repeated on exit would
// break the match.
TEST_F(TraceWritersStmt, ExecDirectShowsItsTextOnEntryOnly) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  SQLCHAR sql[] = "SELECT 1";
  const std::string args = handle("SQLHSTMT", stmt) + place("SQLCHAR", sql);
  EXPECT_EQ(capture([&] {
              trace_SQLExecDirect(TRACE_PHASE_ENTER, 0, stmt, sql, SQL_NTS);
              trace_SQLExecDirect(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, sql, SQL_NTS);
            }),
            enter("SQLExecDirect") + args + box("SELECT 1") + nts("SQLINTEGER") + exit("SQLExecDirect", SQL_SUCCESS) +
                args + nts("SQLINTEGER"));
  // The text has eight characters but the call gives 6, so the box must stop at SELECT. The length
  // counts characters, not bytes, and an explicit length wins over the terminator.
  SQLWCHAR wsql[] = L"SELECT 1";
  EXPECT_EQ(capture([&] { trace_SQLExecDirectW(TRACE_PHASE_ENTER, 0, stmt, wsql, 6); }),
            enter("SQLExecDirectW") + handle("SQLHSTMT", stmt) + place("SQLWCHAR", wsql) + box("SELECT") +
                value("SQLINTEGER", 6));
}

TEST_F(TraceWritersStmt, StatementTextLengthsAreNotCutTo16Bits) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  // 70000 cut to 16 bits would be 4464: the text would be shown cut without a mark.
  std::string big(70000, 'a');
  // The record is searched for pieces instead of compared whole, so the test does not depend on
  // the exact point where the writer cuts the text. The cast is needed because std::string hands
  // out char while SQLCHAR is unsigned.
  const std::string record =
      capture([&] { trace_SQLPrepare(TRACE_PHASE_ENTER, 0, stmt, reinterpret_cast<SQLCHAR*>(big.data()), 70000); });
  // A failure prints just the first 400 characters, since the record carries a large part of the
  // text.
  EXPECT_NE(record.find(box("(truncated)")), std::string::npos) << record.substr(0, 400);
  // The length line keeps the caller's 70000 even though the boxed text is cut.
  EXPECT_NE(record.find(value("SQLINTEGER", 70000)), std::string::npos);
  // 40000 is a length, not a negative 16-bit value: the text is shown.
  const std::string exact =
      capture([&] { trace_SQLPrepare(TRACE_PHASE_ENTER, 0, stmt, reinterpret_cast<SQLCHAR*>(big.data()), 40000); });
  // As a signed 16-bit number 40000 would be -25536, and a writer that took it for a negative
  // length would show no letters. A row of forty is proof enough that the text was read.
  EXPECT_NE(exact.find(box(std::string(40, 'a'))), std::string::npos) << exact.substr(0, 400);
  // The limit applies to the text's real size: 70000 characters earn the mark and 40000 do not.
  EXPECT_EQ(exact.find("(truncated)"), std::string::npos);
}

// Holds the output places of one descriptor record call. The same object serves all phases of the
// test, so its addresses stay fixed and the expected lines can be built once, before the calls.
struct DescRec {
  SQLCHAR name[4] = "abc";
  // name_len is larger than the buffer on purpose: a cut name leaves "abc" and its NUL in the four
  // bytes while the length reports the full 9. A writer that trusted the 9 would read past the
  // array.
  SQLSMALLINT name_len = 9, type = SQL_INTERVAL, subtype = SQL_CODE_MINUTE_TO_SECOND, precision = 2, scale = 0,
              nullable = SQL_NULLABLE;
  SQLLEN length = 8;
  // Only the phase, return code and handle vary between calls. Record number 1 and buffer size 4
  // are fixed here and must agree with the expected value lines in the test.
  void write(int phase, int rc, SQLHDESC desc) {
    trace_SQLGetDescRec(phase, rc, desc, 1, name, 4, &name_len, &type, &subtype, &length, &precision, &scale,
                        &nullable);
  }
};

TEST_F(TraceWritersStmt, GetDescRecShowsValuesOnlyAfterASuccess) {
  const SQLHDESC desc = fake_handle(0x4321);
  DescRec r;
  // Inputs such as the record number and buffer size appear with their values, and outputs as bare
  // addresses. This form holds for both the entry and the failed exit.
  const std::string unshown = handle("SQLDESC", desc) + value("SQLSMALLINT", 1) + place("SQLCHAR", r.name) +
                              value("SQLSMALLINT", 4) + place("SQLSMALLINT", &r.name_len) +
                              place("SQLSMALLINT", &r.type) + place("SQLSMALLINT", &r.subtype) +
                              place("SQLLEN", &r.length) + place("SQLSMALLINT", &r.precision) +
                              place("SQLSMALLINT", &r.scale) + place("SQLSMALLINT", &r.nullable);
  // A cut name: the text in the buffer up to its NUL, the whole length in the length line.
  const std::string shown = handle("SQLDESC", desc) + value("SQLSMALLINT", 1) + place("SQLCHAR", r.name) + box("abc") +
                            value("SQLSMALLINT", 4) + place("SQLSMALLINT", &r.name_len, 9) +
                            place("SQLSMALLINT", &r.type, "SQL_INTERVAL") +
                            place("SQLSMALLINT", &r.subtype, "SQL_CODE_MINUTE_TO_SECOND") +
                            place("SQLLEN", &r.length, 8) + place("SQLSMALLINT", &r.precision, 2) +
                            place("SQLSMALLINT", &r.scale, 0) + place("SQLSMALLINT", &r.nullable, "SQL_NULLABLE");
  // The places are filled before the first call, so a writer that read them on entry or after
  // SQL_ERROR would print values and fail the match. SQL_SUCCESS_WITH_INFO must count as a
  // success, because a driver reports a cut name with it.
  EXPECT_EQ(capture([&] {
              r.write(TRACE_PHASE_ENTER, 0, desc);
              r.write(TRACE_PHASE_EXIT, SQL_ERROR, desc);
              r.write(TRACE_PHASE_EXIT, SQL_SUCCESS_WITH_INFO, desc);
            }),
            enter("SQLGetDescRec") + unshown + exit("SQLGetDescRec", SQL_ERROR) + unshown +
                exit("SQLGetDescRec", SQL_SUCCESS_WITH_INFO) + shown);
}

TEST_F(TraceWritersStmt, GetCursorNameShowsItsLengthPlaceOnEveryExitButNoText) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  SQLCHAR name[16] = "SQL_CUR1";
  SQLSMALLINT len = 8;
  // Covers the entry and the failed exit. The successful exit cannot reuse it, because the name's
  // box goes between the buffer's address and its size, so that part is spelled out again below.
  const std::string args = handle("SQLHSTMT", stmt) + place("SQLCHAR", name) + value("SQLSMALLINT", 16);
  // The length place follows a different rule from the name: after SQL_ERROR the 8 is already
  // shown, while the text waits for SQL_SUCCESS.
  EXPECT_EQ(capture([&] {
              trace_SQLGetCursorName(TRACE_PHASE_ENTER, 0, stmt, name, 16, &len);
              trace_SQLGetCursorName(TRACE_PHASE_EXIT, SQL_ERROR, stmt, name, 16, &len);
              trace_SQLGetCursorName(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, name, 16, &len);
            }),
            enter("SQLGetCursorName") + args + place("SQLSMALLINT", &len) + exit("SQLGetCursorName", SQL_ERROR) + args +
                place("SQLSMALLINT", &len, 8) + exit("SQLGetCursorName", SQL_SUCCESS) + handle("SQLHSTMT", stmt) +
                place("SQLCHAR", name) + box("SQL_CUR1") + value("SQLSMALLINT", 16) + place("SQLSMALLINT", &len, 8));
  SQLWCHAR wname[16] = L"SQL_CUR1";
  const std::string wide =
      capture([&] { trace_SQLGetCursorNameW(TRACE_PHASE_EXIT, SQL_ERROR, stmt, wname, 16, &len); });
  EXPECT_NE(wide.find(place("SQLSMALLINT", &len, 8)), std::string::npos) << wide;
  // The bar and space begin a line of boxed text, so their absence shows that the wide writer
  // printed no name after the error, although the buffer holds one.
  EXPECT_EQ(wide.find("| "), std::string::npos) << wide;
}

TEST_F(TraceWritersStmt, ExtendedFetchNeverShowsTheRowStatusArray) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  SQLULEN rows = 3;
  // The last status differs from the others, and none of them may reach the record: even after a
  // success the array appears as an address, while the row count beside it is shown as 3.
  SQLUSMALLINT status[3] = {SQL_ROW_SUCCESS, SQL_ROW_SUCCESS, SQL_ROW_ERROR};
  // The offset is signed. With SQL_FETCH_ABSOLUTE a negative one counts back from the end of the
  // result set, so -2 must not come out as a huge unsigned number.
  const std::string args =
      handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", "5 (SQL_FETCH_ABSOLUTE)") + value("SQLLEN", -2);
  EXPECT_EQ(capture([&] {
              trace_SQLExtendedFetch(TRACE_PHASE_ENTER, 0, stmt, SQL_FETCH_ABSOLUTE, -2, &rows, status);
              trace_SQLExtendedFetch(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, SQL_FETCH_ABSOLUTE, -2, &rows, status);
            }),
            enter("SQLExtendedFetch") + args + place("SQLULEN", &rows) + place("SQLUSMALLINT", status) +
                exit("SQLExtendedFetch", SQL_SUCCESS) + args + place("SQLULEN", &rows, 3) +
                place("SQLUSMALLINT", status));
}

TEST_F(TraceWritersStmt, BindingsShowTypesByNameAndSizesAtFullWidth) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  // Left unfilled because a bind call only announces the address. The expected records hold the
  // pointer and no content, for ind as well.
  char buffer[8];
  SQLLEN ind = 0;
  // Opens the expected records of both SQLBindParameter and SQLSetParam, since the latter is
  // recorded under the former's name. The column size differs between the two calls, so it stays
  // outside the shared head and tail.
  const std::string bind_head = enter("SQLBindParameter") + handle("SQLHSTMT", stmt) + value("SQLSMALLINT", 2);
  const std::string bind_tail = value("SQLSMALLINT", 0) + value("SQLPOINTER", ptr(buffer));
  EXPECT_EQ(capture([&] {
              // 5000000000 does not fit in 32 bits; cut to that width it would read 705032704. The
              // test therefore needs a build where SQLULEN has 64 bits.
              trace_SQLBindParameter(TRACE_PHASE_ENTER, 0, stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_LONGVARCHAR,
                                     5000000000ULL, 0, buffer, 8, &ind);
              // This older call has no direction and no buffer length. The record fills them in as
              // ODBC maps the call: SQL_PARAM_INPUT_OUTPUT for the direction and -1 for the
              // length.
              trace_SQLSetParam(TRACE_PHASE_ENTER, 0, stmt, 2, SQL_C_WCHAR, SQL_WVARCHAR, 10, 0, buffer, &ind);
              trace_SQLBindCol(TRACE_PHASE_ENTER, 0, stmt, 1, SQL_C_TYPE_TIMESTAMP, buffer, 8, &ind);
            }),
            bind_head + value("SQLSMALLINT", "1 (SQL_PARAM_INPUT)") + value("SQLSMALLINT", "1 (SQL_C_CHAR)") +
                value("SQLSMALLINT", "-1 (SQL_LONGVARCHAR)") + value("SQLULEN", "5000000000") + bind_tail +
                value("SQLLEN", 8) + place("SQLLEN", &ind) + bind_head +
                value("SQLSMALLINT", "2 (SQL_PARAM_INPUT_OUTPUT)") + value("SQLSMALLINT", "-8 (SQL_C_WCHAR)") +
                value("SQLSMALLINT", "-9 (SQL_WVARCHAR)") + value("SQLULEN", 10) + bind_tail + value("SQLLEN", -1) +
                place("SQLLEN", &ind) + enter("SQLBindCol") + handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", 1) +
                value("SQLSMALLINT", "93 (SQL_C_TYPE_TIMESTAMP)") + value("SQLPOINTER", ptr(buffer)) +
                value("SQLLEN", 8) + place("SQLLEN", &ind));
}

TEST_F(TraceWritersStmt, GetDataShowsTheValueByItsCType) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  // The fraction field counts billionths of a second, so 500 must print as .000000500 with its
  // leading zeros, not as .500.
  SQL_TIMESTAMP_STRUCT ts{2024, 2, 29, 13, 5, 9, 500};
  SQLLEN ind = sizeof ts;
  const std::string args = handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", 3) +
                           value("SQLSMALLINT", "93 (SQL_C_TYPE_TIMESTAMP)") + value("SQLPOINTER", ptr(&ts));
  // Kept apart from args because on the successful exit the decoded value comes between the
  // pointer and the length. On entry the two follow each other directly.
  const std::string len = value("SQLLEN", static_cast<long long>(sizeof ts));
  EXPECT_EQ(capture([&] {
              trace_SQLGetData(TRACE_PHASE_ENTER, 0, stmt, 3, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
              trace_SQLGetData(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, 3, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind);
            }),
            enter("SQLGetData") + args + len + place("SQLLEN", &ind) + exit("SQLGetData", SQL_SUCCESS) + args +
                box("2024-02-29 13:05:09.000000500") + len + place("SQLLEN", &ind, static_cast<long long>(sizeof ts)));
}

TEST_F(TraceWritersStmt, DescribeAndAttributeWritersDecodeTheirAnswers) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  SQLCHAR name[8] = "id";
  SQLSMALLINT name_len = 2, type = SQL_INTEGER, digits = 0, nullable = SQL_NO_NULLS;
  SQLULEN size = 10;
  // Coded answers, the type and the nullability, are shown by name, while the size and digits stay
  // numbers. The name length of 2 limits the boxed text to "id" within the buffer of eight.
  EXPECT_EQ(capture([&] {
              trace_SQLDescribeCol(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, 1, name, 8, &name_len, &type, &size, &digits,
                                   &nullable);
            }),
            exit("SQLDescribeCol", SQL_SUCCESS) + handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", 1) +
                place("SQLCHAR", name) + box("id") + value("SQLSMALLINT", 8) + place("SQLSMALLINT", &name_len, 2) +
                place("SQLSMALLINT", &type, "SQL_INTEGER") + place("SQLULEN", &size, 10) +
                place("SQLSMALLINT", &digits, 0) + place("SQLSMALLINT", &nullable, "SQL_NO_NULLS"));
  // For a yes-or-no field such as SQL_DESC_UNSIGNED the answer is named, and 2 must come out as
  // SQL_TRUE: the value need not be exactly 1.
  SQLLEN numeric = 2;
  SQLSMALLINT slen = 0;
  EXPECT_EQ(capture([&] {
              trace_SQLColAttribute(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, 1, SQL_DESC_UNSIGNED, nullptr, 0, &slen,
                                    &numeric);
            }),
            exit("SQLColAttribute", SQL_SUCCESS) + handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", 1) +
                value("SQLUSMALLINT", "8 (SQL_DESC_UNSIGNED)") + value("SQLPOINTER", "0x0") + star("SQLINTEGER", "0") +
                place("SQLSMALLINT", &slen) + place("SQLLEN", &numeric, "SQL_TRUE"));
  SQLINTEGER attr_len = 0;
  SQLULEN attr = 0;
  const std::string attr_args = handle("SQLHSTMT", stmt) + value("SQLINTEGER", "27 (SQL_ATTR_ROW_ARRAY_SIZE)") +
                                value("SQLPOINTER", ptr(&attr)) + star("SQLINTEGER", "-5 (SQL_IS_UINTEGER)");
  // After an error the two forms differ: the narrow writer gives only the address of the length
  // place, the wide one also its value 0. Neither reads the attribute itself. The negative buffer
  // length is a type code, so it is shown by name.
  EXPECT_EQ(capture([&] {
              trace_SQLGetStmtAttr(TRACE_PHASE_EXIT, SQL_ERROR, stmt, SQL_ATTR_ROW_ARRAY_SIZE, &attr, SQL_IS_UINTEGER,
                                   &attr_len);
              trace_SQLGetStmtAttrW(TRACE_PHASE_EXIT, SQL_ERROR, stmt, SQL_ATTR_ROW_ARRAY_SIZE, &attr, SQL_IS_UINTEGER,
                                    &attr_len);
            }),
            exit("SQLGetStmtAttr", SQL_ERROR) + attr_args + place("SQLINTEGER", &attr_len) +
                exit("SQLGetStmtAttrW", SQL_ERROR) + attr_args + place("SQLINTEGER", &attr_len, 0));
}

TEST_F(TraceWritersStmt, ColAttributeTextAnswersAreReadOnlyWithinTheBuffer) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  // Exactly sized and unterminated: a read past the 8 bytes is caught by the address sanitizer.
  const auto name = std::make_unique<char[]>(8);
  std::memcpy(name.get(), "customer", 8);
  SQLLEN numeric = 0;
  const std::string args =
      handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", 1) + value("SQLUSMALLINT", "1011 (SQL_DESC_NAME)");
  struct Case {
    SQLSMALLINT buffer_length, written;
    std::string shown;  // the box, or nothing when the answer is not read
  } cases[] = {
      {8, 40, box("custome")},  // a cut answer: as much as the buffer holds before its terminator
      {8, 3, box("cus")},
      {8, SQL_NTS, ""},  // no measuring up to a terminator the buffer may lack
      {-9, 40, ""},      // no buffer length: no text
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.written);
    SQLSMALLINT written = k.written;
    const std::string record = capture([&] {
      trace_SQLColAttribute(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, 1, SQL_DESC_NAME, name.get(), k.buffer_length,
                            &written, &numeric);
    });
    const std::string len = star("SQLINTEGER", std::to_string(k.buffer_length));
    // A text answer has the text printer's pointer line in place of the buffer's.
    const std::string buffer = k.shown.empty() ? value("SQLPOINTER", ptr(name.get())) : place("SQLCHAR", name.get());
    const std::string tail = k.shown.empty()
                                 ? place("SQLSMALLINT", &written) + place("SQLLEN", &numeric)
                                 : len + place("SQLSMALLINT", &written, k.written) + place("SQLLEN", &numeric);
    EXPECT_EQ(record,
              exit("SQLColAttribute", SQL_SUCCESS) + args + buffer + k.shown + (k.shown.empty() ? len : "") + tail);
  }
}

TEST_F(TraceWritersStmt, CatalogFunctionsShowEveryNameAndOption) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  SQLCHAR table[] = "orders";
  SQLWCHAR wtable[] = L"orders";
  EXPECT_EQ(capture([&] {
              // A null name gives a zero pointer and no box, even when its length is SQL_NTS, so
              // the writer must check the pointer before it looks for a terminator. The length
              // line is still printed as passed.
              trace_SQLStatisticsW(TRACE_PHASE_ENTER, 0, stmt, nullptr, 0, nullptr, SQL_NTS, wtable, SQL_NTS,
                                   SQL_INDEX_ALL, SQL_QUICK);
              // On exit the table name is an input already shown on entry, so only its address and
              // length are expected, even after a success.
              trace_SQLSpecialColumns(TRACE_PHASE_EXIT, SQL_SUCCESS, stmt, SQL_BEST_ROWID, nullptr, 0, nullptr, 0,
                                      table, 6, SQL_SCOPE_SESSION, SQL_NULLABLE);
            }),
            enter("SQLStatisticsW") + handle("SQLHSTMT", stmt) + star("SQLWCHAR", "0x0") + value("SQLSMALLINT", 0) +
                star("SQLWCHAR", "0x0") + nts("SQLSMALLINT") + place("SQLWCHAR", wtable) + box("orders") +
                nts("SQLSMALLINT") + value("SQLUSMALLINT", "1 (SQL_INDEX_ALL)") +
                value("SQLUSMALLINT", "0 (SQL_QUICK)") + exit("SQLSpecialColumns", SQL_SUCCESS) +
                handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", "1 (SQL_BEST_ROWID)") + star("SQLCHAR", "0x0") +
                value("SQLSMALLINT", 0) + star("SQLCHAR", "0x0") + value("SQLSMALLINT", 0) + place("SQLCHAR", table) +
                value("SQLSMALLINT", 6) + value("SQLUSMALLINT", "2 (SQL_SCOPE_SESSION)") +
                value("SQLUSMALLINT", "1 (SQL_NULLABLE)"));
}

TEST_F(TraceWritersStmt, SetPosAndScrollOptionsKeepTheirFullWidth) {
  const SQLHSTMT stmt = fake_handle(0x1234);
  EXPECT_EQ(capture([&] {
              // The row number is wider than 16 bits: cut to that size, 70000 would read 4464.
              trace_SQLSetPos(TRACE_PHASE_ENTER, 0, stmt, 70000, SQL_REFRESH, SQL_LOCK_NO_CHANGE);
              // SQL_SCROLL_KEYSET_DRIVEN is a negative constant passed where a row count may also
              // stand, so it is expected as the plain number -1 while the concurrency gets its
              // name.
              trace_SQLSetScrollOptions(TRACE_PHASE_ENTER, 0, stmt, SQL_CONCUR_READ_ONLY, SQL_SCROLL_KEYSET_DRIVEN, 20);
              trace_SQLSetStmtOption(TRACE_PHASE_ENTER, 0, stmt, SQL_MAX_LENGTH, 5000000000ULL);
            }),
            enter("SQLSetPos") + handle("SQLHSTMT", stmt) + value("SQLSETPOSIROW", 70000) +
                value("SQLUSMALLINT", "1 (SQL_REFRESH)") + value("SQLUSMALLINT", "0 (SQL_LOCK_NO_CHANGE)") +
                enter("SQLSetScrollOptions") + handle("SQLHSTMT", stmt) +
                value("SQLUSMALLINT", "1 (SQL_CONCUR_READ_ONLY)") + value("SQLLEN", -1) + value("SQLUSMALLINT", 20) +
                enter("SQLSetStmtOption") + handle("SQLHSTMT", stmt) + value("SQLUSMALLINT", "3 (SQL_MAX_LENGTH)") +
                value("SQLULEN", "5000000000"));
}

TEST_F(TraceWritersStmt, DescriptorFieldWritersShowFieldsByName) {
  // Two different handles make the order visible: with equal ones, a copy record that swapped
  // source and target would still match.
  const SQLHDESC a = fake_handle(0x0A0A), b = fake_handle(0x0B0B);
  SQLINTEGER len = 0;
  // Never filled, because these writers give only its address, both when a name is set on entry
  // and when a count is returned after a success.
  char value_buf[8];
  EXPECT_EQ(capture([&] {
              trace_SQLCopyDesc(TRACE_PHASE_ENTER, 0, a, b);
              trace_SQLSetDescFieldW(TRACE_PHASE_ENTER, 0, a, 1, SQL_DESC_NAME, value_buf, SQL_NTS);
              // After the success the length place is read and shows 0, while the field's value is
              // left as a pointer. The ordinary length 8 prints as a number, unlike SQL_NTS above,
              // which gets its name.
              trace_SQLGetDescField(TRACE_PHASE_EXIT, SQL_SUCCESS, b, 0, SQL_DESC_COUNT, value_buf, 8, &len);
            }),
            enter("SQLCopyDesc") + handle("SQLDESC", a) + handle("SQLDESC", b) + enter("SQLSetDescFieldW") +
                handle("SQLDESC", a) + value("SQLSMALLINT", 1) + value("SQLUSMALLINT", "1011 (SQL_DESC_NAME)") +
                value("SQLPOINTER", ptr(value_buf)) + star("SQLINTEGER", "-3 (SQL_NTS)") +
                exit("SQLGetDescField", SQL_SUCCESS) + handle("SQLDESC", b) + value("SQLSMALLINT", 0) +
                value("SQLUSMALLINT", "1001 (SQL_DESC_COUNT)") + value("SQLPOINTER", ptr(value_buf)) +
                star("SQLINTEGER", "8") + place("SQLINTEGER", &len, 0));
}

}  // namespace
