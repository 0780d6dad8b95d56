// SQLGetDescRec and SQLSetDescRec: what the driver is given and returns in
// each width, and a name never written past the caller's characters.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <tuple>

#include "desc_test_util.h"

namespace {

using desc_test::DescTest;
using desc_test::Text;

TEST_F(DescTest, WideRecordOnANarrowDriverKeepsTheCapacityInCharacters) {
  open_desc("fakedrv3");
  ASSERT_EQ(SQLSetDescField(hdesc, 2, SQL_DESC_NAME, const_cast<char*>("price"), SQL_NTS), SQL_SUCCESS);
  SQLLEN octets = 0, indicator = 0;
  char data[8];
  drv->reset();
  ASSERT_EQ(SQLSetDescRec(hdesc, 2, SQL_DECIMAL, 0, 8, 12, 2, data, &octets, &indicator), SQL_SUCCESS);
  int i = only_call("SQLSetDescRec");
  EXPECT_EQ(drv->call_int(i, "DescriptorHandle"), driver_handle(hdesc));
  EXPECT_EQ(drv->call_int(i, "Type"), SQL_DECIMAL);
  EXPECT_EQ(drv->call_int(i, "Length"), 8);
  EXPECT_EQ(drv->call_int(i, "Precision"), 12);
  EXPECT_EQ(drv->call_int(i, "Scale"), 2);
  EXPECT_EQ(drv->call_int(i, "DataPtr"), reinterpret_cast<long long>(data));
  EXPECT_EQ(drv->call_int(i, "StringLengthPtr"), reinterpret_cast<long long>(&octets));
  EXPECT_EQ(drv->call_int(i, "IndicatorPtr"), reinterpret_cast<long long>(&indicator));
  drv->reset();
  wchar_t name[32];
  desc_test::Rec r;
  ASSERT_EQ(desc_test::get_rec('W', hdesc, 2, name, 32, r), SQL_SUCCESS);
  i = only_call("SQLGetDescRec");
  EXPECT_STREQ(drv->call_name(i), "SQLGetDescRec");
  EXPECT_EQ(drv->call_int(i, "BufferLength"), static_cast<long long>(31 * MB_CUR_MAX + 1));
  EXPECT_NE(drv->call_int(i, "Name"), reinterpret_cast<long long>(name));
  EXPECT_EQ(std::wstring(name), L"price");
  EXPECT_EQ(r.name_length, 5);
  EXPECT_EQ(r.type, SQL_DECIMAL);
  EXPECT_EQ(r.length, 8);
  EXPECT_EQ(r.precision, 12);
  EXPECT_EQ(r.scale, 2);
}

TEST_F(DescTest, RecordPastTheCountIsTheDriversNoData) {
  open_desc("fakedrv3w");
  wchar_t wname[8];
  char name[8];
  desc_test::Rec r;
  // No record has been set, so record 3 lies past the end. The wide call matches the driver and
  // the narrow one is converted, and SQL_NO_DATA must come through both paths unchanged.
  EXPECT_EQ(desc_test::get_rec('W', hdesc, 3, wname, 8, r), SQL_NO_DATA);
  EXPECT_EQ(desc_test::get_rec('A', hdesc, 3, name, 8, r), SQL_NO_DATA);
  EXPECT_EQ(drv->count_calls("SQLGetDescRecW"), 2);
}

TEST_F(DescTest, NullNameGivesOnlyTheLength) {
  open_desc("fakedrv3w");
  ASSERT_EQ(SQLSetDescFieldW(hdesc, 1, SQL_DESC_NAME, const_cast<wchar_t*>(L"amount"), SQL_NTS), SQL_SUCCESS);
  desc_test::Rec r;
  // Without a name buffer nothing can be cut, so the result is plain success. The six characters
  // are counted for the narrow caller although the driver holds the name wide.
  ASSERT_EQ(desc_test::get_rec('A', hdesc, 1, nullptr, 0, r), SQL_SUCCESS);
  EXPECT_EQ(r.name_length, 6);
}

// SQLGetDescRec at every capacity from 0 to past the name, in both widths on
// both kinds of driver: nothing written at or past the capacity in the
// caller's characters, the name terminated inside it, its whole length
// reported, the cut name answered with SQL_SUCCESS_WITH_INFO.
class RecGuard : public DescTest, public ::testing::WithParamInterface<std::tuple<const char*, char>> {};

TEST_P(RecGuard, EveryCapacityStaysInsideTheCallersCharacters) {
  const auto [variant, width] = GetParam();
  open_desc(variant);
  const Text name{"quantity", L"quantity"};
  ASSERT_EQ(desc_test::set_field(width, hdesc, 1, SQL_DESC_NAME, name.data(width), SQL_NTS), SQL_SUCCESS);
  const int unit = width == 'W' ? 4 : 1;
  const int chars = name.chars(width);
  // The largest capacity is 11 characters, or 44 bytes for a wide caller, which leaves guard bytes
  // behind it in the 80-byte buffer.
  for (SQLSMALLINT capacity = 0; capacity <= chars + 3; ++capacity) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    desc_test::Guarded buffer;
    desc_test::Rec r;
    const SQLRETURN rc = desc_test::get_rec(width, hdesc, 1, buffer.bytes, capacity, r);
    // The capacity is in characters while the guard check works in bytes. For a wide caller a
    // capacity of 3 allows writing up to byte 11, and byte 12 must still be a guard.
    EXPECT_EQ(buffer.spoiled_from(capacity * unit), -1);
    EXPECT_EQ(r.name_length, chars);
    // "quantity" needs 9 characters with its terminator, so a capacity of 8 still cuts it, to 7. A
    // capacity of 0 only asks for the length and is no truncation.
    const bool cut = capacity >= 1 && capacity <= chars;
    EXPECT_EQ(rc, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
    if (capacity >= 1) {
      EXPECT_TRUE(buffer.holds_prefix(name.data(width), std::min<int>(capacity - 1, chars), unit));
    }
  }
}

// With two narrow and two wide variants, each caller width meets both drivers that match it and
// drivers that need a conversion.
INSTANTIATE_TEST_SUITE_P(Widths, RecGuard,
                         ::testing::Combine(::testing::Values("fakedrv3", "fakedrv3w", "fakedrvw", "fakedrva"),
                                            ::testing::Values('A', 'W')));

// A negative capacity goes to the driver as it is, with nothing copied back.
TEST_F(DescTest, NegativeCapacityIsTheDriversToAnswer) {
  open_desc("fakedrv3");
  ASSERT_EQ(SQLSetDescField(hdesc, 1, SQL_DESC_NAME, const_cast<char*>("x"), SQL_NTS), SQL_SUCCESS);
  // The buffer starts with a known letter in place of a name, so anything copied back after the
  // call would replace the first one.
  wchar_t name[4] = {L'g', L'g', L'g', L'g'};
  desc_test::Rec r;
  drv->reset();
  EXPECT_EQ(desc_test::get_rec('W', hdesc, 1, name, -1, r), SQL_SUCCESS);
  // The -1 must arrive unscaled and must not be used as a buffer size on the way.
  EXPECT_EQ(drv->call_int(only_call("SQLGetDescRec"), "BufferLength"), -1);
  EXPECT_EQ(name[0], L'g');
}

}  // namespace
