// The test program's diagnostics output: every record of the statement, the
// connection and the environment, as SQLGetDiagRec returns them.
#include <cstdio>
#include <cstdlib>

#include "yarvotest.h"

namespace {

constexpr SQLSMALLINT kMaxRecords = 5;

bool is_im003(const tchar* state) {
  const char im003[] = "IM003";
  for (int i = 0; i < 6; ++i)
    if (state[i] != static_cast<tchar>(im003[i])) return false;
  return true;
}

// Prints the records of one handle; true when one of them was "IM003".
bool print_records(SQLSMALLINT type, SQLHANDLE handle, const char* label) {
  bool saw_im003 = false;
  for (SQLSMALLINT rec = 1; rec <= kMaxRecords; ++rec) {
    tchar state[kSqlStateChars] = {};
    tchar message[kMessageChars] = {};
    SQLINTEGER native = 0;  // each record's own value, never the previous one
    const SQLRETURN rc = YT_API(SQLGetDiagRec)(type, handle, rec, state, &native, message,
                                               static_cast<SQLSMALLINT>(kMessageChars), nullptr);
    if (!yt_succeeded(rc)) break;
    std::fprintf(stderr, "%d: %s = %" YT_S " (%ld) SQLSTATE=%" YT_S "\n", rec, label, message,
                 static_cast<long>(native), state);
    if (is_im003(state)) saw_im003 = true;
  }
  return saw_im003;
}

}  // namespace

extern "C" int ODBC_Errors(const char* label) {
  bool saw_im003 = false;
  if (hstmt != nullptr) saw_im003 |= print_records(SQL_HANDLE_STMT, hstmt, label);
  if (hdbc != nullptr) saw_im003 |= print_records(SQL_HANDLE_DBC, hdbc, label);
  if (henv != nullptr) saw_im003 |= print_records(SQL_HANDLE_ENV, henv, label);
  // The driver could not be loaded: nothing more can work.
  if (saw_im003) std::exit(-1);
  return -1;
}
