// SQLGetInfo's trace records: the information types and their kinds, the
// enumeration and bit-mask tables, decoded answers (one name per set bit),
// wide answers counted in bytes, buffers never read past, handles in full.
#include "../../yarvo/trace/trace_getinfo.h"

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../yarvo/trace/trace_writers.h"
#include "published_constants_util.h"
#include "trace_test_util.h"

namespace {

using trace_test::box;
using trace_test::ptr;

// decoded calls the decoder directly, without a driver, so a test controls the answer's bytes, the
// buffer size and the reported length separately.
class TraceGetInfo : public trace_test::TraceTest {
 protected:
  // The lines of _trace_getinfo on a successful exit, for an answer in buffer.
  std::string decoded(SQLUSMALLINT type, void* buffer, SQLSMALLINT length = 0, SQLSMALLINT* place = nullptr,
                      char width = 'A') {
    // The fifth argument is the success flag. With 1 the buffer is decoded; the same call with 0,
    // used further down, prints the pointer alone.
    return capture([&] { _trace_getinfo(type, buffer, length, place, 1, width); });
  }
};

// The number is taken as long, so type 65535 prints as 65535 and not as -1.
std::string type_line(long type, const char* name) {
  char buf[160];
  snprintf(buf, sizeof buf, "\t\tSQLUSMALLINT      %ld (%s)\n", type, name);
  return buf;
}
// tail is the decoded value in brackets, leading space included; left empty, the line is what an
// undecoded answer looks like.
std::string pointer_line(const void* p, const std::string& tail = "") {
  return "\t\tSQLPOINTER        " + ptr(p) + tail + "\n";
}

// One answer and the lines it must produce. hex is the expected text, upper case and without
// leading zeros (0x0F shows as 0xF), and lines lists the names from the lowest bit up.
struct MaskCase {
  SQLUSMALLINT type;
  const char* name;
  SQLUINTEGER value;
  const char* hex;
  std::vector<std::string> lines;
};

// A value is split into bits: 0x40000081 has bits 0, 7 and 30, and gives two names and UNKNOWN.
// Zero shows the table's own name for it, or UNKNOWN where there is none. Bit 31 alone prints no
// name line. Gaps inside a table have names that count from one, so value 0x4 is "BIT_3". Unusual
// spellings and trailing spaces are part of the output and must match exactly.
TEST_F(TraceGetInfo, MasksShowOneNamePerSetBit) {
  const std::vector<MaskCase> cases = {
      {SQL_FETCH_DIRECTION, "SQL_FETCH_DIRECTION", 3, "0x3", {"SQL_FD_FETCH_NEXT", "SQL_FD_FETCH_FIRST"}},
      {SQL_FETCH_DIRECTION, "SQL_FETCH_DIRECTION", 0, "0x0", {"SQL_FD_FETCH_UNKNOWN"}},
      {SQL_FETCH_DIRECTION, "SQL_FETCH_DIRECTION", 0x100, "0x100", {"UNKNOWN"}},
      {SQL_FETCH_DIRECTION, "SQL_FETCH_DIRECTION", 0x80000000u, "0x80000000", {}},
      {SQL_FETCH_DIRECTION,
       "SQL_FETCH_DIRECTION",
       0x40000081u,
       "0x40000081",
       {"SQL_FD_FETCH_NEXT", "SQL_FD_FETCH_BOOKMARK", "UNKNOWN"}},
      {SQL_CONVERT_CHAR, "SQL_CONVERT_CHAR", 0x300, "0x300", {"SQL_CVT_VARCHAR", "SQL_CVT_LONGVARCHAR"}},
      {SQL_CONVERT_WVARCHAR, "SQL_CONVERT_WVARCHAR", 0x1800000, "0x1800000", {"SQL_CVT_WVARCHAR", "UNKNOWN"}},
      {SQL_AGGREGATE_FUNCTIONS,
       "SQL_AGGREGATE_FUNCTIONS",
       0x7F,
       "0x7F",
       {"SQL_AF_AVG", "SQL_AF_COUNT", "SQL_AF_MAX", "SQL_AF_MIN", "SQL_AF_SUM", "SQL_AF_DISTINCT", "SQL_AF_ALL"}},
      {SQL_DATETIME_LITERALS, "SQL_DATETIME_LITERALS", 1, "0x1", {"SQL_DL_SQL92_DATE"}},
      {SQL_DATETIME_LITERALS,
       "SQL_DATETIME_LITERALS",
       0x18000,
       "0x18000",
       {"SQL_DL_SQL92_INTERVAL_MINUTE_TO_SECOND", "UNKNOWN"}},
      {SQL_DATETIME_LITERALS, "SQL_DATETIME_LITERALS", 0, "0x0", {"UNKNOWN"}},
      {SQL_STRING_FUNCTIONS,
       "SQL_STRING_FUNCTIONS",
       0x281000,
       "0x281000",
       {"SQL_FN_STR_UCASE ", "SQL_FN_BIT_LENGTH", "SQL_FN_STR_CARACTER_LENGTH"}},
      {SQL_TIMEDATE_ADD_INTERVALS,
       "SQL_TIMEDATE_ADD_INTERVALS",
       0x101,
       "0x101",
       {"SQL_FN_TSI_FRAC_SECOND", "SQL_FN_TSI_YEAR "}},
      {SQL_ALTER_TABLE,
       "SQL_ALTER_TABLE",
       0x1C,
       "0x1C",
       {"SQL_AT_UNKNOWN_BIT_3", "SQL_AT_ADD_CONSTRAINT", "SQL_AT_UNKNOWN_BIT_5"}},
      {SQL_CREATE_ASSERTION,
       "SQL_CREATE_ASSERTION",
       0x0F,
       "0xF",
       {"SQL_CA_CREATE_ASSERTION", "SQL_CA_UNKNOWN_BIT 2", "SQL_CA_UNKNOWN_BIT 3", "SQL_CA_UNKNOWN_BIT 4"}},
      {SQL_STATIC_CURSOR_ATTRIBUTES1,
       "SQL_STATIC_CURSOR_ATTRIBUTES1",
       0x30,
       "0x30",
       {"SQL_CA1_UNKNOWN_BIT 5", "SQL_CA1_UNKNOWN_BIT 6"}},
      {SQL_KEYSET_CURSOR_ATTRIBUTES2,
       "SQL_KEYSET_CURSOR_ATTRIBUTES2",
       0x30000,
       "0x30000",
       {"SQL_CA2_SIMULATE_UNIQUE", "UNKNOWN"}},
      {SQL_DROP_DOMAIN, "SQL_DROP_DOMAIN", 0x7, "0x7", {"SQL_DD_DROP_DOMAIN", "SQL_DD_RESTRICT", "SQL_DD_CASCASE"}},
      {SQL_DROP_VIEW, "SQL_DROP_VIEW", 0x1, "0x1", {"SQL_DV_DROP_TABLE"}},
      {SQL_DEFAULT_TXN_ISOLATION, "SQL_DEFAULT_TXN_ISOLATION", 0x10, "0x10", {"SQL_TXN_VERSIONING"}},
      {SQL_INDEX_KEYWORDS, "SQL_INDEX_KEYWORDS", 0, "0x0", {"SQL_IK_NONE"}},
      {SQL_INDEX_KEYWORDS, "SQL_INDEX_KEYWORDS", 3, "0x3", {"SQL_IK_ASC", "SQL_IK_DESC"}},
      {SQL_DTC_TRANSITION_COST, "SQL_DTC_TRANSITION_COST", 2, "0x2", {"SQL_DTC_UNENLIST_EXPENSIVE"}},
      {SQL_ALTER_DOMAIN, "SQL_ALTER_DOMAIN", 0x40, "0x40", {"SQL_AD_ADD_CONSTRAINT_INITIALLY_IMMEDIAT"}},
      {SQL_SQL92_RELATIONAL_JOIN_OPERATORS, "SQL_SQL92_RELATIONAL_JOIN_OPERATORS", 0, "0x0", {"SQL_SRJO_UNKOWN"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.hex);
    // The cases are const while decoded takes a plain void pointer. The copy also supplies the
    // address that the expected pointer line must show.
    SQLUINTEGER value = c.value;
    std::string expected = type_line(c.type, c.name) + pointer_line(&value, std::string(" (") + c.hex + ")");
    for (const auto& name : c.lines) expected += box(name);
    EXPECT_EQ(decoded(c.type, &value), expected);
  }
}

// The value is a signed 16-bit number, so it can hold -1 and is printed with its sign; shown is
// the single name expected for it.
struct EnumCase {
  SQLUSMALLINT type;
  const char* name;
  SQLSMALLINT value;
  const char* shown;
};

// Enumerations are looked up as whole values, not as bits: SQL_SQL_CONFORMANCE 5 is UNKNOWN
// although 1 and 4 are both valid. Values without a table entry, negative ones among them, keep
// their number and get UNKNOWN, so the lookup may not use the value as an unchecked index.
TEST_F(TraceGetInfo, EnumerationsAndNumbers) {
  const std::vector<EnumCase> cases = {
      {SQL_NULL_COLLATION, "SQL_NULL_COLLATION", 4, "SQL_NC_END"},
      {SQL_NULL_COLLATION, "SQL_NULL_COLLATION", 3, "UNKNOWN"},
      {SQL_NULL_COLLATION, "SQL_NULL_COLLATION", -1, "UNKNOWN"},
      {SQL_SQL_CONFORMANCE, "SQL_SQL_CONFORMANCE", 8, "SQL_SC_SQL92_FULL"},
      {SQL_SQL_CONFORMANCE, "SQL_SQL_CONFORMANCE", 4, "SQL_SC_SQL92_INTERMEDIATE"},
      {SQL_SQL_CONFORMANCE, "SQL_SQL_CONFORMANCE", 5, "UNKNOWN"},
      {SQL_SQL_CONFORMANCE, "SQL_SQL_CONFORMANCE", 0, "SQL_SC_UINKNOWN"},
      {SQL_IDENTIFIER_CASE, "SQL_IDENTIFIER_CASE", 5, "UNKNOWN"},
      {SQL_QUOTED_IDENTIFIER_CASE, "SQL_QUOTED_IDENTIFIER_CASE", 3, "SQL_IC_SENSITIVE"},
      {SQL_CURSOR_ROLLBACK_BEHAVIOR, "SQL_CURSOR_ROLLBACK_BEHAVIOR", 2, "SQL_CB_PRESERVE"},
      {SQL_TXN_CAPABLE, "SQL_TXN_CAPABLE", 4, "SQL_TC_DDL_IGNORE"},
      {SQL_ODBC_INTERFACE_CONFORMANCE, "SQL_ODBC_INTERFACE_CONFORMANCE", 2, "SQL_OAC_LEVEL1"},
      {SQL_PARAM_ARRAY_ROW_COUNTS, "SQL_PARAM_ARRAY_ROW_COUNTS", 2, "SQL_PARC_NOBATCH"},
      {SQL_ASYNC_MODE, "SQL_ASYNC_MODE", 2, "SQL_AM_STATEMENT"},
      {SQL_CURSOR_SENSITIVITY, "SQL_CURSOR_SENSITIVITY", 32767, "UNKNOWN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    // Just two bytes of storage, also for types such as SQL_SQL_CONFORMANCE. Reading four would
    // pull in whatever lies next to the variable.
    SQLSMALLINT value = c.value;
    EXPECT_EQ(decoded(c.type, &value),
              type_line(c.type, c.name) + pointer_line(&value, " (" + std::to_string(c.value) + ")") + box(c.shown));
  }
  // Small numbers are printed as signed 16-bit values, so 65535 comes out as -1.
  SQLUSMALLINT max_len = 65535;
  EXPECT_EQ(decoded(SQL_MAX_COLUMN_NAME_LEN, &max_len),
            type_line(30, "SQL_MAX_COLUMN_NAME_LEN") + pointer_line(&max_len, " (-1)"));
  // 70000 needs more than 16 bits; cut to two bytes it would show as 4464. It proves that this
  // kind is read as a full 32-bit integer.
  SQLUINTEGER statement_len = 70000;
  EXPECT_EQ(decoded(SQL_MAX_STATEMENT_LEN, &statement_len),
            type_line(105, "SQL_MAX_STATEMENT_LEN") + pointer_line(&statement_len, " (70000)"));
}

TEST_F(TraceGetInfo, UnknownTypesAndFailedCallsShowThePointerOnly) {
  // A value that would decode for a mask type, so the missing lines come from the unknown type or
  // the failed call and not from the data.
  SQLUINTEGER value = 3;
  EXPECT_EQ(decoded(135, &value), type_line(135, "unknown or driver specific") + pointer_line(&value));
  EXPECT_EQ(decoded(65535, &value), type_line(65535, "unknown or driver specific") + pointer_line(&value));
  EXPECT_EQ(capture([&] { _trace_getinfo(SQL_FETCH_DIRECTION, &value, 4, nullptr, 0, 'A'); }),
            type_line(8, "SQL_FETCH_DIRECTION") + pointer_line(&value));
  // A null buffer on a successful call must not be read; the line shows 0x0 and nothing follows.
  EXPECT_EQ(decoded(SQL_FETCH_DIRECTION, nullptr), type_line(8, "SQL_FETCH_DIRECTION") + "\t\tSQLPOINTER        0x0\n");
}

TEST_F(TraceGetInfo, StringAnswers) {
  char name[32] = "SQLite";
  SQLSMALLINT length = 6;
  const std::string head = type_line(17, "SQL_DBMS_NAME") + pointer_line(name);
  EXPECT_EQ(decoded(SQL_DBMS_NAME, name, sizeof name, &length), head + box("SQLite"));
  EXPECT_EQ(decoded(SQL_DBMS_NAME, name, sizeof name, nullptr), head + box("SQLite")) << "up to its NUL";
  // A reported length that is shorter than the string wins over the terminator: three characters
  // of "SQLite" are shown.
  length = 3;
  EXPECT_EQ(decoded(SQL_DBMS_NAME, name, sizeof name, &length), head + box("SQL"));
  // SQLGetInfoW reports bytes: 40 bytes are 10 characters.
  SQLWCHAR wide[16] = L"abcdefghijklmno";
  // With 4-byte characters 40 bytes are 10 characters of the 15 stored. Used as a character count,
  // 40 would run past the array.
  length = 40;
  EXPECT_EQ(decoded(SQL_DRIVER_NAME, wide, sizeof wide, &length, 'W'),
            type_line(6, "SQL_DRIVER_NAME") + pointer_line(wide) + box("abcdefghij"));
  EXPECT_EQ(decoded(SQL_DRIVER_NAME, wide, sizeof wide, nullptr, 'W'),
            type_line(6, "SQL_DRIVER_NAME") + pointer_line(wide) + box("abcdefghijklmno"));
}

// A cut answer reports the whole length: the text is read no further than the
// buffer, and a buffer without a terminator is not read past its end; a
// narrow answer cut to the buffer leaves its last byte to the terminator.
TEST_F(TraceGetInfo, StringAnswersStayInsideTheBuffer) {
  // The heap block has exactly four bytes and no terminator, so a memory checker such as
  // AddressSanitizer reports any read of a fifth byte.
  auto* narrow = static_cast<char*>(std::malloc(4));
  std::memcpy(narrow, "ABCD", 4);
  // Reports far more than the buffer holds. The text shown is the smaller of the reported length
  // and the size less one, here 3, so "D" is left out.
  SQLSMALLINT length = 200;
  EXPECT_EQ(decoded(SQL_DBMS_NAME, narrow, 4, &length),
            type_line(17, "SQL_DBMS_NAME") + pointer_line(narrow) + box("ABC"));
  EXPECT_EQ(decoded(SQL_DBMS_NAME, narrow, 4, nullptr),
            type_line(17, "SQL_DBMS_NAME") + pointer_line(narrow) + box("ABC"));
  // A size of zero must be handled before one is subtracted for the terminator; 0 - 1 in an
  // unsigned type would become a huge limit.
  EXPECT_EQ(decoded(SQL_DBMS_NAME, narrow, 0, &length), type_line(17, "SQL_DBMS_NAME") + pointer_line(narrow));
  // One byte holds no text, also for an answer of one byte.
  SQLSMALLINT one = 1;
  // Size 1 less the terminator leaves no text, so no box is printed at all, not even an empty one.
  EXPECT_EQ(decoded(SQL_DBMS_NAME, narrow, 1, &one), type_line(17, "SQL_DBMS_NAME") + pointer_line(narrow));
  std::free(narrow);
  auto* wide = static_cast<SQLWCHAR*>(std::malloc(3 * sizeof(SQLWCHAR)));
  wide[0] = L'x';
  wide[1] = L'y';
  wide[2] = L'z';
  // 400 bytes would be 100 characters; the 12-byte buffer limits the text to 3. Unlike a narrow
  // answer, a wide one may show its last character.
  length = 400;
  EXPECT_EQ(decoded(SQL_DRIVER_NAME, wide, 3 * sizeof(SQLWCHAR), &length, 'W'),
            type_line(6, "SQL_DRIVER_NAME") + pointer_line(wide) + box("xyz"));
  EXPECT_EQ(decoded(SQL_DRIVER_NAME, wide, 3 * sizeof(SQLWCHAR), nullptr, 'W'),
            type_line(6, "SQL_DRIVER_NAME") + pointer_line(wide) + box("xyz"));
  // An odd byte count never reaches into a character the buffer only partly holds.
  EXPECT_EQ(decoded(SQL_DRIVER_NAME, wide, 3 * sizeof(SQLWCHAR) - 1, &length, 'W'),
            type_line(6, "SQL_DRIVER_NAME") + pointer_line(wide) + box("xy"));
  std::free(wide);
}

TEST_F(TraceGetInfo, DriverHandlesPrintInFull) {
  yarvo::trace::set_hooks({trace_test::fixed_now, trace_test::fixed_thread, nullptr});
  // The value uses all 64 bits, so a handle cut to 32 bits would show as 0x9abcdef0. It is only
  // printed, never dereferenced, which is why it need not point anywhere.
  void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(0x123456789abcdef0ULL));
  for (SQLUSMALLINT type : {SQL_DRIVER_HENV, SQL_DRIVER_HDBC, SQL_DRIVER_HSTMT, SQL_DRIVER_HLIB}) {
    SCOPED_TRACE(type);
    const std::string out = decoded(type, &handle);
    EXPECT_NE(out.find(" (0x123456789abcdef0)\n"), std::string::npos) << out;
  }
}

TEST_F(TraceGetInfo, WriterRecords) {
  // Its address serves as a connection handle: the writers print it and need no real connection
  // behind it.
  int dummy = 0;
  SQLHDBC hdbc = &dummy;
  // The bits are 1 and 8, so the decoded value on exit is 0x9 with two names.
  SQLUINTEGER mask = SQL_FD_FETCH_NEXT | SQL_FD_FETCH_PRIOR;
  SQLSMALLINT length = 4;
  // mask and length already hold values when the entry record is written, yet neither is decoded:
  // on entry they are not the driver's answer.
  const std::string args_entry = "\t\tSQLHDBC           " + ptr(hdbc) + "\n" + type_line(8, "SQL_FETCH_DIRECTION") +
                                 pointer_line(&mask) + "\t\tSQLSMALLINT       4\n" + "\t\tSQLSMALLINT     * " +
                                 ptr(&length) + "\n";
  // The decoded lines come directly behind the pointer they belong to and before the buffer size,
  // so the record keeps the order of the call's arguments.
  const std::string args_exit = "\t\tSQLHDBC           " + ptr(hdbc) + "\n" + type_line(8, "SQL_FETCH_DIRECTION") +
                                pointer_line(&mask, " (0x9)") + box("SQL_FD_FETCH_NEXT") + box("SQL_FD_FETCH_PRIOR") +
                                "\t\tSQLSMALLINT       4\n" + "\t\tSQLSMALLINT     * " + ptr(&length) + " (4)\n";
  EXPECT_EQ(capture([&] { trace_SQLGetInfo(TRACE_PHASE_ENTER, 0, hdbc, SQL_FETCH_DIRECTION, &mask, 4, &length); }),
            "\n[000000.000000]\nApplication     00ABCDEF ENTER SQLGetInfo\n" + args_entry);
  EXPECT_EQ(capture([&] {
              // SQL_SUCCESS_WITH_INFO counts as success: the driver has filled the buffer, for
              // example with a cut string.
              trace_SQLGetInfo(TRACE_PHASE_EXIT, SQL_SUCCESS_WITH_INFO, hdbc, SQL_FETCH_DIRECTION, &mask, 4, &length);
            }),
            "\n[000000.000000]\nApplication     00ABCDEF EXIT  SQLGetInfo with return code 1 "
            "(SQL_SUCCESS_WITH_INFO)\n" +
                args_exit);
  // A failed call wrote nothing: its exit record decodes nothing.
  EXPECT_EQ(
      capture([&] { trace_SQLGetInfoW(TRACE_PHASE_EXIT, SQL_ERROR, hdbc, SQL_FETCH_DIRECTION, &mask, 4, &length); }),
      "\n[000000.000000]\nApplication     00ABCDEF EXIT  SQLGetInfoW with return code -1 (SQL_ERROR)\n" + args_entry);
}

// Guards the type table as a whole: each entry's number against the published constants, its
// lookup, and whether its kind fits its tables. Adding or re-sorting a type changes the counts
// below.
TEST(TraceGetInfoTables, KindsOfEveryType) {
  const auto published = odbc_published::constants();
  std::map<trace_info_kind, int> counts;
  for (const auto& info : trace_info_types()) {
    SCOPED_TRACE(info.name);
    ++counts[info.kind];
    const auto it = published.find(info.name);
    // The published list leaves out the ODBC 3 value of this one.
    if (std::strcmp(info.name, "SQL_OJ_CAPABILITIES") == 0)
      EXPECT_EQ(info.type, 115);
    else if (it == published.end())
      ADD_FAILURE() << "not published";
    else
      EXPECT_EQ(it->second, info.type);
    // Compares addresses, not contents. It holds only if the list and the lookup share the same
    // storage and no type number occurs twice, since a second entry would find the first.
    EXPECT_EQ(trace_info_find(info.type), &info);
    // A values table is present exactly for enumerations and a mask table exactly for masks, so
    // code that has checked the kind can use the pointer without a null check.
    EXPECT_EQ(info.kind == trace_info_kind::enumeration, info.values != nullptr);
    EXPECT_EQ(info.kind == trace_info_kind::mask, info.mask != nullptr);
  }
  EXPECT_EQ(counts[trace_info_kind::string], 39);
  EXPECT_EQ(counts[trace_info_kind::small], 17);
  // The four handle types are included in this sum, which leaves six plain integers.
  EXPECT_EQ(counts[trace_info_kind::integer] + counts[trace_info_kind::handle], 10);
  EXPECT_EQ(counts[trace_info_kind::handle], 4);
  EXPECT_EQ(counts[trace_info_kind::enumeration], 21);
  EXPECT_EQ(counts[trace_info_kind::mask], 94);
  // 135 has no entry, so the lookup must return null instead of a neighbouring type.
  EXPECT_EQ(trace_info_find(135), nullptr);
}

// Names the trace shows although they are not the published name of their value.
const std::set<std::string> kShownAsIs = {
    "SQL_OAC_CORE",
    "SQL_OAC_LEVEL1",
    "SQL_OAC_LEVEL2",
    "SQL_PARC_NOBATCH",
    "SQL_FN_STR_UCASE ",
    "SQL_FN_BIT_LENGTH",
    "SQL_FN_STR_CARACTER_LENGTH",
    "SQL_FN_TSI_YEAR ",
    "SQL_DD_CASCASE",
    "SQL_DV_DROP_TABLE",
};

// Checks the property that decoding depends on: the position of an entry is its bit number.
// Entries are compared one by one with the published values, and the sizes catch a name lost at
// the end of a table.
TEST(TraceGetInfoTables, MaskTablesNameTheirBitsInOrder) {
  const auto published = odbc_published::constants();
  // Entries of each table (its name for 0 included) by one type that uses it.
  const std::map<SQLUSMALLINT, size_t> entries = {
      {SQL_CONVERT_FUNCTIONS, 3},
      {SQL_CONVERT_BIGINT, 25},
      {SQL_TXN_ISOLATION_OPTION, 6},
      {SQL_FETCH_DIRECTION, 9},
      {SQL_NUMERIC_FUNCTIONS, 25},
      {SQL_SCROLL_CONCURRENCY, 5},
      {SQL_SCROLL_OPTIONS, 6},
      {SQL_STRING_FUNCTIONS, 25},
      {SQL_SYSTEM_FUNCTIONS, 4},
      {SQL_TIMEDATE_FUNCTIONS, 22},
      {SQL_ALTER_TABLE, 21},
      {SQL_BOOKMARK_PERSISTENCE, 8},
      {SQL_GETDATA_EXTENSIONS, 5},
      {SQL_LOCK_TYPES, 4},
      {SQL_OJ_CAPABILITIES, 8},
      {SQL_POS_OPERATIONS, 6},
      {SQL_POSITIONED_STATEMENTS, 4},
      {SQL_STATIC_SENSITIVITY, 4},
      {SQL_SUBQUERIES, 6},
      {SQL_TIMEDATE_DIFF_INTERVALS, 10},
      {SQL_UNION, 3},
      {SQL_AGGREGATE_FUNCTIONS, 8},
      {SQL_ALTER_DOMAIN, 10},
      {SQL_BATCH_ROW_COUNT, 4},
      {SQL_BATCH_SUPPORT, 5},
      {SQL_CATALOG_USAGE, 6},
      {SQL_CREATE_ASSERTION, 9},
      {SQL_CREATE_CHARACTER_SET, 4},
      {SQL_CREATE_COLLATION, 2},
      {SQL_CREATE_DOMAIN, 10},
      {SQL_CREATE_SCHEMA, 4},
      {SQL_CREATE_TABLE, 15},
      {SQL_CREATE_TRANSLATION, 2},
      {SQL_CREATE_VIEW, 5},
      {SQL_DATETIME_LITERALS, 16},
      {SQL_DDL_INDEX, 3},
      {SQL_DTC_TRANSITION_COST, 3},
      {SQL_DROP_ASSERTION, 2},
      {SQL_DROP_CHARACTER_SET, 2},
      {SQL_DROP_COLLATION, 2},
      {SQL_DROP_DOMAIN, 4},
      {SQL_DROP_SCHEMA, 4},
      {SQL_DROP_TABLE, 4},
      {SQL_DROP_TRANSLATION, 2},
      {SQL_DROP_VIEW, 4},
      {SQL_STATIC_CURSOR_ATTRIBUTES1, 21},
      {SQL_STATIC_CURSOR_ATTRIBUTES2, 18},
      {SQL_INDEX_KEYWORDS, 3},
      {SQL_INFO_SCHEMA_VIEWS, 24},
      {SQL_INSERT_STATEMENT, 4},
      {SQL_SCHEMA_USAGE, 6},
      {SQL_SQL92_DATETIME_FUNCTIONS, 4},
      {SQL_SQL92_FOREIGN_KEY_DELETE_RULE, 5},
      {SQL_SQL92_FOREIGN_KEY_UPDATE_RULE, 5},
      {SQL_SQL92_GRANT, 14},
      {SQL_SQL92_NUMERIC_VALUE_FUNCTIONS, 7},
      {SQL_SQL92_PREDICATES, 15},
      {SQL_SQL92_RELATIONAL_JOIN_OPERATORS, 11},
      {SQL_SQL92_REVOKE, 16},
      {SQL_SQL92_ROW_VALUE_CONSTRUCTOR, 5},
      {SQL_SQL92_STRING_FUNCTIONS, 9},
      {SQL_SQL92_VALUE_EXPRESSIONS, 5},
      {SQL_STANDARD_CLI_CONFORMANCE, 3},
  };
  // A set of pointers, because several types share one table: the 94 mask types lead to 63
  // different tables.
  std::set<const trace_mask_table*> tables;
  for (const auto& info : trace_info_types())
    if (info.mask != nullptr) tables.insert(info.mask);
  EXPECT_EQ(tables.size(), 63u);
  // A new table needs a row in the map above as well as new totals here; otherwise its entries
  // would never be checked by the loop.
  EXPECT_EQ(entries.size(), 63u);
  for (const auto& [type, count] : entries) {
    const trace_info_type* info = trace_info_find(type);
    // Fatal, because the lines below follow the pointer; a type without an entry ends the test
    // instead of crashing it.
    ASSERT_NE(info, nullptr);
    SCOPED_TRACE(info->name);
    ASSERT_NE(info->mask, nullptr);
    const trace_mask_table& table = *info->mask;
    // The name for zero is kept outside the bits but counted here. SQL_FETCH_DIRECTION has names
    // for bits 0 to 7 and one for zero, which makes 9.
    EXPECT_EQ(table.bits.size() + (table.zero != nullptr ? 1 : 0), count);
    for (size_t bit = 0; bit < table.bits.size(); ++bit) {
      const trace_name& entry = table.bits[bit];
      SCOPED_TRACE(entry.name);
      // The entry at index 3 must have the value 8. A missing bit therefore needs a filler entry;
      // without one, all later names would move down to the wrong bit.
      EXPECT_EQ(entry.value, 1L << bit) << "bit order";
      const auto it = published.find(entry.name);
      // A published name must have its published value, even if it is in the list above; that list
      // and the fillers only excuse names that are not published.
      if (it != published.end())
        EXPECT_EQ(it->second, entry.value);
      else
        EXPECT_TRUE(kShownAsIs.count(entry.name) || std::strstr(entry.name, "UNKNOWN_BIT")) << "not published";
    }
  }
}

TEST(TraceGetInfoTables, EnumerationTablesHoldPublishedValues) {
  const auto published = odbc_published::constants();
  std::set<const trace_names*> tables;
  for (const auto& info : trace_info_types()) {
    // Types that are not enumerations have no values table to walk through.
    if (info.values == nullptr) continue;
    tables.insert(info.values);
    for (const trace_name& entry : *info.values) {
      SCOPED_TRACE(std::string(info.name) + " " + entry.name);
      const auto it = published.find(entry.name);
      // Skips the value check altogether, unlike the mask test. SQL_OAC_LEVEL1, for instance, is
      // shown for interface conformance 2, while its published value is 1.
      if (kShownAsIs.count(entry.name)) continue;
      // Names for unknown values are not published constants. Both spellings occur in the tables,
      // and the output has to keep them.
      if (it == published.end())
        EXPECT_TRUE(std::strstr(entry.name, "UNKNOWN") || std::strstr(entry.name, "UINKNOWN"));
      else
        EXPECT_EQ(it->second, entry.value);
    }
  }
  // The 21 enumeration types use 19 tables, so some are shared; a table copied for one type would
  // raise this number.
  EXPECT_EQ(tables.size(), 19u);
}

}  // namespace
