// The value printers and decoders of the trace, one table of cases per
// family: enumerated values, function names and SQLGetFunctions answers,
// returned nullability and SQLColAttribute answers. Names are checked
// against the published constants.
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../yarvo/trace/trace_decode.h"
#include "published_constants_util.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// One row of a table: check() runs print under capture and compares the whole captured text with
// out, so a stray space, a missing newline or an extra line fails the case.
struct Case {
  const char* name;
  // A std::function lets rows without captures and rows that capture locals by reference share one
  // table. Referenced locals must still be alive when check() runs, which holds because each test
  // builds its table within the call itself.
  std::function<void()> print;
  std::string out;
};

class TraceDecode : public trace_test::TraceTest {
 protected:
  // Uses EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
  // SCOPED_TRACE adds the row's name to the failure, since the line reported is the same for each
  // row.
  void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(capture(c.print), c.out);
    }
  }
};

// Builds the expected text independently of the printers, so a change in their column layout shows
// up here.
std::string line(const char* label, long value, const char* name) {
  char buf[128];
  // The label is padded or cut to 15 columns and followed by three spaces, so the number starts in
  // column 18 after the tabs: SQLUSMALLINT gets 3 + 3 spaces, SQLINTEGER 5 + 3. Text longer than
  // the buffer would be cut by snprintf, not overflow it.
  snprintf(buf, sizeof buf, "\t\t%-15.15s   %ld (%s)\n", label, value, name);
  return buf;
}
// The value is a long and is not converted to the label's type, so a row can expect a negative
// number under an unsigned label, as us(-1249, ...) does for the diagnostic identifiers.
std::string us(long value, const char* name) { return line("SQLUSMALLINT", value, name); }
std::string ss(long value, const char* name) { return line("SQLSMALLINT", value, name); }
std::string in(long value, const char* name) { return line("SQLINTEGER", value, name); }

TEST_F(TraceDecode, EnumeratedValues) {
  // Many rows pin the width and sign of a family. 64287 is 65536 - 1249, so as a signed 16-bit
  // value it must print -1249, while connection option 65535 stays unsigned and statement
  // attribute 65535 is not cut to 16 bits and so does not become -1. Others pin the borders
  // between tables: 1004 is unknown to colattr3 but named by descfield, and 101 is refused as a
  // statement option.
  check({
      {"fetch type 7 has no name", [] { _trace_fetchtype(7); }, us(7, "unknown fetch type")},
      {"fetch bookmark", [] { _trace_fetchtype(8); }, us(8, "SQL_FETCH_BOOKMARK")},
      {"diag -1249", [] { _trace_diag_type(-1249); }, us(-1249, "SQL_DIAG_CURSOR_ROW_COUNT")},
      {"diag 64287 is the same 16 bits", [] { _trace_diag_type(64287); }, us(-1249, "SQL_DIAG_CURSOR_ROW_COUNT")},
      {"diag message", [] { _trace_diag_type(6); }, us(6, "SQL_DIAG_MESSAGE_TEXT")},
      {"diag unknown", [] { _trace_diag_type(13); }, us(13, "unknown diag identifier")},
      {"connopt 65535", [] { _trace_connopt_type(65535); }, us(65535, "unknown connection attribute")},
      {"connopt packet size", [] { _trace_connopt_type(112); }, us(112, "SQL_PACKET_SIZE")},
      {"connopt takes statement options", [] { _trace_connopt_type(12); }, us(12, "SQL_USE_BOOKMARKS")},
      {"stmtopt 101 is a connection option", [] { _trace_stmtopt_type(101); }, us(101, "unknown statement option")},
      {"stmtopt rowset size", [] { _trace_stmtopt_type(9); }, us(9, "SQL_ROWSET_SIZE")},
      {"typeinfo 65535 is -1", [] { _trace_typeinfo(65535); }, ss(-1, "SQL_LONGVARCHAR")},
      {"typeinfo guid", [] { _trace_typeinfo(-11); }, ss(-11, "SQL_GUID")},
      {"typeinfo interval code", [] { _trace_typeinfo(101); }, ss(101, "unknown type")},
      {"stmtattr 9", [] { _trace_stmtattr_type(9); }, in(9, "unknown statement attribute")},
      {"stmtattr 13", [] { _trace_stmtattr_type(13); }, in(13, "unknown statement attribute")},
      {"stmtattr -1", [] { _trace_stmtattr_type(-1); }, in(-1, "SQL_ATTR_CURSOR_SCROLLABLE")},
      {"stmtattr imp param desc", [] { _trace_stmtattr_type(10013); }, in(10013, "SQL_ATTR_IMP_PARAM_DESC")},
      {"stmtattr is 32-bit", [] { _trace_stmtattr_type(65535); }, in(65535, "unknown statement attribute")},
      {"colattr3 1004", [] { _trace_colattr3_type(1004); }, us(1004, "unknown option")},
      {"descfield 1004", [] { _trace_descfield_type(1004); }, us(1004, "SQL_DESC_OCTET_LENGTH_PTR")},
      {"colattr3 name", [] { _trace_colattr3_type(1011); }, us(1011, "SQL_DESC_NAME")},
      {"descfield alloc type", [] { _trace_descfield_type(1099); }, us(1099, "SQL_DESC_ALLOC_TYPE")},
      {"descfield unknown", [] { _trace_descfield_type(19); }, us(19, "unknown field identifier")},
      {"colattr2 label", [] { _trace_colattr2_type(18); }, us(18, "SQL_COLUMN_LABEL")},
      {"colattr2 unknown", [] { _trace_colattr2_type(19); }, us(19, "unknown option")},
      {"freestmt reset", [] { _trace_freestmt_option(3); }, us(3, "SQL_RESET_PARAMS")},
      {"freestmt invalid", [] { _trace_freestmt_option(4); }, us(4, "invalid option")},
      {"direction first system", [] { _trace_direction(32); }, us(32, "SQL_FETCH_FIRST_SYSTEM")},
      {"direction last", [] { _trace_direction(3); }, us(3, "unknown direction")},
      {"rollback", [] { _trace_tran_completion(1); }, ss(1, "SQL_ROLLBACK")},
      {"completion 2", [] { _trace_tran_completion(2); }, ss(2, "invalid completion type")},
      {"rowver", [] { _trace_spcols_type(2); }, us(2, "SQL_ROWVER")},
      {"column type 0", [] { _trace_spcols_type(0); }, us(0, "unknown column type")},
      {"scope session", [] { _trace_spcols_scope(2); }, us(2, "SQL_SCOPE_SESSION")},
      {"scope 3", [] { _trace_spcols_scope(3); }, us(3, "unknown scope")},
      {"nullable", [] { _trace_spcols_null(1); }, us(1, "SQL_NULLABLE")},
      {"nullable 2", [] { _trace_spcols_null(2); }, us(2, "unknown option")},
      {"index all", [] { _trace_stats_unique(1); }, us(1, "SQL_INDEX_ALL")},
      {"ensure", [] { _trace_stats_accuracy(1); }, us(1, "SQL_ENSURE")},
      {"accuracy 2", [] { _trace_stats_accuracy(2); }, us(2, "unknown option")},
      {"concur values", [] { _trace_scrollopt_type(4); }, us(4, "SQL_CONCUR_VALUES")},
      {"concur 0", [] { _trace_scrollopt_type(0); }, us(0, "unknown scroll option")},
      {"fetch by bookmark", [] { _trace_setpos_oper(7); }, us(7, "SQL_FETCH_BY_BOOKMARK")},
      {"operation 8", [] { _trace_setpos_oper(8); }, us(8, "unknown operation")},
      {"lock unlock", [] { _trace_setpos_lock(2); }, us(2, "SQL_LOCK_UNLOCK")},
      {"lock 3", [] { _trace_setpos_lock(3); }, us(3, "unknown lock type")},
      {"output nts", [] { _trace_envattr_type(10001); }, in(10001, "SQL_ATTR_OUTPUT_NTS")},
      {"env attr 203", [] { _trace_envattr_type(203); }, in(203, "unknown environment attribute")},
      {"metadata id", [] { _trace_connattr_type(10014); }, in(10014, "SQL_ATTR_METADATA_ID")},
      {"connection dead", [] { _trace_connattr_type(1209); }, in(1209, "SQL_ATTR_CONNECTION_DEAD")},
      {"conn attr 0", [] { _trace_connattr_type(0); }, in(0, "unknown connection attribute")},
  });
}

// Codes far outside every table, at the edges of each width, print the
// fallback: the lookup reads only the table's own entries.
TEST_F(TraceDecode, CodesOutsideEveryTablePrintTheFallback) {
  // Pairs each printer with its own fallback text, since the wording differs between families. The
  // same printers are listed again in EveryNamedValueIsThePublishedConstant, so a new printer
  // belongs in both lists.
  const std::vector<std::pair<const trace_value_printer*, const char*>> printers = {
      {&trace_printers::diag_type, "unknown diag identifier"},
      {&trace_printers::connopt_type, "unknown connection attribute"},
      {&trace_printers::stmtopt_type, "unknown statement option"},
      {&trace_printers::freestmt_option, "invalid option"},
      {&trace_printers::fetchtype, "unknown fetch type"},
      {&trace_printers::direction, "unknown direction"},
      {&trace_printers::tran_completion, "invalid completion type"},
      {&trace_printers::spcols_type, "unknown column type"},
      {&trace_printers::spcols_scope, "unknown scope"},
      {&trace_printers::spcols_null, "unknown option"},
      {&trace_printers::stats_unique, "unknown option"},
      {&trace_printers::stats_accuracy, "unknown option"},
      {&trace_printers::scrollopt_type, "unknown scroll option"},
      {&trace_printers::setpos_oper, "unknown operation"},
      {&trace_printers::setpos_lock, "unknown lock type"},
      {&trace_printers::typeinfo, "unknown type"},
      {&trace_printers::envattr_type, "unknown environment attribute"},
      {&trace_printers::connattr_type, "unknown connection attribute"},
      {&trace_printers::stmtattr_type, "unknown statement attribute"},
      {&trace_printers::descfield_type, "unknown field identifier"},
      {&trace_printers::colattr3_type, "unknown option"},
      {&trace_printers::colattr2_type, "unknown option"},
  };
  for (const auto& [printer, fallback] : printers) {
    // Cut to 16 bits, 0x12347ff0 becomes 0x7ff0, which is 32752, and -0x12348000 becomes 0x8000,
    // which is 32768 or -32768 depending on sign. The last two values thus repeat the first two in
    // a 16-bit family but stay large in a 32-bit one. The braces give the list a single element
    // type, which the loop needs to deduce it.
    for (int64_t raw : {int64_t{-32768}, int64_t{32752}, int64_t{-30000}, int64_t{0x12347ff0}, int64_t{-0x12348000}}) {
      SCOPED_TRACE(std::string(fallback) + " " + std::to_string(raw));
      // The expected number comes from trace_narrow, so this test does not pin the narrowing
      // itself; the literal rows of EnumeratedValues, such as 64287, do that.
      const int64_t value = trace_narrow(printer->width, raw);
      // Looks the value up directly with a text that no family uses as its fallback, which shows
      // that the table itself had no match, apart from what the printer then writes.
      EXPECT_STREQ(trace_lookup(printer->names, value, "FALLBACK"), "FALLBACK");
      EXPECT_EQ(capture([&] { trace_print_value(*printer, raw); }), line(printer->label, value, fallback));
    }
  }
}

// The row number is printed without a name in parentheses. Row 70000 would come out as 4464 (70000
// - 65536) if it were cut to 16 bits.
TEST_F(TraceDecode, RowNumberAndReturnedNullability) {
  SQLSMALLINT n = SQL_NULLABLE_UNKNOWN;
  // Matches none of the nullability constants 0, 1 and 2, so it reaches the fallback name.
  SQLSMALLINT odd = 5;
  // Addresses differ from run to run, so the expected pointer text is taken from the variables
  // themselves. The rows below must pass these same variables, not copies.
  const std::string np = ptr(&n), op = ptr(&odd);
  check({
      {"row", [] { _trace_setpos_irow(3); }, "\t\tSQLSETPOSIROW     3\n"},
      {"row past 16 bits", [] { _trace_setpos_irow(70000); }, "\t\tSQLSETPOSIROW     70000\n"},
      {"null place", [] { _trace_desc_null(nullptr, 1); }, "\t\tSQLSMALLINT     * 0x0\n"},
      {"not shown", [&] { _trace_desc_null(&n, 0); }, "\t\tSQLSMALLINT     * " + np + "\n"},
      {"shown", [&] { _trace_desc_null(&n, 1); }, "\t\tSQLSMALLINT     * " + np + " (SQL_NULLABLE_UNKNOWN)\n"},
      {"unknown", [&] { _trace_desc_null(&odd, 1); }, "\t\tSQLSMALLINT     * " + op + " (unknown nullable type)\n"},
  });
}

TEST_F(TraceDecode, FunctionNames) {
  // The second argument picks the form: 1 gives a labelled line with the code and name, 0 gives
  // the name alone in a box, as the lists of supported functions print it.
  check({
      {"line form", [] { _trace_func_name(SQL_API_SQLEXECUTE, 1); }, us(12, "SQL_API_SQLEXECUTE")},
      {"all functions", [] { _trace_func_name(0, 1); }, us(0, "SQL_API_ALL_FUNCTIONS")},
      {"odbc3 all", [] { _trace_func_name(999, 1); }, us(999, "SQL_API_ODBC3_ALL_FUNCTIONS")},
      {"code 6 is the ODBC 3 name", [] { _trace_func_name(6, 1); }, us(6, "SQL_API_SQLCOLATTRIBUTE")},
      {"alloc handle std", [] { _trace_func_name(73, 1); }, us(73, "SQL_API_SQLALLOCHANDLESTD")},
      {"fetch scroll", [] { _trace_func_name(1021, 1); }, us(1021, "SQL_API_SQLFETCHSCROLL")},
      {"box form", [] { _trace_func_name(1001, 0); }, box("SQL_API_SQLALLOCHANDLE")},
  });
  // Several of these codes sit right beside a named one: 74 after 73, 998 before 999, 1000 before
  // 1001 and 1022 after 1021. A table shifted by one entry would therefore give them a name. 65535
  // is the top of the argument's 16-bit range.
  for (int code : {25, 39, 74, 998, 1000, 1013, 1015, 1022, 65535}) {
    SCOPED_TRACE(code);
    EXPECT_STREQ(trace_func_name_of(static_cast<SQLUSMALLINT>(code)), "unknown function");
  }
}

TEST_F(TraceDecode, GetFunctionsAnswers) {
  // The answer to code 0 is an array of 100 flags indexed by function code, where a nonzero
  // element means supported.
  SQLUSMALLINT all[100] = {};
  all[SQL_API_SQLALLOCCONNECT] = SQL_TRUE;
  all[SQL_API_SQLEXECUTE] = SQL_TRUE;
  all[SQL_API_SQLCOLUMNS] = SQL_TRUE;
  // The answer to code 999 is a bitmap instead, with 16 function codes to each word.
  SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
  // The word is code / 16 and the bit is the remainder: 1001 sets bit 9 of word 62, and 30 sets
  // bit 14 of word 1. Code 30 has no name and stands last here, yet its "unknown function" box is
  // expected second, between 7 and 1001, which proves that the output follows code order.
  for (int code : {SQL_API_SQLCONNECT, SQL_API_SQLALLOCHANDLE, SQL_API_SQLFETCHSCROLL, 30})
    bitmap[code >> 4] |= static_cast<SQLUSMALLINT>(1 << (code & 15));
  SQLUSMALLINT flag = SQL_TRUE;
  const std::string ap = ptr(all), bp = ptr(bitmap), fp = ptr(&flag);
  // The last argument tells whether the answer may be read. Without it, code 0 and a single
  // function still print the pointer, but code 999 prints nothing at all. A null place prints 0x0
  // even when the answer may be shown.
  check({
      {"all on entry", [&] { _trace_func_result(0, all, 0); }, "\t\tSQLUSMALLINT    * " + ap + "\n"},
      {"all on success", [&] { _trace_func_result(0, all, 1); },
       "\t\tSQLUSMALLINT    * " + ap + "\n" + box("SQL_API_SQLALLOCCONNECT") + box("SQL_API_SQLEXECUTE") +
           box("SQL_API_SQLCOLUMNS")},
      {"all null place", [] { _trace_func_result(0, nullptr, 1); }, "\t\tSQLUSMALLINT    * 0x0\n"},
      {"odbc3 on entry", [&] { _trace_func_result(999, bitmap, 0); }, ""},
      {"odbc3 on success", [&] { _trace_func_result(999, bitmap, 1); },
       "\t\tSQLUSMALLINT    * " + bp + "\n" + box("SQL_API_SQLCONNECT") + box("unknown function") +
           box("SQL_API_SQLALLOCHANDLE") + box("SQL_API_SQLFETCHSCROLL")},
      {"odbc3 null place", [] { _trace_func_result(999, nullptr, 1); }, "\t\tSQLUSMALLINT    * 0x0\n"},
      {"one flag shown", [&] { _trace_func_result(SQL_API_SQLEXECUTE, &flag, 1); },
       "\t\tSQLUSMALLINT    * " + fp + " (1)\n"},
      {"one flag not shown", [&] { _trace_func_result(SQL_API_SQLEXECUTE, &flag, 0); },
       "\t\tSQLUSMALLINT    * " + fp + "\n"},
  });
}

// The lines of SQLColAttribute's last four arguments for one field.
struct ColAttr {
  SQLUSMALLINT field;
  SQLLEN numeric;
  int wide;
  int show;
  std::string expected_tail;  // the lines after the buffer's pointer line (or text lines)
};

TEST_F(TraceDecode, ColAttributeAnswers) {
  char text[32] = "price";
  // Eight wide characters of 4 bytes fill the same 32 bytes as the narrow buffer, so both forms
  // can share the expected buffer length line.
  SQLWCHAR wtext[8] = L"qty";
  SQLSMALLINT length = 5;
  // Counted in bytes: three characters of 4 bytes give the 12 expected in the wide record below.
  SQLSMALLINT wlength = 3 * sizeof(SQLWCHAR);
  SQLLEN numeric = 2;
  const std::string tp = ptr(text), wp = ptr(wtext), lp = ptr(&length), wlp = ptr(&wlength), np = ptr(&numeric);
  const std::string buflen = "\t\tSQLINTEGER      * 32\n";
  const auto num = [&](const std::string& shown) { return "\t\tSQLLEN          * " + np + shown + "\n"; };
  // Stores the value in the shared numeric before tracing. Its address does not change, so the
  // pointer text held in np stays right for each call.
  const auto run = [&](SQLUSMALLINT field, SQLLEN value, int show) {
    numeric = value;
    return capture([&] { _trace_colattr3_data(field, text, 32, &length, &numeric, 0, show); });
  };
  // Expected for a numeric field or a failed call: the buffer appears as an untyped pointer and
  // its text is not printed, although it holds "price".
  const std::string pointer = "\t\tSQLPOINTER        " + tp + "\n";
  // The returned length has two forms, because it says something only when the answer may be text.
  // Numeric fields expect the plain one even on success.
  const std::string len_plain = "\t\tSQLSMALLINT     * " + lp + "\n";
  const std::string len_shown = "\t\tSQLSMALLINT     * " + lp + " (5)\n";
  // The value 2 must read as SQL_TRUE, so the decoder may not simply compare with 1.
  EXPECT_EQ(run(SQL_DESC_UNSIGNED, 2, 1), pointer + buflen + len_plain + num(" (SQL_TRUE)"));
  EXPECT_EQ(run(SQL_DESC_UNSIGNED, 0, 1), pointer + buflen + len_plain + num(" (SQL_FALSE)"));
  // 5 lies outside the nullability values 0 to 2 and checks the fallback for this field.
  EXPECT_EQ(run(SQL_DESC_NULLABLE, 5, 1), pointer + buflen + len_plain + num(" (unknown nullable type)"));
  EXPECT_EQ(run(SQL_DESC_UPDATABLE, 1, 1), pointer + buflen + len_plain + num(" (SQL_ATTR_WRITE)"));
  // The headers give the value 3 two names, SQL_SEARCHABLE and SQL_PRED_SEARCHABLE; the trace
  // prints the second.
  EXPECT_EQ(run(SQL_DESC_SEARCHABLE, 3, 1), pointer + buflen + len_plain + num(" (SQL_PRED_SEARCHABLE)"));
  EXPECT_EQ(run(SQL_DESC_UNNAMED, 1, 1), pointer + buflen + len_plain + num(" (SQL_UNNAMED)"));
  EXPECT_EQ(run(SQL_DESC_UNNAMED, 2, 1), pointer + buflen + len_plain + num(" (unknown named type)"));
  // A count has no named values, so the bare number is shown.
  EXPECT_EQ(run(SQL_DESC_COUNT, 7, 1), pointer + buflen + len_plain + num(" (7)"));
  // This field is in the descriptor table but is not classed as text or number here, so both the
  // length and the number are shown while the buffer is left undecoded.
  EXPECT_EQ(run(SQL_DESC_ALLOC_TYPE, 9, 1), pointer + buflen + len_shown + num(" (9)")) << "unclassified";
  // For a text field the buffer is decoded and the length shown. The 4 in numeric must not appear,
  // since the answer is not there.
  EXPECT_EQ(run(SQL_DESC_NAME, 4, 1),
            "\t\tSQLCHAR         * " + tp + "\n" + box("price") + buflen + len_shown + num(""));
  EXPECT_EQ(run(SQL_DESC_NAME, 4, 0), pointer + buflen + len_plain + num("")) << "a failed call";
  EXPECT_EQ(run(SQL_DESC_UNSIGNED, 2, 0), pointer + buflen + len_plain + num("")) << "a failed call";
  // A null numeric place is printed as 0x0 and not read, even on success.
  EXPECT_EQ(capture([&] { _trace_colattr3_data(SQL_DESC_UNSIGNED, text, 32, &length, nullptr, 0, 1); }),
            pointer + buflen + len_plain + "\t\tSQLLEN          * 0x0\n");
  // The W form counts its buffer and the returned length in bytes.
  EXPECT_EQ(capture([&] { _trace_colattr3_data(SQL_DESC_LABEL, wtext, 32, &wlength, &numeric, 1, 1); }),
            "\t\tSQLWCHAR        * " + wp + "\n" + box("qty") + buflen + "\t\tSQLSMALLINT     * " + wlp + " (12)\n" +
                num(""));
}

// A wide text answer longer than its buffer (the driver's length reports the
// whole text) is read only as far as the buffer: 8 bytes are 2 characters.
TEST_F(TraceDecode, WideColAttributeTextStaysInsideItsBuffer) {
  // The X characters lie past the 8 bytes announced to the decoder but inside the array, so
  // reading too far shows up as text in the output. The final zero stops a reader that looks for a
  // terminator.
  SQLWCHAR block[6] = {L'a', L'b', L'X', L'X', L'X', 0};
  // Reports 20 bytes, more than the 8-byte buffer, as a driver does when it truncates. The decoder
  // has to take the smaller of the two.
  SQLSMALLINT wlength = 5 * sizeof(SQLWCHAR);
  const std::string out = capture([&] { _trace_colattr3_data(SQL_DESC_NAME, block, 8, &wlength, nullptr, 1, 1); });
  EXPECT_NE(out.find(box("ab")), std::string::npos) << out;
  // This search works because the labels in the record hold no capital X and pointers are written
  // with a small 0x.
  EXPECT_EQ(out.find("X"), std::string::npos) << out;
}

// Compares tables with tables and prints nothing, so it is a plain TEST without the capturing
// fixture.
TEST(TraceDecodeNames, EveryNamedValueIsThePublishedConstant) {
  const auto published = odbc_published::constants();
  // Guards against a constants list that is empty or cut short; stopping here is clearer than a
  // failed lookup for each name.
  ASSERT_GT(published.size(), 1000u);
  const std::vector<const trace_value_printer*> printers = {
      &trace_printers::diag_type,       &trace_printers::connopt_type,   &trace_printers::stmtopt_type,
      &trace_printers::freestmt_option, &trace_printers::fetchtype,      &trace_printers::direction,
      &trace_printers::tran_completion, &trace_printers::spcols_type,    &trace_printers::spcols_scope,
      &trace_printers::spcols_null,     &trace_printers::stats_unique,   &trace_printers::stats_accuracy,
      &trace_printers::scrollopt_type,  &trace_printers::setpos_oper,    &trace_printers::setpos_lock,
      &trace_printers::typeinfo,        &trace_printers::envattr_type,   &trace_printers::connattr_type,
      &trace_printers::stmtattr_type,   &trace_printers::descfield_type, &trace_printers::colattr3_type,
      &trace_printers::colattr2_type,
  };
  size_t checked = 0;
  for (const auto* printer : printers) {
    for (const auto& entry : printer->names) {
      SCOPED_TRACE(entry.name);
      const auto it = published.find(entry.name);
      // Has to be an ASSERT: it leaves the test before the next line dereferences end().
      ASSERT_NE(it, published.end());
      EXPECT_EQ(it->second, entry.value);
      ++checked;
    }
  }
  // The loop above cannot notice an entry that has gone missing, so the sizes of these two related
  // tables are pinned. Adding or removing an entry means updating the number here.
  EXPECT_EQ(trace_printers::descfield_type.names.size(), 43u);
  EXPECT_EQ(trace_printers::colattr3_type.names.size(), 28u);
  // The function names are reached through a lookup by code, so the codes are scanned instead. The
  // bound of 1100 lies above the highest code named in these tests, 1021.
  for (int code = 0; code < 1100; ++code) {
    // Held as a std::string so that the comparison below is by content and not by pointer.
    const std::string name = trace_func_name_of(static_cast<SQLUSMALLINT>(code));
    if (name == "unknown function") continue;
    SCOPED_TRACE(name);
    const auto it = published.find(name);
    ASSERT_NE(it, published.end());
    EXPECT_EQ(it->second, code);
    ++checked;
  }
  // Both loops would pass without checking anything if the tables were empty; the total rules that
  // out.
  EXPECT_GT(checked, 300u);
}

}  // namespace
