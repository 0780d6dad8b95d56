/* sqltypes.h: the ODBC data types, as seen by a 64-bit POSIX application.
 * Integer widths follow LP64: SQLINTEGER is 32-bit, SQLLEN and SQLULEN are 64-bit. */
#ifndef __SQLTYPES_H
#define __SQLTYPES_H

/* The ODBC version this interface describes; define it before the first ODBC
 * header to select another one. */
#ifndef ODBCVER
#define ODBCVER 0x0352
#endif

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Calling convention of the API functions: the platform default. */
#ifndef SQL_API
#define SQL_API
#endif

/* Windows types that the ODBC and installer interfaces are written with. */
#ifndef YARVO_HAVE_WINDOWS_TYPES
#define YARVO_HAVE_WINDOWS_TYPES
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef wchar_t *LPWSTR;
typedef const wchar_t *LPCWSTR;
typedef DWORD *LPDWORD;
typedef void *HWND;
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* API declaration data types */
typedef unsigned char SQLCHAR;
typedef signed char SQLSCHAR;
typedef unsigned char SQLDATE;
typedef unsigned char SQLDECIMAL;
typedef double SQLDOUBLE;
typedef double SQLFLOAT;
typedef int SQLINTEGER;
typedef unsigned int SQLUINTEGER;
typedef long SQLLEN;
typedef unsigned long SQLULEN;
/* Row number of SQLSetPos: 64-bit, as in the standard's 64-bit headers, so
   rows past 65,535 of a large rowset are addressed as themselves. */
typedef SQLULEN SQLSETPOSIROW;
typedef SQLULEN SQLROWCOUNT;
typedef SQLULEN SQLROWSETSIZE;
typedef SQLULEN SQLTRANSID;
typedef SQLLEN SQLROWOFFSET;
typedef unsigned char SQLNUMERIC;
typedef void *SQLPOINTER;
typedef float SQLREAL;
typedef short SQLSMALLINT;
typedef unsigned short SQLUSMALLINT;
typedef unsigned char SQLTIME;
typedef unsigned char SQLTIMESTAMP;
typedef unsigned char SQLVARCHAR;

/* Function return type */
typedef SQLSMALLINT SQLRETURN;

/* Generic and specific handle types */
typedef void *SQLHANDLE;
typedef SQLHANDLE SQLHENV;
typedef SQLHANDLE SQLHDBC;
typedef SQLHANDLE SQLHSTMT;
typedef SQLHANDLE SQLHDESC;
typedef void *SQLHWND;

/* ODBC 2 names of the basic types */
typedef unsigned char UCHAR;
typedef signed char SCHAR;
typedef int SDWORD;
typedef short SWORD;
typedef unsigned int UDWORD;
typedef unsigned short UWORD;
typedef signed int SLONG;
typedef signed short SSHORT;
typedef double SDOUBLE;
typedef double LDOUBLE;
typedef float SFLOAT;
typedef void *PTR;
typedef void *HENV;
typedef void *HDBC;
typedef void *HSTMT;
typedef signed short RETCODE;

/* 64-bit integers */
#define ODBCINT64 long long
#define UODBCINT64 unsigned long long
typedef long long SQLBIGINT;
typedef unsigned long long SQLUBIGINT;

/* Date, time and timestamp structures */
typedef struct tagDATE_STRUCT {
  SQLSMALLINT year;
  SQLUSMALLINT month;
  SQLUSMALLINT day;
} DATE_STRUCT;
typedef DATE_STRUCT SQL_DATE_STRUCT;

typedef struct tagTIME_STRUCT {
  SQLUSMALLINT hour;
  SQLUSMALLINT minute;
  SQLUSMALLINT second;
} TIME_STRUCT;
typedef TIME_STRUCT SQL_TIME_STRUCT;

typedef struct tagTIMESTAMP_STRUCT {
  SQLSMALLINT year;
  SQLUSMALLINT month;
  SQLUSMALLINT day;
  SQLUSMALLINT hour;
  SQLUSMALLINT minute;
  SQLUSMALLINT second;
  SQLUINTEGER fraction;
} TIMESTAMP_STRUCT;
typedef TIMESTAMP_STRUCT SQL_TIMESTAMP_STRUCT;

/* Interval types and the interval structure */
typedef enum {
  SQL_IS_YEAR = 1,
  SQL_IS_MONTH = 2,
  SQL_IS_DAY = 3,
  SQL_IS_HOUR = 4,
  SQL_IS_MINUTE = 5,
  SQL_IS_SECOND = 6,
  SQL_IS_YEAR_TO_MONTH = 7,
  SQL_IS_DAY_TO_HOUR = 8,
  SQL_IS_DAY_TO_MINUTE = 9,
  SQL_IS_DAY_TO_SECOND = 10,
  SQL_IS_HOUR_TO_MINUTE = 11,
  SQL_IS_HOUR_TO_SECOND = 12,
  SQL_IS_MINUTE_TO_SECOND = 13
} SQLINTERVAL;

typedef struct tagSQL_YEAR_MONTH {
  SQLUINTEGER year;
  SQLUINTEGER month;
} SQL_YEAR_MONTH_STRUCT;

typedef struct tagSQL_DAY_SECOND {
  SQLUINTEGER day;
  SQLUINTEGER hour;
  SQLUINTEGER minute;
  SQLUINTEGER second;
  SQLUINTEGER fraction;
} SQL_DAY_SECOND_STRUCT;

typedef struct tagSQL_INTERVAL_STRUCT {
  SQLINTERVAL interval_type;
  SQLSMALLINT interval_sign;
  union {
    SQL_YEAR_MONTH_STRUCT year_month;
    SQL_DAY_SECOND_STRUCT day_second;
  } intval;
} SQL_INTERVAL_STRUCT;

/* Exact numeric values: precision, scale, sign (1 positive, 0 negative) and
 * the magnitude as a little-endian integer. */
#define SQL_MAX_NUMERIC_LEN 16
typedef struct tagSQL_NUMERIC_STRUCT {
  SQLCHAR precision;
  SQLSCHAR scale;
  SQLCHAR sign;
  SQLCHAR val[SQL_MAX_NUMERIC_LEN];
} SQL_NUMERIC_STRUCT;

/* Globally unique identifiers (SQL_GUID) */
typedef struct tagSQLGUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
} SQLGUID;

typedef SQLULEN BOOKMARK;

/* Wide characters are the platform's wchar_t (4 bytes). */
typedef wchar_t SQLWCHAR;

#ifdef UNICODE
typedef SQLWCHAR SQLTCHAR;
#else
typedef SQLCHAR SQLTCHAR;
#endif

#ifdef __cplusplus
}
#endif

#endif /* __SQLTYPES_H */
