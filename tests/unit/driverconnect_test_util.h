// Helpers for the SQLDriverConnect tests: one call in either width with its
// output string, length and diagnostics, and the text form of a wide string.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_conv.h"

namespace dconn_test {

// The window handle the tests pass, to see it reach the driver and the dialog.
inline SQLHWND window() { return reinterpret_cast<SQLHWND>(static_cast<intptr_t>(0x5eed)); }

// What a call came back with. out is UTF-8 (a wide result decoded); length is
// the value stored through the length pointer (kUnset when not written).
struct Outcome {
  static constexpr SQLSMALLINT kUnset = -999;
  SQLRETURN rc = SQL_ERROR;
  std::string out;
  SQLSMALLINT length = kUnset;
  std::vector<std::string> states;
};

inline std::string utf8(const std::wstring& w) {
  char* s = dm_SQL_WtoU8(w.c_str(), SQL_NTS);
  std::string out = s != nullptr ? s : "";
  std::free(s);
  return out;
}

inline std::wstring widen(const std::string& s) {
  wchar_t* w = dm_SQL_U8toW(s.c_str(), SQL_NTS);
  std::wstring out = w != nullptr ? w : L"";
  std::free(w);
  return out;
}

// SQLDriverConnect ('A') or SQLDriverConnectW ('W') with an output buffer of
// max characters (filled with 'x' beforehand) and a length pointer.
inline Outcome driver_connect(SQLHDBC hdbc, const std::string& in, SQLUSMALLINT completion, SQLSMALLINT max = 512,
                              char width = 'A', SQLSMALLINT in_len = SQL_NTS) {
  Outcome o;
  if (width == 'W') {
    const std::wstring w = widen(in);
    std::vector<SQLWCHAR> out(static_cast<size_t>(max > 0 ? max : 0) + 1, L'x');
    o.rc = SQLDriverConnectW(hdbc, window(), const_cast<SQLWCHAR*>(w.c_str()), in_len, out.data(), max, &o.length,
                             completion);
    out.back() = L'\0';
    o.out = utf8(out.data());
  } else {
    std::vector<SQLCHAR> out(static_cast<size_t>(max > 0 ? max : 0) + 1, 'x');
    o.rc = SQLDriverConnect(hdbc, window(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.c_str())), in_len,
                            out.data(), max, &o.length, completion);
    out.back() = '\0';
    o.out = reinterpret_cast<char*>(out.data());
  }
  o.states = connect_test::states(hdbc);
  return o;
}

// KEY=value pairs of a connect string (keys upper-cased), for checking what a
// driver received without depending on the order of the keys.
inline std::map<std::string, std::string> pairs(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(pos, end - pos);
    if (const size_t eq = part.find('='); eq != std::string::npos) {
      std::string key = part.substr(0, eq);
      for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out.emplace(key, part.substr(eq + 1));
    }
    pos = end + 1;
  }
  return out;
}

inline bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace dconn_test
