// SQLNativeSql in its three forms and its worker: the driver's translation of
// a statement, converted between the caller's and the driver's width.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_connect.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;

using yarvo::fail;

// The statement converted for the driver, in a zero-filled block of at least
// `room` units of its width: some drivers end the text they are given at the
// length of their answer's buffer, and cut it so for the next call too.
std::unique_ptr<void, drv::FreeDeleter> driver_text(const drv::InText& in, bool wide, int64_t room) {
  const std::size_t unit = wide ? sizeof(SQLWCHAR) : 1;
  const std::size_t used = (wide ? std::wcslen(in.wide()) : std::strlen(reinterpret_cast<char*>(in.narrow()))) + 1;
  const std::size_t units = std::max(used, static_cast<std::size_t>(room > 0 ? room : 0));
  std::unique_ptr<void, drv::FreeDeleter> text(std::calloc(units, unit));
  if (text != nullptr) std::memcpy(text.get(), in.get(), used * unit);
  return text;
}

// A caller of the other width than the driver's: the text converted for the
// driver, its result fetched into a buffer of the driver's width and copied
// back, its length in the caller's characters.
int16_t convert_and_call(dm_dbc* dbc, void* entry, const void* in_text, int32_t in_len, void* out_buffer,
                         int32_t out_capacity, int32_t* out_len_ptr, char wa) {
  const bool wide = drv::unicode(dbc);
  const drv::InText in(wa, wide, in_text, in_len);
  if (!in.ok()) return fail(dbc, en_S1001);
  drv::TextReply out(wa, wide, out_buffer, out_capacity, drv::Count::Chars, INT32_MAX);
  if (!out.ok()) return fail(dbc, en_HY001);
  if (entry == nullptr) return fail(dbc, en_IM001);
  bool cut = false;
  const drv::Result r = drv::fetch_text(out, out_len_ptr, &cut, [&](void* buffer, int64_t told, SQLINTEGER* said) {
    const auto text = driver_text(in, wide, told);
    if (text == nullptr) return drv::Result{fail(dbc, en_HY001)};
    const auto n = static_cast<SQLINTEGER>(told);
    return wide ? drv::invoke<decltype(SQLNativeSqlW)>(dbc, dbc, entry, dbc->driver_hdbc,
                                                       static_cast<SQLWCHAR*>(text.get()), SQL_NTS,
                                                       static_cast<SQLWCHAR*>(buffer), n, said)
                : drv::invoke<decltype(SQLNativeSql)>(dbc, dbc, entry, dbc->driver_hdbc,
                                                      static_cast<SQLCHAR*>(text.get()), SQL_NTS,
                                                      static_cast<SQLCHAR*>(buffer), n, said);
  });
  if (cut && r.rc == SQL_SUCCESS) {
    dm_push_diag(dbc, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  return r.rc;
}

}  // namespace

extern "C" int16_t SQLNativeSql_Internal(dm_dbc* dbc, const void* in_text, int32_t in_len, void* out_buffer,
                                         int32_t out_capacity, int32_t* out_len_ptr, char wa) {
  if (in_text == nullptr) return fail(dbc, en_S1009);
  // A negative capacity is refused before any buffer is sized from it.
  if ((in_len < 0 && in_len != SQL_NTS) || out_capacity < 0) return fail(dbc, en_S1090);
  if (dbc->dbc_state == DBC_ALLOCATED || dbc->dbc_state == DBC_NEED_DATA) return fail(dbc, en_08003);

  const bool wide = drv::unicode(dbc);
  void* entry = drv::lookup(dbc, drv::ids::SQLNativeSql);
  if (!drv::width_mismatch(wa, wide)) {
    // The caller's own width: its text and buffer go to the driver as they are.
    if (entry == nullptr) return fail(dbc, en_IM001);
    if (wide)
      return drv::invoke<decltype(SQLNativeSqlW)>(dbc, dbc, entry, dbc->driver_hdbc,
                                                  static_cast<SQLWCHAR*>(const_cast<void*>(in_text)), in_len,
                                                  static_cast<SQLWCHAR*>(out_buffer), out_capacity, out_len_ptr);
    return drv::invoke<decltype(SQLNativeSql)>(dbc, dbc, entry, dbc->driver_hdbc,
                                               static_cast<SQLCHAR*>(const_cast<void*>(in_text)), in_len,
                                               static_cast<SQLCHAR*>(out_buffer), out_capacity, out_len_ptr);
  }
  return convert_and_call(dbc, entry, in_text, in_len, out_buffer, out_capacity, out_len_ptr, wa);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLNativeSql(SQLHDBC hdbc, SQLCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn, SQLCHAR* szSqlStr,
                                          SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr) {
  return run<kConnectionUnlocked>(
      hdbc, writer(trace_SQLNativeSql, hdbc, szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr), [&] {
        return SQLNativeSql_Internal(dm_record<dm_dbc>(hdbc), szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr,
                                     'A');
      });
}

extern "C" SQLRETURN SQL_API SQLNativeSqlA(SQLHDBC hdbc, SQLCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn, SQLCHAR* szSqlStr,
                                           SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr) {
  return SQLNativeSql(hdbc, szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr);
}

extern "C" SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC hdbc, SQLWCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn,
                                           SQLWCHAR* szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr) {
  return run<kConnectionUnlocked>(
      hdbc, writer(trace_SQLNativeSqlW, hdbc, szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr), [&] {
        return SQLNativeSql_Internal(dm_record<dm_dbc>(hdbc), szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr,
                                     'W');
      });
}
