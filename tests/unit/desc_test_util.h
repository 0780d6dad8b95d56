// Helpers for the descriptor tests: a statement and an explicit descriptor
// on a fake driver, texts in both widths, and the descriptor calls of either
// width behind one signature.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dm_aforms.h"
#include "stmt_params_test_util.h"

namespace desc_test {

// A text as a caller of either width hands it over; narrow is UTF-8.
struct Text {
  std::string narrow;
  std::wstring wide;
  void* data(char width) const {
    return width == 'W' ? static_cast<void*>(const_cast<wchar_t*>(wide.c_str()))
                        : static_cast<void*>(const_cast<char*>(narrow.c_str()));
  }
  // The length in bytes of the caller's width.
  SQLINTEGER bytes(char width) const {
    return static_cast<SQLINTEGER>(width == 'W' ? wide.size() * sizeof(SQLWCHAR) : narrow.size());
  }
  // The length in characters of the caller's width (bytes for a narrow caller).
  SQLSMALLINT chars(char width) const { return static_cast<SQLSMALLINT>(width == 'W' ? wide.size() : narrow.size()); }
};

// A caller's buffer filled with guard bytes, to see what a call wrote.
struct Guarded {
  static constexpr unsigned char kGuard = 0xAB;
  alignas(SQLWCHAR) unsigned char bytes[80];
  Guarded() { std::memset(bytes, kGuard, sizeof bytes); }
  // The first byte at or past `from` that is no longer a guard byte, or -1.
  int spoiled_from(int from) const {
    for (int i = from; i < static_cast<int>(sizeof bytes); ++i)
      if (bytes[i] != kGuard) return i;
    return -1;
  }
  // Whether the buffer holds the first `kept` characters of text (of `unit`
  // bytes each), then a terminator.
  bool holds_prefix(const void* text, int kept, int unit) const {
    if (std::memcmp(bytes, text, static_cast<size_t>(kept * unit)) != 0) return false;
    for (int b = 0; b < unit; ++b)
      if (bytes[kept * unit + b] != 0) return false;
    return true;
  }
};

inline SQLRETURN set_field(char width, SQLHDESC h, SQLSMALLINT rec, SQLSMALLINT field, SQLPOINTER value,
                           SQLINTEGER length) {
  return width == 'W' ? SQLSetDescFieldW(h, rec, field, value, length) : SQLSetDescField(h, rec, field, value, length);
}
inline SQLRETURN get_field(char width, SQLHDESC h, SQLSMALLINT rec, SQLSMALLINT field, SQLPOINTER value,
                           SQLINTEGER length, SQLINTEGER* out) {
  return width == 'W' ? SQLGetDescFieldW(h, rec, field, value, length, out)
                      : SQLGetDescField(h, rec, field, value, length, out);
}

// The record's outputs of SQLGetDescRec.
struct Rec {
  SQLSMALLINT name_length = -1, type = -1, subtype = -1, precision = -1, scale = -1, nullable = -1;
  SQLLEN length = -1;
};
inline SQLRETURN get_rec(char width, SQLHDESC h, SQLSMALLINT record, void* name, SQLSMALLINT capacity, Rec& r) {
  if (width == 'W')
    return SQLGetDescRecW(h, record, static_cast<SQLWCHAR*>(name), capacity, &r.name_length, &r.type, &r.subtype,
                          &r.length, &r.precision, &r.scale, &r.nullable);
  return SQLGetDescRec(h, record, static_cast<SQLCHAR*>(name), capacity, &r.name_length, &r.type, &r.subtype, &r.length,
                       &r.precision, &r.scale, &r.nullable);
}

// The driver's entry that a variant's descriptor calls go through.
inline std::string entry_of(const std::string& variant, const std::string& base) {
  if (variant == "fakedrv3w" || variant == "fakedrvw") return base + "W";
  if (variant == "fakedrva") return base + "A";
  return base;
}
inline bool wide_driver(const std::string& variant) { return variant == "fakedrv3w" || variant == "fakedrvw"; }

// SQLSTATEs of a descriptor's records, the manager's first.
inline std::vector<std::string> desc_states(SQLHDESC h) { return stmt_test::states(SQL_HANDLE_DESC, h); }

// Runs `call` in a second thread; once it waits inside the driver at a latch
// for func, runs `during` here, then lets the call go on. Returns the call's code.
template <class Call, class During>
SQLRETURN while_inside(fakedrv::Control& drv, const char* func, Call call, During during) {
  drv.block(func);
  SQLRETURN rc = SQL_INVALID_HANDLE;
  std::thread running([&] { rc = call(); });
  const bool inside = drv.wait_blocked(func, 5000) == 1;
  EXPECT_TRUE(inside) << func << " never reached the driver";
  if (inside) during();
  drv.release(func);
  running.join();
  return rc;
}

// One statement and one explicit descriptor on a fake driver variant; the
// driver's record of calls is emptied once they are made.
class DescTest : public stmt_params_test::StmtTest {
 protected:
  void open_desc(const std::string& variant) {
    open(variant);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &hdesc), SQL_SUCCESS);
    drv->reset();
  }
  static dm_desc* desc_rec(SQLHDESC h) { return dm_record<dm_desc>(h); }
  SQLHDESC implicit(int role) const { return static_cast<dm_head*>(rec()->implicit_desc[role]); }
  // The driver's handle of a descriptor, as the fake driver records handles.
  static long long driver_handle(SQLHDESC h) { return reinterpret_cast<long long>(desc_rec(h)->driver_hdesc); }

  SQLHDESC hdesc = SQL_NULL_HDESC;
};

}  // namespace desc_test
