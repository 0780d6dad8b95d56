/* A C11 application compiled against the ODBC and installer headers, narrow
 * and (with UNICODE) wide: checks type widths and macros, calls no function. */
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <stdio.h>
#include <string.h>

/* These checks stop the build, not the run. Lengths and indicators go through SQLLEN pointers, so
   a 4-byte SQLLEN here would make caller and callee read different amounts of memory. */
_Static_assert(sizeof(SQLLEN) == 8, "SQLLEN is 64-bit");
_Static_assert(sizeof(SQLULEN) == 8, "SQLULEN is 64-bit");
_Static_assert(sizeof(SQLINTEGER) == 4, "SQLINTEGER is 32-bit");
_Static_assert(sizeof(SQLSMALLINT) == 2, "SQLSMALLINT is 16-bit");
_Static_assert(sizeof(SQLRETURN) == 2, "SQLRETURN is 16-bit");
_Static_assert(sizeof(SQLWCHAR) == 4, "SQLWCHAR is the 4-byte wchar_t");
_Static_assert(sizeof(SQLSETPOSIROW) == 8, "SQLSETPOSIROW is 64-bit");
/* Six 2-byte fields and a 4-byte fraction: 12 + 4 = 16 bytes. */
_Static_assert(sizeof(SQL_TIMESTAMP_STRUCT) == 16, "timestamp layout");
/* Three 1-byte fields and the 16-byte value, 19 bytes with no padding. */
_Static_assert(sizeof(SQL_NUMERIC_STRUCT) == 19, "numeric layout");

/* Application code as usually written: handles, attribute values passed as
 * pointers, bound buffers and the shortcut macros. */
static SQLRETURN (*const kAllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE *) = 0;

/* Returns 1 for a failed check and 0 for a passed one, so main can add the results up and still
   run every later check. */
static int check(int ok, const char *what) {
  if (!ok) fprintf(stderr, "failed: %s\n", what);
  return ok ? 0 : 1;
}

int main(void) {
  int failures = 0;
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  SQLHSTMT hstmt = SQL_NULL_HSTMT;
  SQLPOINTER version = (SQLPOINTER)SQL_OV_ODBC3;
  SQLPOINTER autocommit = (SQLPOINTER)SQL_AUTOCOMMIT_OFF;
  SQLLEN indicator = SQL_NULL_DATA;
  SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = "00000";
  /* SQL_SQLSTATE_SIZEW counts bytes at two per character, whatever SQLWCHAR is: 10 / 2 + 1 = 6
     elements, five for the state and one for the terminator. */
  SQLWCHAR wstate[SQL_SQLSTATE_SIZEW / 2 + 1] = L"00000";
  SQLUSMALLINT functions[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];
  TIMESTAMP_STRUCT ts = {2024, 2, 29, 23, 59, 58, 0};
  UWORD mode = ODBC_BOTH_DSN;

  memset(functions, 0, sizeof functions);
  /* Sets one function's bit by hand: the upper bits of the code pick the 16-bit word and the lower
     four the bit, so code 13 becomes bit 13 of word 0. */
  functions[SQL_API_SQLFETCH >> 4] = (SQLUSMALLINT)(1u << (SQL_API_SQLFETCH & 15));

  failures +=
      check(SQL_SUCCEEDED(SQL_SUCCESS) && SQL_SUCCEEDED(SQL_SUCCESS_WITH_INFO), "SQL_SUCCEEDED accepts success");
  failures += check(!SQL_SUCCEEDED(SQL_ERROR) && !SQL_SUCCEEDED(SQL_NO_DATA_FOUND), "SQL_SUCCEEDED refuses errors");
  /* SQLFetch is 13 and SQLFetchScroll 1021 = 63 * 16 + 13. Both are bit 13 of their word, so a
     macro that ignored the word index would fail here. */
  failures += check(SQL_FUNC_EXISTS(functions, SQL_API_SQLFETCH) == SQL_TRUE &&
                        SQL_FUNC_EXISTS(functions, SQL_API_SQLFETCHSCROLL) == SQL_FALSE,
                    "SQL_FUNC_EXISTS");
  failures += check(SQL_C_BOOKMARK == SQL_C_UBIGINT, "bookmarks are 64-bit");
#ifdef UNICODE
  failures += check(SQL_C_TCHAR == SQL_C_WCHAR && sizeof(SQLTCHAR) == 4, "wide build");
#else
  failures += check(SQL_C_TCHAR == SQL_C_CHAR && sizeof(SQLTCHAR) == 1, "narrow build");
#endif
  failures += check(version == (SQLPOINTER)3 && autocommit == NULL, "attribute values");
  /* The macro yields -length - 100, hence -10 - 100 = -110. */
  failures += check(indicator == -1 && SQL_LEN_DATA_AT_EXEC(10) == -110, "lengths");
  failures += check(strlen((const char *)state) == 5 && wcslen(wstate) == 5, "SQLSTATE sizes");
  failures += check(ts.fraction == 0 && mode == 0 && kAllocHandle == 0, "structures");
  failures += check(henv == NULL && hdbc == NULL && hstmt == NULL, "null handles");
  return failures == 0 ? 0 : 1;
}
