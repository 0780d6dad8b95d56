// SQLColAttributes and SQLColAttribute on the fake drivers: field identifiers
// across ODBC versions, the ODBC 2 emulation, text attributes across widths
// with guard bytes at every buffer size, and lengths in the caller's units.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dm_aforms.h"
#include "stmt_bind_util.h"

namespace {

using stmt_bind::Guarded;

class ColAttr : public stmt_bind::StmtTest {
 protected:
  // The field identifier and function name of the last column-attribute call the driver received.
  struct Seen {
    std::string name;
    long long field = -1;
    long long length = -1;
  };
  Seen last(stmt_bind::Stmt& s) {
    int index = -1;
    for (int i = s.drv->find_call("SQLColAttribute", 0); i >= 0; i = s.drv->find_call("SQLColAttribute", i + 1))
      index = i;
    for (int i = s.drv->find_call("SQLColAttributes", 0); i >= 0; i = s.drv->find_call("SQLColAttributes", i + 1))
      index = std::max(index, i);
    if (index < 0) return {};
    return {s.drv->call_name(index), s.drv->call_int(index, "FieldIdentifier"), s.drv->call_int(index, "BufferLength")};
  }
};

TEST_F(ColAttr, ColAttributesReachesAnOdbc3DriverWithOdbc3Identifiers) {
  auto s = open("fakedrv3");
  s->open_cursor("price:DATE;\\N");
  char name[32];
  SQLSMALLINT length = 0;
  ASSERT_EQ(SQLColAttributes(s->hstmt, 1, SQL_COLUMN_NAME, name, sizeof name, &length, nullptr), SQL_SUCCESS);
  EXPECT_EQ(last(*s).name, "SQLColAttribute");
  EXPECT_EQ(last(*s).field, SQL_DESC_NAME);
  EXPECT_STREQ(name, "price");
  SQLLEN type = 0;
  ASSERT_EQ(SQLColAttributes(s->hstmt, 1, SQL_COLUMN_TYPE, nullptr, 0, nullptr, &type), SQL_SUCCESS);
  EXPECT_EQ(last(*s).field, SQL_COLUMN_TYPE);
  EXPECT_EQ(type, SQL_TYPE_DATE);  // not mapped
}

TEST_F(ColAttr, ColAttributesArgumentAndStateChecks) {
  auto s = open("fakedrv2");
  SQLLEN n = 0;
  EXPECT_EQ(SQLColAttributes(s->hstmt, 0, SQL_COLUMN_NAME, nullptr, 0, nullptr, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1002");
  EXPECT_EQ(SQLColAttributes(s->hstmt, 1, SQL_COLUMN_NAME, nullptr, -1, nullptr, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1090");
  EXPECT_EQ(SQLColAttributes(s->hstmt, 0, SQL_COLUMN_COUNT, nullptr, 0, nullptr, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");  // allocated: nothing to describe
  EXPECT_EQ(last(*s).field, -1);
  s->open_cursor("a:INTEGER,b:INTEGER;1,2");
  EXPECT_EQ(SQLColAttributes(s->hstmt, 0, SQL_COLUMN_COUNT, nullptr, 0, nullptr, &n), SQL_SUCCESS);
  EXPECT_EQ(n, 2);
}

// 64 bytes hold 15 wide characters and a terminator: the narrow driver gets
// room for them in the locale's longest encoding.
TEST_F(ColAttr, WideLabelOnNarrowDriverGetsRoomForItsCharactersAndAnswersInBytes) {
  auto s = open("fakedrv3", SQL_OV_ODBC2);
  s->open_cursor("label:VARCHAR(10);x");
  Guarded buffer(64);
  SQLSMALLINT length = 0;
  ASSERT_EQ(SQLColAttributesW(s->hstmt, 1, SQL_COLUMN_LABEL, buffer.data(), 64, &length, nullptr), SQL_SUCCESS);
  EXPECT_EQ(last(*s).name, "SQLColAttributes");
  EXPECT_EQ(last(*s).length, static_cast<long long>(15 * MB_CUR_MAX + 1));
  EXPECT_EQ(std::wstring(buffer.wide()), L"label");
  EXPECT_EQ(length, 20);
  EXPECT_TRUE(buffer.guards_intact());
}

TEST_F(ColAttr, BookmarkColumnOnOdbc2DriverIsAnsweredByTheManager) {
  auto s = open("fakedrv2");
  s->open_cursor("a:INTEGER,b:INTEGER,c:INTEGER;1,2,3");
  s->drv->reset();
  SQLLEN n = 0;
  EXPECT_EQ(SQLColAttribute(s->hstmt, 0, SQL_DESC_TYPE, nullptr, 0, nullptr, &n), SQL_SUCCESS);
  EXPECT_EQ(n, SQL_C_BINARY);
  EXPECT_EQ(s->drv->call_count(), 0);
  SQLWCHAR name[4] = {L'x', L'x', L'x', L'x'};
  SQLSMALLINT length = -1;
  EXPECT_EQ(SQLColAttributeW(s->hstmt, 0, SQL_DESC_NAME, name, sizeof name, &length, nullptr), SQL_SUCCESS);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(name[1], L'x');
  EXPECT_EQ(length, 0);
  // Too small for one wide character: nothing stored.
  name[0] = L'x';
  EXPECT_EQ(SQLColAttributeW(s->hstmt, 0, SQL_DESC_NAME, name, 3, &length, nullptr), SQL_SUCCESS);
  EXPECT_EQ(name[0], L'x');
  EXPECT_EQ(SQLColAttribute(s->hstmt, 0, SQL_DESC_COUNT, nullptr, 0, nullptr, &n), SQL_SUCCESS);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(SQLColAttribute(s->hstmt, 0, SQL_COLUMN_LENGTH, nullptr, 0, nullptr, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HYC00");
  const struct {
    SQLUSMALLINT field;
    SQLLEN value;
  } numbers[] = {{SQL_DESC_CONCISE_TYPE, -2}, {SQL_COLUMN_DISPLAY_SIZE, 8}, {SQL_COLUMN_SEARCHABLE, 0},
                 {SQL_DESC_PRECISION, 4},     {SQL_DESC_OCTET_LENGTH, 4},   {SQL_DESC_UNNAMED, 1},
                 {SQL_DESC_NULLABLE, 0}};
  for (const auto& x : numbers) {
    n = -99;
    EXPECT_EQ(SQLColAttribute(s->hstmt, 0, x.field, nullptr, 0, nullptr, &n), SQL_SUCCESS) << x.field;
    EXPECT_EQ(n, x.value) << x.field;
  }
  EXPECT_EQ(s->drv->count_calls("SQLColAttributes"), 0);
}

// The ODBC 3 call on an ODBC 2 driver: identifiers mapped to ODBC 2 ones, the
// ODBC 3-only ones refused, and a date column described as the standard does.
TEST_F(ColAttr, EmulationOnOdbc2Driver) {
  auto s = open("fakedrv2");
  s->open_cursor("day:DATE;\\N");
  SQLLEN n = 0;
  EXPECT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &n), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "HY091");
  ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_TYPE, nullptr, 0, nullptr, &n), SQL_SUCCESS);
  EXPECT_EQ(last(*s).name, "SQLColAttributes");
  EXPECT_EQ(last(*s).field, SQL_COLUMN_TYPE);
  EXPECT_EQ(n, SQL_DATETIME);
  ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &n), SQL_SUCCESS);
  EXPECT_EQ(n, SQL_TYPE_DATE);
  ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_DATETIME_INTERVAL_CODE, nullptr, 0, nullptr, &n), SQL_SUCCESS);
  EXPECT_EQ(n, SQL_CODE_DATE);
  char name[16];
  SQLSMALLINT length = 0;
  ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_NAME, name, sizeof name, &length, nullptr), SQL_SUCCESS);
  EXPECT_EQ(last(*s).field, SQL_COLUMN_NAME);
  EXPECT_STREQ(name, "day");
  EXPECT_EQ(length, 3);
}

TEST_F(ColAttr, Odbc2ApplicationOnOdbc3DriverPrefersItsOdbc2Entry) {
  {
    auto s = open("fakedrv3", SQL_OV_ODBC2);
    s->open_cursor("a:INTEGER;1");
    SQLLEN n = 0;
    ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_COUNT, nullptr, 0, nullptr, &n), SQL_SUCCESS);
    EXPECT_EQ(last(*s).name, "SQLColAttributes");
    EXPECT_EQ(last(*s).field, SQL_COLUMN_COUNT);
  }
  {
    auto s = open("fakedrv3_nocolattributes", SQL_OV_ODBC2);
    s->open_cursor("a:INTEGER;1");
    SQLLEN n = 0;
    ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_COUNT, nullptr, 0, nullptr, &n), SQL_SUCCESS);
    EXPECT_EQ(last(*s).name, "SQLColAttribute");
    EXPECT_EQ(last(*s).field, SQL_DESC_COUNT);
    EXPECT_EQ(n, 1);
  }
}

// Text attributes at every buffer size in bytes, for a wide caller on a
// narrow driver (both functions) and a narrow caller on a Unicode driver:
// never a byte past the length given, always terminated, whole characters.
TEST_F(ColAttr, TextAttributesStayInsideEveryByteLength) {
  struct Case {
    const char* variant;
    bool wide_caller;
    bool odbc3_call;
    const char* column;
    const wchar_t* expect;
  } const cases[] = {
      {"fakedrv3", true, true, "label_x", L"label_x"},
      {"fakedrv3", true, false, "label_x", L"label_x"},
      {"fakedrv2", true, true, "l\xC3\xA4\xE2\x82\xAC", L"l\u00e4\u20ac"},
      {"fakedrvw", false, true, "label_x", L"label_x"},
      {"fakedrvw", false, false, "l\xC3\xA4\xE2\x82\xAC", L"l\u00e4\u20ac"},
  };
  for (const Case& c : cases) {
    auto s = open(c.variant);
    s->open_cursor((std::string(c.column) + ":VARCHAR(10);x").c_str());
    const std::wstring whole = c.expect;
    const std::string utf8 = c.column;
    for (SQLSMALLINT bytes = 0; bytes <= 40; ++bytes) {
      SCOPED_TRACE(std::string(c.variant) + (c.odbc3_call ? " SQLColAttribute" : " SQLColAttributes") + " bytes " +
                   std::to_string(bytes) + " " + c.column);
      Guarded buffer(static_cast<size_t>(bytes));
      SQLSMALLINT length = -1;
      SQLRETURN rc;
      if (c.wide_caller) {
        rc = c.odbc3_call ? SQLColAttributeW(s->hstmt, 1, SQL_DESC_NAME, buffer.data(), bytes, &length, nullptr)
                          : SQLColAttributesW(s->hstmt, 1, SQL_COLUMN_NAME, buffer.data(), bytes, &length, nullptr);
      } else {
        rc = c.odbc3_call ? SQLColAttribute(s->hstmt, 1, SQL_DESC_NAME, buffer.data(), bytes, &length, nullptr)
                          : SQLColAttributes(s->hstmt, 1, SQL_COLUMN_NAME, buffer.data(), bytes, &length, nullptr);
      }
      ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
      EXPECT_TRUE(buffer.guards_intact());
      if (c.wide_caller) {
        const size_t room = static_cast<size_t>(bytes) / sizeof(SQLWCHAR);
        if (room == 0) continue;
        const std::wstring got(buffer.wide());
        EXPECT_LT(got.size(), room);
        EXPECT_EQ(got, whole.substr(0, got.size()));
        // A narrow driver gets room for the caller's characters in the
        // locale's longest encoding: a name that fits the caller comes whole.
        if (room > whole.size()) {
          EXPECT_EQ(got, whole);
          EXPECT_EQ(length, static_cast<SQLSMALLINT>(whole.size() * sizeof(SQLWCHAR)));
        }
      } else {
        if (bytes == 0) continue;
        const std::string got(buffer.narrow());
        EXPECT_LT(got.size(), static_cast<size_t>(bytes));
        EXPECT_EQ(got, utf8.substr(0, got.size()));
        if (static_cast<size_t>(bytes) > utf8.size()) {
          EXPECT_EQ(got, utf8);
          EXPECT_EQ(length, static_cast<SQLSMALLINT>(utf8.size()));
        }
      }
    }
  }
}

// A caller asking only for the length (NULL buffer) gets it in its own units.
TEST_F(ColAttr, LengthOnlyAnswersAreInTheCallersUnits) {
  {
    auto s = open("fakedrv3");
    s->open_cursor("abcdef:INTEGER;1");
    SQLSMALLINT length = -1;
    ASSERT_EQ(SQLColAttributeW(s->hstmt, 1, SQL_DESC_NAME, nullptr, 0, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 24);
    length = -1;
    ASSERT_EQ(SQLColAttributesW(s->hstmt, 1, SQL_COLUMN_NAME, nullptr, 0, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 24);
  }
  {
    auto s = open("fakedrvw");
    s->open_cursor("abcdef:INTEGER;1");
    // The Unicode driver counts characters; the caller gets the bytes of the name in its locale.
    SQLSMALLINT length = -1;
    ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_NAME, nullptr, 0, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 6);
    length = -1;
    ASSERT_EQ(SQLColAttributes(s->hstmt, 1, SQL_COLUMN_NAME, nullptr, 0, &length, nullptr), SQL_SUCCESS);
    EXPECT_EQ(length, 6);
    std::string name(static_cast<size_t>(length) + 1, 'x');
    ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_NAME, name.data(), static_cast<SQLSMALLINT>(name.size()), &length,
                              nullptr),
              SQL_SUCCESS);
    EXPECT_STREQ(name.c_str(), "abcdef");
    EXPECT_EQ(length, 6);
  }
}

// A narrow buffer above 8 KB on a Unicode driver: the driver's byte length
// stays a positive 16-bit value instead of wrapping.
TEST_F(ColAttr, LargeBuffersDoNotWrapTheDriversLength) {
  auto s = open("fakedrvw");
  s->open_cursor("big:INTEGER;1");
  std::string buffer(20000, 'x');
  SQLSMALLINT length = -1;
  ASSERT_EQ(SQLColAttribute(s->hstmt, 1, SQL_DESC_NAME, buffer.data(), 20000, &length, nullptr), SQL_SUCCESS);
  EXPECT_GT(last(*s).length, 0);
  EXPECT_EQ(last(*s).length % 4, 0);
  EXPECT_STREQ(buffer.c_str(), "big");
  EXPECT_EQ(length, 3);
  ASSERT_EQ(SQLColAttributes(s->hstmt, 1, SQL_COLUMN_NAME, buffer.data(), 20000, &length, nullptr), SQL_SUCCESS);
  EXPECT_GT(last(*s).length, 0);
  EXPECT_EQ(length, 3);
}

}  // namespace
