// The interactive SQL test program: what its parts share, and the one place
// where the wide build (yarvotestw) and the narrow build (yarvotest) differ.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstddef>
#include <cstdint>

#ifdef YARVO_WIDE
// Text of the build's width, and the API forms that carry it.
using tchar = SQLWCHAR;
#define YT_TEXT(s) L##s
#define YT_API(name) name##W
// printf conversion of build-width text.
#define YT_S "ls"
inline constexpr const char kBanner[] = "Yarvo Unicode Demonstration program\n";
inline constexpr const char kConnectLabel[] = "SQLDriverConnectW";
inline constexpr SQLSMALLINT kValueCType = SQL_C_WCHAR;
#else
using tchar = SQLCHAR;
#define YT_TEXT(s) reinterpret_cast<const SQLCHAR*>(s)
#define YT_API(name) name
#define YT_S "s"
inline constexpr const char kBanner[] = "Yarvo Demonstration program\n";
inline constexpr const char kConnectLabel[] = "SQLDriverConnect";
inline constexpr SQLSMALLINT kValueCType = SQL_C_CHAR;
#endif

// Buffer sizes, in characters of the build's width unless said otherwise.
inline constexpr std::size_t kConnectLineChars = 1024;    // narrow, with its terminator
inline constexpr std::size_t kStatementLineChars = 4096;  // narrow, with its terminator
inline constexpr std::size_t kOutDsnChars = 4096;
inline constexpr std::size_t kInfoChars = 255;
inline constexpr std::size_t kDsnChars = 33;
inline constexpr std::size_t kDescriptionChars = 255;
inline constexpr std::size_t kColumnNameChars = 50;
inline constexpr std::size_t kValueChars = 1024;
inline constexpr std::size_t kMaxColumns = 32;
inline constexpr std::size_t kSqlStateChars = 6;
inline constexpr std::size_t kMessageChars = 512;
inline constexpr std::size_t kFunctionListEntries = 250;

// Byte sizes the API is told where the standard counts bytes.
inline constexpr SQLSMALLINT kInfoBytes = static_cast<SQLSMALLINT>(kInfoChars * sizeof(tchar));
inline constexpr SQLLEN kValueBytes = static_cast<SQLLEN>(kValueChars * sizeof(tchar));

// Cast helpers for the API's non-const text parameters.
inline tchar* api_text(const tchar* s) { return const_cast<tchar*>(s); }

extern "C" {
// The program's process-wide state (exported like every global of the program).
extern SQLHENV henv;
extern SQLHDBC hdbc;
extern SQLHSTMT hstmt;
extern int connected;
extern tchar outdsn[kOutDsnChars];

int ODBC_Connect(const char* connect_string);
int ODBC_Test(void);
int ODBC_Reconnect(void);
int ODBC_Errors(const char* label);
int ODBC_Disconnect(void);
#ifdef YARVO_WIDE
SQLWCHAR* strcpy_A2W(SQLWCHAR* dst, const char* src);
#endif
}

// Whether a return code is a success (with or without information).
inline bool yt_succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Set when a connect (the first one or a reconnect) failed: the process then
// ends with a non-zero status.
extern bool yt_connect_failed;

// Reads one line from standard input into line, without its final newline; a
// line that is too long or cannot be converted is reported and ignored.
enum class LineResult { Ok, End, Ignored };
LineResult yt_read_line(char* line, std::size_t capacity);
// Whether the build can take text as it stands: the wide build must be able to
// widen it in the current locale.
bool yt_convertible(const char* text);

// The number of characters of text; prints text cut and padded to width
// columns on screen.
uint64_t yt_char_count(const tchar* text);
void yt_print_cell(const tchar* text, uint64_t width);

// Prints every result set of the statement that just ran.
void yt_print_results(void);
