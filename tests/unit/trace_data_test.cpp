// Fetched values in the trace: one case per C data type, the indicator's
// limits for text, and the pointer line alone on entry or for a null buffer.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <climits>
#include <cstring>
#include <string>

#include "../../yarvo/trace/trace_connstr.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// The tests below check only the value rows, so the helper verifies the pointer line once and
// strips it. The value is taken by reference, which makes &v the caller's own address; for an
// array, T is the whole array and sizeof(T) its full size.
class TraceData : public trace_test::TraceTest {
 protected:
  // The value lines of a buffer of type t, after its pointer line.
  template <class T>
  std::string value(SQLSMALLINT t, const T& v, SQLLEN buffer = sizeof(T), const SQLLEN* ind = nullptr) {
    // The final 1 asks for the value, as after a successful call. With ind left null, only the
    // buffer length and the data itself limit what is read.
    const std::string out = capture([&] { _trace_data(t, &v, buffer, ind, 1); });
    const std::string head = "\t\tSQLPOINTER        " + ptr(&v) + "\n";
    EXPECT_EQ(out.rfind(head, 0), 0u) << out;
    return out.substr(head.size());
  }
};

// Fills all the day-time fields whatever the type, so a case also shows that fields outside its
// interval are left out.
SQL_INTERVAL_STRUCT day_second(SQLINTERVAL type, SQLUINTEGER d, SQLUINTEGER h, SQLUINTEGER m, SQLUINTEGER s) {
  SQL_INTERVAL_STRUCT v{};
  v.interval_type = type;
  v.interval_sign = SQL_TRUE;  // the sign is not shown
  // The 999 is the fraction of a second; no expected text contains it.
  v.intval.day_second = {d, h, m, s, 999};
  return v;
}

SQL_INTERVAL_STRUCT year_month(SQLINTERVAL type, SQLUINTEGER y, SQLUINTEGER m) {
  SQL_INTERVAL_STRUCT v{};
  v.interval_type = type;
  v.intval.year_month = {y, m};
  return v;
}

// The braces and casts give each argument the exact C type that its code stands for, so the
// default buffer length matches the value. Most integer cases sit at the edge of their range,
// where a wrong width or sign would change the digits.
TEST_F(TraceData, Numbers) {
  EXPECT_EQ(value(SQL_C_LONG, SQLINTEGER{-2}), box("-2"));
  EXPECT_EQ(value(SQL_C_SLONG, SQLINTEGER{INT_MIN}), box("-2147483648"));
  EXPECT_EQ(value(SQL_C_ULONG, SQLUINTEGER{4294967295u}), box("4294967295"));
  EXPECT_EQ(value(SQL_C_SHORT, SQLSMALLINT{-300}), box("-300"));
  EXPECT_EQ(value(SQL_C_SSHORT, SQLSMALLINT{7}), box("7"));
  EXPECT_EQ(value(SQL_C_USHORT, SQLUSMALLINT{65535}), box("65535"));
  EXPECT_EQ(value(SQL_C_TINYINT, static_cast<signed char>(-5)), box("-5"));
  EXPECT_EQ(value(SQL_C_STINYINT, static_cast<signed char>(-128)), box("-128"));
  EXPECT_EQ(value(SQL_C_UTINYINT, static_cast<unsigned char>(255)), box("255"));
  // The byte is reduced to 1 or 0, not printed as it is: 2 gives 1. The next case, 0x80, is not
  // zero and yet gives 0; read as a signed char it would be negative.
  EXPECT_EQ(value(SQL_C_BIT, static_cast<unsigned char>(2)), box("1"));
  EXPECT_EQ(value(SQL_C_BIT, static_cast<unsigned char>(0x80)), box("0"));
  EXPECT_EQ(value(SQL_C_BIT, static_cast<unsigned char>(0)), box("0"));
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  EXPECT_EQ(value(SQL_C_SBIGINT, SQLBIGINT{-9223372036854775807LL - 1}), box("-9223372036854775808"));
  EXPECT_EQ(value(SQL_C_UBIGINT, SQLUBIGINT{18446744073709551615ULL}), box("18446744073709551615"));
  EXPECT_EQ(value(SQL_C_FLOAT, 1.5f), box("1.500000"));
  EXPECT_EQ(value(SQL_C_DOUBLE, -2.25), box("-2.250000"));
  // The largest double is 309 digits: cut to the box limit, never past a local buffer.
  const std::string huge = value(SQL_C_DOUBLE, 1.7976931348623157e308);
  // One row is 51 bytes: 8 of prefix, 40 columns, 2 closing characters and the newline. Only the
  // first 40 digits are compared.
  EXPECT_EQ(huge.substr(0, 51), box("1797693134862315708145274237317043567980"));
}

TEST_F(TraceData, DatesTimesAndGuids) {
  EXPECT_EQ(value(SQL_C_DATE, DATE_STRUCT{2024, 2, 29}), box("2024-02-29"));
  // The sign takes one of the four places of the year, so -1 becomes -001.
  EXPECT_EQ(value(SQL_C_TYPE_DATE, DATE_STRUCT{-1, 1, 1}), box("-001-01-01"));
  EXPECT_EQ(value(SQL_C_TIME, TIME_STRUCT{13, 5, 9}), box("13:05:09"));
  EXPECT_EQ(value(SQL_C_TYPE_TIME, TIME_STRUCT{0, 0, 0}), box("00:00:00"));
  // The fraction counts nanoseconds: 500 ns is .000000500.
  EXPECT_EQ(value(SQL_C_TIMESTAMP, TIMESTAMP_STRUCT{2024, 2, 29, 13, 5, 9, 500}), box("2024-02-29 13:05:09.000000500"));
  // A full fraction uses all nine digits, so no padding zeros appear.
  EXPECT_EQ(value(SQL_C_TYPE_TIMESTAMP, TIMESTAMP_STRUCT{1999, 12, 31, 23, 59, 59, 999999999}),
            box("1999-12-31 23:59:59.999999999"));
  SQLGUID g{0x0123abcd, 0x45ef, 0x0a0b, {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01, 0xfe, 0xff}};
  // The digits are upper case, and the eight trailing bytes are split two and six by the last
  // hyphen.
  EXPECT_EQ(value(SQL_C_GUID, g), box("0123ABCD-45EF-0A0B-DEAD-BEEF0001FEFF"));
}

// The kind of interval chooses which fields are printed, in order from the largest unit to the
// smallest. In each row the C type and the interval_type inside the struct agree. The unit words
// are fixed plurals, so one day is "1 days".
TEST_F(TraceData, Intervals) {
  const struct {
    SQLSMALLINT c_type;
    SQL_INTERVAL_STRUCT v;
    const char* text;
  } cases[] = {
      {SQL_C_INTERVAL_YEAR, year_month(SQL_IS_YEAR, 3, 0), "3 years"},
      {SQL_C_INTERVAL_MONTH, year_month(SQL_IS_MONTH, 0, 11), "11 months"},
      {SQL_C_INTERVAL_YEAR_TO_MONTH, year_month(SQL_IS_YEAR_TO_MONTH, 2, 6), "2 years 6 months"},
      {SQL_C_INTERVAL_DAY, day_second(SQL_IS_DAY, 5, 0, 0, 0), "5 days"},
      {SQL_C_INTERVAL_HOUR, day_second(SQL_IS_HOUR, 0, 7, 0, 0), "7 hours"},
      {SQL_C_INTERVAL_MINUTE, day_second(SQL_IS_MINUTE, 0, 0, 8, 0), "8 minutes"},
      {SQL_C_INTERVAL_SECOND, day_second(SQL_IS_SECOND, 0, 0, 0, 9), "9 seconds"},
      {SQL_C_INTERVAL_DAY_TO_HOUR, day_second(SQL_IS_DAY_TO_HOUR, 1, 2, 0, 0), "1 days 2 hours"},
      {SQL_C_INTERVAL_DAY_TO_MINUTE, day_second(SQL_IS_DAY_TO_MINUTE, 1, 2, 3, 0), "1 days 2 hours 3 minutes"},
      {SQL_C_INTERVAL_DAY_TO_SECOND, day_second(SQL_IS_DAY_TO_SECOND, 1, 2, 3, 4),
       "1 days 2 hours 3 minutes 4 seconds"},
      {SQL_C_INTERVAL_HOUR_TO_MINUTE, day_second(SQL_IS_HOUR_TO_MINUTE, 0, 2, 3, 0), "2 hours 3 minutes"},
      {SQL_C_INTERVAL_HOUR_TO_SECOND, day_second(SQL_IS_HOUR_TO_SECOND, 0, 2, 3, 4), "2 hours 3 minutes 4 seconds"},
      {SQL_C_INTERVAL_MINUTE_TO_SECOND, day_second(SQL_IS_MINUTE_TO_SECOND, 0, 0, 3, 4), "3 minutes 4 seconds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(value(c.c_type, c.v), box(c.text));
  }
}

TEST_F(TraceData, TextUpToTheIndicatorOrTheBuffer) {
  char buf[50] = "hello world";
  SQLLEN five = 5, eighty = 80, null_data = SQL_NULL_DATA, no_total = SQL_NO_TOTAL;
  EXPECT_EQ(value(SQL_C_CHAR, buf, 50, &five), box("hello"));
  EXPECT_EQ(value(SQL_C_CHAR, buf, 50, &eighty), box("hello world")) << "up to the NUL inside the buffer";
  EXPECT_EQ(value(SQL_C_CHAR, buf, 50, &null_data), "");
  EXPECT_EQ(value(SQL_C_CHAR, buf, 50, &no_total), "");
  EXPECT_EQ(value(SQL_C_CHAR, buf, 50), box("hello world"));
  // A full buffer without a terminator: never read past its length, and a
  // value cut to the buffer leaves its last byte to the terminator.
  char full[8];
  std::memcpy(full, "abcdefgh", 8);
  SQLLEN long_value = 1000, eight = 8, seven = 7, one_byte = 1;
  EXPECT_EQ(value(SQL_C_CHAR, full, 8, &long_value), box("abcdefg"));
  EXPECT_EQ(value(SQL_C_CHAR, full, 8, &eight), box("abcdefg"));
  EXPECT_EQ(value(SQL_C_CHAR, full, 8, &seven), box("abcdefg"));
  EXPECT_EQ(value(SQL_C_CHAR, full, 8), box("abcdefg"));
  // A one-byte buffer holds no text: its byte is the terminator's, whether or not the call wrote it.
  const char one = 'Z';
  EXPECT_EQ(value(SQL_C_CHAR, one, 1, &one_byte), "");
  EXPECT_EQ(value(SQL_C_CHAR, one, 1, &long_value), "");
  char lines[16] = "a\nb";
  EXPECT_EQ(value(SQL_C_CHAR, lines, 16), box("a\\nb"));
}

TEST_F(TraceData, BinaryAndWideText) {
  unsigned char bin[12] = {0x41, 0x00, 0xff, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Only three of the 12 bytes count as data; the row shows those and pads the rest.
  SQLLEN three = 3;
  EXPECT_EQ(value(SQL_C_BINARY, bin, 12, &three), box("41 00 FF                      A..       "));
  SQLWCHAR w[8] = {L'h', L'\x00e9', L'!', 0};
  // For wide text the indicator counts bytes, so it is scaled by the character size: three
  // characters here, two in the case below.
  SQLLEN bytes = 3 * sizeof(SQLWCHAR);
  EXPECT_EQ(value(SQL_C_WCHAR, w, sizeof w, &bytes), box("h\xc3\xa9!", 3));
  SQLLEN two = 2 * sizeof(SQLWCHAR);
  EXPECT_EQ(value(SQL_C_WCHAR, w, sizeof w, &two), box("h\xc3\xa9", 2));
  // A buffer length of zero gives no row even though the array holds text.
  EXPECT_EQ(value(SQL_C_WCHAR, w, 0), "");
}

// These codes have no printer for their value, so only the pointer line appears. The struct merely
// supplies a valid address; its content never reaches the output.
TEST_F(TraceData, TypesWithoutAValueLine) {
  SQL_NUMERIC_STRUCT n{};
  EXPECT_EQ(value(SQL_C_NUMERIC, n), "");
  EXPECT_EQ(value(SQL_C_DEFAULT, n), "");
  EXPECT_EQ(value(SQL_ARD_TYPE, n), "");
  EXPECT_EQ(value(static_cast<SQLSMALLINT>(1234), n), "");
}

// These calls bypass value(), which asks for the value every time and cannot pass a null buffer.
// The first leaves the value out because the last argument is 0; the second has nothing to read
// although it is 1.
TEST_F(TraceData, EntryAndNullBufferShowOnlyThePointerLine) {
  SQLINTEGER v = 42;
  EXPECT_EQ(capture([&] { _trace_data(SQL_C_LONG, &v, 4, nullptr, 0); }), "\t\tSQLPOINTER        " + ptr(&v) + "\n");
  EXPECT_EQ(capture([&] { _trace_data(SQL_C_LONG, nullptr, 4, nullptr, 1); }), "\t\tSQLPOINTER        0x0\n");
}

}  // namespace
