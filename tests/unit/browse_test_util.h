// Helpers for the SQLBrowseConnect tests: one call in either width into a
// buffer with guard units behind it, and what it came back with.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connect_test_util.h"
#include "driverconnect_test_util.h"

namespace browse_test {

// What a call came back with. out is UTF-8 (a wide result decoded), up to
// the terminator inside the buffer; length is what the call stored through
// the length pointer (kUnset when nothing).
struct Outcome {
  static constexpr SQLSMALLINT kUnset = -999;
  SQLRETURN rc = SQL_ERROR;
  std::string out;
  SQLSMALLINT length = kUnset;
  std::vector<std::string> states;
  bool terminated = false;  // a terminator inside the first max units
};

inline constexpr int kGuardUnits = 8;

// Checks that nothing was written from unit max on, and reads the text.
template <class CH>
void read_back(const std::vector<CH>& buf, SQLSMALLINT max, CH guard, Outcome& o) {
  const std::size_t cap = static_cast<std::size_t>(max > 0 ? max : 0);
  for (std::size_t i = cap; i < buf.size(); ++i)
    EXPECT_EQ(buf[i], guard) << "written past the buffer of " << max << " at unit " << i;
  std::size_t n = 0;
  while (n < cap && buf[n] != 0) ++n;
  o.terminated = n < cap;
  if constexpr (sizeof(CH) == 1) {
    o.out.assign(reinterpret_cast<const char*>(buf.data()), n);
  } else {
    o.out = dconn_test::utf8(std::wstring(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n)));
  }
}

// SQLBrowseConnect ('A') or SQLBrowseConnectW ('W') with a buffer of max
// characters followed by guard units; with_buffer false passes no buffer.
inline Outcome browse(SQLHDBC hdbc, const std::string& in, SQLSMALLINT max = 256, char width = 'A',
                      SQLSMALLINT in_len = SQL_NTS, bool with_buffer = true) {
  Outcome o;
  const std::size_t units = static_cast<std::size_t>(max > 0 ? max : 0) + kGuardUnits;
  if (width == 'W') {
    const std::wstring w = dconn_test::widen(in);
    const SQLWCHAR guard = 0x7e7e7e7e;
    std::vector<SQLWCHAR> buf(units, guard);
    o.rc = SQLBrowseConnectW(hdbc, const_cast<SQLWCHAR*>(w.c_str()), in_len, with_buffer ? buf.data() : nullptr, max,
                             &o.length);
    read_back(buf, with_buffer ? max : 0, guard, o);
  } else {
    const SQLCHAR guard = 0x7e;
    std::vector<SQLCHAR> buf(units, guard);
    o.rc = SQLBrowseConnect(hdbc, connect_test::narrow(in.c_str()), in_len, with_buffer ? buf.data() : nullptr, max,
                            &o.length);
    read_back(buf, with_buffer ? max : 0, guard, o);
  }
  o.states = connect_test::states(hdbc);
  return o;
}

}  // namespace browse_test
