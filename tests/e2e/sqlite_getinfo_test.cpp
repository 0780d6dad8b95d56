// SQLGetInfo and SQLGetFunctions through the manager on the real SQLite ODBC
// driver, from a narrow and from a wide caller.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "sqlite_test_util.h"

namespace {

// Connects to the SQLite data source and asks for the same facts through the narrow and the wide
// calls, expecting matching answers. The two info helpers also check the reported length against
// the returned text, so a test that uses them covers both. Other tests look at a numeric item, a
// short buffer and the table of supported functions.
class SqliteGetInfo : public sqlite_test::SqliteTest {
 protected:
  void SetUp() override {
    SqliteTest::SetUp();
    // The base SetUp may have skipped or failed, and returning from it does not end this one.
    if (IsSkipped() || HasFatalFailure()) return;
    const SQLRETURN rc = connect();
    ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc << diagnostics();
  }

  std::string narrow_info(SQLUSMALLINT type) {
    char text[256] = {};
    // Starts at -1, which no text length equals, so a length that was never written is noticed.
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQLGetInfo(hdbc_, type, text, sizeof text, &length), SQL_SUCCESS) << type;
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::string(text).size())) << type;
    return text;
  }
  std::wstring wide_info(SQLUSMALLINT type) {
    SQLWCHAR text[256] = {};
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQLGetInfoW(hdbc_, type, text, sizeof text, &length), SQL_SUCCESS) << type;
    // Wide lengths are in bytes without the terminator: with a four-byte SQLWCHAR, "SQLite" gives
    // 24, not 6.
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::wstring(text).size() * sizeof(SQLWCHAR))) << type;
    return text;
  }
};

TEST_F(SqliteGetInfo, DbmsNameInBothWidths) {
  EXPECT_EQ(narrow_info(SQL_DBMS_NAME), "SQLite");
  EXPECT_EQ(wide_info(SQL_DBMS_NAME), L"SQLite");
  // Cut in a wide buffer of two characters: one character and its
  // terminator, nothing past them.
  SQLWCHAR two[3] = {L'x', L'x', L'x'};
  SQLSMALLINT length = 0;
  const SQLRETURN rc = SQLGetInfoW(hdbc_, SQL_DBMS_NAME, two, 2 * sizeof(SQLWCHAR), &length);
  EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
  EXPECT_EQ(two[0], L'S');
  EXPECT_EQ(two[1], L'\0');
  EXPECT_EQ(two[2], L'x');
  // The length is the whole name's, in bytes of wide text.
  EXPECT_EQ(length, static_cast<SQLSMALLINT>(narrow_info(SQL_DBMS_NAME).size() * sizeof(SQLWCHAR)));
}

TEST_F(SqliteGetInfo, DriverVersionIsTheSameTextInBothWidths) {
  const std::string narrow = narrow_info(SQL_DRIVER_VER);
  const std::wstring wide = wide_info(SQL_DRIVER_VER);
  ASSERT_FALSE(narrow.empty());
  // Widening byte by byte is correct for ASCII text, which a version string is expected to be.
  EXPECT_EQ(std::wstring(narrow.begin(), narrow.end()), wide);
  EXPECT_TRUE(std::iswdigit(static_cast<wint_t>(wide[0]))) << narrow;
}

TEST_F(SqliteGetInfo, ManagerVersionsAndANumberPassedThrough) {
  EXPECT_EQ(narrow_info(SQL_DM_VER), "03.52.0812.0326");
  EXPECT_EQ(wide_info(SQL_ODBC_VER), L"03.52.0000");
  // A marker value, so that a call which succeeds without writing the number is caught below.
  SQLUSMALLINT txn = 0xFFFF;
  EXPECT_EQ(SQLGetInfoW(hdbc_, SQL_TXN_CAPABLE, &txn, sizeof txn, nullptr), SQL_SUCCESS);
  EXPECT_NE(txn, 0xFFFF);
  SQLUSMALLINT narrow_txn = 0xFFFF;
  EXPECT_EQ(SQLGetInfo(hdbc_, SQL_TXN_CAPABLE, &narrow_txn, sizeof narrow_txn, nullptr), SQL_SUCCESS);
  EXPECT_EQ(narrow_txn, txn);
}

TEST_F(SqliteGetInfo, FunctionsOfTheDriver) {
  SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE] = {};
  ASSERT_EQ(SQLGetFunctions(hdbc_, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap), SQL_SUCCESS);
  EXPECT_EQ(SQL_FUNC_EXISTS(bitmap, SQL_API_SQLEXECDIRECT), SQL_TRUE);
  EXPECT_EQ(SQL_FUNC_EXISTS(bitmap, SQL_API_SQLGETINFO), SQL_TRUE);
  SQLUSMALLINT supported = 0;
  // SQLDrivers is carried out by the manager itself, so it is reported as supported whatever the
  // driver offers.
  ASSERT_EQ(SQLGetFunctions(hdbc_, SQL_API_SQLDRIVERS, &supported), SQL_SUCCESS);
  EXPECT_EQ(supported, SQL_TRUE);
}

}  // namespace
