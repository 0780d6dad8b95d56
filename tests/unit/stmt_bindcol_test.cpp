// SQLBindCol and the widening of columns bound as wide text to a narrow
// driver. The fetch itself is not the manager's here: the fake driver's own
// fetch (called with its statement handle) fills the bound buffers, as it
// does inside a fetch (into the manager's buffers for wide-bound columns),
// and _yarvodm_ConvBindData then widens them as the fetch frame does after a
// successful fetch.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dm_bind.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_state.h"
#include "stmt_bind_util.h"
#include "stmt_test_util.h"

namespace {

using stmt_bind::Guarded;

class BindCol : public stmt_bind::StmtTest {
 protected:
  // The driver's fetch of the next row (or rowset) into the bound buffers.
  SQLRETURN driver_fetch(stmt_bind::Stmt& s) { return s.drv->entry<decltype(SQLFetch)>("SQLFetch")(s.driver_hstmt()); }
  // The driver's own statement attribute (rowset size, bind type, offset pointer).
  // A rowset fetch of the driver: SQLFetchScroll, or SQLExtendedFetch for an ODBC 2 driver.
  SQLRETURN driver_rowset_fetch(stmt_bind::Stmt& s) {
    if (s.drv->symbol("SQLFetchScroll") != nullptr)
      return s.drv->entry<decltype(SQLFetchScroll)>("SQLFetchScroll")(s.driver_hstmt(), SQL_FETCH_NEXT, 0);
    SQLULEN rows = 0;
    SQLUSMALLINT status[8] = {};
    return s.drv->entry<decltype(SQLExtendedFetch)>("SQLExtendedFetch")(s.driver_hstmt(), SQL_FETCH_NEXT, 0, &rows,
                                                                        status);
  }
  void driver_attr(stmt_bind::Stmt& s, SQLINTEGER attr, SQLULEN value) {
    for (const char* name : {"SQLSetStmtAttr", "SQLSetStmtAttrA"}) {
      if (void* f = s.drv->symbol(name)) {
        ASSERT_EQ(reinterpret_cast<decltype(&SQLSetStmtAttr)>(f)(s.driver_hstmt(), attr,
                                                                 reinterpret_cast<SQLPOINTER>(value), 0),
                  SQL_SUCCESS);
        return;
      }
    }
    const auto option = static_cast<SQLUSMALLINT>(attr == SQL_ATTR_ROW_ARRAY_SIZE ? SQL_ROWSET_SIZE : attr);
    ASSERT_EQ(s.drv->entry<decltype(SQLSetStmtOption)>("SQLSetStmtOption")(s.driver_hstmt(), option, value),
              SQL_SUCCESS);
  }
  // The last SQLBindCol the driver received.
  int last_bind(stmt_bind::Stmt& s) {
    int index = -1;
    for (int i = s.drv->find_call("SQLBindCol", 0); i >= 0; i = s.drv->find_call("SQLBindCol", i + 1)) index = i;
    return index;
  }
};

// Each narrow driver variant: ODBC 2 and ODBC 3, plain and A names.
const char* const kNarrowDrivers[] = {"fakedrv2", "fakedrv3", "fakedrva"};

// The driver fills a narrow buffer of the manager's with room for the
// element's characters in the locale's longest encoding, never the
// application's element.
TEST_F(BindCol, WideColumnOnNarrowDriverIsToldCharInABufferOfTheManagersAndWidenedAfterTheFetch) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    s->open_cursor("name:VARCHAR(20);abc");
    Guarded buffer(100);
    SQLLEN indicator = 0;
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 100, &indicator), SQL_SUCCESS);
    const int call = last_bind(*s);
    ASSERT_GE(call, 0);
    EXPECT_EQ(s->drv->call_int(call, "TargetType"), SQL_C_CHAR);
    EXPECT_EQ(s->drv->call_int(call, "BufferLength"), 25 * static_cast<long long>(MB_CUR_MAX) + 1);
    EXPECT_NE(s->drv->call_int(call, "TargetValuePtr"), reinterpret_cast<intptr_t>(buffer.data()));
    EXPECT_NE(s->drv->call_int(call, "StrLen_or_IndPtr"), reinterpret_cast<intptr_t>(&indicator));
    ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS);
    EXPECT_TRUE(buffer.untouched());  // the driver wrote elsewhere
    EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 0);
    EXPECT_EQ(std::wstring(buffer.wide()), L"abc");
    EXPECT_EQ(indicator, 12);
    EXPECT_TRUE(buffer.guards_intact());
  }
}

TEST_F(BindCol, NullValueLeavesBufferAndIndicator) {
  auto s = open("fakedrv3");
  s->open_cursor("name:VARCHAR(20);\\N");
  Guarded buffer(40);
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 40, &indicator), SQL_SUCCESS);
  ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS);
  _yarvodm_ConvBindData(s->rec());
  EXPECT_EQ(indicator, SQL_NULL_DATA);
  EXPECT_TRUE(buffer.untouched());
  EXPECT_TRUE(buffer.guards_intact());
}

TEST_F(BindCol, NonAsciiTextIsWidenedWithItsWideLength) {
  auto s = open("fakedrv3");
  s->open_cursor("name:VARCHAR(20);\xC3\xA4\xC3\xB6\xE2\x82\xAC!");  // "äö€!": 8 bytes, 4 characters
  Guarded buffer(100);
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 100, &indicator), SQL_SUCCESS);
  ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS);
  EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 0);
  EXPECT_EQ(std::wstring(buffer.wide()), L"\u00e4\u00f6\u20ac!");
  EXPECT_EQ(indicator, 16);
  EXPECT_TRUE(buffer.guards_intact());
}

// "é" x 13 (26 bytes) in an element of 10 wide characters: the driver's
// buffer holds all of it, so the element gets the 9 characters it has room
// for, the indicator the whole value's wide length, and the cut is reported.
TEST_F(BindCol, MultibyteValueLongerThanTheElementKeepsWholeCharactersAndItsWideLength) {
  auto s = open("fakedrv3");
  std::string value;
  for (int i = 0; i < 13; ++i) value += "\xC3\xA9";
  s->open_cursor(("name:VARCHAR(40);" + value).c_str());
  Guarded buffer(40);
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 40, &indicator), SQL_SUCCESS);
  ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS);
  EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 1);
  EXPECT_EQ(std::wstring(buffer.wide()), std::wstring(9, L'\u00e9'));
  EXPECT_EQ(indicator, 13 * 4);
  EXPECT_TRUE(buffer.guards_intact());
}

// A value longer than the manager's buffer: the driver cuts it inside a
// character; the whole characters before the cut are kept, and the length
// counts them and at most one character for each byte the driver kept back.
TEST_F(BindCol, ValueTheDriverCutInsideAMultibyteCharacterKeepsTheWholeCharacters) {
  auto s = open("fakedrv3");
  std::string value;
  for (int i = 0; i < 40; ++i) value += "\xC3\xA9";
  s->open_cursor(("name:VARCHAR(100);" + value).c_str());
  Guarded buffer(8);  // one character and the terminator
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 8, &indicator), SQL_SUCCESS);
  const long long room = s->drv->call_int(last_bind(*s), "BufferLength");
  ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 1);
  EXPECT_EQ(std::wstring(buffer.wide()), L"\u00e9");
  const long long kept = (room - 1) / 2;  // whole characters in the driver's bytes
  EXPECT_EQ(indicator, (kept + (80 - 2 * kept)) * 4);
  EXPECT_TRUE(buffer.guards_intact());
}

// Buffer lengths of 0 to 7 bytes: the driver is told room for 0 or 1
// character; nothing is written past the bound length and the length is in
// wide bytes.
TEST_F(BindCol, TinyWideBuffersAreNeverWrittenPast) {
  for (SQLLEN length = 0; length < 8; ++length) {
    SCOPED_TRACE(length);
    auto s = open("fakedrv3");
    s->open_cursor("name:VARCHAR(20);abc");
    Guarded buffer(static_cast<size_t>(length));
    SQLLEN indicator = 0;
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), length, &indicator), SQL_SUCCESS);
    EXPECT_EQ(s->drv->call_int(last_bind(*s), "BufferLength"), length / 4 * static_cast<long long>(MB_CUR_MAX) + 1);
    const SQLRETURN rc = driver_fetch(*s);
    EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
    EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 1);
    EXPECT_TRUE(buffer.guards_intact());
    EXPECT_EQ(indicator, 12);
    if (length >= 4) {
      EXPECT_EQ(buffer.wide()[0], 0);  // room for the terminator only
    }
  }
}

// A length-only binding (no data buffer) still answers in wide bytes.
TEST_F(BindCol, LengthOnlyBindingAnswersInWideBytes) {
  auto s = open("fakedrv3");
  s->open_cursor("name:VARCHAR(20);abcd");
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, nullptr, 0, &indicator), SQL_SUCCESS);
  const SQLRETURN rc = driver_fetch(*s);
  EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
  EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 0);
  EXPECT_EQ(indicator, 16);
}

TEST_F(BindCol, UnicodeDriverGetsWideTypeAndNothingIsConverted) {
  for (const char* variant : {"fakedrv3w", "fakedrvw"}) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    s->open_cursor("name:VARCHAR(20);abc");
    Guarded buffer(100);
    SQLLEN indicator = 0;
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, buffer.data(), 100, &indicator), SQL_SUCCESS);
    const int call = last_bind(*s);
    EXPECT_EQ(s->drv->call_int(call, "TargetType"), SQL_C_WCHAR);
    EXPECT_EQ(s->drv->call_int(call, "BufferLength"), 100);
    EXPECT_EQ(s->rec()->implicit_desc[0]->wbind_list, nullptr);
    ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS);
    EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 0);
    EXPECT_EQ(std::wstring(buffer.wide()), L"abc");
    EXPECT_EQ(indicator, 12);
  }
}

TEST_F(BindCol, RebindingOtherwiseStopsTheConversion) {
  auto s = open("fakedrv3");
  s->open_cursor("n:INTEGER;42");
  SQLWCHAR text[16];
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, text, sizeof text, &indicator), SQL_SUCCESS);
  ASSERT_NE(s->rec()->implicit_desc[0]->wbind_list, nullptr);
  SQLINTEGER number = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_LONG, &number, 0, &indicator), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->implicit_desc[0]->wbind_list, nullptr);
  ASSERT_EQ(driver_fetch(*s), SQL_SUCCESS);
  EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 0);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(indicator, 4);
}

TEST_F(BindCol, OneNodePerColumnAppendedInOrderAndUnbindEmptiesTheList) {
  auto s = open("fakedrv3");
  SQLWCHAR a[8], b[8], c[8];
  ASSERT_EQ(SQLBindCol(s->hstmt, 2, SQL_C_WCHAR, a, sizeof a, nullptr), SQL_SUCCESS);
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, b, sizeof b, nullptr), SQL_SUCCESS);
  ASSERT_EQ(SQLBindCol(s->hstmt, 2, SQL_C_WCHAR, c, sizeof c, nullptr), SQL_SUCCESS);
  const dm_wbind* first = s->rec()->implicit_desc[0]->wbind_list;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next_wbind, nullptr);
  EXPECT_EQ(first->column_number, 2);
  EXPECT_EQ(first->data_ptr, static_cast<void*>(c));
  EXPECT_EQ(first->next_wbind->column_number, 1);
  EXPECT_EQ(first->next_wbind->next_wbind, nullptr);
  ASSERT_EQ(SQLFreeStmt(s->hstmt, SQL_UNBIND), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->implicit_desc[0]->wbind_list, nullptr);
}

// The argument checks come before the driver: a table of (type, length, SQLSTATE).
TEST_F(BindCol, ArgumentChecks) {
  struct Case {
    SQLSMALLINT type;
    SQLLEN length;
    const char* state;
  } const cases[] = {
      {3, 10, "S1003"},  {SQL_C_CHAR, -1, "S1090"},  {200, -1, "S1003"}, {SQL_C_INTERVAL_YEAR - 1, 8, "S1003"},
      {114, 8, "S1003"}, {SQL_C_WCHAR, -5, "S1090"},
  };
  auto s = open("fakedrv3");
  char buffer[16];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    s->drv->reset();
    EXPECT_EQ(SQLBindCol(s->hstmt, 1, c.type, buffer, c.length, nullptr), SQL_ERROR);
    EXPECT_EQ(s->first_state(), c.state);
    EXPECT_EQ(s->drv->count_calls("SQLBindCol"), 0);
  }
}

TEST_F(BindCol, EveryValidCTypeIsAccepted) {
  const SQLSMALLINT valid[] = {-28, -27, -26, -25, -18, -17, -16, -15, -11, -8, -7, -6,  -2,  1,   2,
                               4,   5,   7,   8,   9,   10,  11,  91,  92,  93, 99, 101, 105, 109, 113};
  for (SQLSMALLINT t : valid) EXPECT_TRUE(_yarvodm_valid_c_type(t)) << t;
  const SQLSMALLINT invalid[] = {-29, -24, -19, -10, -9, -5, -4, -3, -1, 0, 3, 6, 12, 90, 94, 98, 100, 114};
  for (SQLSMALLINT t : invalid) EXPECT_FALSE(_yarvodm_valid_c_type(t)) << t;
}

// Date and time C types go to the driver in its own version's codes.
TEST_F(BindCol, DateTimeTypesAreMappedToTheDriversVersion) {
  struct Case {
    const char* variant;
    SQLSMALLINT type;
    long long told;
  } const cases[] = {
      {"fakedrv2", SQL_C_TYPE_DATE, SQL_C_DATE},
      {"fakedrv2", SQL_C_TYPE_TIMESTAMP, SQL_C_TIMESTAMP},
      {"fakedrv3", SQL_C_DATE, SQL_C_TYPE_DATE},
      {"fakedrv3", SQL_C_TIME, SQL_C_TYPE_TIME},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    auto s = open(c.variant);
    SQL_TIMESTAMP_STRUCT ts{};
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, c.type, &ts, sizeof ts, nullptr), SQL_SUCCESS);
    EXPECT_EQ(s->drv->call_int(last_bind(*s), "TargetType"), c.told);
  }
}

TEST_F(BindCol, DriverFailureLeavesNoRecord) {
  auto s = open("fakedrv3");
  s->drv->script_rc("SQLBindCol", SQL_ERROR);
  SQLWCHAR text[8];
  EXPECT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, text, sizeof text, nullptr), SQL_ERROR);
  EXPECT_EQ(s->rec()->implicit_desc[0]->wbind_list, nullptr);
}

}  // namespace

namespace {

// Rowsets: the driver fills `rows` rows of every bound column at once, as the
// statement's conv_rows and bind_stride say (the attribute calls that set
// them are not the manager's here, so the record is set as they would set it).
class BindArrays : public BindCol {
 protected:
  void rowset(stmt_bind::Stmt& s, SQLULEN rows, SQLULEN row_size) {
    driver_attr(s, SQL_ATTR_ROW_ARRAY_SIZE, rows);
    driver_attr(s, SQL_ATTR_ROW_BIND_TYPE, row_size);
    s.rec()->conv_rows = static_cast<uint32_t>(rows);
    s.rec()->bind_stride = static_cast<uint32_t>(row_size);
  }
};

constexpr const char* kThreeRows = "name:VARCHAR(20);a;b\xC3\xA4;\\N;dddddddddddddddddd";
const wchar_t* const kThreeWide[] = {L"a", L"b\u00e4", nullptr, L"ddddddd"};  // the fourth cut to its element

// Column-wise: the driver fills the manager's buffer, its rows an element of
// its own apart; each row is widened into its own element only.
TEST_F(BindArrays, ColumnWiseRowsEachInTheirOwnElement) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    s->open_cursor(kThreeRows);
    constexpr SQLLEN kElement = 32;  // 8 wide characters
    Guarded data(4 * kElement);
    Guarded indicators(4 * sizeof(SQLLEN));
    rowset(*s, 4, SQL_BIND_BY_COLUMN);
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, data.data(), kElement, static_cast<SQLLEN*>(indicators.data())),
              SQL_SUCCESS);
    const SQLRETURN rc = driver_rowset_fetch(*s);
    ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
    EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 1);  // the fourth row was cut
    const auto* ind = static_cast<const SQLLEN*>(indicators.data());
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const auto* element = reinterpret_cast<const SQLWCHAR*>(data.narrow() + i * kElement);
      if (kThreeWide[i] == nullptr) {
        EXPECT_EQ(ind[i], SQL_NULL_DATA);
        continue;
      }
      EXPECT_EQ(std::wstring(element), kThreeWide[i]);
    }
    EXPECT_EQ(ind[0], 4);
    EXPECT_EQ(ind[1], 8);
    EXPECT_EQ(ind[3], 18 * 4);
    EXPECT_TRUE(data.guards_intact());
    EXPECT_TRUE(indicators.guards_intact());
  }
}

struct Row {
  SQLINTEGER number;
  SQLLEN indicator;
  SQLWCHAR text[8];
  char pad[12];
};

TEST_F(BindArrays, RowWiseValuesAndIndicatorsARowApart) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    s->open_cursor(kThreeRows);
    Guarded rows(4 * sizeof(Row));
    auto* r = static_cast<Row*>(rows.data());
    rowset(*s, 4, sizeof(Row));
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, r[0].text, sizeof r[0].text, &r[0].indicator), SQL_SUCCESS);
    const SQLRETURN rc = driver_rowset_fetch(*s);
    ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
    EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 1);
    EXPECT_EQ(std::wstring(r[0].text), L"a");
    EXPECT_EQ(r[0].indicator, 4);
    EXPECT_EQ(std::wstring(r[1].text), L"b\u00e4");
    EXPECT_EQ(r[1].indicator, 8);
    EXPECT_EQ(r[2].indicator, SQL_NULL_DATA);
    EXPECT_EQ(std::wstring(r[3].text), L"ddddddd");  // seven characters and the terminator in its 32 bytes
    EXPECT_TRUE(rows.guards_intact());
  }
}

// A rowset shorter than the array: the rows the fetch left alone are not touched.
TEST_F(BindArrays, RowsTheFetchDidNotFillAreLeftAlone) {
  auto s = open("fakedrv3");
  s->open_cursor("name:VARCHAR(20);x;y");
  constexpr SQLLEN kElement = 16;
  Guarded data(4 * kElement);
  SQLLEN ind[4] = {0, 0, 77, 77};
  SQLULEN fetched = 0;
  rowset(*s, 4, SQL_BIND_BY_COLUMN);
  driver_attr(*s, SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<SQLULEN>(&fetched));
  s->rec()->fetched_count_ptr = &fetched;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, data.data(), kElement, ind), SQL_SUCCESS);
  ASSERT_EQ(driver_rowset_fetch(*s), SQL_SUCCESS);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 0);
  EXPECT_EQ(std::wstring(reinterpret_cast<const SQLWCHAR*>(data.narrow())), L"x");
  EXPECT_EQ(std::wstring(reinterpret_cast<const SQLWCHAR*>(data.narrow() + kElement)), L"y");
  EXPECT_EQ(ind[0], 4);
  EXPECT_EQ(ind[1], 4);
  EXPECT_EQ(ind[2], 77);
  EXPECT_EQ(ind[3], 77);
  s->rec()->fetched_count_ptr = nullptr;
}

// The relative-address idiom: columns bound at offsets, the base given through
// SQL_ATTR_ROW_BIND_OFFSET_PTR. The manager converts at base + offset, where
// the driver wrote, and never at the small offsets themselves.
TEST_F(BindArrays, RowBindOffsetIsAddedToEveryAddress) {
  for (const char* variant : kNarrowDrivers) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    s->open_cursor(kThreeRows);
    Guarded rows(4 * sizeof(Row));
    rowset(*s, 4, sizeof(Row));
    SQLULEN offset = reinterpret_cast<SQLULEN>(rows.data());
    driver_attr(*s, SQL_ATTR_ROW_BIND_OFFSET_PTR, reinterpret_cast<SQLULEN>(&offset));
    s->rec()->row_bind_offset_ptr = &offset;
    ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, reinterpret_cast<SQLPOINTER>(offsetof(Row, text)), sizeof(Row::text),
                         reinterpret_cast<SQLLEN*>(offsetof(Row, indicator))),
              SQL_SUCCESS);
    const SQLRETURN rc = driver_rowset_fetch(*s);
    ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
    EXPECT_EQ(_yarvodm_ConvBindData(s->rec()), 1);
    const auto* r = static_cast<const Row*>(rows.data());
    EXPECT_EQ(std::wstring(r[0].text), L"a");
    EXPECT_EQ(r[0].indicator, 4);
    EXPECT_EQ(std::wstring(r[1].text), L"b\u00e4");
    EXPECT_EQ(r[2].indicator, SQL_NULL_DATA);
    EXPECT_TRUE(rows.guards_intact());
    s->rec()->row_bind_offset_ptr = nullptr;
  }
}

}  // namespace

namespace {

using stmt_bind::frame_fetch;

// The frame reports a value it had to cut like the driver's own cuts, also
// when the driver answered SQL_SUCCESS.
TEST_F(BindCol, FetchFrameWidensAndReportsACut) {
  auto s = open("fakedrv3");
  s->open_cursor("name:VARCHAR(20);abc;abcdefghij");
  SQLWCHAR text[5];  // 20 bytes: the driver is told 5
  SQLLEN indicator = 0;
  ASSERT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_WCHAR, text, sizeof text, &indicator), SQL_SUCCESS);
  EXPECT_EQ(frame_fetch(s->hstmt), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(text), L"abc");
  EXPECT_EQ(indicator, 12);
  s->drv->script_rc("SQLFetch", SQL_SUCCESS);  // the driver cuts without saying so
  EXPECT_EQ(frame_fetch(s->hstmt), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(s->first_state(), "01004");
  EXPECT_EQ(std::wstring(text), L"abcd");
  EXPECT_EQ(indicator, 40);
}

}  // namespace

namespace {

// The state row of SQLBindCol, reached through real call sequences.
TEST_F(BindCol, BindsDuringNeedDataButNotWhilePutting) {
  namespace fn = stmt_test::fn;
  auto s = open("fakedrv3");
  SQLINTEGER n = 0;
  s->drv->script_rc_once("SQLExecDirect", SQL_NEED_DATA);
  ASSERT_EQ(fn::exec_direct(s->hstmt, "INSERT"), SQL_NEED_DATA);
  EXPECT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_LONG, &n, 0, nullptr), SQL_SUCCESS);
  s->drv->script_rc_once("SQLParamData", SQL_NEED_DATA);
  ASSERT_EQ(fn::param_data(s->hstmt), SQL_NEED_DATA);
  ASSERT_EQ(s->rec()->stmt_state, SS_MUST_PUT);
  s->drv->reset();
  EXPECT_EQ(SQLBindCol(s->hstmt, 1, SQL_C_LONG, &n, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(s->drv->count_calls("SQLBindCol"), 0);
  EXPECT_EQ(s->first_state(), "S1010");
  EXPECT_EQ(SQLCancel(s->hstmt), SQL_SUCCESS);
}

}  // namespace
