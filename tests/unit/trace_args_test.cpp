// The shared argument printers, one table of cases per family: handles,
// numbers, pointers to numbers, strings, buffer lengths, data types.
#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <string>
#include <vector>

#include "../../yarvo/trace/trace_args.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// One row of a table: print calls one printer and out is all the text that call must write. The
// text is compared whole, so the leading tabs, the padding after the type name and the final
// newline are part of what is tested.
struct Case {
  const char* name;
  // A std::function lets lambdas with and without captures share one table. Those with [&] refer
  // to locals of the test body, so they must run before that body returns.
  std::function<void()> print;
  std::string out;
};

class TraceArgs : public trace_test::TraceTest {
 protected:
  // Runs the rows in order, capturing each print separately so that no row sees another's text.
  // EXPECT_EQ lets the later rows run after a mismatch, and the scoped name tells which row
  // failed.
  void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(capture(c.print), c.out);
    }
  }
};

// Expected both for a text that starts with its terminator and for an explicit length of 0,
// whatever the text holds.
const std::string kEmpty = box("(empty string)");

// The first argument of the handle printers picks the label: 1 gives SQLHENV, 4 gives SQLDESC,
// while 6, -1 and 32767 must fall back to SQLHANDLE without indexing outside the label table. In
// the _p forms the last argument decides whether the handle stored at the place is shown after the
// address.
TEST_F(TraceArgs, Handles) {
  int dummy = 0;
  SQLHANDLE h = &dummy;
  // hp is the handle's value and pp the address of the variable holding it; a shown place prints
  // pp first, then hp in parentheses.
  const std::string hp = ptr(h), pp = ptr(&h);
  check({
      {"handle type", [] { _trace_handletype(2); }, "\t\tSQLSMALLINT       2 (SQL_HANDLE_DBC)\n"},
      {"handle type 5", [] { _trace_handletype(5); }, "\t\tSQLSMALLINT       5 (SQL_HANDLE_SENV)\n"},
      {"bad handle type", [] { _trace_handletype(9); }, "\t\tSQLSMALLINT       9 (invalid handle type)\n"},
      {"null handle", [] { _trace_handle(1, nullptr); }, "\t\tSQLHENV           0x0 (SQL_NULL_HANDLE)\n"},
      {"statement", [&] { _trace_handle(3, h); }, "\t\tSQLHSTMT          " + hp + "\n"},
      {"descriptor label", [&] { _trace_handle(4, h); }, "\t\tSQLDESC           " + hp + "\n"},
      {"kind past the table", [&] { _trace_handle(6, h); }, "\t\tSQLHANDLE         " + hp + "\n"},
      {"negative kind", [&] { _trace_handle(-1, h); }, "\t\tSQLHANDLE         " + hp + "\n"},
      {"kind 32767", [&] { _trace_handle_p(32767, &h, 1); }, "\t\tSQLHANDLE       * " + pp + " (" + hp + ")\n"},
      {"null place", [] { _trace_handle_p(2, nullptr, 1); }, "\t\tSQLHDBC         * 0x0 (SQL_NULL_HANDLE)\n"},
      {"place shown", [&] { _trace_handle_p(2, &h, 1); }, "\t\tSQLHDBC         * " + pp + " (" + hp + ")\n"},
      {"place not shown", [&] { _trace_handle_p(2, &h, 0); }, "\t\tSQLHDBC         * " + pp + "\n"},
  });
}

TEST_F(TraceArgs, HandlesPrintTheirFullWidth) {
  yarvo::trace::set_hooks({trace_test::fixed_now, trace_test::fixed_thread, nullptr});
  // This is no object's address, so the printer may only format the value, not read through it.
  // Its hex digits all differ: cut to 32 bits it would print as 0x9abcdef0.
  const auto wide = reinterpret_cast<SQLHANDLE>(static_cast<uintptr_t>(0x123456789abcdef0ULL));
  EXPECT_EQ(capture([&] { _trace_handle(2, wide); }), "\t\tSQLHDBC           0x123456789abcdef0\n");
  EXPECT_EQ(capture([&] { _trace_pointer(nullptr); }), "\t\tSQLPOINTER        0x0\n");
}

// The values sit at the ends of their types or beyond a narrower one, so a wrong conversion
// changes the digits. For example, -5000000000 cut to 32 bits would print as -705032704, and a
// string length of 70000 cut to 16 bits as 4464.
TEST_F(TraceArgs, Numbers) {
  check({
      {"smallint", [] { _trace_smallint(-32768); }, "\t\tSQLSMALLINT       -32768\n"},
      {"usmallint", [] { _trace_usmallint(65535); }, "\t\tSQLUSMALLINT      65535\n"},
      {"integer", [] { _trace_integer(-2147483647 - 1); }, "\t\tSQLINTEGER        -2147483648\n"},
      {"uinteger", [] { _trace_uinteger(4294967295u); }, "\t\tSQLUINTEGER       4294967295\n"},
      {"len", [] { _trace_len(-5000000000L); }, "\t\tSQLLEN            -5000000000\n"},
      {"ulen", [] { _trace_ulen(18446744073709551615UL); }, "\t\tSQLULEN           18446744073709551615\n"},
      {"stringlen nts", [] { _trace_stringlen("SQLSMALLINT", SQL_NTS); }, "\t\tSQLSMALLINT       -3 (SQL_NTS)\n"},
      {"stringlen 70000", [] { _trace_stringlen("SQLINTEGER", 70000); }, "\t\tSQLINTEGER        70000\n"},
  });
}

// The value follows the address only when the last argument is 1. A null pointer prints 0x0 and no
// value even then, because there is nothing to read.
TEST_F(TraceArgs, PointersToNumbers) {
  SQLSMALLINT s = -7;
  // Read as a signed 16-bit number this would print as -1.
  SQLUSMALLINT us = 65535;
  SQLINTEGER i = -70000;
  // Needs more than 16 bits: its low half alone would read as -4464.
  SQLUINTEGER ui = 4000000000u;
  SQLLEN l = -5000000000L;
  // Needs more than 32 bits: its low half alone would read as 1410065408.
  SQLULEN ul = 10000000000UL;
  check({
      {"smallint shown", [&] { _trace_smallint_p(&s, 1); }, "\t\tSQLSMALLINT     * " + ptr(&s) + " (-7)\n"},
      {"smallint hidden", [&] { _trace_smallint_p(&s, 0); }, "\t\tSQLSMALLINT     * " + ptr(&s) + "\n"},
      {"smallint null", [&] { _trace_smallint_p(nullptr, 1); }, "\t\tSQLSMALLINT     * 0x0\n"},
      {"usmallint", [&] { _trace_usmallint_p(&us, 1); }, "\t\tSQLUSMALLINT    * " + ptr(&us) + " (65535)\n"},
      {"integer", [&] { _trace_integer_p(&i, 1); }, "\t\tSQLINTEGER      * " + ptr(&i) + " (-70000)\n"},
      {"uinteger", [&] { _trace_uinteger_p(&ui, 1); }, "\t\tSQLUINTEGER     * " + ptr(&ui) + " (4000000000)\n"},
      {"len", [&] { _trace_len_p(&l, 1); }, "\t\tSQLLEN          * " + ptr(&l) + " (-5000000000)\n"},
      {"ulen", [&] { _trace_ulen_p(&ul, 1); }, "\t\tSQLULEN         * " + ptr(&ul) + " (10000000000)\n"},
      {"ulen null", [&] { _trace_ulen_p(nullptr, 1); }, "\t\tSQLULEN         * 0x0\n"},
  });
}

TEST_F(TraceArgs, NarrowStrings) {
  auto* abc = reinterpret_cast<SQLCHAR*>(const_cast<char*>("abc"));
  auto* empty = reinterpret_cast<SQLCHAR*>(const_cast<char*>(""));
  SQLCHAR out[8] = {'r', 'e', 's', 'u', 'l', 't', '!', '!'};  // not terminated: a full buffer
  SQLCHAR one[1] = {'Z'};  // a cut answer left unterminated: the call wrote no text there
  SQLSMALLINT wrote = 300, three = 3, negative = -5, eight = 8, seven = 7, single = 1;
  const std::string p = "\t\tSQLCHAR         * " + ptr(abc) + "\n";
  const std::string po = "\t\tSQLCHAR         * " + ptr(out) + "\n";
  check({
      {"nts", [&] { _trace_string(abc, SQL_NTS, nullptr, 1); }, p + box("abc")},
      {"not shown", [&] { _trace_string(abc, SQL_NTS, nullptr, 0); }, p},
      {"null", [&] { _trace_string(nullptr, SQL_NTS, nullptr, 1); }, "\t\tSQLCHAR         * 0x0\n"},
      {"empty", [&] { _trace_string(empty, SQL_NTS, nullptr, 1); },
       "\t\tSQLCHAR         * " + ptr(empty) + "\n" + kEmpty},
      {"length 0", [&] { _trace_string(abc, 0, nullptr, 1); }, p + kEmpty},
      {"negative length", [&] { _trace_string(abc, -4, nullptr, 1); }, p},
      {"place takes the length", [&] { _trace_string(out, 8, &three, 1); }, po + box("res")},
      // A text cut to the buffer leaves its last byte to the terminator.
      {"place past the buffer", [&] { _trace_string(out, 8, &wrote, 1); }, po + box("result!")},
      {"place of the buffer's length", [&] { _trace_string(out, 8, &eight, 1); }, po + box("result!")},
      {"place inside the buffer", [&] { _trace_string(out, 8, &seven, 1); }, po + box("result!")},
      {"one-byte buffer, cut", [&] { _trace_string(one, 1, &wrote, 1); },
       "\t\tSQLCHAR         * " + ptr(one) + "\n" + kEmpty},
      {"one-byte buffer, one-byte answer", [&] { _trace_string(one, 1, &single, 1); },
       "\t\tSQLCHAR         * " + ptr(one) + "\n" + kEmpty},
      {"negative place", [&] { _trace_string(out, 8, &negative, 1); }, po},
  });
}

// The dump shows at most 40000 characters, in 1000 pieces of 40, then a box saying it was
// truncated. A length of 70000 cut to 16 bits would be 4464 and end the dump far too early.
TEST_F(TraceArgs, LengthsAreCarriedAtFullWidth) {
  const std::string big(70000, 'q');
  auto* text = reinterpret_cast<const SQLCHAR*>(big.c_str());
  std::string expected = "\t\tSQLCHAR         * " + ptr(text) + "\n";
  for (int i = 0; i < 1000; ++i) expected += box(std::string(40, 'q'));
  expected += box("(truncated)");
  EXPECT_EQ(capture([&] { _trace_string(text, 70000, nullptr, 1); }), expected);
  // The sum is 105536, whose low 16 bits are exactly 40000; a length cut to them would fit the
  // limit and lose the truncated box.
  EXPECT_EQ(capture([&] { _trace_string(text, 40000 + 65536, nullptr, 1); }), expected);
  // -32769 is a negative length, never a large positive one.
  EXPECT_EQ(capture([&] { _trace_string(text, -32769, nullptr, 1); }), "\t\tSQLCHAR         * " + ptr(text) + "\n");
  // The _il printer reads its place as an SQLINTEGER, so 70000 must arrive whole. It is below the
  // 70001 given as buffer length, so the place decides.
  SQLINTEGER wrote = 70000;
  EXPECT_EQ(capture([&] { _trace_string_il(text, 70001, &wrote, 1); }), expected);
}

// With no place to tell how much was written, the buffer length is only an upper limit: 32 bytes
// are given, but the dump stops at the terminator after 8.
TEST_F(TraceArgs, NullLengthPlaceShowsTheTextUpToItsEnd) {
  SQLCHAR sql[32] = "SELECT 1";
  EXPECT_EQ(capture([&] { _trace_string_il(sql, sizeof sql, nullptr, 1); }),
            "\t\tSQLCHAR         * " + ptr(sql) + "\n" + box("SELECT 1"));
}

// Lengths count wide characters, not bytes, so 2 shows "ab". The text comes out as UTF-8, where
// the third character takes two bytes; box is therefore given the count 3 for a string of 4 bytes.
TEST_F(TraceArgs, WideStrings) {
  SQLWCHAR abc[] = {L'a', L'b', L'\x00e9', 0};
  // The place says 100, but only these 4 elements exist, so the dump must end at the buffer length
  // and not look for a terminator.
  SQLWCHAR full[4] = {L'w', L'x', L'y', L'z'};  // not terminated
  SQLSMALLINT wrote = 100;
  const std::string p = "\t\tSQLWCHAR        * " + ptr(abc) + "\n";
  check({
      {"nts", [&] { _trace_string_w(abc, SQL_NTS, nullptr, 1); }, p + box("ab\xc3\xa9", 3)},
      {"explicit", [&] { _trace_string_w(abc, 2, nullptr, 1); }, p + box("ab")},
      {"place past the buffer", [&] { _trace_string_w(full, 4, &wrote, 1); },
       "\t\tSQLWCHAR        * " + ptr(full) + "\n" + box("wxyz")},
  });
}

// The newline becomes a backslash and an n, so three characters fill four columns and the text
// stays on one line of the box.
TEST_F(TraceArgs, WideControlCharactersAreEscaped) {
  SQLWCHAR nl[] = {L'a', L'\n', L'b', 0};
  EXPECT_EQ(capture([&] { _trace_string_w(nl, SQL_NTS, nullptr, 1); }),
            "\t\tSQLWCHAR        * " + ptr(nl) + "\n" + box("a\\nb"));
}

// From -100 downwards the value encodes a binary length n as -100 - n, so -105 gives 5. The most
// negative integer gives 2147483548, which still fits, though negating it first would overflow.
// Values between the named codes and -100, such as -9 and -99, print bare.
TEST_F(TraceArgs, BufferLengths) {
  check({
      {"nts", [] { _trace_bufferlen(SQL_NTS); }, "\t\tSQLINTEGER      * -3 (SQL_NTS)\n"},
      {"pointer", [] { _trace_bufferlen(-4); }, "\t\tSQLINTEGER      * -4 (SQL_IS_POINTER)\n"},
      {"smallint", [] { _trace_bufferlen(-8); }, "\t\tSQLINTEGER      * -8 (SQL_IS_SMALLINT)\n"},
      {"binary 0", [] { _trace_bufferlen(-100); }, "\t\tSQLINTEGER      * -100 (SQL_LEN_BINARY_ATTR(0))\n"},
      {"binary 5", [] { _trace_bufferlen(-105); }, "\t\tSQLINTEGER      * -105 (SQL_LEN_BINARY_ATTR(5))\n"},
      {"most negative", [] { _trace_bufferlen(-2147483647 - 1); },
       "\t\tSQLINTEGER      * -2147483648 (SQL_LEN_BINARY_ATTR(2147483548))\n"},
      {"-9", [] { _trace_bufferlen(-9); }, "\t\tSQLINTEGER      * -9\n"},
      {"-99", [] { _trace_bufferlen(-99); }, "\t\tSQLINTEGER      * -99\n"},
      {"positive", [] { _trace_bufferlen(512); }, "\t\tSQLINTEGER      * 512\n"},
  });
}

// C and SQL types are looked up separately, so an interval code can have a name as a C type (113)
// and be unknown as an SQL type (101). A subcode's name depends on the type beside it: 13 under
// SQL_INTERVAL is named, while 4 under SQL_DATETIME has no name and prints as its number.
TEST_F(TraceArgs, DataTypes) {
  SQLSMALLINT type = SQL_INTERVAL, sub = 13, dt = SQL_DATETIME, four = 4, varchar = SQL_VARCHAR, odd = 100;
  const std::string ps = ptr(&sub), pf = ptr(&four);
  check({
      {"c char", [] { _trace_c_type(1); }, "\t\tSQLSMALLINT       1 (SQL_C_CHAR)\n"},
      {"c ard", [] { _trace_c_type(-99); }, "\t\tSQLSMALLINT       -99 (SQL_ARD_TYPE)\n"},
      {"c interval", [] { _trace_c_type(113); }, "\t\tSQLSMALLINT       113 (SQL_C_INTERVAL_MINUTE_TO_SECOND)\n"},
      {"c unknown", [] { _trace_c_type(3); }, "\t\tSQLSMALLINT       3 (unknown C type)\n"},
      {"sql guid", [] { _trace_sql_type(-11); }, "\t\tSQLSMALLINT       -11 (SQL_GUID)\n"},
      {"sql unknown", [] { _trace_sql_type(0); }, "\t\tSQLSMALLINT       0 (SQL_UNKNOWN_TYPE)\n"},
      {"sql interval code", [] { _trace_sql_type(101); }, "\t\tSQLSMALLINT       101 (unknown SQL type)\n"},
      {"sql type place", [&] { _trace_sql_type_p(&varchar, 1); },
       "\t\tSQLSMALLINT     * " + ptr(&varchar) + " (SQL_VARCHAR)\n"},
      {"sql type place unknown", [&] { _trace_sql_type_p(&odd, 1); },
       "\t\tSQLSMALLINT     * " + ptr(&odd) + " (unknown SQL type)\n"},
      {"sql type place null", [&] { _trace_sql_type_p(nullptr, 1); }, "\t\tSQLSMALLINT     * 0x0\n"},
      {"interval subcode", [&] { _trace_sql_subtype(&type, &sub, 1); },
       "\t\tSQLSMALLINT     * " + ps + " (SQL_CODE_MINUTE_TO_SECOND)\n"},
      {"datetime subcode out of table", [&] { _trace_sql_subtype(&dt, &four, 1); },
       "\t\tSQLSMALLINT     * " + pf + " (4)\n"},
      {"subcode hidden", [&] { _trace_sql_subtype(&type, &sub, 0); }, "\t\tSQLSMALLINT     * " + ps + "\n"},
      {"subcode null type", [&] { _trace_sql_subtype(nullptr, &sub, 1); }, "\t\tSQLSMALLINT     * 0x0\n"},
      {"input", [] { _trace_inouttype(1); }, "\t\tSQLSMALLINT       1 (SQL_PARAM_INPUT)\n"},
      {"output", [] { _trace_inouttype(4); }, "\t\tSQLSMALLINT       4 (SQL_PARAM_OUTPUT)\n"},
      {"unknown direction", [] { _trace_inouttype(3); }, "\t\tSQLSMALLINT       3 (unknown Input/Output type)\n"},
  });
}

}  // namespace
