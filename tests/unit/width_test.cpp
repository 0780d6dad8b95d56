// The helpers for calls whose width differs from the driver's: converted
// input copies, output buffers of the driver's width with their copy back,
// and the scaling of byte counts.
#include "dm_width.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

namespace drv = yarvo::drv;

// --- input strings ----------------------------------------------------------

TEST(InText, AMatchingWidthPassesTheCallersStringAndLength) {
  const char narrow[] = "abc";
  const wchar_t wide[] = L"abc";
  // The length 2 is shorter than the string and still comes back as 2 beside the original pointer:
  // with equal widths nothing is copied or cut here.
  drv::InText a('A', false, narrow, 2);
  EXPECT_EQ(a.get(), narrow);
  EXPECT_EQ(a.length(), 2);
  EXPECT_FALSE(a.converted());
  drv::InText w('W', true, wide, SQL_NTS);
  EXPECT_EQ(w.get(), wide);
  EXPECT_EQ(w.length(), SQL_NTS);
  EXPECT_TRUE(w.ok());
}

TEST(InText, AWideCallForANarrowDriverIsNarrowedUpToItsLength) {
  const wchar_t text[] = L"h\u00e9llo world";
  // Five characters of the wide text become six bytes, since é takes two in UTF-8. The copy has
  // its own terminator, so the length passed on is SQL_NTS and no longer the caller's 5.
  drv::InText cut('W', false, text, 5);
  ASSERT_TRUE(cut.ok());
  EXPECT_TRUE(cut.converted());
  EXPECT_NE(cut.get(), static_cast<const void*>(text));
  EXPECT_STREQ(reinterpret_cast<const char*>(cut.narrow()), "h\xc3\xa9llo");
  EXPECT_EQ(cut.length(), SQL_NTS);
  drv::InText whole('W', false, text, SQL_NTS);
  EXPECT_STREQ(reinterpret_cast<const char*>(whole.narrow()), "h\xc3\xa9llo world");
}

TEST(InText, ANarrowCallForAUnicodeDriverIsWidened) {
  drv::InText in('A', true, "h\xc3\xa9llo there", 6);  // 6 bytes: "héllo"
  ASSERT_TRUE(in.ok());
  EXPECT_STREQ(in.wide(), L"h\u00e9llo");
  EXPECT_EQ(in.length(), SQL_NTS);
}

TEST(InText, ANullStringStaysNullWithItsLength) {
  drv::InText in('W', false, nullptr, 7);
  EXPECT_TRUE(in.ok());
  EXPECT_EQ(in.get(), nullptr);
  EXPECT_EQ(in.length(), 7);
  EXPECT_FALSE(in.converted());
}

TEST(InText, ABadLengthCannotBeConverted) {
  // -5 is neither a count nor SQL_NTS, so there is no telling how much to convert. Check ok() and
  // not get() for failure, because a null input gives a null get() too, but with ok() true.
  drv::InText in('W', false, L"abc", -5);
  EXPECT_FALSE(in.ok());
  EXPECT_EQ(in.get(), nullptr);
}

TEST(InText, ReleaseHandsTheCopyOver) {
  void* kept = nullptr;
  {
    drv::InText in('A', true, "keep", SQL_NTS);
    // Ownership moves out here. The text is read again after the inner scope ends, which shows
    // that the destructor leaves a released copy alone; the new owner ends it with std::free.
    kept = in.release();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(in.get(), kept);  // still readable until the new owner frees it
  }
  EXPECT_STREQ(static_cast<wchar_t*>(kept), L"keep");
  std::free(kept);
  drv::InText same('A', false, "same", SQL_NTS);
  // With equal widths there is no copy to own. Null keeps the caller from freeing a string that
  // InText did not allocate.
  EXPECT_EQ(same.release(), nullptr);
}

// --- output strings ---------------------------------------------------------

TEST(OutText, AMatchingWidthLetsTheDriverWriteTheCallersBuffer) {
  char buf[8];
  drv::OutText out('A', false, buf, sizeof buf);
  EXPECT_EQ(out.buffer(), buf);
  EXPECT_FALSE(out.converted());
  std::strcpy(buf, "kept");
  SQLSMALLINT len = 77;
  EXPECT_EQ(out.copy_back(&len), 0);
  EXPECT_STREQ(buf, "kept");
  EXPECT_EQ(len, 77);  // nothing to convert, nothing reported
}

TEST(OutText, ANarrowDriversTextIsWidenedIntoAWideCaller) {
  wchar_t app[16];
  wmemset(app, L'x', 16);
  drv::OutText out('W', false, app, 16);
  ASSERT_TRUE(out.ok());
  ASSERT_NE(out.buffer(), static_cast<void*>(app));
  std::strcpy(reinterpret_cast<char*>(out.narrow()), "h\xc3\xa9llo");
  SQLSMALLINT len = 0;
  EXPECT_EQ(out.copy_back(&len), 0);
  EXPECT_STREQ(app, L"h\u00e9llo");
  // Six bytes for h, é (two), l, l and o, although app received five characters.
  EXPECT_EQ(len, 6);  // the driver's text counted in its own units
}

TEST(OutText, AUnicodeDriversTextIsNarrowedAndCutToTheCallersBuffer) {
  char app[6];
  std::memset(app, 'x', sizeof app);
  // Six bytes of room hold five characters and the terminator, so abcdef is cut to abcde and
  // copy_back returns -1. The length still reports the uncut 6.
  drv::OutText out('A', true, app, sizeof app);
  ASSERT_TRUE(out.ok());
  std::wcscpy(out.wide(), L"abcdef");  // as much as the driver was given room for
  SQLSMALLINT len = 0;
  EXPECT_EQ(out.copy_back(&len), -1);
  EXPECT_STREQ(app, "abcde");
  EXPECT_EQ(len, 6);
}

TEST(OutText, ADriverFillingItsWholeBufferIsStillTerminated) {
  // The driver buffer holds capacity + 1 units; a driver that writes all of
  // them without a terminator is cut at the last one.
  for (int64_t capacity : {int64_t{4}, int64_t{300}}) {  // inline and heap buffers
    SCOPED_TRACE(capacity);
    std::wstring app(static_cast<size_t>(capacity), L'x');
    drv::OutText out('W', false, app.data(), capacity);
    ASSERT_TRUE(out.ok());
    // The driver is narrow, so a unit is one byte. With capacity 4 it writes five q; the last
    // gives way to a terminator, leaving four, and the caller's four characters then hold three
    // and a terminator.
    std::memset(out.buffer(), 'q', static_cast<size_t>(capacity) + 1);
    EXPECT_EQ(out.copy_back(), -1);
    EXPECT_EQ(std::wstring(app.c_str()), std::wstring(static_cast<size_t>(capacity) - 1, L'q'));
  }
}

TEST(OutText, ANullCallersBufferGivesTheDriverNone) {
  drv::OutText out('W', false, nullptr, 32);
  EXPECT_TRUE(out.ok());
  EXPECT_EQ(out.buffer(), nullptr);
  EXPECT_EQ(out.copy_back(), 0);
}

TEST(OutText, AZeroCapacityGetsABufferButNothingIsWritten) {
  wchar_t app[2] = {L'x', L'y'};
  drv::OutText out('W', false, app, 0);
  // The extra unit gives the driver room for a terminator even at capacity 0. The caller's buffer
  // can't take even that, so the empty text counts as cut and app stays untouched.
  ASSERT_NE(out.buffer(), nullptr);
  std::strcpy(reinterpret_cast<char*>(out.narrow()), "");
  SQLSMALLINT len = 5;
  EXPECT_EQ(out.copy_back(&len), -1);
  EXPECT_EQ(app[0], L'x');
  EXPECT_EQ(len, 0);
}

TEST(OutText, ByteCapacitiesCountTheCallersCharacters) {
  // 40 bytes of a wide caller are 10 characters; 40 of a narrow caller, 40.
  wchar_t wapp[10];
  drv::OutText w = drv::OutText::bytes('W', false, wapp, sizeof wapp);
  std::strcpy(reinterpret_cast<char*>(w.narrow()), "0123456789abc");
  EXPECT_EQ(w.copy_back(), -1);
  EXPECT_STREQ(wapp, L"012345678");
  char napp[12];
  // 12 bytes are 12 narrow characters. The text's 11 and its terminator fit exactly, so copy_back
  // returns 0.
  drv::OutText n = drv::OutText::bytes('A', true, napp, sizeof napp);
  std::wcscpy(n.wide(), L"0123456789a");
  EXPECT_EQ(n.copy_back(), 0);
  EXPECT_STREQ(napp, "0123456789a");
}

// --- byte counts ------------------------------------------------------------

TEST(ByteCounts, AreScaledByFourTowardTheDriverAndBack) {
  // The rows assume that the widths differ. With driver_wide false the caller is wide and its
  // bytes are divided by 4 (100 gives 25, 3 rounds down to 0); with true they are multiplied by 4.
  // SQL_NTS and SQL_IS_INTEGER are negative codes, not counts, and pass unscaled.
  struct Case {
    int32_t caller;
    bool driver_wide;
    int32_t to_driver;
  };
  const Case cases[] = {
      {100, false, 25},
      {100, true, 400},
      {3, false, 0},
      {0, true, 0},
      {SQL_NTS, true, SQL_NTS},
      {SQL_NTS, false, SQL_NTS},
      {SQL_IS_INTEGER, true, SQL_IS_INTEGER},
      {INT32_MAX, true, INT32_MAX},  // saturates rather than wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caller << (c.driver_wide ? " to a Unicode driver" : " to a narrow driver"));
    EXPECT_EQ(drv::bytes_to_driver(c.caller, c.driver_wide), c.to_driver);
  }
  EXPECT_EQ(drv::bytes_from_driver(int32_t{25}, false), 100);  // a narrow driver's 25 bytes are 100 wide ones
  EXPECT_EQ(drv::bytes_from_driver(int32_t{400}, true), 100);
  // Saturation follows the argument's type: 10000 * 4 is 40000, past the 16-bit maximum, so 32767
  // comes back.
  EXPECT_EQ(drv::bytes_to_driver(SQLSMALLINT{10000}, true), SQLSMALLINT{32767});
  EXPECT_EQ(drv::bytes_to_driver(SQLSMALLINT{8}, true), SQLSMALLINT{32});
}

TEST(ByteCounts, MismatchIsTheCallersWidthAgainstTheDrivers) {
  EXPECT_FALSE(drv::width_mismatch('A', false));
  EXPECT_FALSE(drv::width_mismatch('W', true));
  EXPECT_TRUE(drv::width_mismatch('W', false));
  EXPECT_TRUE(drv::width_mismatch('A', true));
}

}  // namespace
