// SQLBrowseConnect's result string across widths at every buffer size
// around its length: never written past the caller's buffer, cut on a
// character and terminated inside it, its length counted in the caller's
// units, and "01004" whenever the caller did not get the whole text.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse_test_util.h"
#include "connect_test_util.h"

namespace {

using browse_test::browse;
using browse_test::Outcome;
using connect_test::Conn;

struct Case {
  const char* variant;
  bool driver_wide;
  char width;
};

std::string name_of(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.variant) + "_" + info.param.width;
}

const char* const kTexts[] = {
    "UID:Login ID=?;PWD:Password=?",
    "UID:Us\xc3\xa9r=?;PWD:P\xc3\xa4ss\xe2\x82\xac=?;\xf0\x9f\x94\x91",  // é, ä, €, and a character beyond 16 bits
};

class BrowseWidth : public connect_test::ConfigTest, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    data_source("ds", GetParam().variant);
    drv = connect_test::control(GetParam().variant);
  }
  // The text's length in the caller's units: bytes narrow, characters wide.
  static SQLSMALLINT caller_units(const std::string& text, char width) {
    return static_cast<SQLSMALLINT>(width == 'W' ? dconn_test::widen(text).size() : text.size());
  }
  std::unique_ptr<fakedrv::Control> drv;
};

// What every call of a size must show, whatever its return code. A driver
// of the caller's own width answers for itself (driver_states false: its
// records are not looked at).
void expect_delivered(const Outcome& o, const std::string& text, SQLSMALLINT max, char width, bool driver_states) {
  const SQLSMALLINT full = static_cast<SQLSMALLINT>(width == 'W' ? dconn_test::widen(text).size() : text.size());
  EXPECT_EQ(o.length, full) << "the whole length, in the caller's units";
  if (max > 0) {
    EXPECT_TRUE(o.terminated);
  }
  EXPECT_EQ(text.compare(0, o.out.size(), o.out), 0) << "a prefix: " << o.out;
  const SQLSMALLINT room = max > 0 ? static_cast<SQLSMALLINT>(max - 1) : 0;
  const SQLSMALLINT got = static_cast<SQLSMALLINT>(width == 'W' ? dconn_test::widen(o.out).size() : o.out.size());
  const SQLSMALLINT fits = full < room ? full : room;
  if (width == 'W') {
    EXPECT_EQ(got, fits) << "cut only as far as the buffer needs";
  } else {
    EXPECT_LE(got, fits);
    EXPECT_GT(got + 4, fits) << "cut at most inside one character";
  }
  const bool whole = o.out == text;
  if (!driver_states) return;
  EXPECT_EQ(o.states, whole ? std::vector<std::string>{} : std::vector<std::string>{"01004"})
      << "01004 once, exactly when the text was cut";
}

TEST_P(BrowseWidth, EveryBufferSizeAroundTheText) {
  const char width = GetParam().width;
  const bool mismatch = GetParam().driver_wide != (width == 'W');
  Conn c;
  for (const char* text : kTexts) {
    drv->script_text("SQLBrowseConnect", text);
    const SQLSMALLINT full = caller_units(text, width);
    for (SQLSMALLINT max = 0; max <= full + 2; ++max) {
      SCOPED_TRACE(std::string(text) + " in " + std::to_string(max));
      drv->script_rc_once("SQLBrowseConnect", SQL_NEED_DATA);
      const Outcome step = browse(c.hdbc(), "DSN=ds;UID=u;PWD=p", max, width);
      EXPECT_EQ(step.rc, SQL_NEED_DATA) << "a cut result is still a step of the browse";
      // The fake driver reports no truncation into a buffer of no room at all.
      expect_delivered(step, text, max, width, mismatch || max > 0);
      EXPECT_EQ(c.rec()->dbc_state, DBC_NEED_DATA);

      const Outcome last = browse(c.hdbc(), "UID=u;PWD=p", max, width);
      const bool whole = last.out == text;
      if (max > 0 || mismatch) {
        EXPECT_EQ(last.rc, whole ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO);
      }
      // The calls that follow a connect (the cursor behaviours) clear the
      // driver's own records; the manager's stay.
      expect_delivered(last, text, max, width, mismatch);
      EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
      ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    }
  }
}

TEST_P(BrowseWidth, WithoutABufferTheLengthIsStillTheCallers) {
  const char width = GetParam().width;
  Conn c;
  drv->script_rc("SQLBrowseConnect", SQL_NEED_DATA);
  for (const char* text : kTexts) {
    drv->script_text("SQLBrowseConnect", text);
    const Outcome o = browse(c.hdbc(), "DSN=ds", 0, width, SQL_NTS, false);
    EXPECT_EQ(o.rc, SQL_NEED_DATA);
    EXPECT_EQ(o.length, caller_units(text, width)) << text;
    EXPECT_TRUE(o.states.empty()) << testing::PrintToString(o.states);
  }
}

TEST_P(BrowseWidth, WithoutALengthPointer) {
  const char width = GetParam().width;
  Conn c;
  drv->script_rc_once("SQLBrowseConnect", SQL_NEED_DATA);
  drv->script_text("SQLBrowseConnect", kTexts[1]);
  SQLRETURN rc;
  std::string out;
  if (width == 'W') {
    SQLWCHAR buf[64];
    rc = SQLBrowseConnectW(c.hdbc(), connect_test::wide(L"DSN=ds"), SQL_NTS, buf, 64, nullptr);
    out = dconn_test::utf8(buf);
  } else {
    SQLCHAR buf[64];
    rc = SQLBrowseConnect(c.hdbc(), connect_test::narrow("DSN=ds"), SQL_NTS, buf, 64, nullptr);
    out = reinterpret_cast<char*>(buf);
  }
  EXPECT_EQ(rc, SQL_NEED_DATA);
  EXPECT_EQ(out, kTexts[1]);
}

INSTANTIATE_TEST_SUITE_P(Widths, BrowseWidth,
                         testing::Values(Case{"fakedrv3", false, 'A'}, Case{"fakedrv3", false, 'W'},
                                         Case{"fakedrv3w", true, 'A'}, Case{"fakedrv3w", true, 'W'}),
                         name_of);

}  // namespace
