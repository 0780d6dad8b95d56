// The interactive SQL test program: the command line, the connect prompt, the
// command loop with its built-in commands, reconnecting and the end of a run.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "yarvotest.h"

extern "C" {
// ODBC_Connect fills the three handles from the top down, and null marks one that was never
// allocated, which lets ODBC_Disconnect clean up after a connect that stopped halfway.
SQLHENV henv = nullptr;
SQLHDBC hdbc = nullptr;
SQLHSTMT hstmt = nullptr;
int connected = 0;
// The completed connect string the driver returned. ODBC_Reconnect logs in with it, so nothing has
// to be asked again.
tchar outdsn[kOutDsnChars] = {};
}

// Decides the exit status. Leaving the connect prompt by "quit" or end of input does not set it,
// so such a run exits with 0.
bool yt_connect_failed = false;

namespace {

constexpr const char kUsage[] = "\nUsage:\n  yarvotest [\"DSN=xxxx;UID=xxxx;PWD=xxxx\"]\n";

// The text the API is given for a narrow line: widened in the wide build.
struct BuildText {
#ifdef YARVO_WIDE
  SQLWCHAR text[kStatementLineChars];
  // The copy is not bounded, so the line with its terminator must fit in kStatementLineChars.
  explicit BuildText(const char* line) { strcpy_A2W(text, line); }
#else
  SQLCHAR text[kStatementLineChars];
  explicit BuildText(const char* line) { std::strcpy(reinterpret_cast<char*>(text), line); }
#endif
  // Also true for a line the locale could not convert, because strcpy_A2W then leaves an empty
  // text.
  bool empty() const { return text[0] == 0; }
  bool equals(const tchar* other) const {
#ifdef YARVO_WIDE
    return std::wcscmp(text, other) == 0;
#else
    return std::strcmp(reinterpret_cast<const char*>(text), reinterpret_cast<const char*>(other)) == 0;
#endif
  }
};

void list_data_sources() {
  std::fprintf(stderr, "\n%-32s | %-40s\n", "DSN", "Driver");
  for (int i = 0; i < 78; ++i) std::fputc('-', stderr);
  std::fputc('\n', stderr);
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    tchar dsn[kDsnChars] = {};
    tchar description[kDescriptionChars] = {};
    SQLSMALLINT dsn_length = 0, description_length = 0;
    const SQLRETURN rc =
        YT_API(SQLDataSources)(henv, direction, dsn, static_cast<SQLSMALLINT>(kDsnChars), &dsn_length, description,
                               static_cast<SQLSMALLINT>(kDescriptionChars), &description_length);
    // A name or description cut to its buffer is still a row of the list.
    if (!yt_succeeded(rc)) break;
    std::fprintf(stderr, "%-32" YT_S " | %-40" YT_S "\n", dsn, description);
    direction = SQL_FETCH_NEXT;
  }
}

// The connect prompt: 0 with a connect string in line, 1 at the end of input,
// -1 on "quit" or "exit".
int prompt_for_connect_string(char* line) {
  for (;;) {
    std::printf("\nEnter ODBC connect string (? shows list): ");
    const LineResult r = yt_read_line(line, kConnectLineChars);
    if (r == LineResult::End) return 1;
    if (r == LineResult::Ignored) continue;
    if (std::strcmp(line, "quit") == 0 || std::strcmp(line, "exit") == 0) return -1;
    if (line[0] == '\0' || line[0] == '?') {
      list_data_sources();
      continue;
    }
    return 0;
  }
}

// The format must hold exactly one string conversion matching tchar. When the query fails, nothing
// is printed and *ok is false.
void print_info_line(const char* format, SQLUSMALLINT info_type, bool* ok) {
  tchar info[kInfoChars] = {};
  SQLSMALLINT length = 0;
  *ok = YT_API(SQLGetInfo)(hdbc, info_type, info, kInfoBytes, &length) == SQL_SUCCESS;
  if (*ok) std::printf(format, info);
}

// Connects with the connect string in line; false when it failed.
bool driver_connect(const char* line) {
  const BuildText conn(line);
  SQLSMALLINT out_length = 0;
  const SQLRETURN rc =
      YT_API(SQLDriverConnect)(hdbc, nullptr, api_text(conn.text), SQL_NTS, outdsn,
                               static_cast<SQLSMALLINT>(kOutDsnChars), &out_length, SQL_DRIVER_COMPLETE);
  if (rc != SQL_SUCCESS) ODBC_Errors(kConnectLabel);
  return yt_succeeded(rc);
}

// The built-in catalog commands.
struct CatalogCommand {
  const tchar* command;
  const char* label;
  // The functions take no arguments and work on the global hstmt, so ODBC_Connect must have
  // allocated it first.
  SQLRETURN (*run)();
};

SQLRETURN tables_all() { return YT_API(SQLTables)(hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0); }
SQLRETURN tables_qualifiers() {
  return YT_API(SQLTables)(hstmt, api_text(YT_TEXT("%")), SQL_NTS, api_text(YT_TEXT("")), 0, api_text(YT_TEXT("")), 0,
                           api_text(YT_TEXT("")), 0);
}
SQLRETURN tables_owners() {
  return YT_API(SQLTables)(hstmt, api_text(YT_TEXT("")), 0, api_text(YT_TEXT("%")), SQL_NTS, api_text(YT_TEXT("")), 0,
                           api_text(YT_TEXT("")), 0);
}
SQLRETURN tables_types() {
  return YT_API(SQLTables)(hstmt, api_text(YT_TEXT("")), 0, api_text(YT_TEXT("")), 0, api_text(YT_TEXT("")), 0,
                           api_text(YT_TEXT("%")), SQL_NTS);
}
SQLRETURN type_info() { return YT_API(SQLGetTypeInfo)(hstmt, SQL_ALL_TYPES); }

const CatalogCommand kCatalogCommands[] = {
    {YT_TEXT("tables"), "SQLTables(tables)", tables_all},
    {YT_TEXT("qualifiers"), "SQLTables(qualifiers)", tables_qualifiers},
    {YT_TEXT("owners"), "SQLTables(owners)", tables_owners},
    {YT_TEXT("types"), "SQLTables(types)", tables_types},
    {YT_TEXT("datatypes"), "SQLGetTypeInfo", type_info},
};

void list_environment() {
  for (int i = 0; environ != nullptr && environ[i] != nullptr; ++i) std::fprintf(stderr, "%03d: [%s]\n", i, environ[i]);
}

// A statement typed at the prompt: prepared, executed, its results printed.
// A warning is reported and the work goes on.
void run_statement(const BuildText& command) {
  SQLRETURN rc = YT_API(SQLPrepare)(hstmt, api_text(command.text), SQL_NTS);
  if (rc != SQL_SUCCESS) ODBC_Errors("SQLPrepare");
  if (!yt_succeeded(rc)) return;
  rc = SQLExecute(hstmt);
  if (rc != SQL_SUCCESS) ODBC_Errors("SQLExec");
  if (!yt_succeeded(rc)) return;
  yt_print_results();
}

// One command of the loop: 0 to go on, 1 to end the loop, -1 when a reconnect failed.
int run_command(const BuildText& command) {
  // The whole line has to match, case included: "tables" runs the catalog call, while "TABLES"
  // falls through to run_statement and is sent as SQL.
  for (const CatalogCommand& c : kCatalogCommands) {
    if (!command.equals(c.command)) continue;
    const SQLRETURN rc = c.run();
    if (rc != SQL_SUCCESS) ODBC_Errors(c.label);
    if (yt_succeeded(rc)) yt_print_results();
    return 0;
  }
  // A failed reconnect leaves no usable statement handle, so the -1 makes ODBC_Test stop instead
  // of prompting again.
  if (command.equals(YT_TEXT("reconnect"))) return ODBC_Reconnect() == 0 ? 0 : -1;
  if (command.equals(YT_TEXT("environment"))) {
    list_environment();
    return 0;
  }
  if (command.equals(YT_TEXT("quit")) || command.equals(YT_TEXT("exit"))) return 1;
  run_statement(command);
  return 0;
}

}  // namespace

#ifdef YARVO_WIDE
extern "C" SQLWCHAR* strcpy_A2W(SQLWCHAR* dst, const char* src) {
  if (dst == nullptr || src == nullptr) return dst;
  // The byte count bounds the wide length, as each wide character comes from at least one byte.
  // dst therefore needs room for n + 1 elements.
  const std::size_t n = std::strlen(src);
  // Text the locale cannot convert becomes an empty text rather than garbage.
  if (n > 0 && std::mbstowcs(dst, src, n) == static_cast<std::size_t>(-1)) dst[0] = 0;
  // mbstowcs writes no terminator when it fills all n elements, as plain ASCII does: "abc" fills 0
  // to 2 and this line ends it at 3. With multibyte text it has already ended the string earlier.
  dst[n] = 0;
  return dst;
}
#endif

extern "C" int ODBC_Connect(const char* connect_string) {
  if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) != SQL_SUCCESS) {
    yt_connect_failed = true;
    return -1;
  }
  // The version must be set before a connection handle is allocated, or the driver manager refuses
  // the allocation. The integer travels in the pointer argument.
  SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), SQL_IS_UINTEGER);
  if (SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) != SQL_SUCCESS) {
    yt_connect_failed = true;
    return -1;
  }
  // The text goes in as an address cast to SQLULEN. The result is not checked, so a refused option
  // does not stop the connect.
  YT_API(SQLSetConnectOption)(hdbc, 1051, reinterpret_cast<SQLULEN>(YT_TEXT("ruzudeze")));
  {
    tchar version[kInfoChars] = {};
    SQLSMALLINT length = 0;
    // The driver manager answers SQL_DM_VER itself, so the query works before a connection is
    // open.
    if (YT_API(SQLGetInfo)(hdbc, SQL_DM_VER, version, kInfoBytes, &length) == SQL_SUCCESS)
      std::printf("Driver Manager: %" YT_S "\n", version);
  }
  char line[kConnectLineChars] = {};
  if (connect_string != nullptr && connect_string[0] != '\0') {
    std::strcpy(line, connect_string);  // its length was checked against the line by main
  } else {
    const int r = prompt_for_connect_string(line);
    // Passes on 1 or -1 without setting yt_connect_failed, because the user chose to leave.
    if (r != 0) return r;
  }
  if (!driver_connect(line)) {
    yt_connect_failed = true;
    return -1;
  }
  // From here on ODBC_Disconnect has a connection to close, even if the statement allocation below
  // fails.
  connected = 1;
  bool version_ok = false;
  print_info_line("Driver: %" YT_S, SQL_DRIVER_VER, &version_ok);
  if (version_ok) {
    bool name_ok = false;
    print_info_line(" (%" YT_S ")", SQL_DRIVER_NAME, &name_ok);
    std::printf("\n");
  }
  // The call fills a bit map with one bit per function number, 16 to an entry, so the array must
  // cover the full 250 entries ODBC 3 defines.
  SQLUSMALLINT functions[kFunctionListEntries] = {};
  SQLGetFunctions(hdbc, SQL_API_ODBC3_ALL_FUNCTIONS, functions);
  if (SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt) != SQL_SUCCESS) {
    yt_connect_failed = true;
    return -1;
  }
  return 0;
}

extern "C" int ODBC_Test(void) {
  for (;;) {
    std::printf("\nSQL>");
    char line[kStatementLineChars] = {};
    const LineResult r = yt_read_line(line, kStatementLineChars);
    if (r == LineResult::End) return 0;
    if (r == LineResult::Ignored) continue;
    const BuildText command(line);
    if (command.empty()) continue;
    const int result = run_command(command);
    if (result == 1) return 0;
    if (result == -1) return -1;
  }
}

extern "C" int ODBC_Reconnect(void) {
  SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
  // Cleared so that ODBC_Disconnect does not free the handle a second time when the reconnect
  // fails.
  hstmt = nullptr;
  SQLDisconnect(hdbc);
  tchar output[kOutDsnChars] = {};
  SQLSMALLINT length = 0;
  // The new completed string goes to a separate buffer, which keeps outdsn unchanged for a later
  // reconnect.
  SQLRETURN rc = YT_API(SQLDriverConnect)(hdbc, nullptr, outdsn, SQL_NTS, output,
                                          static_cast<SQLSMALLINT>(kOutDsnChars), &length, SQL_DRIVER_NOPROMPT);
  if (yt_succeeded(rc)) rc = SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt);
  if (!yt_succeeded(rc)) {
    yt_connect_failed = true;
    ODBC_Errors("DriverConnect (reconnect)");
    return -1;
  }
  return 0;
}

extern "C" int ODBC_Disconnect(void) {
  // Handles are released from child to parent: statement, connection, environment. A parent cannot
  // be freed while its children exist.
  if (hstmt != nullptr) {
    SQLCloseCursor(hstmt);
    SQLFreeHandle(SQL_HANDLE_STMT, hstmt);
  }
  if (connected) SQLDisconnect(hdbc);
  if (hdbc != nullptr) SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
  if (henv != nullptr) SQLFreeHandle(SQL_HANDLE_ENV, henv);
  return 0;
}

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::printf("%s", kBanner);
  std::printf("This program shows an interactive SQL processor\n");
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fprintf(stderr, "%s", kUsage);
    return 0;
  }
  const char* connect_string = argc == 2 ? argv[1] : nullptr;
  if (connect_string != nullptr && std::strlen(connect_string) >= kConnectLineChars) {
    std::fprintf(stderr, "Connect string too long: at most %zu characters.\n", kConnectLineChars - 1);
    return 1;
  }
  if (connect_string != nullptr && !yt_convertible(connect_string)) {
    std::fprintf(stderr, "Connect string cannot be converted in the current locale.\n");
    return 1;
  }
  if (ODBC_Connect(connect_string) != 0) {
    ODBC_Errors("ODBC_Connect");
  } else if (ODBC_Test() != 0) {
    ODBC_Errors("ODBC_Test");
  }
  ODBC_Disconnect();
  std::printf("\nHave a nice day.");
  return yt_connect_failed ? 1 : 0;
}
