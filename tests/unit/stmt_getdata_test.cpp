// SQLGetData against the fake drivers: checks, and wide text from a narrow
// driver read whole or in pieces, never past the buffer, with wide lengths.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_exec.h"
#include "dm_stmt_state.h"
#include "stmt_exec_util.h"

namespace {

using stmt_exec::ExecTest;
using stmt_exec::Guarded;

// Reads column 1 through the manager and compares the outcome with what the fake driver recorded.
// A typical test opens a statement on a driver variant, gives it a scripted result with
// open_result, fetches a row and calls SQLGetData into a Guarded buffer, which shows stray writes.
// Byte counts rest on four-byte SQLWCHARs, so three characters give a length of 12. text() reads
// up to the first zero character and needs a terminated buffer. The last suite calls widen_append
// directly, with no statement.
class GetData : public ExecTest {
 protected:
  // Wide text of a terminated wide buffer.
  static std::u32string text(const Guarded& g) { return std::u32string(reinterpret_cast<const char32_t*>(g.wide())); }
};

TEST_F(GetData, ArgumentAndStateChecks) {
  auto s = open("fakedrv3");
  char buffer[8];
  SQLLEN ind = 0;
  // Nothing has been executed yet, so the first three refusals show that the pointer, the length
  // and the C type are judged before the statement's state.
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, nullptr, 8, &ind), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY009");
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, buffer, -1, &ind), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1090");
  EXPECT_EQ(SQLGetData(s->hstmt, 1, 3, buffer, 8, &ind), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1003");
  // With valid arguments the state decides: S1010 before any execution, then 24000 once a result
  // is open but no row has been fetched.
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, buffer, 8, &ind), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  open_result(*s, "q", "t:VARCHAR(5);a");
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, buffer, 8, &ind), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "24000");
  EXPECT_EQ(s->drv->count_calls("SQLGetData"), 0);
}

TEST_F(GetData, WideTextFromANarrowDriverIsAskedAsCharAndWidened) {
  for (const char* variant : {"fakedrv2", "fakedrv3"}) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    open_result(*s, "q", "t:VARCHAR(20);abc");
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    Guarded g(40);
    SQLLEN ind = 0;
    // Forty bytes hold ten wide characters, so the driver is offered ten narrow bytes; the three
    // characters of abc come back as 3 * 4 = 12 bytes.
    ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), 40, &ind), SQL_SUCCESS);
    EXPECT_EQ(last_int(*s, "SQLGetData", "TargetType"), SQL_C_CHAR);
    EXPECT_EQ(last_int(*s, "SQLGetData", "BufferLength"), 10);
    EXPECT_EQ(text(g), U"abc");
    EXPECT_EQ(ind, 12);
    EXPECT_TRUE(g.guards_intact());
    // The whole value was read: what follows is the end of the data, and the buffer stays as it is.
    std::memset(g.data(), 0x11, 40);
    // 77 is a marker: a call that returns SQL_NO_DATA must leave the indicator alone too.
    ind = 77;
    EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), 40, &ind), SQL_NO_DATA);
    EXPECT_EQ(ind, 77);
    EXPECT_EQ(static_cast<const unsigned char*>(g.data())[0], 0x11);
  }
}

TEST_F(GetData, ANullValueLeavesTheBufferUntouched) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(20);\\N");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  Guarded g(40);
  SQLLEN ind = 0;
  ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), 40, &ind), SQL_SUCCESS);
  EXPECT_EQ(ind, SQL_NULL_DATA);
  // Not even a terminator is written; the indicator alone tells a NULL from an empty string.
  EXPECT_TRUE(g.untouched());
}

TEST_F(GetData, AUnicodeDriverIsAskedForWideTextItself) {
  auto s = open("fakedrv3w");
  open_result(*s, "q", "t:VARCHAR(20);abc");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  Guarded g(40);
  SQLLEN ind = 0;
  ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), 40, &ind), SQL_SUCCESS);
  EXPECT_EQ(last_int(*s, "SQLGetData", "TargetType"), SQL_C_WCHAR);
  EXPECT_EQ(last_int(*s, "SQLGetData", "BufferLength"), 40);
  EXPECT_EQ(text(g), U"abc");
}

// Pieces of every size reassemble the value exactly, also where a piece of
// the driver's narrow text ends inside a multibyte character, and each
// length is the wide length of what is left.
TEST_F(GetData, PiecesReassembleExactlyWithWideLengths) {
  // Eleven characters of one to four bytes each: 19 bytes in UTF-8, 44 bytes as wide text.
  const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\xC3\xA9\xC3\xA9 end";
  const std::u32string expected = U"a\u00E9\u20AC\U0001F600z\u00E9\u00E9 end";
  for (size_t chars = 1; chars <= 5; ++chars) {
    SCOPED_TRACE(chars);
    auto s = open("fakedrv3");
    open_result(*s, "q", ("t:VARCHAR(40);" + utf8).c_str());
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    std::u32string got;
    // One extra element leaves room for the terminator: chars = 2 gives 12 bytes and at most two
    // characters per call.
    const SQLLEN bytes = static_cast<SQLLEN>((chars + 1) * sizeof(SQLWCHAR));
    // The bound keeps a read that never reports its end from looping forever; at one character per
    // call the value needs eleven reads and one more for SQL_NO_DATA.
    for (int piece = 0; piece < 40; ++piece) {
      Guarded g(static_cast<size_t>(bytes));
      SQLLEN ind = 0;
      const SQLRETURN rc = SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), bytes, &ind);
      if (rc == SQL_NO_DATA) break;
      ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
      // Compared before got grows, because the length includes the piece being returned: 44 at
      // first, then 36 if that piece held two characters.
      EXPECT_EQ(ind, static_cast<SQLLEN>((expected.size() - got.size()) * sizeof(SQLWCHAR)));
      EXPECT_TRUE(g.guards_intact());
      got += text(g);
      if (rc == SQL_SUCCESS_WITH_INFO) {
        EXPECT_EQ(s->first_state(), "01004");
      }
    }
    EXPECT_EQ(got, expected);
  }
}

TEST_F(GetData, ABufferSmallerThanOneWideCharacterIsNeverWritten) {
  for (SQLLEN bytes : {0, 1, 2, 3}) {
    SCOPED_TRACE(bytes);
    auto s = open("fakedrv3");
    open_result(*s, "q", "t:VARCHAR(20);abc");
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
    Guarded g(static_cast<size_t>(bytes));
    SQLLEN ind = 0;
    EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), bytes, &ind), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(ind, 12);
    EXPECT_TRUE(g.guards_intact());
    EXPECT_TRUE(g.untouched());
    // The value is still there for a buffer that holds it.
    Guarded whole(16);
    // Sixteen bytes are exactly three characters and a terminator, and the full text shows that
    // the earlier call consumed nothing.
    ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, whole.data(), 16, &ind), SQL_SUCCESS);
    EXPECT_EQ(text(whole), U"abc");
  }
}

TEST_F(GetData, ANarrowRequestPassesThrough) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(20);abcdef");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  char buffer[4];
  SQLLEN ind = 0;
  // Three characters and the terminator fill the four bytes; the length 6 is that of the whole
  // value, and the next call continues at d.
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(ind, 6);
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS);
  EXPECT_STREQ(buffer, "def");
}

TEST_F(GetData, ADriverWithoutTheEntryPointChangesNothingInTheApplicationsBuffers) {
  auto s = open("fakedrv3_noexec");
  ASSERT_EQ(s->drv->set_result("SQLTables", "t:VARCHAR(5);a"), 1);
  s->open_cursor("t:VARCHAR(5);a");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  Guarded g(40);
  SQLLEN ind = 55;
  // The indicator starts at 55 so that a write to it would show; the missing driver function is
  // reported with neither output touched.
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), 40, &ind), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "IM001");
  EXPECT_TRUE(g.untouched());
  EXPECT_EQ(ind, 55);
}

TEST_F(GetData, ANewRowStartsANewValue) {
  auto s = open("fakedrv3");
  open_result(*s, "q", "t:VARCHAR(20);abcdef;xyz");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  Guarded g(12);
  SQLLEN ind = 0;
  // Twelve bytes take two characters and a terminator, so cdef is still unread when the next row
  // is fetched and must not appear in front of xyz.
  EXPECT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, g.data(), 12, &ind), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(text(g), U"ab");
  ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS);
  Guarded h(40);
  ASSERT_EQ(SQLGetData(s->hstmt, 1, SQL_C_WCHAR, h.data(), 40, &ind), SQL_SUCCESS);
  EXPECT_EQ(text(h), U"xyz");
  EXPECT_EQ(ind, 12);
}

// The widening behind wide SQLGetData on a narrow driver: appended after what
// is held, one character per UTF-8 sequence, U+FFFD for each byte that starts
// no valid sequence (a sequence cut at the end included).
TEST(WidenAppend, AppendsEveryCharacterAfterWhatIsHeld) {
  struct Case {
    std::string in;
    std::u32string out;
  } const cases[] = {
      {"", U""},
      {"plain ascii", U"plain ascii"},
      {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z", U"a\u00E9\u20AC\U0001F600z"},
      {"x\xFFy", U"x\uFFFDy"},
      {"cut \xE2\x82", U"cut \uFFFD\uFFFD"},
      {std::string("nul\0in", 6), std::u32string(U"nul\0in", 6)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.in);
    std::vector<SQLWCHAR> out = {L'>'};
    yarvo::exec::widen_append(out, k.in.data(), k.in.size());
    // One element per expected character follows the held one, with no terminator; the comparison
    // below uses an explicit size because one case contains a zero character.
    ASSERT_EQ(out.size(), k.out.size() + 1);
    EXPECT_EQ(out[0], L'>');
    EXPECT_EQ(std::u32string(reinterpret_cast<const char32_t*>(out.data() + 1), k.out.size()), k.out);
  }
}

}  // namespace
