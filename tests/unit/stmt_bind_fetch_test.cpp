// Columns bound as wide text to the narrow fake drivers, fetched through the
// manager's own fetch functions: rowsets shorter than the row array leave
// the rows the driver did not fill as the application left them, whether the
// application counts the rows, reads their statuses, both or neither.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stmt_bind_util.h"

namespace {

using stmt_bind::Guarded;

constexpr const char* kSixRows = "name:VARCHAR(20);a;b\xC3\xA4;\xE6\xBC\xA2;\xF0\x9F\x98\x80;e;f";
const std::wstring kSixWide[] = {L"a", L"b\u00e4", L"\u6f22", L"\U0001F600", L"e", L"f"};
constexpr size_t kRows = 4;
constexpr SQLLEN kElement = 8 * sizeof(SQLWCHAR);

class BindFetch : public stmt_bind::StmtTest {
 protected:
  void set(stmt_bind::Stmt& s, SQLINTEGER attr, void* value) {
    ASSERT_EQ(SQLSetStmtAttr(s.hstmt, attr, value, 0), SQL_SUCCESS) << ::testing::PrintToString(s.states());
  }
  static bool has_01004(const stmt_bind::Stmt& s) {
    for (const std::string& state : s.states())
      if (state == "01004") return true;
    return false;
  }
  static std::wstring element(const Guarded& data, size_t row) {
    return reinterpret_cast<const wchar_t*>(data.wide() + row * kElement / sizeof(SQLWCHAR));
  }
};

const char* const kNarrowDrivers[] = {"fakedrv2", "fakedrv3", "fakedrva"};

// 0: neither a rows-fetched place nor a status array; 1: rows fetched; 2: statuses; 3: both.
TEST_F(BindFetch, TheSecondRowsetOfTwoRowsLeavesRowsThreeAndFourAlone) {
  for (const char* variant : kNarrowDrivers) {
    for (int counting = 0; counting < 4; ++counting) {
      SCOPED_TRACE(testing::Message() << variant << ", counting " << counting);
      auto s = open(variant);
      SQLULEN fetched = 99;
      SQLUSMALLINT status[kRows] = {};
      set(*s, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kRows));
      if ((counting & 1) != 0) set(*s, SQL_ATTR_ROWS_FETCHED_PTR, &fetched);
      if ((counting & 2) != 0) set(*s, SQL_ATTR_ROW_STATUS_PTR, status);
      s->open_cursor(kSixRows);
      Guarded data(kRows * kElement);
      Guarded inds(kRows * sizeof(SQLLEN));
      ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, data.data(), kElement, static_cast<SQLLEN*>(inds.data())),
                SQL_SUCCESS);
      ASSERT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << ::testing::PrintToString(s->states());
      for (size_t r = 0; r < kRows; ++r) EXPECT_EQ(element(data, r), kSixWide[r]) << r;
      Guarded second(kRows * kElement);
      Guarded second_inds(kRows * sizeof(SQLLEN));
      ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, second.data(), kElement, static_cast<SQLLEN*>(second_inds.data())),
                SQL_SUCCESS);
      EXPECT_EQ(SQLFetchScroll(s->hstmt, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << ::testing::PrintToString(s->states());
      EXPECT_FALSE(has_01004(*s));
      const auto* ind = static_cast<const SQLLEN*>(second_inds.data());
      for (size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(element(second, r), kSixWide[4 + r]) << r;
        EXPECT_EQ(ind[r], static_cast<SQLLEN>(kSixWide[4 + r].size() * sizeof(SQLWCHAR))) << r;
      }
      // Rows 3 and 4: elements and indicators as the application left them.
      Guarded pattern(kRows * kElement);
      EXPECT_EQ(std::memcmp(second.narrow() + 2 * kElement, pattern.narrow(), 2 * kElement), 0);
      EXPECT_EQ(std::memcmp(static_cast<const char*>(second_inds.data()) + 2 * sizeof(SQLLEN), pattern.narrow(),
                            2 * sizeof(SQLLEN)),
                0);
      if ((counting & 1) != 0) {
        EXPECT_EQ(fetched, 2u);
      }
      EXPECT_TRUE(second.guards_intact());
      EXPECT_TRUE(second_inds.guards_intact());
    }
  }
}

// SQLExtendedFetch with the application's own row count and statuses.
TEST_F(BindFetch, ExtendedFetchWidensOnlyTheRowsItCounted) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    ASSERT_EQ(SQLSetStmtOption(s->hstmt, SQL_ROWSET_SIZE, kRows), SQL_SUCCESS);
    s->open_cursor(kSixRows);
    Guarded data(kRows * kElement);
    SQLLEN inds[kRows] = {};
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, data.data(), kElement, inds), SQL_SUCCESS);
    SQLULEN fetched = 0;
    SQLUSMALLINT status[kRows] = {};
    ASSERT_EQ(SQLExtendedFetch(s->hstmt, SQL_FETCH_NEXT, 0, &fetched, status), SQL_SUCCESS);
    ASSERT_EQ(fetched, kRows);
    std::memset(data.data(), Guarded::kFill, data.size());
    inds[2] = inds[3] = 77;
    EXPECT_EQ(SQLExtendedFetch(s->hstmt, SQL_FETCH_NEXT, 0, &fetched, status), SQL_SUCCESS);
    EXPECT_EQ(fetched, 2u);
    EXPECT_FALSE(has_01004(*s));
    EXPECT_EQ(element(data, 0), L"e");
    EXPECT_EQ(element(data, 1), L"f");
    Guarded pattern(kRows * kElement);
    EXPECT_EQ(std::memcmp(data.narrow() + 2 * kElement, pattern.narrow(), 2 * kElement), 0);
    EXPECT_EQ(inds[2], 77);
    EXPECT_EQ(inds[3], 77);
    EXPECT_TRUE(data.guards_intact());
  }
}

// A NULL value in a column bound without an indicator is the driver's
// "22002", as bound directly: the fetch fails and the element stays as the
// application left it; the next row, not NULL, arrives whole and terminated.
TEST_F(BindFetch, NullWithoutIndicatorFailsAsTheDriverReportsIt) {
  for (const char* variant : kNarrowDrivers) {
    for (const SQLINTEGER app : {SQL_OV_ODBC2, SQL_OV_ODBC3}) {
      SCOPED_TRACE(testing::Message() << variant << ", application ODBC " << app);
      auto s = open(variant, app);
      s->open_cursor("name:VARCHAR(20);\\N;b\xC3\xA4");
      Guarded data(kElement);
      ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, data.data(), kElement, nullptr), SQL_SUCCESS);
      EXPECT_EQ(SQLFetch(s->hstmt), SQL_ERROR);
      EXPECT_EQ(s->first_state(), "22002") << ::testing::PrintToString(s->states());
      EXPECT_TRUE(data.untouched());
      EXPECT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS) << ::testing::PrintToString(s->states());
      EXPECT_EQ(element(data, 0), L"b\u00e4");
      EXPECT_TRUE(data.guards_intact());
    }
  }
}

// An ODBC 2 application's SQLFetch on an ODBC 2 driver fetches one row
// whatever SQL_ROWSET_SIZE says (that is SQLExtendedFetch's): rows 2 to 4 of
// the bound arrays stay as the application left them.
TEST_F(BindFetch, Odbc2SingleRowFetchWidensOnlyTheFirstRow) {
  auto s = open("fakedrv2", SQL_OV_ODBC2);
  ASSERT_EQ(SQLSetStmtOption(s->hstmt, SQL_ROWSET_SIZE, kRows), SQL_SUCCESS);
  s->open_cursor(kSixRows);
  Guarded data(kRows * kElement);
  Guarded inds(kRows * sizeof(SQLLEN));
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, data.data(), kElement, static_cast<SQLLEN*>(inds.data())),
            SQL_SUCCESS);
  const Guarded pattern(kRows * kElement);
  for (size_t row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(SQLFetch(s->hstmt), SQL_SUCCESS) << ::testing::PrintToString(s->states());
    EXPECT_EQ(element(data, 0), kSixWide[row]);
    EXPECT_EQ(static_cast<const SQLLEN*>(inds.data())[0], static_cast<SQLLEN>(kSixWide[row].size() * sizeof(SQLWCHAR)));
    EXPECT_EQ(std::memcmp(data.narrow() + kElement, pattern.narrow(), (kRows - 1) * kElement), 0);
    EXPECT_EQ(std::memcmp(inds.narrow() + sizeof(SQLLEN), pattern.narrow(), (kRows - 1) * sizeof(SQLLEN)), 0);
    EXPECT_TRUE(data.guards_intact());
    EXPECT_TRUE(inds.guards_intact());
  }
}

// An output parameter of six CJK characters into an element of seven wide
// characters arrives whole: the driver writes into a narrow copy with room
// for them, never a quarter of the application's buffer.
TEST_F(BindFetch, WideOutputParametersThatFitArriveWhole) {
  for (const SQLSMALLINT type : {SQL_PARAM_OUTPUT, SQL_PARAM_INPUT_OUTPUT}) {
    SCOPED_TRACE(type);
    auto s = open("fakedrv3");
    s->drv->script_text("OutParam", "\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97\xE6\xBC\xA2\xE5\xAD\x97");
    Guarded out(7 * sizeof(SQLWCHAR));
    std::memset(out.data(), 0, out.size());
    SQLLEN ind = SQL_NTS;
    ASSERT_EQ(SQLBindParameter(s->hstmt, 1, type, SQL_C_WCHAR, SQL_VARCHAR, 6, 0, out.data(),
                               static_cast<SQLLEN>(out.size()), &ind),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(s->hstmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("call p(?)")), SQL_NTS), SQL_SUCCESS)
        << ::testing::PrintToString(s->states());
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(out.wide())), L"\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57");
    EXPECT_EQ(ind, 24);
    EXPECT_TRUE(out.guards_intact());
  }
}

}  // namespace
