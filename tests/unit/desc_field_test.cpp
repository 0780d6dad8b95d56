// SQLGetDescField and SQLSetDescField: text fields across widths in both
// directions, what the driver is given, numeric fields untouched, nothing
// written past the caller's bytes, and texts that cannot be converted.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <tuple>

#include "desc_test_util.h"
#include "dm_stmt_handles.h"

namespace {

using desc_test::DescTest;
using desc_test::Text;

// The narrow form is 9 bytes (four for "col_", two for é, three for €) and the wide form is 6
// characters in 24 bytes. No two of these counts agree, so a mix-up of bytes and characters, or of
// the two widths, changes a length the tests compare.
const Text kName{"col_\xc3\xa9\xe2\x82\xac", L"col_\u00e9\u20ac"};

// ---- round trips -------------------------------------------------------------

// (driver variant, width of the setting call, width of the reading call)
class FieldRoundTrip : public DescTest, public ::testing::WithParamInterface<std::tuple<const char*, char, char>> {};

// The name goes in through one width and comes out through another, and the driver's call log is
// checked after each step. This shows both what the caller gets back and whether the driver was
// reached through the entry of its own width.
TEST_P(FieldRoundTrip, TextArrivesWholeInEachWidth) {
  const auto [variant, set_width, get_width] = GetParam();
  open_desc(variant);
  const bool wide = desc_test::wide_driver(variant);
  ASSERT_EQ(desc_test::set_field(set_width, hdesc, 1, SQL_DESC_NAME, kName.data(set_width), kName.bytes(set_width)),
            SQL_SUCCESS)
      << drv->call_names();
  const int set = only_call("SQLSetDescField");
  EXPECT_EQ(drv->call_name(set), desc_test::entry_of(variant, "SQLSetDescField"));
  EXPECT_STREQ(drv->call_str(set, "Value"), kName.narrow.c_str());
  EXPECT_EQ(drv->call_int(set, "DescriptorHandle"), driver_handle(hdesc));
  // A conversion takes place only when the caller's width differs from the driver's: 'W' on
  // "fakedrv3" is converted, 'W' on "fakedrv3w" is not. A converted copy is handed on with
  // SQL_NTS, while an unconverted text keeps the caller's byte count, here 24 wide or 9 narrow.
  const bool converted = (set_width == 'W') != wide;
  EXPECT_EQ(drv->call_int(set, "BufferLength"), converted ? SQL_NTS : kName.bytes(set_width));

  alignas(SQLWCHAR) unsigned char value[128] = {};
  SQLINTEGER length = -1;
  drv->reset();
  ASSERT_EQ(desc_test::get_field(get_width, hdesc, 1, SQL_DESC_NAME, value, sizeof value, &length), SQL_SUCCESS);
  EXPECT_EQ(drv->call_name(only_call("SQLGetDescField")), desc_test::entry_of(variant, "SQLGetDescField"));
  EXPECT_EQ(length, kName.bytes(get_width));
  // The one byte compared past the text takes in the terminator, or its first byte when the text
  // is wide.
  EXPECT_EQ(std::memcmp(value, kName.data(get_width), static_cast<size_t>(kName.bytes(get_width)) + 1), 0);

  // The record reads back the same name, its length in the caller's characters.
  ASSERT_EQ(SQLSetDescRec(hdesc, 1, SQL_INTEGER, 0, 4, 10, 0, nullptr, nullptr, nullptr), SQL_SUCCESS);
  alignas(SQLWCHAR) unsigned char name[128] = {};
  desc_test::Rec r;
  // SQLGetDescRec counts its capacity in characters, unlike the byte count given to the field call
  // above. The 128 bytes of name hold exactly 32 wide characters of four bytes.
  ASSERT_EQ(desc_test::get_rec(get_width, hdesc, 1, name, 32, r), SQL_SUCCESS);
  EXPECT_EQ(r.name_length, kName.chars(get_width));
  EXPECT_EQ(std::memcmp(name, kName.data(get_width), static_cast<size_t>(kName.bytes(get_width)) + 1), 0);
  EXPECT_EQ(r.type, SQL_INTEGER);
  EXPECT_EQ(r.length, 4);
  EXPECT_EQ(r.precision, 10);
}

INSTANTIATE_TEST_SUITE_P(Widths, FieldRoundTrip,
                         ::testing::Combine(::testing::Values("fakedrv3", "fakedrva", "fakedrv3w", "fakedrvw"),
                                            ::testing::Values('A', 'W'), ::testing::Values('A', 'W')));

// ---- what the driver is given -------------------------------------------------

TEST_F(DescTest, WideReadOnANarrowDriverGivesTheDriverRoomForTheCallersCharacters) {
  open_desc("fakedrv3");
  ASSERT_EQ(SQLSetDescField(hdesc, 1, SQL_DESC_NAME, const_cast<char*>("abcd"), SQL_NTS), SQL_SUCCESS);
  drv->reset();
  wchar_t value[10];
  SQLINTEGER length = 0;
  ASSERT_EQ(SQLGetDescFieldW(hdesc, 1, SQL_DESC_NAME, value, 40, &length), SQL_SUCCESS);
  // Ten characters: nine in the locale's longest encoding and a terminator.
  EXPECT_EQ(drv->call_int(only_call("SQLGetDescField"), "BufferLength"), static_cast<long long>(9 * MB_CUR_MAX + 1));
  EXPECT_EQ(std::wstring(value), L"abcd");
  EXPECT_EQ(length, 16);
}

TEST_F(DescTest, NarrowReadOnAUnicodeDriverGivesTheDriverFourTimesTheBytes) {
  open_desc("fakedrv3w");
  ASSERT_EQ(SQLSetDescFieldW(hdesc, 1, SQL_DESC_LABEL, const_cast<wchar_t*>(L"label"), SQL_NTS), SQL_SUCCESS);
  drv->reset();
  char value[20];
  SQLINTEGER length = 0;
  ASSERT_EQ(SQLGetDescFieldA(hdesc, 1, SQL_DESC_LABEL, value, 20, &length), SQL_SUCCESS);
  const int i = only_call("SQLGetDescField");
  EXPECT_STREQ(drv->call_name(i), "SQLGetDescFieldW");
  // Twenty narrow bytes can hold up to 20 characters, which take 80 bytes in the driver's width.
  // Passing 20 unchanged would leave the driver room for five wide characters, and "label" with
  // its terminator needs six.
  EXPECT_EQ(drv->call_int(i, "BufferLength"), 80);
  EXPECT_STREQ(value, "label");
  EXPECT_EQ(length, 5);
}

TEST_F(DescTest, WideSetOnANarrowDriverPassesATerminatedNarrowCopy) {
  open_desc("fakedrv3");
  const wchar_t text[] = {L'a', L'b', L'c', L'X', L'Y'};  // 12 bytes: three characters, no terminator
  // X and Y directly follow the counted text, so a conversion that ignored the length of 12 and
  // looked for a terminator would carry them into the driver's copy.
  ASSERT_EQ(SQLSetDescFieldW(hdesc, 1, SQL_DESC_NAME, const_cast<wchar_t*>(text), 12), SQL_SUCCESS);
  const int i = only_call("SQLSetDescField");
  EXPECT_STREQ(drv->call_str(i, "Value"), "abc");
  EXPECT_EQ(drv->call_int(i, "BufferLength"), SQL_NTS);
  EXPECT_NE(drv->call_int(i, "ValuePtr"), reinterpret_cast<long long>(text));
}

// Asked for the length only, a caller of the other width gets it in its own bytes.
TEST_F(DescTest, LengthOnlyReadIsCountedInTheCallersBytes) {
  // Each variant is paired with the width that is not its own, because only then does the length
  // have to be recounted.
  for (const auto& [variant, width] : {std::pair{"fakedrv3", 'W'}, std::pair{"fakedrv3w", 'A'}}) {
    SCOPED_TRACE(variant);
    open_desc(variant);
    // The temporary Text lives until the whole expression ends, so the pointer from data() is
    // still valid while set_field runs.
    ASSERT_EQ(desc_test::set_field(width, hdesc, 1, SQL_DESC_NAME, Text{"label", L"label"}.data(width), SQL_NTS),
              SQL_SUCCESS);
    SQLINTEGER length = -1;
    EXPECT_EQ(desc_test::get_field(width, hdesc, 1, SQL_DESC_NAME, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, width == 'W' ? 20 : 5);
    // The connection is dropped here so that open_desc starts the next variant with a new one.
    conn.reset();
  }
}

// A numeric field passes as it is in both widths: the caller's own place and length.
class NumericField : public DescTest, public ::testing::WithParamInterface<std::tuple<const char*, char>> {};

TEST_P(NumericField, PassesUnconverted) {
  const auto [variant, width] = GetParam();
  open_desc(variant);
  // The number travels in the pointer argument itself, not behind it. SQL_IS_UINTEGER is a
  // negative type code in the place of a length, so scaling it by the character size, as for text,
  // would turn it into something else.
  ASSERT_EQ(desc_test::set_field(width, hdesc, 0, SQL_DESC_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{25}),
                                 SQL_IS_UINTEGER),
            SQL_SUCCESS);
  int i = only_call("SQLSetDescField");
  EXPECT_EQ(drv->call_int(i, "Value"), 25);
  EXPECT_EQ(drv->call_int(i, "BufferLength"), SQL_IS_UINTEGER);
  drv->reset();
  SQLULEN size = 0;
  // 77 is a marker: it must still be there after the read, which shows that nothing wrote a length
  // for the numeric field.
  SQLINTEGER length = 77;
  ASSERT_EQ(desc_test::get_field(width, hdesc, 0, SQL_DESC_ARRAY_SIZE, &size, SQL_IS_UINTEGER, &length), SQL_SUCCESS);
  i = only_call("SQLGetDescField");
  // The driver gets the address of the caller's own variable, so its value lands there directly
  // with no buffer in between.
  EXPECT_EQ(drv->call_int(i, "ValuePtr"), reinterpret_cast<long long>(&size));
  EXPECT_EQ(drv->call_int(i, "BufferLength"), SQL_IS_UINTEGER);
  EXPECT_EQ(size, 25u);
  EXPECT_EQ(length, 77) << "a numeric field leaves the length to the driver";
}

INSTANTIATE_TEST_SUITE_P(Widths, NumericField,
                         ::testing::Combine(::testing::Values("fakedrv3", "fakedrv3w"), ::testing::Values('A', 'W')));

// ---- nothing past the caller's bytes ---------------------------------------------

// SQLGetDescField at every buffer length from 0 to past the text: never a
// byte written at or past the length, the text terminated inside it, the
// whole text's length in the caller's bytes, "01004" exactly when it was cut.
class FieldGuard : public DescTest, public ::testing::WithParamInterface<std::tuple<const char*, char>> {};

TEST_P(FieldGuard, EveryLengthStaysInsideTheCallersBytes) {
  const auto [variant, width] = GetParam();
  open_desc(variant);
  const Text label{"twelve chars", L"twelve chars"};
  ASSERT_EQ(desc_test::set_field(width, hdesc, 1, SQL_DESC_LABEL, label.data(width), SQL_NTS), SQL_SUCCESS);
  const int unit = width == 'W' ? 4 : 1;
  const int whole = label.bytes(width);
  for (int size = 0; size <= whole + 3 * unit; ++size) {
    SCOPED_TRACE("buffer length " + std::to_string(size));
    desc_test::Guarded value;
    SQLINTEGER length = -1;
    const SQLRETURN rc = desc_test::get_field(width, hdesc, 1, SQL_DESC_LABEL, value.bytes, size, &length);
    EXPECT_EQ(value.spoiled_from(size), -1);
    EXPECT_EQ(length, whole);
    const int room = size / unit;  // characters the caller's buffer holds, terminator included
    // A converted text in a buffer too small for a single character is cut
    // too; the driver of the caller's own width judges that case itself.
    const bool converted = (std::string(variant) == "fakedrv3w") != (width == 'W');
    const bool cut = (converted ? size >= 1 : room >= 1) && room <= label.chars(width);
    EXPECT_EQ(rc, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
    if (room >= 1) {
      EXPECT_TRUE(value.holds_prefix(label.data(width), std::min<int>(room - 1, label.chars(width)), unit));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, FieldGuard,
                         ::testing::Combine(::testing::Values("fakedrv3", "fakedrv3w"), ::testing::Values('A', 'W')));

// A narrow caller of a Unicode driver: the driver fits the text in its
// characters, but its narrow form needs more bytes than the caller gave.
TEST_F(DescTest, NarrowingThatCutsTheTextIsReportedAsTruncated) {
  open_desc("fakedrv3w");
  ASSERT_EQ(SQLSetDescFieldW(hdesc, 1, SQL_DESC_NAME, kName.data('W'), SQL_NTS), SQL_SUCCESS);
  desc_test::Guarded value;
  SQLINTEGER length = 0;
  // The 8 bytes become 32 for the driver, enough for its 24 bytes of text and a 4-byte terminator.
  // The narrow form needs 9 bytes and a terminator, so the cut appears only after the driver has
  // answered.
  ASSERT_EQ(SQLGetDescField(hdesc, 1, SQL_DESC_NAME, value.bytes, 8, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(drv->call_rc(drv->find_call("SQLGetDescFieldW", 0)), SQL_SUCCESS);
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"01004"});
  // Seven bytes are left beside the terminator. "col_é" takes 6 and the euro sign needs 3 more, so
  // it is dropped whole instead of leaving part of a UTF-8 sequence.
  EXPECT_TRUE(value.holds_prefix("col_\xc3\xa9", 6, 1));
  EXPECT_EQ(value.spoiled_from(8), -1);
  EXPECT_EQ(length, static_cast<SQLINTEGER>(kName.narrow.size()));
}

// ---- texts that cannot be converted ------------------------------------------------

bool always() { return true; }

// The statement manager's allocations fail while the test says so.
class FailedConversion : public DescTest {
 protected:
  void TearDown() override {
    // The hook is cleared before the base class tears down, so the fixture is not taken apart with
    // allocations failing. TearDown also runs when an assertion has ended the test early, which
    // covers tests that leave the hook set.
    yarvo::stmt::set_alloc_failure(nullptr);
    DescTest::TearDown();
  }
};

// One set call that must fail before the driver: the driver variant, a caller's width that differs
// from the driver's, the length passed, whether allocation fails, and the SQLSTATE expected.
struct SetCase {
  const char* variant;
  char width;
  SQLINTEGER length;
  bool no_memory;
  const char* state;
};

class FailedSet : public FailedConversion, public ::testing::WithParamInterface<SetCase> {};

TEST_P(FailedSet, IsRefusedWithoutCallingTheDriver) {
  const SetCase& c = GetParam();
  open_desc(c.variant);
  // The failure is switched on for this one call only. The diagnostics and the second set call
  // below need working allocations.
  if (c.no_memory) yarvo::stmt::set_alloc_failure(&always);
  const SQLRETURN rc = desc_test::set_field(c.width, hdesc, 1, SQL_DESC_NAME, kName.data(c.width), c.length);
  yarvo::stmt::set_alloc_failure(nullptr);
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{c.state});
  EXPECT_EQ(drv->count_calls("SQLSetDescField"), 0);
  // The same call with a length that converts reaches the driver.
  EXPECT_EQ(desc_test::set_field(c.width, hdesc, 1, SQL_DESC_NAME, kName.data(c.width), SQL_NTS), SQL_SUCCESS);
  // The log was not emptied in between, so a count of 1 proves that only the second call got
  // through.
  EXPECT_EQ(drv->count_calls("SQLSetDescField"), 1);
}

// The negative lengths -5 and -7 are not SQL_NTS and are refused even with memory at hand. The
// length 8 is a valid two wide characters, so there the failed allocation alone causes the error.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSet,
                         ::testing::Values(SetCase{"fakedrv3", 'W', -5, false, "S1090"},
                                           SetCase{"fakedrv3", 'W', SQL_NTS, true, "S1001"},
                                           SetCase{"fakedrv3", 'W', 8, true, "S1001"},
                                           SetCase{"fakedrv3w", 'A', -7, false, "S1090"},
                                           SetCase{"fakedrv3w", 'A', SQL_NTS, true, "S1001"}));

TEST_F(FailedConversion, MatchedWidthPassesEvenANegativeLengthToTheDriver) {
  open_desc("fakedrv3");
  yarvo::stmt::set_alloc_failure(&always);
  // Every allocation of the statement manager would fail here, yet the call still gets to the
  // driver, since matched widths need no converted copy. The HY090 is therefore the driver's own
  // answer to -5.
  EXPECT_EQ(SQLSetDescField(hdesc, 1, SQL_DESC_NAME, kName.data('A'), -5), SQL_ERROR);
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"HY090"});
  EXPECT_EQ(drv->count_calls("SQLSetDescField"), 1);
}

TEST_F(FailedConversion, ReadsWithoutABufferGiveHY001) {
  open_desc("fakedrv3");
  yarvo::stmt::set_alloc_failure(&always);
  wchar_t value[16];
  SQLINTEGER length = 0;
  EXPECT_EQ(SQLGetDescFieldW(hdesc, 1, SQL_DESC_NAME, value, sizeof value, &length), SQL_ERROR);
  // Reads report a failed allocation as HY001, while the set cases above expect S1001 for the same
  // cause. The two spellings must not be merged in these tests.
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"HY001"});
  desc_test::Rec r;
  EXPECT_EQ(desc_test::get_rec('W', hdesc, 1, value, 16, r), SQL_ERROR);
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"HY001"});
  EXPECT_EQ(driver_calls(), "");
  // A numeric field needs no buffer.
  SQLSMALLINT count = -1;
  // Allocations are still failing at this point. The count is 0 because no record of the
  // descriptor has been set.
  EXPECT_EQ(SQLGetDescFieldW(hdesc, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr), SQL_SUCCESS);
  EXPECT_EQ(count, 0);
}

}  // namespace
