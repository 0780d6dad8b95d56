// Checks the ODBC data types, structures and function-like macros, and the
// constants whose value depends on the platform or the ODBC version.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Two steps are needed because # stringizes its argument without expanding it. The outer macro
// expands a name first, so YARVO_XSTR(SQLConnect) shows what the headers map SQLConnect to, where
// YARVO_STR alone would give back the name as typed.
#define YARVO_STR(x) #x
#define YARVO_XSTR(x) YARVO_STR(x)

// The widths that drivers and applications compiled elsewhere rely on.
static_assert(sizeof(SQLCHAR) == 1 && sizeof(SQLSCHAR) == 1);
static_assert(sizeof(SQLSMALLINT) == 2 && sizeof(SQLUSMALLINT) == 2);
static_assert(sizeof(SQLINTEGER) == 4 && sizeof(SQLUINTEGER) == 4);
// Eight bytes ties this file to a 64-bit target, where lengths and row counts are wider than
// SQLINTEGER.
static_assert(sizeof(SQLLEN) == 8 && sizeof(SQLULEN) == 8);
static_assert(sizeof(SQLBIGINT) == 8 && sizeof(SQLUBIGINT) == 8);
static_assert(sizeof(SQLRETURN) == 2);
// Four bytes matches wchar_t on Linux, so wide text holds one code point per character and not
// UTF-16 units.
static_assert(sizeof(SQLWCHAR) == 4);
static_assert(sizeof(SQLSETPOSIROW) == 8);
static_assert(sizeof(SQLREAL) == 4 && sizeof(SQLDOUBLE) == 8 && sizeof(SQLFLOAT) == 8);
static_assert(sizeof(SQLHANDLE) == sizeof(void*) && sizeof(SQLHWND) == sizeof(void*));
static_assert(sizeof(BOOL) == 4 && sizeof(DWORD) == 4 && sizeof(WORD) == 2);
// Lengths must be signed because indicators such as SQL_NULL_DATA (-1) share the variable with
// real byte counts.
static_assert(std::is_signed_v<SQLLEN> && std::is_unsigned_v<SQLULEN>);
static_assert(std::is_signed_v<SQLINTEGER> && std::is_unsigned_v<SQLUINTEGER>);
static_assert(std::is_signed_v<SQLSMALLINT> && std::is_unsigned_v<SQLUSMALLINT>);
static_assert(std::is_unsigned_v<SQLSETPOSIROW>);
static_assert(std::is_signed_v<SQLSCHAR> && std::is_unsigned_v<SQLCHAR>);
static_assert(std::is_same_v<SQLWCHAR, wchar_t>);
// Holds only while UNICODE is undefined when the headers are read; with it defined, SQLTCHAR
// becomes SQLWCHAR.
static_assert(std::is_same_v<SQLTCHAR, SQLCHAR>);
static_assert(std::is_same_v<SQLHANDLE, void*>);
// All four handle names are one type, so the compiler cannot catch a statement handle passed as a
// connection, and overloads cannot tell them apart.
static_assert(std::is_same_v<SQLHENV, SQLHANDLE> && std::is_same_v<SQLHDBC, SQLHANDLE> &&
              std::is_same_v<SQLHSTMT, SQLHANDLE> && std::is_same_v<SQLHDESC, SQLHANDLE>);
static_assert(std::is_same_v<SQLPOINTER, void*>);
static_assert(std::is_same_v<LPCSTR, const char*> && std::is_same_v<LPCWSTR, const wchar_t*>);

// Structure layouts: exchanged with drivers as raw memory.
static_assert(sizeof(DATE_STRUCT) == 6 && sizeof(SQL_DATE_STRUCT) == 6);
static_assert(sizeof(TIME_STRUCT) == 6 && sizeof(SQL_TIME_STRUCT) == 6);
// Six 2-byte fields fill bytes 0 to 11, so the 4-byte fraction lands on 12 with no padding: 12 + 4
// = 16.
static_assert(sizeof(TIMESTAMP_STRUCT) == 16 && offsetof(TIMESTAMP_STRUCT, fraction) == 12);
// Precision, scale and sign take one byte each, then 16 value bytes: 3 + 16 = 19. Byte-sized
// members need no tail padding.
static_assert(sizeof(SQL_NUMERIC_STRUCT) == 19 && offsetof(SQL_NUMERIC_STRUCT, val) == 3);
static_assert(sizeof(SQLGUID) == 16 && offsetof(SQLGUID, Data4) == 8);
static_assert(sizeof(SQL_YEAR_MONTH_STRUCT) == 8 && sizeof(SQL_DAY_SECOND_STRUCT) == 20);
// The 4-byte interval type and 2-byte sign end at 6, and two padding bytes align the union to 8.
// Its larger member, the 20-byte day-second form, brings the total to 28.
static_assert(sizeof(SQL_INTERVAL_STRUCT) == 28 && offsetof(SQL_INTERVAL_STRUCT, intval) == 8);

TEST(OdbcMacros, SucceededHoldsForSuccessAndInfoOnly) {
  struct Case {
    SQLRETURN rc;
    bool succeeded;
  };
  const Case cases[] = {
      {SQL_SUCCESS, true},          {SQL_SUCCESS_WITH_INFO, true}, {SQL_ERROR, false},   {SQL_INVALID_HANDLE, false},
      {SQL_STILL_EXECUTING, false}, {SQL_NEED_DATA, false},        {SQL_NO_DATA, false},
  };
  for (const auto& c : cases) EXPECT_EQ(SQL_SUCCEEDED(c.rc), c.succeeded) << c.rc;
}

TEST(OdbcMacros, FuncExistsReadsTheFunctionBitmap) {
  SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
  const SQLUSMALLINT present[] = {SQL_API_SQLALLOCHANDLE, SQL_API_SQLFETCHSCROLL, SQL_API_SQLCONNECT,
                                  SQL_API_SQLBINDPARAMETER};
  // Sixteen functions share one word: the high bits of the id choose the word and the low four the
  // bit. SQL_API_SQLALLOCHANDLE is 1001, giving word 62, bit 9.
  for (SQLUSMALLINT id : present) bitmap[id >> 4] |= static_cast<SQLUSMALLINT>(1u << (id & 15));
  // Comparing with SQL_TRUE requires the macro to yield exactly 1, not the masked bit, which would
  // be 512 for bit 9.
  for (SQLUSMALLINT id : present) EXPECT_EQ(SQL_FUNC_EXISTS(bitmap, id), SQL_TRUE) << id;
  // Some of these share a word with a present id: SQLCopyDesc (1004) is bit 12 of word 62, beside
  // 1001. A macro that tested the whole word would fail here.
  const SQLUSMALLINT absent[] = {SQL_API_SQLALLOCENV, SQL_API_SQLFETCH, SQL_API_SQLCOPYDESC, SQL_API_SQLDRIVERS};
  for (SQLUSMALLINT id : absent) EXPECT_EQ(SQL_FUNC_EXISTS(bitmap, id), SQL_FALSE) << id;
}

TEST(OdbcMacros, DataAtExecLengths) {
  EXPECT_EQ(SQL_LEN_DATA_AT_EXEC(0), -100);
  // The length is negated and offset by -100: -25 - 100 = -125. The offset keeps encoded lengths
  // clear of small negative markers such as SQL_NTS (-3).
  EXPECT_EQ(SQL_LEN_DATA_AT_EXEC(25), -125);
  EXPECT_EQ(SQL_LEN_BINARY_ATTR(7), -107);
}

TEST(OdbcConstantsNotInTable, PlatformAndVersionValues) {
  EXPECT_EQ(SQL_C_BOOKMARK, SQL_C_UBIGINT);
  EXPECT_EQ(SQL_C_TCHAR, SQL_C_CHAR);
  EXPECT_EQ(SQL_NO_DATA_FOUND, 100);
  EXPECT_EQ(SQL_NO_DATA_FOUND, SQL_NO_DATA);
  EXPECT_EQ(SQL_OJ_CAPABILITIES, 115);
  EXPECT_EQ(SQL_OJ_CAPABILITIES, SQL_OUTER_JOIN_CAPABILITIES);
  EXPECT_EQ(SQL_UNICODE, SQL_WCHAR);
  EXPECT_EQ(SQL_UNICODE_CHAR, SQL_WCHAR);
  EXPECT_EQ(SQL_UNICODE_VARCHAR, SQL_WVARCHAR);
  EXPECT_EQ(SQL_UNICODE_LONGVARCHAR, SQL_WLONGVARCHAR);
  EXPECT_EQ(SQL_UB_ON, 1u);
  EXPECT_EQ(SQL_UB_FIXED, SQL_UB_ON);
  EXPECT_EQ(SQL_MAX_DSN_LENGTH, 32);
  // The contents are compared, since equal string literals need not share an address.
  EXPECT_STREQ(SQL_ALL_CATALOGS, "%");
  EXPECT_STREQ(SQL_ALL_SCHEMAS, "%");
  EXPECT_STREQ(SQL_ALL_TABLE_TYPES, "%");
}

TEST(OdbcConstantsNotInTable, IntervalTypesAreTheCodesPlus100) {
  struct Case {
    int sql_type, c_type, code;
  };
  // Rows must stay in ascending code order, because the loop checks each code against a running
  // counter.
  const Case cases[] = {
      {SQL_INTERVAL_YEAR, SQL_C_INTERVAL_YEAR, SQL_CODE_YEAR},
      {SQL_INTERVAL_MONTH, SQL_C_INTERVAL_MONTH, SQL_CODE_MONTH},
      {SQL_INTERVAL_DAY, SQL_C_INTERVAL_DAY, SQL_CODE_DAY},
      {SQL_INTERVAL_HOUR, SQL_C_INTERVAL_HOUR, SQL_CODE_HOUR},
      {SQL_INTERVAL_MINUTE, SQL_C_INTERVAL_MINUTE, SQL_CODE_MINUTE},
      {SQL_INTERVAL_SECOND, SQL_C_INTERVAL_SECOND, SQL_CODE_SECOND},
      {SQL_INTERVAL_YEAR_TO_MONTH, SQL_C_INTERVAL_YEAR_TO_MONTH, SQL_CODE_YEAR_TO_MONTH},
      {SQL_INTERVAL_DAY_TO_HOUR, SQL_C_INTERVAL_DAY_TO_HOUR, SQL_CODE_DAY_TO_HOUR},
      {SQL_INTERVAL_DAY_TO_MINUTE, SQL_C_INTERVAL_DAY_TO_MINUTE, SQL_CODE_DAY_TO_MINUTE},
      {SQL_INTERVAL_DAY_TO_SECOND, SQL_C_INTERVAL_DAY_TO_SECOND, SQL_CODE_DAY_TO_SECOND},
      {SQL_INTERVAL_HOUR_TO_MINUTE, SQL_C_INTERVAL_HOUR_TO_MINUTE, SQL_CODE_HOUR_TO_MINUTE},
      {SQL_INTERVAL_HOUR_TO_SECOND, SQL_C_INTERVAL_HOUR_TO_SECOND, SQL_CODE_HOUR_TO_SECOND},
      {SQL_INTERVAL_MINUTE_TO_SECOND, SQL_C_INTERVAL_MINUTE_TO_SECOND, SQL_CODE_MINUTE_TO_SECOND},
  };
  int expected_code = 1;
  for (const auto& c : cases) {
    // The counter advances even when a check fails, so later rows still get their own number.
    // Day-to-hour, the eighth row, must be code 8 and type 108.
    EXPECT_EQ(c.code, expected_code++);
    EXPECT_EQ(c.sql_type, 100 + c.code);
    EXPECT_EQ(c.c_type, c.sql_type);
  }
}

TEST(OdbcInstallerConstants, ModesAndErrorCodes) {
  EXPECT_EQ(ODBC_BOTH_DSN, 0);
  EXPECT_EQ(ODBC_USER_DSN, 1);
  EXPECT_EQ(ODBC_SYSTEM_DSN, 2);
  const int requests[] = {ODBC_ADD_DSN,        ODBC_CONFIG_DSN,     ODBC_REMOVE_DSN,        ODBC_ADD_SYS_DSN,
                          ODBC_CONFIG_SYS_DSN, ODBC_REMOVE_SYS_DSN, ODBC_REMOVE_DEFAULT_DSN};
  // Position carries the expected value, so the order matters, and the bound of 7 must change with
  // the list.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(requests[i], i + 1);
  EXPECT_EQ(ODBC_INSTALL_INQUIRY, 1);
  EXPECT_EQ(ODBC_INSTALL_COMPLETE, 2);
  EXPECT_EQ(ODBC_INSTALL_DRIVER, 1);
  EXPECT_EQ(ODBC_REMOVE_DRIVER, 2);
  EXPECT_EQ(ODBC_CONFIG_DRIVER, 3);
  const int errors[] = {
      ODBC_ERROR_GENERAL_ERR,
      ODBC_ERROR_INVALID_BUFF_LEN,
      ODBC_ERROR_INVALID_HWND,
      ODBC_ERROR_INVALID_STR,
      ODBC_ERROR_INVALID_REQUEST_TYPE,
      ODBC_ERROR_COMPONENT_NOT_FOUND,
      ODBC_ERROR_INVALID_NAME,
      ODBC_ERROR_INVALID_KEYWORD_VALUE,
      ODBC_ERROR_INVALID_DSN,
      ODBC_ERROR_INVALID_INF,
      ODBC_ERROR_REQUEST_FAILED,
      ODBC_ERROR_INVALID_PATH,
      ODBC_ERROR_LOAD_LIB_FAILED,
      ODBC_ERROR_INVALID_PARAM_SEQUENCE,
      ODBC_ERROR_INVALID_LOG_FILE,
      ODBC_ERROR_USER_CANCELED,
      ODBC_ERROR_USAGE_UPDATE_FAILED,
      ODBC_ERROR_CREATE_DSN_FAILED,
      ODBC_ERROR_WRITING_SYSINFO_FAILED,
      ODBC_ERROR_REMOVE_DSN_FAILED,
      ODBC_ERROR_OUT_OF_MEM,
      ODBC_ERROR_OUTPUT_STRING_TRUNCATED,
      ODBC_ERROR_NOTRANINFO,
  };
  // Entry 20, ODBC_ERROR_OUT_OF_MEM, must equal 21. The bound is written by hand: a code appended
  // without raising it would go unchecked.
  for (int i = 0; i < 23; ++i) EXPECT_EQ(errors[i], i + 1);
}

// An unmapped name stringizes to itself; a UNICODE mapping would give "SQLConnectW" instead.
TEST(OdbcUnicodeMap, PlainNamesStayNarrowWithoutUnicode) {
  EXPECT_STREQ(YARVO_XSTR(SQLConnect), "SQLConnect");
  EXPECT_STREQ(YARVO_XSTR(SQLGetPrivateProfileString), "SQLGetPrivateProfileString");
}

}  // namespace
