// Checks a UNICODE build: plain names call the wide forms and the character
// type of the build is wide.
#define UNICODE 1
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

#define YARVO_STR(x) #x
#define YARVO_XSTR(x) YARVO_STR(x)

static_assert(std::is_same_v<SQLTCHAR, SQLWCHAR>);

TEST(OdbcUnicodeMap, PlainNamesCallWideForms) {
  EXPECT_EQ(SQL_C_TCHAR, SQL_C_WCHAR);
  const char* mapped[][2] = {
      {YARVO_XSTR(SQLConnect), "SQLConnectW"},
      {YARVO_XSTR(SQLDriverConnect), "SQLDriverConnectW"},
      {YARVO_XSTR(SQLGetDiagRec), "SQLGetDiagRecW"},
      {YARVO_XSTR(SQLSetStmtAttr), "SQLSetStmtAttrW"},
      {YARVO_XSTR(SQLDrivers), "SQLDriversW"},
      {YARVO_XSTR(SQLGetPrivateProfileString), "SQLGetPrivateProfileStringW"},
      {YARVO_XSTR(SQLReadFileDSN), "SQLReadFileDSNW"},
      // Functions without text arguments keep their one form.
      {YARVO_XSTR(SQLFetch), "SQLFetch"},
      {YARVO_XSTR(SQLSetStmtOption), "SQLSetStmtOption"},
      {YARVO_XSTR(SQLGetConfigMode), "SQLGetConfigMode"},
  };
  for (const auto& m : mapped) EXPECT_STREQ(m[0], m[1]);
}

}  // namespace
