// The width pattern of the statement functions on the fake drivers: text
// arguments reach a driver of the other width whole (non-ASCII included, an
// explicit length never read past), text results come back into the
// caller's buffer terminated inside it, with guard bytes around it untouched.
#include "dm_stmt_width.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dm_scratch.h"
#include "stmt_test_util.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using namespace yarvo::frame;

// A prepare worker built from the pattern, for either width of caller.
SQLRETURN prepare(SQLHSTMT h, const void* text, SQLINTEGER length, char width) {
  return run<kStatement>(h, no_trace, [&]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    if (st::check(s, en_SQLPrepare) != SQL_SUCCESS) return SQL_ERROR;
    return st::text_call<decltype(SQLPrepare), decltype(SQLPrepareW)>(s, en_SQLPrepare, drv::ids::SQLPrepare, width,
                                                                      text, length);
  });
}

// A describe worker: the column name through a text reply, its length in
// the caller's characters.
SQLRETURN describe(SQLHSTMT h, void* name, SQLSMALLINT capacity, SQLSMALLINT* length, char width) {
  return run<kStatement>(h, no_trace, [&]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    dm_dbc* dbc = s->owner_dbc;
    drv::TextReply out(width, drv::unicode(dbc), name, capacity, drv::Count::Chars, SHRT_MAX);
    if (!out.ok()) return yarvo::fail(s, en_S1001);
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    bool cut = false;
    const drv::Result r = drv::fetch_text(out, length, &cut, [&](void* buffer, int64_t told, SQLSMALLINT* said) {
      const auto cap = static_cast<SQLSMALLINT>(told);
      return drv::unicode(dbc) ? drv::call<decltype(SQLDescribeColW)>(dbc, s, drv::ids::SQLDescribeCol, s->driver_hstmt,
                                                                      SQLUSMALLINT{1}, static_cast<SQLWCHAR*>(buffer),
                                                                      cap, said, &type, &size, &digits, &nullable)
                               : drv::call<decltype(SQLDescribeCol)>(dbc, s, drv::ids::SQLDescribeCol, s->driver_hstmt,
                                                                     SQLUSMALLINT{1}, static_cast<SQLCHAR*>(buffer),
                                                                     cap, said, &type, &size, &digits, &nullable);
    });
    if (r.succeeded() && cut && r.rc == SQL_SUCCESS) return st::release(s, SQL_SUCCESS_WITH_INFO);
    return st::release(s, r.rc);
  });
}

class StmtWidth : public stmt_test::StmtTest {};

TEST_F(StmtWidth, WideTextReachesANarrowDriverWhole) {
  connect("fakedrv3");
  const SQLHSTMT h = alloc();
  ASSERT_EQ(prepare(h, L"SELECT '\u00e9\u20ac\U0001F600'", SQL_NTS, 'W'), SQL_SUCCESS);
  int at = drv->find_call("SQLPrepare", 0);
  EXPECT_STREQ(drv->call_name(at), "SQLPrepare");
  EXPECT_STREQ(drv->call_str(at, "StatementText"), "SELECT '\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80'");
  EXPECT_EQ(drv->call_int(at, "TextLength"), SQL_NTS);
  EXPECT_EQ(rec(h)->scratch[0].slot_buffer, nullptr) << "the copy is released when the call is over";

  // An explicit length takes that many characters and no more.
  const wchar_t unterminated[] = {L'S', L'E', L'L', L'\u20ac', L'X'};
  ASSERT_EQ(prepare(h, unterminated, 4, 'W'), SQL_SUCCESS);
  at = drv->find_call("SQLPrepare", at + 1);
  EXPECT_STREQ(drv->call_str(at, "StatementText"), "SEL\xe2\x82\xac");
}

TEST_F(StmtWidth, NarrowTextReachesAWideDriverWhole) {
  connect("fakedrvw");
  const SQLHSTMT h = alloc();
  // Explicit length in bytes: the multibyte text is read up to its length only.
  const char text[] = "SELECT '\xc3\xa9\xe2\x82\xac'GUARD";
  ASSERT_EQ(prepare(h, text, 14, 'A'), SQL_SUCCESS);
  const int at = drv->find_call("SQLPrepareW", 0);
  ASSERT_GE(at, 0) << drv->call_names();
  EXPECT_STREQ(drv->call_str(at, "StatementText"), "SELECT '\xc3\xa9\xe2\x82\xac'");
  EXPECT_EQ(drv->call_int(at, "TextLength"), SQL_NTS);
}

TEST_F(StmtWidth, PendingCallKeepsItsCopyUntilItCompletes) {
  connect("fakedrv3");
  const SQLHSTMT h = alloc();
  drv->script_still_executing("SQLPrepare", 1);
  ASSERT_EQ(prepare(h, L"SELECT 1", SQL_NTS, 'W'), SQL_STILL_EXECUTING);
  void* copy = rec(h)->scratch[0].slot_buffer;
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(prepare(h, L"SELECT 1", SQL_NTS, 'W'), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLPrepare"), 2);
  EXPECT_STREQ(drv->call_str(drv->find_call("SQLPrepare", 1), "StatementText"), "SELECT 1");
  EXPECT_EQ(rec(h)->scratch[0].slot_buffer, nullptr);
  EXPECT_EQ(rec(h)->stmt_state, SS_PREPARED);
}

constexpr wchar_t kWideGuard = static_cast<wchar_t>(0x5A5A5A5A);

TEST_F(StmtWidth, NarrowDriverResultIntoAWideBuffer) {
  connect("fakedrv3", SQL_OV_ODBC3, "", [](fakedrv::Control& d) {
    d.set_result(nullptr, "na\xc3\xafve\xe2\x82\xac:INTEGER;1");  // "naïve€": 6 characters, 9 bytes
  });
  const SQLHSTMT h = alloc();
  ASSERT_EQ(prepare(h, L"SELECT", SQL_NTS, 'W'), SQL_SUCCESS);

  wchar_t big[16];
  std::fill(std::begin(big), std::end(big), kWideGuard);
  SQLSMALLINT len = -1;
  ASSERT_EQ(describe(h, big, 15, &len, 'W'), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(big), L"na\u00efve\u20ac");
  EXPECT_EQ(len, 6) << "characters, not the driver's bytes";
  EXPECT_EQ(big[15], kWideGuard);
  const int at = drv->find_call("SQLDescribeCol", 0);
  EXPECT_GE(drv->call_int(at, "BufferLength"), 14 * static_cast<long long>(MB_CUR_MAX) + 1)
      << "the narrow driver has room for 14 characters of any width";

  // A buffer of 4 characters gets 3 and its terminator; nothing beyond.
  wchar_t small[6];
  std::fill(std::begin(small), std::end(small), kWideGuard);
  ASSERT_EQ(describe(h, small, 4, &len, 'W'), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(std::wstring(small), L"na\u00ef");
  EXPECT_EQ(small[4], kWideGuard);
  EXPECT_EQ(small[5], kWideGuard);
  EXPECT_EQ(len, 6);

  // No buffer: the length alone, in characters all the same.
  ASSERT_EQ(describe(h, nullptr, 0, &len, 'W'), SQL_SUCCESS);
  EXPECT_EQ(len, 6);
}

TEST_F(StmtWidth, WideDriverResultIntoANarrowBuffer) {
  connect("fakedrvw", SQL_OV_ODBC3, "",
          [](fakedrv::Control& d) { d.set_result(nullptr, "na\xc3\xafve\xe2\x82\xac:INTEGER;1"); });
  const SQLHSTMT h = alloc();
  ASSERT_EQ(prepare(h, "SELECT", SQL_NTS, 'A'), SQL_SUCCESS);

  char big[20];
  std::memset(big, 'G', sizeof big);
  SQLSMALLINT len = -1;
  ASSERT_EQ(describe(h, big, 19, &len, 'A'), SQL_SUCCESS);
  EXPECT_STREQ(big, "na\xc3\xafve\xe2\x82\xac");
  EXPECT_EQ(len, 9) << "bytes of the caller's narrow text";
  EXPECT_EQ(big[19], 'G');

  // Six bytes hold five of the text and the terminator; a character is never split.
  char small[8];
  std::memset(small, 'G', sizeof small);
  ASSERT_EQ(describe(h, small, 6, &len, 'A'), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(small, "na\xc3\xafv");
  EXPECT_EQ(small[6], 'G');
  std::memset(small, 'G', sizeof small);
  ASSERT_EQ(describe(h, small, 4, &len, 'A'), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(small, "na") << "the two-byte character does not fit in the third byte";
  EXPECT_EQ(len, 9) << "the whole text's bytes, also when the driver cut it";
  EXPECT_EQ(small[3], 'G');
}

TEST_F(StmtWidth, SameWidthPassesTheCallersOwnPointers) {
  connect("fakedrv3");
  const SQLHSTMT h = alloc();
  const char text[] = "SELECT 1XYZ";
  ASSERT_EQ(prepare(h, text, 8, 'A'), SQL_SUCCESS);
  const int at = drv->find_call("SQLPrepare", 0);
  EXPECT_EQ(drv->call_int(at, "TextLength"), 8) << "the caller's length as given";
  EXPECT_STREQ(drv->call_str(at, "StatementText"), "SELECT 1");
  EXPECT_EQ(rec(h)->scratch_used, 0) << "no slot was needed";
}

}  // namespace
