// SQLGetInfo through the API: the manager's versions and handles, answers
// forwarded to fake drivers and converted across widths, and cut answers
// that stay inside the caller's buffer.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_aforms.h"
#include "dm_dll.h"
#include "dm_env.h"
#include "dm_handles.h"
#include "dm_lock.h"
#include "getinfo_test_util.h"
#include "yarvo_test.h"

namespace {

using getinfo_test::Connection;
using getinfo_test::Fenced;
using getinfo_test::states;
using getinfo_test::widen;

using GetInfoFn = SQLRETURN (*)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);

// The wide form, or the plain one for a narrow caller.
GetInfoFn form(char width) { return width == 'W' ? &SQLGetInfoW : &SQLGetInfo; }

// Gives each test a connection handle that is allocated but not connected, for the answers and
// errors that need no driver. The tests that need a driver use the Forwarded fixture and open
// their own connections.
class GetInfo : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_), SQL_SUCCESS);
    // The ODBC version has to be set before a connection can be allocated on the environment.
    ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
  }
  void TearDown() override {
    // The connection goes first, because an environment cannot be freed while it still has
    // connections.
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, henv_);
  }
  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;  // allocated, not connected
};

// ---- the manager's versions ------------------------------------------------

struct VersionCase {
  SQLUSMALLINT type;
  // Given in bytes for both widths, as SQLGetInfoW also counts its buffer in bytes.
  SQLSMALLINT bytes;
  const char* text;  // what the buffer holds afterwards; NULL: nothing written
  SQLRETURN rc;
  // For the manager's versions this is the length of the text actually written, in bytes and
  // without the terminator. Driver text that is cut reports its full length instead; see CutCase.
  SQLSMALLINT length;
};

TEST_F(GetInfo, VersionsInANarrowBufferAreCutInsideIt) {
  // One byte always goes to the terminator: 16 bytes hold the 15 characters of the driver manager
  // version, 15 bytes hold 14 of them and report a cut, and 1 byte holds only the terminator.
  const VersionCase cases[] = {
      {SQL_DM_VER, 64, "03.52.0812.0326", SQL_SUCCESS, 15},
      {SQL_DM_VER, 16, "03.52.0812.0326", SQL_SUCCESS, 15},
      {SQL_DM_VER, 15, "03.52.0812.032", SQL_SUCCESS_WITH_INFO, 14},
      {SQL_DM_VER, 2, "0", SQL_SUCCESS_WITH_INFO, 1},
      {SQL_DM_VER, 1, "", SQL_SUCCESS_WITH_INFO, 0},
      {SQL_ODBC_VER, 11, "03.52.0000", SQL_SUCCESS, 10},
      {SQL_ODBC_VER, 10, "03.52.000", SQL_SUCCESS_WITH_INFO, 9},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.bytes << " bytes");
    // The buffer is exactly as large as the call is told, so a single byte written past the end
    // shows up in the guards.
    Fenced buf(static_cast<size_t>(c.bytes));
    // -7 is no possible length, so it shows whether the call wrote one.
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfo(hdbc_, c.type, buf.data(), c.bytes, &length), c.rc);
    EXPECT_EQ(buf.narrow_text(), c.text);
    EXPECT_TRUE(buf.narrow_terminated());
    EXPECT_TRUE(buf.guards_intact());
    EXPECT_EQ(length, c.length);
    // A cut leaves exactly one 01004. Since the same connection serves all cases, this also shows
    // that each call empties the list first.
    EXPECT_EQ(states(hdbc_), c.rc == SQL_SUCCESS ? std::vector<std::string>{} : std::vector<std::string>{"01004"});
  }
}

TEST_F(GetInfo, VersionsInAWideBufferAreCutToWholeCharacters) {
  // A wide character takes 4 bytes here. 41 bytes hold ten whole characters, one of them the
  // terminator, so nine are written and the length is 36; 40 bytes give the same. With 4 to 7
  // bytes there is room for the terminator only.
  const VersionCase cases[] = {
      {SQL_ODBC_VER, 44, "03.52.0000", SQL_SUCCESS, 40},
      {SQL_ODBC_VER, 41, "03.52.000", SQL_SUCCESS_WITH_INFO, 36},
      {SQL_ODBC_VER, 40, "03.52.000", SQL_SUCCESS_WITH_INFO, 36},
      {SQL_DM_VER, 64, "03.52.0812.0326", SQL_SUCCESS, 60},
      {SQL_DM_VER, 60, "03.52.0812.032", SQL_SUCCESS_WITH_INFO, 56},
      {SQL_DM_VER, 8, "0", SQL_SUCCESS_WITH_INFO, 4},
      {SQL_DM_VER, 7, "", SQL_SUCCESS_WITH_INFO, 0},
      {SQL_DM_VER, 4, "", SQL_SUCCESS_WITH_INFO, 0},
      // Less than one wide character: nothing can be written, not even a terminator.
      {SQL_DM_VER, 3, nullptr, SQL_SUCCESS_WITH_INFO, 0},
      {SQL_DM_VER, 2, nullptr, SQL_SUCCESS_WITH_INFO, 0},
      {SQL_ODBC_VER, 1, nullptr, SQL_SUCCESS_WITH_INFO, 0},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.bytes << " bytes");
    Fenced buf(static_cast<size_t>(c.bytes));
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfoW(hdbc_, c.type, buf.data(), c.bytes, &length), c.rc);
    // A null text means that the call may write nothing at all, which is a stricter check than an
    // empty string with a terminator.
    if (c.text == nullptr) {
      EXPECT_TRUE(buf.untouched());
    } else {
      EXPECT_EQ(buf.wide_text(), widen(c.text));
      EXPECT_TRUE(buf.wide_terminated());
      EXPECT_TRUE(buf.guards_intact());
    }
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(states(hdbc_), c.rc == SQL_SUCCESS ? std::vector<std::string>{} : std::vector<std::string>{"01004"});
  }
}

// Without a buffer the full length is reported with SQL_SUCCESS, not as a cut. The narrow form
// counts 15 bytes for the driver manager version, the wide one 15 * 4 = 60, both without a
// terminator.
TEST_F(GetInfo, VersionLengthWithoutABufferIsInTheCallersUnits) {
  struct Case {
    char width;
    SQLUSMALLINT type;
    SQLSMALLINT length;
  } cases[] = {{'A', SQL_DM_VER, 15}, {'A', SQL_ODBC_VER, 10}, {'W', SQL_DM_VER, 60}, {'W', SQL_ODBC_VER, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " type " << c.type);
    SQLSMALLINT length = -7;
    EXPECT_EQ(form(c.width)(hdbc_, c.type, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, c.length);
    // A buffer given with a length of 0 is not written either.
    Fenced buf(8);
    length = -7;
    // A length of 0 takes the same path as a null pointer: it asks for the length and is not
    // treated as a buffer too small.
    EXPECT_EQ(form(c.width)(hdbc_, c.type, buf.data(), 0, &length), SQL_SUCCESS);
    EXPECT_TRUE(buf.untouched());
    EXPECT_EQ(length, c.length);
  }
}

TEST_F(GetInfo, AFormIsThePlainForm) {
  char a[32] = {};
  char plain[32] = {};
  SQLSMALLINT la = 0;
  SQLSMALLINT lp = 0;
  EXPECT_EQ(SQLGetInfoA(hdbc_, SQL_DM_VER, a, sizeof a, &la), SQL_SUCCESS);
  EXPECT_EQ(SQLGetInfo(hdbc_, SQL_DM_VER, plain, sizeof plain, &lp), SQL_SUCCESS);
  EXPECT_STREQ(a, plain);
  EXPECT_EQ(la, lp);
  // This type needs a driver, so on the unconnected handle it shows that the A form also reports
  // errors as the plain form does.
  EXPECT_EQ(SQLGetInfoA(hdbc_, SQL_DBMS_NAME, a, sizeof a, &la), SQL_ERROR);
  EXPECT_EQ(states(hdbc_), std::vector<std::string>{"08003"});
}

// ---- errors before any driver is asked -------------------------------------

TEST_F(GetInfo, NegativeLengthIsRefused) {
  for (char width : {'A', 'W'}) {
    // One type the manager answers itself and one that needs a driver. The second would give 08003
    // on this connection, so S1090 shows that the length is checked before the connection.
    for (SQLUSMALLINT type : {SQL_DM_VER, SQL_DBMS_NAME}) {
      Fenced buf(16);
      SQLSMALLINT length = -7;
      EXPECT_EQ(form(width)(hdbc_, type, buf.data(), -1, &length), SQL_ERROR);
      EXPECT_TRUE(buf.untouched());
      // The refused call leaves the caller's length variable alone as well.
      EXPECT_EQ(length, -7);
      EXPECT_EQ(states(hdbc_), std::vector<std::string>{"S1090"});
    }
  }
}

TEST_F(GetInfo, NotConnectedAnswersOnlyTheVersions) {
  for (char width : {'A', 'W'}) {
    // The driver's handles are known to the manager, not asked of the driver, but there are none
    // before a connection is made, so they fail like the driver's text.
    for (SQLUSMALLINT type : {SQL_DBMS_NAME, SQL_DRIVER_HDBC, SQL_DRIVER_HENV, SQL_DRIVER_HLIB, SQL_DRIVER_ODBC_VER}) {
      SCOPED_TRACE(testing::Message() << width << " type " << type);
      Fenced buf(64);
      EXPECT_EQ(form(width)(hdbc_, type, buf.data(), 64, nullptr), SQL_ERROR);
      EXPECT_TRUE(buf.untouched());
      EXPECT_EQ(states(hdbc_), std::vector<std::string>{"08003"});
    }
    SQLWCHAR text[32];
    // The same wide array serves both forms, as it is large enough in bytes for either. The call
    // succeeds right after a series of failures on the same handle.
    EXPECT_EQ(form(width)(hdbc_, SQL_ODBC_VER, text, sizeof text, nullptr), SQL_SUCCESS);
  }
}

TEST_F(GetInfo, InvalidHandles) {
  SQLCHAR text[32];
  SQLUSMALLINT supported = 7;
  // A null handle and a real handle of another type. The second shows that the type of the handle
  // is tested and not only whether it is null.
  for (SQLHANDLE h : {SQLHANDLE{nullptr}, SQLHANDLE{henv_}}) {
    EXPECT_EQ(SQLGetInfo(h, SQL_DM_VER, text, sizeof text, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLGetInfoA(h, SQL_DM_VER, text, sizeof text, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLGetInfoW(h, SQL_DM_VER, text, sizeof text, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLGetFunctions(h, SQL_API_SQLDRIVERS, &supported), SQL_INVALID_HANDLE);
  }
  // The invalid handle is refused before anything is stored through the result pointer.
  EXPECT_EQ(supported, 7);
}

// ---- forwarded to a connected driver ---------------------------------------

struct Route {
  // Name of the fake driver library to connect to.
  const char* variant;
  char width;               // the caller's
  const char* called;       // the driver entry that answers
  SQLSMALLINT told_for_64;  // the buffer length the driver is given for a 64-byte buffer (kLongest: see there)
};

// A narrow driver under a wide caller is told room for the caller's 15
// characters in the locale's longest encoding and a terminator.
constexpr SQLSMALLINT kLongest = -1;
// Computed when the test runs because MB_CUR_MAX depends on the locale: 1 gives 15 * 1 + 1 = 16
// bytes and 6 gives 91. The 15 characters are the 64 bytes divided by 4, less the terminator.
long long told(const Route& r) {
  return r.told_for_64 == kLongest ? 15 * static_cast<long long>(MB_CUR_MAX) + 1 : r.told_for_64;
}

// Narrow and Unicode drivers under narrow and wide callers.
const Route kRoutes[] = {
    {"fakedrv3", 'A', "SQLGetInfo", 64},       {"fakedrva", 'A', "SQLGetInfoA", 64},
    {"fakedrv3w", 'A', "SQLGetInfoW", 256},    {"fakedrvw", 'A', "SQLGetInfoW", 256},
    {"fakedrv3", 'W', "SQLGetInfo", kLongest}, {"fakedrva", 'W', "SQLGetInfoA", kLongest},
    {"fakedrv3w", 'W', "SQLGetInfoW", 64},     {"fakedrvw", 'W', "SQLGetInfoW", 64},
};

// Brings both widths to a narrow string, so that a test can compare against one literal. Each wide
// character is simply cut down to a char, so this works for ASCII text only.
std::string text_of(const Fenced& buf, char width) {
  if (width == 'A') return buf.narrow_text();
  std::string out;
  for (wchar_t ch : buf.wide_text()) out.push_back(static_cast<char>(ch));
  return out;
}

// Holds no connection of its own: each test opens one per driver variant, since the variant
// decides which entry point is called and whether text is converted.
class Forwarded : public yarvo_test::TempHomeTest {};

TEST_F(Forwarded, TextReachesTheCallerInItsWidth) {
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(testing::Message() << r.variant << " called " << r.width);
    Connection conn(r.variant);
    Fenced buf(64);
    SQLSMALLINT length = -7;
    // Must succeed before the text is read, because the buffer would hold no string otherwise.
    ASSERT_EQ(form(r.width)(conn.hdbc, SQL_DBMS_NAME, buf.data(), 64, &length), SQL_SUCCESS);
    EXPECT_EQ(text_of(buf, r.width), "FakeDB");
    // The length is in bytes of the caller's width, whatever the driver uses: "FakeDB" has six
    // characters, so 6 or 24.
    EXPECT_EQ(length, r.width == 'W' ? 24 : 6);
    EXPECT_TRUE(buf.guards_intact());
    // With enough room one call to the driver is enough, even when the text has to be converted.
    ASSERT_EQ(conn.drv.call_count(), 1);
    EXPECT_STREQ(conn.drv.call_name(0), r.called);
    EXPECT_EQ(conn.drv.call_int(0, "InfoType"), SQL_DBMS_NAME);
    // A narrow caller's 64 bytes become 256 for a wide driver, which is room for the same 64
    // characters at 4 bytes each. Where the widths match, the length passes unchanged.
    EXPECT_EQ(conn.drv.call_int(0, "BufferLength"), told(r));
    EXPECT_EQ(conn.drv.call_int(0, "ConnectionHandle"), reinterpret_cast<intptr_t>(conn.driver_hdbc()));
    EXPECT_TRUE(states(conn.hdbc).empty());
  }
}

TEST_F(Forwarded, LengthWithoutABufferIsInTheCallersUnits) {
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(testing::Message() << r.variant << " called " << r.width);
    Connection conn(r.variant);
    SQLSMALLINT length = -7;
    // The driver may count in the other width, so the length has to be converted even though no
    // text is returned.
    EXPECT_EQ(form(r.width)(conn.hdbc, SQL_DBMS_NAME, nullptr, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, r.width == 'W' ? 24 : 6);
  }
}

// Every character-string type changes width; any other type that a driver
// happens to answer with text is passed through as the driver wrote it.
TEST_F(Forwarded, OnlyTheStringTypesAreConverted) {
  const SQLUSMALLINT text_types[] = {SQL_DATA_SOURCE_NAME,
                                     SQL_DRIVER_NAME,
                                     SQL_DRIVER_VER,
                                     SQL_ROW_UPDATES,
                                     SQL_SERVER_NAME,
                                     SQL_SEARCH_PATTERN_ESCAPE,
                                     SQL_DATABASE_NAME,
                                     SQL_DBMS_NAME,
                                     SQL_DBMS_VER,
                                     SQL_ACCESSIBLE_TABLES,
                                     SQL_ACCESSIBLE_PROCEDURES,
                                     SQL_PROCEDURES,
                                     SQL_DATA_SOURCE_READ_ONLY,
                                     SQL_EXPRESSIONS_IN_ORDERBY,
                                     SQL_IDENTIFIER_QUOTE_CHAR,
                                     SQL_MULT_RESULT_SETS,
                                     SQL_MULTIPLE_ACTIVE_TXN,
                                     SQL_OUTER_JOINS,
                                     SQL_SCHEMA_TERM,
                                     SQL_PROCEDURE_TERM,
                                     SQL_CATALOG_NAME_SEPARATOR,
                                     SQL_CATALOG_TERM,
                                     SQL_TABLE_TERM,
                                     SQL_USER_NAME,
                                     SQL_INTEGRITY,
                                     SQL_DRIVER_ODBC_VER,
                                     SQL_COLUMN_ALIAS,
                                     SQL_KEYWORDS,
                                     SQL_ORDER_BY_COLUMNS_IN_SELECT,
                                     SQL_SPECIAL_CHARACTERS,
                                     SQL_MAX_ROW_SIZE_INCLUDES_LONG,
                                     SQL_NEED_LONG_DATA_LEN,
                                     SQL_LIKE_ESCAPE_CLAUSE,
                                     SQL_XOPEN_CLI_YEAR,
                                     SQL_DESCRIBE_PARAMETER,
                                     SQL_CATALOG_NAME,
                                     SQL_COLLATION_SEQ};
  Connection conn("fakedrv3");
  for (SQLUSMALLINT type : text_types) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    // The value contains the type's own number, so an answer left from another type or a driver
    // default cannot pass for it.
    const std::string value = "v" + std::to_string(type);
    conn.drv.set_info_str(type, value.c_str());
    Fenced buf(64);
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfoW(conn.hdbc, type, buf.data(), 64, &length), SQL_SUCCESS);
    EXPECT_EQ(buf.wide_text(), widen(value));
    // Four bytes for each character. A type missing from the manager's list of strings would come
    // back with the narrow length and unconverted bytes.
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(4 * value.size()));
  }
  // Not a string type: the driver writes into the caller's buffer itself.
  conn.drv.reset();
  // The fake driver is made to answer a numeric type with text, which makes a wrong conversion
  // visible.
  conn.drv.set_info_str(SQL_MAX_COLUMN_NAME_LEN, "raw");
  Fenced buf(64);
  SQLSMALLINT length = -7;
  EXPECT_EQ(SQLGetInfoW(conn.hdbc, SQL_MAX_COLUMN_NAME_LEN, buf.data(), 64, &length), SQL_SUCCESS);
  EXPECT_EQ(buf.narrow_text(), "raw");
  // The length is the driver's own count of 3, not 12, so neither the text nor the length was
  // converted.
  EXPECT_EQ(length, 3);
  // The caller's buffer length also went through as it was. Index 0 is this call because the
  // record of calls was reset before it.
  EXPECT_EQ(conn.drv.call_int(0, "BufferLength"), 64);
}

TEST_F(Forwarded, NumbersPassUnconverted) {
  // Sizes of 2, 4 and 8 bytes. The 8-byte value has a different number in each byte, so a lost or
  // misplaced byte would show.
  struct Case {
    SQLUSMALLINT type;
    unsigned long long value;
    int size;
  } cases[] = {{SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_CLOSE, 2},
               {SQL_GETDATA_EXTENSIONS, SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER, 4},
               {SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, 0x0102030405060708ULL, 8}};
  for (const Route& r : kRoutes) {
    Connection conn(r.variant);
    conn.drv.set_info_int(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, 0x0102030405060708ULL, 8);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << r.variant << " called " << r.width << ", type " << c.type);
      Fenced buf(static_cast<size_t>(c.size));
      SQLSMALLINT length = -7;
      conn.drv.reset();
      // Set again because reset comes right before it. The reset itself makes call 0 below the
      // call of this case.
      conn.drv.set_info_int(SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, 0x0102030405060708ULL, 8);
      EXPECT_EQ(form(r.width)(conn.hdbc, c.type, buf.data(), static_cast<SQLSMALLINT>(c.size), &length), SQL_SUCCESS);
      // Starts at zero because only c.size bytes are copied over it. On a little-endian machine
      // these are the low bytes, so the result can be compared directly for all three sizes.
      unsigned long long got = 0;
      std::memcpy(&got, buf.data(), static_cast<size_t>(c.size));
      EXPECT_EQ(got, c.value);
      EXPECT_EQ(length, c.size);
      EXPECT_TRUE(buf.guards_intact());
      // Numbers must not have their length scaled, even where caller and driver differ in width
      // and a text length would be.
      EXPECT_EQ(conn.drv.call_int(0, "BufferLength"), c.size);
    }
  }
}

TEST_F(Forwarded, OuterJoinCapabilitiesUseTheOdbc2NumberOnAnOdbc2Driver) {
  for (const char* variant : {"fakedrv2", "fakedrv3"}) {
    Connection conn(variant);
    SQLUINTEGER mask = 0;
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_OJ_CAPABILITIES, &mask, sizeof mask, nullptr), SQL_SUCCESS);
    EXPECT_EQ(mask, static_cast<SQLUINTEGER>(SQL_OJ_LEFT | SQL_OJ_NESTED));
    // The caller uses the same constant both times. Only the number given to the ODBC 2 driver is
    // changed, to 65003, and the mask comes back the same way from both.
    EXPECT_EQ(conn.drv.call_int(0, "InfoType"), std::string(variant) == "fakedrv2" ? 65003 : SQL_OJ_CAPABILITIES);
  }
}

struct CutCase {
  // The caller's buffer size in bytes, also for the wide form.
  SQLSMALLINT bytes;
  const char* text;  // NULL: nothing written
  SQLRETURN rc;
  bool manager_01004;  // the manager's own record (the driver keeps its own)
  // The length of the whole text in the caller's units, even when it was cut, so that a caller can
  // allocate enough and ask again.
  SQLSMALLINT length;
};

// A wide caller on a narrow driver: the driver is given the whole text and
// the manager cuts it to the caller's buffer, reporting the cut itself.
TEST_F(Forwarded, WideCallerOnANarrowDriverIsCutInsideItsBuffer) {
  // 13 bytes hold three whole wide characters, so "Fa" and a terminator; 24 bytes hold "FakeD" and
  // a terminator. The full text needs 7 * 4 = 28. The length stays 24 in every case.
  const CutCase cases[] = {
      {1, nullptr, SQL_SUCCESS_WITH_INFO, true, 24},  {2, nullptr, SQL_SUCCESS_WITH_INFO, true, 24},
      {3, nullptr, SQL_SUCCESS_WITH_INFO, true, 24},  {4, "", SQL_SUCCESS_WITH_INFO, true, 24},
      {8, "F", SQL_SUCCESS_WITH_INFO, true, 24},      {13, "Fa", SQL_SUCCESS_WITH_INFO, true, 24},
      {24, "FakeD", SQL_SUCCESS_WITH_INFO, true, 24}, {28, "FakeDB", SQL_SUCCESS, false, 24},
  };
  // One connection serves all cases. The last case expects no record after a row of cuts, so the
  // 01004 of an earlier call must not survive into the next.
  Connection conn("fakedrv3");
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
    Fenced buf(static_cast<size_t>(c.bytes));
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfoW(conn.hdbc, SQL_DBMS_NAME, buf.data(), c.bytes, &length), c.rc);
    if (c.text == nullptr) {
      // Below 4 bytes not even the terminator fits, yet the cut and the full length are still
      // reported.
      EXPECT_TRUE(buf.untouched());
    } else {
      EXPECT_EQ(buf.wide_text(), widen(c.text));
      EXPECT_TRUE(buf.wide_terminated());
      EXPECT_TRUE(buf.guards_intact());
    }
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(states(conn.hdbc), c.manager_01004 ? std::vector<std::string>{"01004"} : std::vector<std::string>{});
  }
}

// A narrow caller on a Unicode driver: the driver is told four times the
// bytes, then asked again for the whole text, which the manager cuts.
TEST_F(Forwarded, NarrowCallerOnAUnicodeDriverIsCutInsideItsBuffer) {
  // One byte is the terminator, so 6 bytes give "FakeD" and 7 the whole name. The reported length
  // is 6 throughout, counted in the caller's bytes and not in the driver's 24.
  const CutCase cases[] = {
      {1, "", SQL_SUCCESS_WITH_INFO, true, 6},
      {2, "F", SQL_SUCCESS_WITH_INFO, true, 6},
      {6, "FakeD", SQL_SUCCESS_WITH_INFO, true, 6},
      {7, "FakeDB", SQL_SUCCESS, false, 6},
  };
  Connection conn("fakedrv3w");
  for (const CutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
    Fenced buf(static_cast<size_t>(c.bytes));
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DBMS_NAME, buf.data(), c.bytes, &length), c.rc);
    EXPECT_EQ(buf.narrow_text(), c.text);
    EXPECT_TRUE(buf.narrow_terminated());
    EXPECT_TRUE(buf.guards_intact());
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(states(conn.hdbc), c.manager_01004 ? std::vector<std::string>{"01004"} : std::vector<std::string>{});
  }
  // Text that grows when narrowed: the driver's answer fits, the caller's buffer not.
  conn.drv.set_info_str(SQL_DBMS_NAME, "\xc3\xa9\xc3\xa9");  // two e-acute, four bytes in UTF-8
  // The driver is told 4 * 4 = 16 bytes, and its two wide characters with a terminator need 12, so
  // the driver itself cuts nothing. The narrow text needs 4 bytes and a terminator, which is one
  // byte too many.
  Fenced buf(4);
  EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DBMS_NAME, buf.data(), 4, nullptr), SQL_SUCCESS_WITH_INFO);
  // Three bytes are left for text, but the second character needs two of its own. Only the first
  // is kept, so that no character is split in the middle.
  EXPECT_EQ(buf.narrow_text(), "\xc3\xa9");
  EXPECT_TRUE(buf.guards_intact());
  EXPECT_EQ(states(conn.hdbc), std::vector<std::string>{"01004"});
}

TEST_F(Forwarded, NonAsciiTextKeepsItsLengthInTheCallersUnits) {
  // A narrow and a wide driver, so that for each of them one of the two calls below needs a
  // conversion and the other does not.
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    SCOPED_TRACE(variant);
    Connection conn(variant);
    conn.drv.set_info_str(SQL_DBMS_NAME, "D\xc3\xa9");  // "De" with an acute accent
    Fenced narrow(16);
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DBMS_NAME, narrow.data(), 16, &length), SQL_SUCCESS);
    EXPECT_EQ(narrow.narrow_text(), "D\xc3\xa9");
    // "D" takes one byte and the accented letter two in UTF-8, so the narrow length is 3 although
    // there are two characters.
    EXPECT_EQ(length, 3);
    Fenced wide(16);
    EXPECT_EQ(SQLGetInfoW(conn.hdbc, SQL_DBMS_NAME, wide.data(), 16, &length), SQL_SUCCESS);
    EXPECT_EQ(wide.wide_text(), std::wstring(L"D\u00e9"));
    // Two wide characters of 4 bytes each: the length is neither the narrow 3 nor 3 * 4.
    EXPECT_EQ(length, 8);
  }
}

TEST_F(Forwarded, DriverFailureComesBackWithTheDriversDiagnostic) {
  for (const Route& r : kRoutes) {
    SCOPED_TRACE(testing::Message() << r.variant << " called " << r.width);
    Connection conn(r.variant);
    // The failure is scripted under the plain name and is expected on every route, including those
    // that reach the driver through its W or A entry.
    conn.drv.script_rc("SQLGetInfo", SQL_ERROR);
    conn.drv.push_diag("SQLGetInfo", "HY000", 42, "no answer");
    Fenced buf(64);
    SQLSMALLINT length = -7;
    EXPECT_EQ(form(r.width)(conn.hdbc, SQL_DBMS_NAME, buf.data(), 64, &length), SQL_ERROR);
    EXPECT_TRUE(buf.untouched());
    // After a failure both the buffer and the length keep what the caller had in them.
    EXPECT_EQ(length, -7);
    SQLRETURN last = 0;
    // Record 0 is the diagnostic header. Its return code has to be the one the driver gave.
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, conn.hdbc, 0, SQL_DIAG_RETURNCODE, &last, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(last, SQL_ERROR);
    // The manager has no record of its own, so record 1 read below is the driver's, fetched
    // through SQLGetDiagRec.
    EXPECT_TRUE(states(conn.hdbc).empty());
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[256];
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, conn.hdbc, 1, state, &native, message, sizeof message, nullptr),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(state), "HY000");
    // The native code is the one scripted above, which shows that the record is the driver's and
    // not a general error made by the manager.
    EXPECT_EQ(native, 42);
  }
}

TEST_F(Forwarded, DriverOdbcVersionFallsBackWhenTheDriverCannotTell) {
  for (const char* variant : {"fakedrv3", "fakedrv3w", "fakedrv2"}) {
    SCOPED_TRACE(variant);
    Connection conn(variant);
    char own[16] = {};
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DRIVER_ODBC_VER, own, sizeof own, nullptr), SQL_SUCCESS);
    // While the driver can answer, its own version is returned. The fallback tested below must not
    // replace it.
    EXPECT_STREQ(own, std::string(variant) == "fakedrv2" ? "02.50" : "03.52");

    // From here on the driver has no answer for this type, and the manager supplies "01.00" in its
    // place.
    conn.drv.drop_info(SQL_DRIVER_ODBC_VER);
    const struct {
      char width;
      SQLSMALLINT bytes;
      const char* text;
      SQLRETURN rc;
      SQLSMALLINT length;
    } cases[] = {
        {'A', 16, "01.00", SQL_SUCCESS, 5},          {'A', 3, "01", SQL_SUCCESS_WITH_INFO, 2},
        {'W', 24, "01.00", SQL_SUCCESS, 20},         {'W', 12, "01", SQL_SUCCESS_WITH_INFO, 8},
        {'W', 2, nullptr, SQL_SUCCESS_WITH_INFO, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << " " << c.bytes << " bytes");
      Fenced buf(static_cast<size_t>(c.bytes));
      SQLSMALLINT length = -7;
      EXPECT_EQ(form(c.width)(conn.hdbc, SQL_DRIVER_ODBC_VER, buf.data(), c.bytes, &length), c.rc);
      if (c.text == nullptr) {
        EXPECT_TRUE(buf.untouched());
      } else {
        EXPECT_EQ(text_of(buf, c.width), c.text);
        EXPECT_TRUE(buf.guards_intact());
      }
      EXPECT_EQ(length, c.length);
    }
    SQLSMALLINT length = -7;
    EXPECT_EQ(SQLGetInfoW(conn.hdbc, SQL_DRIVER_ODBC_VER, nullptr, 0, &length), SQL_SUCCESS);
    // The five characters of the fallback at 4 bytes each, without the terminator.
    EXPECT_EQ(length, 20);
  }
}

// A driver library without any SQLGetInfo entry.
void* hide_getinfo(void* dll, const char* name) {
  // Comparing the first 10 characters, the length of "SQLGetInfo", hides the plain, W and A
  // entries together. Other names go to the usual lookup.
  if (std::strncmp(name, "SQLGetInfo", 10) == 0) return nullptr;
  return _yarvodm_dllproc(dll, name);
}

TEST_F(Forwarded, MissingEntryPointIsIM001) {
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    Connection conn(variant);
    const yarvo::drv::LookupFn previous = yarvo::drv::set_lookup_fn(&hide_getinfo);
    // These are the table rows of the plain, W and A forms (83 + 39 = 122). They are emptied so
    // that an entry point found earlier is not used in place of a new lookup.
    for (int id : {8, 83, 122}) conn.rec()->driver_rec->proc_table[id].store(nullptr);
    Fenced buf(32);
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DBMS_NAME, buf.data(), 32, nullptr), SQL_ERROR);
    EXPECT_EQ(states(conn.hdbc), std::vector<std::string>{"IM001"});
    // The driver ODBC version has no fallback without an entry point either.
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DRIVER_ODBC_VER, buf.data(), 32, nullptr), SQL_ERROR);
    EXPECT_TRUE(buf.untouched());
    // The manager's own answers need no driver.
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DM_VER, buf.data(), 32, nullptr), SQL_SUCCESS);
    // The lookup function is shared, so it is put back in each pass, before the next variant is
    // loaded and connected.
    yarvo::drv::set_lookup_fn(previous);
    EXPECT_EQ(conn.drv.count_calls("SQLGetInfo"), 0);
  }
}

// ---- the driver's handles --------------------------------------------------

struct FakeStmt : dm_stmt {
  // A statement record that belongs to a connection and carries a chosen driver handle, made
  // without asking the driver for a statement. It does not link itself into the connection's list;
  // the test does that.
  explicit FakeStmt(dm_dbc* dbc, void* driver) {
    owner_dbc = dbc;
    driver_hstmt = driver;
  }
};

TEST_F(Forwarded, DriverHandlesAreTheManagersOwnAnswers) {
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    for (char width : {'A', 'W'}) {
      SCOPED_TRACE(testing::Message() << variant << " called " << width);
      Connection conn(variant);
      const struct {
        SQLUSMALLINT type;
        void* want;
      } cases[] = {{SQL_DRIVER_HDBC, conn.driver_hdbc()},
                   {SQL_DRIVER_HENV, conn.driver_henv()},
                   {SQL_DRIVER_HLIB, conn.drv.library()}};
      for (const auto& c : cases) {
        void* got = nullptr;
        SQLSMALLINT length = -7;
        // The buffer length of 2 is deliberately too small for a pointer. The whole handle is
        // still written and a length of 8 reported, so the length argument does not limit these
        // types.
        EXPECT_EQ(form(width)(conn.hdbc, c.type, &got, 2, &length), SQL_SUCCESS) << c.type;
        EXPECT_EQ(got, c.want) << c.type;
        EXPECT_NE(got, nullptr) << c.type;
        EXPECT_EQ(length, 8) << c.type;
      }
      // Both widths were answered from what the manager holds, with no call to the driver.
      EXPECT_EQ(conn.drv.count_calls("SQLGetInfo"), 0);
    }
  }
}

TEST_F(Forwarded, DriverStatementHandleOnlyForTheConnectionsOwnStatements) {
  Connection conn("fakedrv3");
  Connection other("fakedrv3");
  // The driver handles are made-up values that are only compared, so nothing may use them as
  // pointers.
  FakeStmt mine(conn.rec(), reinterpret_cast<void*>(0x5150));
  FakeStmt theirs(other.rec(), reinterpret_cast<void*>(0x6160));
  {
    // The statement lists are changed under the global mutex, and only for the length of this
    // block, so the calls below do not run with the lock held by the test.
    yarvo::GlobalLock held;
    mine.next_in_dbc = conn.rec()->stmt_list;
    conn.rec()->stmt_list = &mine;
    other.rec()->stmt_list = &theirs;
  }
  // The variable is both input and output: it holds the manager's statement handle on entry and
  // the driver's handle afterwards.
  SQLHANDLE value = static_cast<dm_head*>(&mine);
  SQLSMALLINT length = -7;
  EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DRIVER_HSTMT, &value, sizeof value, &length), SQL_SUCCESS);
  EXPECT_EQ(value, reinterpret_cast<void*>(0x5150));
  EXPECT_EQ(length, 8);

  // A valid statement handle, but one in the other connection's list, so it has to be refused
  // here.
  value = static_cast<dm_head*>(&theirs);
  EXPECT_EQ(SQLGetInfoW(conn.hdbc, SQL_DRIVER_HSTMT, &value, sizeof value, nullptr), SQL_ERROR);
  // On an error the input handle stays in the variable and is not overwritten.
  EXPECT_EQ(value, static_cast<dm_head*>(&theirs));
  EXPECT_EQ(states(conn.hdbc), std::vector<std::string>{"HY009"});  // S1009 reads back as HY009
  value = nullptr;
  EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DRIVER_HSTMT, &value, sizeof value, nullptr), SQL_ERROR);
  // A null pointer gives no statement to look up, so unlike the other types it is not a question
  // about the length but an error.
  EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DRIVER_HSTMT, nullptr, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(states(conn.hdbc), std::vector<std::string>{"HY009"});
  {
    yarvo::GlobalLock held;
    // The two records are locals and are destroyed before the connections, which were declared
    // first. They have to be off the lists by then, or the connections would be closed with
    // pointers to dead records.
    conn.rec()->stmt_list = nullptr;
    other.rec()->stmt_list = nullptr;
  }
}

// ---- SQLGetDiagField asks the worker for the data source name --------------

TEST_F(Forwarded, ServerNameOfADiagnosticLeavesTheRecordsInPlace) {
  Connection conn("fakedrv3");
  // A manager record (01004) and a driver return code of SQL_SUCCESS_WITH_INFO.
  // (The text is asked for twice, since the first call has no room for it.)
  SQLWCHAR cut[1];
  // Two single results are queued, one for each time the driver is asked during the call below.
  conn.drv.script_rc_once("SQLGetInfo", SQL_SUCCESS_WITH_INFO);
  conn.drv.script_rc_once("SQLGetInfo", SQL_SUCCESS_WITH_INFO);
  ASSERT_EQ(SQLGetInfoW(conn.hdbc, SQL_DBMS_NAME, cut, 2, nullptr), SQL_SUCCESS_WITH_INFO);
  // Reads the return code kept in the header of the connection's diagnostics. It is called before
  // and after the queries below to show that they do not change it.
  auto last_rc = [&] {
    SQLRETURN last = -100;
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, conn.hdbc, 0, SQL_DIAG_RETURNCODE, &last, 0, nullptr), SQL_SUCCESS);
    return last;
  };
  const SQLRETURN before = last_rc();
  ASSERT_EQ(before, SQL_SUCCESS_WITH_INFO);
  // Makes the driver call caused by the next query call 0.
  conn.drv.reset();

  char name[32] = {};
  SQLSMALLINT length = -7;
  // Asking for the server name of record 1 makes the manager ask the driver for its data source
  // name, although the caller made no SQLGetInfo call.
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, conn.hdbc, 1, SQL_DIAG_SERVER_NAME, name, sizeof name, &length),
            SQL_SUCCESS);
  EXPECT_STREQ(name, Connection::kDsn);
  EXPECT_EQ(length, 7);
  EXPECT_EQ(conn.drv.call_int(0, "InfoType"), SQL_DATA_SOURCE_NAME);
  Fenced wide(40);
  EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_DBC, conn.hdbc, 1, SQL_DIAG_CONNECTION_NAME, wide.data(), 40, &length),
            SQL_SUCCESS);
  EXPECT_EQ(wide.wide_text(), widen(Connection::kDsn));
  // The seven characters of the name at 4 bytes each.
  EXPECT_EQ(length, 28);
  // Cut in the caller's buffer: reported, but no record is added.
  Fenced small(4);
  // Four bytes hold three characters and the terminator. The return code is the only sign of the
  // cut.
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, conn.hdbc, 1, SQL_DIAG_SERVER_NAME, small.data(), 4, nullptr),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(small.narrow_text(), "inf");
  EXPECT_TRUE(small.guards_intact());
  Fenced tiny(3);
  // Three bytes are less than one wide character, so nothing is written, not even a terminator.
  EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_DBC, conn.hdbc, 1, SQL_DIAG_SERVER_NAME, tiny.data(), 3, nullptr),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_TRUE(tiny.untouched());

  // Neither the driver's return codes nor new records reached the connection.
  EXPECT_EQ(last_rc(), before);
  // Still just the record from the start: reading a diagnostic must not replace the list being
  // read, not even when its own answer was cut.
  EXPECT_EQ(states(conn.hdbc), std::vector<std::string>{"01004"});
}

TEST_F(GetInfo, ServerNameOfADiagnosticOnAConnectionNotOpen) {
  // The negative length is used only to leave a record on the connection, since the query below
  // needs a record 1 to ask about.
  ASSERT_EQ(SQLGetInfo(hdbc_, SQL_DM_VER, nullptr, -1, nullptr), SQL_ERROR);
  Fenced name(32);
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_SERVER_NAME, name.data(), 32, nullptr), SQL_ERROR);
  EXPECT_TRUE(name.untouched());
  // The failed query neither removed the record nor added a 08003 of its own.
  EXPECT_EQ(states(hdbc_), std::vector<std::string>{"S1090"});
}

}  // namespace
