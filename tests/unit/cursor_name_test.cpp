// SQLSetCursorName and SQLGetCursorName: argument and state checks, the name
// in the driver's width, and a result never written past the caller's
// characters.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "dm_aforms.h"
#include "stmt_params_test_util.h"

namespace {

using connect_test::narrow;
using connect_test::wide;
using stmt_params_test::first_state;
using stmt_params_test::StmtTest;

// Adds nothing to StmtTest. It gives these tests a suite name of their own and a common base for
// the parameterized fixtures below.
class CursorName : public StmtTest {};

struct SetCase {
  const char* name;
  // Passes a null pointer instead of the name "C1".
  bool null_name;
  SQLSMALLINT length;
  // Cast to StmtState and written straight into the statement's record, so a row needs no real
  // calls to reach that state.
  int32_t state;
  // Written to the record's pending_call; 0 stands for no pending call.
  int32_t pending;
  // The SQLSTATE expected, or an empty string where the call must succeed.
  const char* refusal;
};

// The rows fix the order of the checks by breaking several rules at once. The first has a null
// name, a bad length and a pending call, and must still give HY009; with a name in place the same
// length gives S1090. State 4 gives S1010 with a call pending but 24000 without one, so the
// pending call is judged before the cursor.
const SetCase kSetCases[] = {
    {"null_name_first", true, -5, 9, 23, "HY009"}, {"bad_length", false, -5, 9, 23, "S1090"},
    {"pending", false, SQL_NTS, 4, 23, "S1010"},   {"cursor_open", false, SQL_NTS, 4, 0, "24000"},
    {"unchecked", false, SQL_NTS, 2, 0, "24000"},  {"need_data", false, SQL_NTS, 7, 0, "S1010"},
    {"prepared", false, SQL_NTS, 1, 0, ""},
};

class SetCursorName : public CursorName, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetCursorName, ChecksInOrder) {
  const SetCase& c = GetParam();
  open("fakedrv3");
  rec()->stmt_state = static_cast<StmtState>(c.state);
  rec()->pending_call = c.pending;
  const SQLRETURN rc = SQLSetCursorName(hstmt, c.null_name ? nullptr : narrow("C1"), c.length);
  // Read straight after the call, before the record is put back.
  const int32_t phase = rec()->cursor_phase;
  // Restored before the first check, so that the accepted and the refused rows both leave the
  // statement allocated with nothing pending.
  rec()->stmt_state = SS_ALLOCATED;
  rec()->pending_call = 0;
  if (*c.refusal == '\0') {
    EXPECT_EQ(rc, SQL_SUCCESS);
    EXPECT_EQ(phase, 1);  // named
    return;
  }
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), c.refusal);
  // A refusal comes from the manager alone: the driver sees no call and the cursor phase stays 0.
  EXPECT_EQ(driver_calls(), "");
  EXPECT_EQ(phase, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SetCursorName, ::testing::ValuesIn(kSetCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CursorName, NoNameBeforeOneIsSetOrACursorIsOpenForAnOdbc2Application) {
  open("fakedrv3", SQL_OV_ODBC2);
  SQLCHAR name[32] = {};
  SQLSMALLINT length = 0;
  EXPECT_EQ(SQLGetCursorName(hstmt, name, sizeof name, &length), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1015");
  // No name is set here either, yet the answer is S1090 and not S1015: the length is checked
  // before the missing name.
  EXPECT_EQ(SQLGetCursorName(hstmt, name, -1, &length), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1090");
  // The state, too, is judged before the missing name, hence S1010.
  rec()->stmt_state = SS_NEED_DATA;
  EXPECT_EQ(SQLGetCursorName(hstmt, name, sizeof name, &length), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1010");
  rec()->stmt_state = SS_CURSOR_OPEN;  // an open cursor has a name
  EXPECT_EQ(SQLGetCursorName(hstmt, name, sizeof name, &length), SQL_SUCCESS);
  // Back to allocated, so that the later read succeeds because of the name set and not because of
  // an open cursor.
  rec()->stmt_state = SS_ALLOCATED;
  // Of the four reads so far only the one with the open cursor reached the driver.
  EXPECT_EQ(drv->count_calls("SQLGetCursorName"), 1);
  ASSERT_EQ(SQLSetCursorName(hstmt, narrow("orders_cur"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLGetCursorName(hstmt, name, sizeof name, &length), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "orders_cur");
  // The ten characters of "orders_cur", without the terminator.
  EXPECT_EQ(length, 10);
}

// Without a name set: an ODBC 3 application gets the name its driver makes
// up, in either width; an ODBC 2 application is refused one, on either driver.
struct UnnamedCase {
  const char* variant;
  SQLINTEGER odbc_version;
  bool wide_caller;
  bool refused;
};

class UnnamedCursor : public CursorName, public ::testing::WithParamInterface<UnnamedCase> {};

TEST_P(UnnamedCursor, AnOdbc3ApplicationAsksTheDriver) {
  const UnnamedCase& c = GetParam();
  open(c.variant, c.odbc_version);
  ASSERT_EQ(SQLPrepare(hstmt, narrow("SELECT 1"), SQL_NTS), SQL_SUCCESS);
  // Forgets the SQLPrepare call, which would otherwise show up in the empty call list expected of
  // a refusal.
  drv->reset();
  SQLWCHAR wname[32] = {};
  SQLCHAR name[32] = {};
  // Starts at a value no name can have, so a length left unwritten fails the comparison below.
  SQLSMALLINT length = -1;
  const SQLRETURN rc = c.wide_caller ? SQLGetCursorNameW(hstmt, wname, 32, &length)
                                     : SQLGetCursorName(hstmt, name, sizeof name, &length);
  if (c.refused) {
    EXPECT_EQ(rc, SQL_ERROR);
    EXPECT_EQ(first_state(hstmt), "S1015");
    EXPECT_EQ(driver_calls(), "");
    return;
  }
  ASSERT_EQ(rc, SQL_SUCCESS) << first_state(hstmt);
  // Narrows the wide result one character at a time, which is enough for the ASCII prefix tested
  // next.
  const std::string got = c.wide_caller ? std::string(wname, wname + std::wcslen(reinterpret_cast<wchar_t*>(wname)))
                                        : std::string(reinterpret_cast<char*>(name));
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(got.rfind("SQL_CUR", 0), 0u) << got;
  EXPECT_EQ(length, static_cast<SQLSMALLINT>(got.size()));
  EXPECT_EQ(drv->count_calls("SQLGetCursorName"), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, UnnamedCursor,
                         ::testing::Values(UnnamedCase{"fakedrv3", SQL_OV_ODBC3, false, false},
                                           UnnamedCase{"fakedrv3", SQL_OV_ODBC3, true, false},
                                           UnnamedCase{"fakedrv3w", SQL_OV_ODBC3, false, false},
                                           UnnamedCase{"fakedrv3w", SQL_OV_ODBC3, true, false},
                                           UnnamedCase{"fakedrv3", SQL_OV_ODBC2, true, true},
                                           UnnamedCase{"fakedrv2", SQL_OV_ODBC2, false, true}));

// Each caller width on each driver width: the name reaches the driver in its
// width (cut to the given length) and comes back in the caller's.
struct WidthCase {
  const char* variant;
  bool wide_caller;
  const char* set_entry;
  const char* get_entry;
};

class CursorNameWidth : public CursorName, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(CursorNameWidth, RoundTripsInTheCallersWidth) {
  const WidthCase& c = GetParam();
  open(c.variant);
  SQLSMALLINT length = 0;
  if (c.wide_caller) {
    // Eight characters are the whole name; the accented one takes two bytes in UTF-8, so a length
    // counted in bytes would cut it short.
    ASSERT_EQ(SQLSetCursorNameW(hstmt, wide(L"cur\u00e9_one"), 8), SQL_SUCCESS);
    SQLWCHAR name[10] = {};
    ASSERT_EQ(SQLGetCursorNameW(hstmt, name, 10, &length), SQL_SUCCESS);
    EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(name)), L"cur\u00e9_one");
  } else {
    // Seven of the eleven characters are given, so "_two" must not reach the driver.
    ASSERT_EQ(SQLSetCursorName(hstmt, narrow("cur_one_two"), 7), SQL_SUCCESS);
    SQLCHAR name[10] = {};
    ASSERT_EQ(SQLGetCursorNameA(hstmt, name, 10, &length), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "cur_one");
  }
  const int set = only_call(c.set_entry);
  // The recorded text is compared as UTF-8 whichever entry point took it.
  EXPECT_EQ(drv->call_str(set, "CursorName"), std::string(c.wide_caller ? "cur\xc3\xa9_one" : "cur_one"));
  // The caller's ten characters; a narrow driver gets room for nine of the
  // locale's longest characters and the terminator.
  const bool narrow_driver = std::string(c.variant) != "fakedrv3w";
  // If MB_CUR_MAX is 6, a wide caller on a narrow driver gives 9 * 6 + 1 = 55. In the other
  // pairings the driver is told the caller's own 10.
  const long long told = c.wide_caller && narrow_driver ? 9 * static_cast<long long>(MB_CUR_MAX) + 1 : 10;
  EXPECT_EQ(drv->call_int(only_call(c.get_entry), "BufferLength"), told);
}

INSTANTIATE_TEST_SUITE_P(Table, CursorNameWidth,
                         ::testing::Values(WidthCase{"fakedrv3", false, "SQLSetCursorName", "SQLGetCursorName"},
                                           WidthCase{"fakedrv3", true, "SQLSetCursorName", "SQLGetCursorName"},
                                           WidthCase{"fakedrv3w", false, "SQLSetCursorNameW", "SQLGetCursorNameW"},
                                           WidthCase{"fakedrv3w", true, "SQLSetCursorNameW", "SQLGetCursorNameW"},
                                           WidthCase{"fakedrva", true, "SQLSetCursorNameA", "SQLGetCursorNameA"}),
                         [](const auto& param_info) {
                           // Variants appear once per caller width, so the suffix keeps the test
                           // names unique.
                           return std::string(param_info.param.variant) +
                                  (param_info.param.wide_caller ? "_wide" : "_narrow");
                         });

// A name longer than the caller's buffer: cut inside the characters given,
// terminated, nothing written past them, whatever the driver's width.
class CursorNameGuard : public CursorName, public ::testing::WithParamInterface<const char*> {};

TEST_P(CursorNameGuard, WideResultStaysInsideTheCallersCharacters) {
  open(GetParam());
  ASSERT_EQ(SQLSetCursorName(hstmt, narrow("a_rather_long_cursor_name"), SQL_NTS), SQL_SUCCESS);
  SQLWCHAR buffer[8];
  // Fills all eight characters, though the call is told of four, so that a write to the other four
  // shows.
  std::wmemset(reinterpret_cast<wchar_t*>(buffer), L'#', 8);
  SQLSMALLINT length = 0;
  // Cut is reported as cut, also when the driver's own buffer held it all.
  EXPECT_EQ(SQLGetCursorNameW(hstmt, buffer, 4, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(first_state(hstmt), "01004");
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(buffer), 3), L"a_r");
  // The fourth character is the terminator, which leaves room for three of the name.
  EXPECT_EQ(buffer[3], 0u);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(buffer[i], static_cast<SQLWCHAR>(L'#')) << i;
  // The length is that of the whole name, 25 characters, not of the three returned.
  EXPECT_EQ(length, 25);
  // And in the narrow form.
  SQLCHAR narrow_buffer[8];
  std::memset(narrow_buffer, '#', sizeof narrow_buffer);
  SQLGetCursorName(hstmt, narrow_buffer, 4, &length);
  // The comparison stops at the terminator, so it also proves that one was written after the third
  // character.
  EXPECT_STREQ(reinterpret_cast<char*>(narrow_buffer), "a_r");
  for (int i = 4; i < 8; ++i) EXPECT_EQ(narrow_buffer[i], '#') << i;
}

// One driver of each width, so both the wide and the narrow read are tried once with conversion
// and once without.
INSTANTIATE_TEST_SUITE_P(Drivers, CursorNameGuard, ::testing::Values("fakedrv3", "fakedrv3w"));

}  // namespace
