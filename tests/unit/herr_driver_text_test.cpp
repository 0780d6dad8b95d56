// Tests of the stand-in buffers through which a driver of the other width
// writes diagnostic text, and of the copy of text between the two widths.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "herr_internal.h"

namespace {

using yarvo::diag::copy_text_out;
using yarvo::diag::DriverText;

// Checks the buffer that a DriverText offers a driver and the way its text returns to the caller.
// With equal widths the driver gets the caller's own buffer; otherwise it writes into a separate
// one, and copy_back must run afterwards to convert the text, cut it and report its length. The
// copy_text_out test covers the conversion alone, for all four pairs of widths.
TEST(DriverText, SameWidthPassesTheCallersBufferThrough) {
  char narrow[8];
  SQLWCHAR wide[8];
  DriverText a(false, 'A', narrow, 8);
  DriverText w(true, 'W', wide, 8);
  EXPECT_EQ(a.buffer(), narrow);
  EXPECT_EQ(w.buffer(), wide);
  DriverText none(false, 'A', nullptr, 8, true);
  EXPECT_EQ(none.buffer(), nullptr);
}

TEST(DriverText, WideDriverNarrowCallerIsConvertedAndTerminated) {
  char app[8];
  std::memset(app, '#', sizeof app);
  DriverText t(true, 'A', app, 8);
  ASSERT_TRUE(t.ok());
  ASSERT_NE(t.buffer(), static_cast<void*>(app));
  // A driver that fills all it was offered (8 characters), terminator included.
  auto* drv = static_cast<SQLWCHAR*>(t.buffer());
  // No terminator is left in the eight places, so copy_back has to stop at the capacity by itself.
  // It keeps seven characters plus a terminator and reports all eight.
  for (int i = 0; i < 8; ++i) drv[i] = L'Z';
  SQLSMALLINT len = -1;
  t.copy_back(&len);
  EXPECT_STREQ(app, "ZZZZZZZ");
  EXPECT_EQ(len, 8);
}

TEST(DriverText, NarrowDriverWideCallerIsConverted) {
  SQLWCHAR app[300];
  DriverText t(false, 'W', app, 300);  // larger than the inline buffer
  ASSERT_TRUE(t.ok());
  ASSERT_NE(t.buffer(), static_cast<void*>(app));
  const std::string text(280, 'm');
  std::memcpy(t.buffer(), text.c_str(), text.size() + 1);
  SQLSMALLINT len = -1;
  t.copy_back(&len);
  EXPECT_EQ(std::wstring(app), std::wstring(280, L'm'));
  EXPECT_EQ(len, 280);
}

TEST(DriverText, SqlstatePlaceWithoutCallerBuffer) {
  // The last argument asks for a place to write even though the caller gave none, so the driver
  // can still deliver the SQLSTATE. Without it, as for msg below, a null buffer stays null.
  DriverText st(true, 'A', nullptr, 6, true);
  ASSERT_NE(st.buffer(), nullptr);
  std::wcscpy(static_cast<SQLWCHAR*>(st.buffer()), L"HY000");
  st.copy_back(nullptr);  // nowhere to copy: nothing happens
  DriverText msg(true, 'A', nullptr, 6);
  EXPECT_EQ(msg.buffer(), nullptr);
}

TEST(DriverText, ZeroCapacityWritesNothing) {
  char app[4] = "abc";
  DriverText t(true, 'A', app, 0);
  // The driver still gets a real place to write, though the caller's buffer has no room, not even
  // for a terminator.
  ASSERT_NE(t.buffer(), nullptr);
  std::wcscpy(static_cast<SQLWCHAR*>(t.buffer()), L"");
  SQLSMALLINT len = -1;
  t.copy_back(&len);
  EXPECT_STREQ(app, "abc");
}

struct CopyCase {
  bool src_wide;
  char width;
  SQLSMALLINT cap;
  const char* stored;
};

TEST(CopyTextOut, EveryPairOfWidthsCutsInsideTheBuffer) {
  const CopyCase cases[] = {
      {false, 'A', 4, "ISO"}, {false, 'W', 4, "ISO"},     {true, 'A', 4, "ISO"},
      {true, 'W', 4, "ISO"},  {true, 'W', 9, "ISO 9075"}, {true, 'W', 1, ""},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(std::string(c.src_wide ? "wide->" : "narrow->") + c.width + std::to_string(c.cap));
    const void* src = c.src_wide ? static_cast<const void*>(L"ISO 9075") : "ISO 9075";
    SQLSMALLINT len = -1;
    if (c.width == 'W') {
      SQLWCHAR out[16];
      std::wmemset(out, L'#', 16);
      copy_text_out(src, c.src_wide, out, 'W', c.cap, &len);
      EXPECT_EQ(std::wstring(out), std::wstring(c.stored, c.stored + std::strlen(c.stored)));
      EXPECT_EQ(out[c.cap], L'#');
    } else {
      char out[16];
      std::memset(out, '#', 16);
      copy_text_out(src, c.src_wide, out, 'A', c.cap, &len);
      EXPECT_STREQ(out, c.stored);
      EXPECT_EQ(out[c.cap], '#');
    }
    EXPECT_EQ(len, 8);
  }
}

}  // namespace
