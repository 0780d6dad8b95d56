// SQLBrowseConnect in its three forms and its worker: the binding on the
// first call, the driver's own SQLBrowseConnect with the mutex released, the
// width conversion of both strings and the connection state between calls.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <memory>
#include <string>

#include "../trace/trace_writers.h"
#include "browseconnect_internal.h"
#include "dm_aforms.h"
#include "dm_browseconnect.h"
#include "dm_cfg.h"
#include "dm_connect.h"
#include "dm_connstr.h"
#include "dm_diag.h"
#include "dm_driverload.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_profile.h"
#include "dm_width.h"
#include "driverconnect_internal.h"

namespace {

namespace drv = yarvo::drv;
using yarvo::rc_t;

constexpr char kSection[] = "ODBC";
constexpr char kDefaultDsn[] = "default";

struct ImageDone {
  void operator()(dm_cfg* p) const noexcept { _yarvodm_cfg_done(p); }
};
using Image = std::unique_ptr<dm_cfg, ImageDone>;

using yarvo::succeeded;
bool has_result(rc_t rc) { return succeeded(rc) || rc == SQL_NEED_DATA; }

using yarvo::fail;

// The whole value of key in the image, or "".
std::string value_of(dm_cfg* image, const char* key) {
  if (_yarvodm_cfg_find(image, kSection, key) != 0 || image->cur_value == nullptr) return {};
  return image->cur_value;
}

// The first call: the data source and driver of the string, the data
// source's binding keys, and the binding itself.
rc_t bind_driver(dm_dbc* dbc, const void* conn_in, int16_t conn_in_len, char wa) REQUIRES(yarvo::global_mutex) {
  dm_cfg* parsed = nullptr;
  if (_yarvodm_cfg_init_str(&parsed, conn_in, conn_in_len, wa == drv::kWideCall) != 0) return fail(dbc, en_HY001);
  Image image(parsed);
  const std::string dsn = value_of(parsed, "DSN");
  const std::string given_driver = value_of(parsed, "DRIVER");
  image.reset();

  const std::string name = dsn.empty() ? kDefaultDsn : dsn;
  if (!dsn.empty()) _yarvodm_con_settracing(dbc, name.c_str(), SQL_NTS, wa);
  const yarvo::DataSourceKeys ds = yarvo::read_data_source(name.c_str(), given_driver.empty());
  const std::string& driver = given_driver.empty() ? ds.driver : given_driver;
  if (driver.empty()) return fail(dbc, en_IM002);
  const rc_t bound = _yarvodm_driverload(name.c_str(), driver.c_str(), dbc, ds.thread_safe, ds.unload_safe, wa);
  // A browsed connection is never pooled: its disconnect ends it at the driver.
  if (succeeded(bound)) dbc->cp_timeout = 0;
  return bound;
}

// The connection's state after the driver's answer.
rc_t settle(dm_dbc* dbc, rc_t rc, char wa) {
  if (succeeded(rc)) {
    dbc->dbc_state = DBC_CONNECTED;
    if (_yarvodm_dbcdelayset(dbc, wa) != 0) rc = SQL_SUCCESS_WITH_INFO;
  } else if (rc == SQL_NEED_DATA) {
    dbc->dbc_state = DBC_NEED_DATA;
  } else if (rc == SQL_ERROR) {
    dbc->dbc_state = DBC_ALLOCATED;  // the driver stays bound; the next call starts anew
  }
  return rc;
}

// The driver's SQLBrowseConnect in its width, with the mutex released; the
// connection's state follows its answer.
rc_t browse_driver(dm_dbc* dbc, const void* conn_in, int16_t conn_in_len, void* conn_out, int16_t conn_out_max,
                   int16_t* conn_out_len_ptr, char wa) REQUIRES(yarvo::global_mutex) {
  const bool wide = drv::unicode(dbc);
  const bool mismatch = drv::width_mismatch(wa, wide);
  const drv::InText in(wa, wide, conn_in, conn_in_len);
  if (!in.ok()) return fail(dbc, en_HY001);
  // On a mismatch the driver writes into a buffer of its own width, also
  // when the caller gives none, so that the length can be counted in the
  // caller's units.
  yarvo::browse::ResultBuffer own;
  void* result = conn_out;
  int16_t capacity = conn_out_max;
  if (mismatch) {
    if (!own.make(wide, conn_out_max)) return fail(dbc, en_HY001);
    result = own.get();
    capacity = own.capacity();
  }
  void* entry = drv::lookup(dbc, drv::ids::SQLBrowseConnect);
  if (entry == nullptr) {
    _yarvodm_driverunload(dbc, SQL_OV_ODBC3);
    dbc->dbc_state = DBC_ALLOCATED;
    return fail(dbc, en_IM001);
  }
  // The driver counts in its own units; a caller of the other width gets its own.
  SQLSMALLINT driver_length = 0;
  SQLSMALLINT* length_ptr = mismatch ? &driver_length : conn_out_len_ptr;
  const auto len = static_cast<SQLSMALLINT>(in.length());
  drv::Result r;
  {
    yarvo::GlobalUnlock unlocked;
    if (wide)
      r = drv::invoke<decltype(SQLBrowseConnectW)>(dbc, dbc, entry, dbc->driver_hdbc, in.wide(), len,
                                                   static_cast<SQLWCHAR*>(result), capacity, length_ptr);
    else
      r = drv::invoke<decltype(SQLBrowseConnect)>(dbc, dbc, entry, dbc->driver_hdbc, in.narrow(), len,
                                                  static_cast<SQLCHAR*>(result), capacity, length_ptr);
  }
  rc_t rc = r.rc;
  if (has_result(rc)) {
    if (!mismatch)
      yarvo::dconn::terminate_within(conn_out, conn_out_max, wa);  // a driver may fill it to the end
    else
      rc = yarvo::browse::deliver(dbc, rc, own, driver_length, conn_out, conn_out_max, conn_out_len_ptr);
  }
  return settle(dbc, rc, wa);
}

}  // namespace

extern "C" int16_t SQLBrowseConnect_Internal(dm_dbc* dbc, const void* conn_in, int16_t conn_in_len, void* conn_out,
                                             int16_t conn_out_max, int16_t* conn_out_len_ptr, char wa)
    REQUIRES(yarvo::global_mutex) {
  if ((conn_in_len < 0 && conn_in_len != SQL_NTS) || conn_out_max < 0) return fail(dbc, en_S1090);
  if (dbc->dbc_state == DBC_CONNECTED || dbc->dbc_state == DBC_HAS_STMT) return fail(dbc, en_08002);
  rc_t bound = SQL_SUCCESS;
  if (dbc->dbc_state == DBC_ALLOCATED) {
    bound = bind_driver(dbc, conn_in, conn_in_len, wa);
    if (!succeeded(bound)) return bound;
  }
  const rc_t rc = browse_driver(dbc, conn_in, conn_in_len, conn_out, conn_out_max, conn_out_len_ptr, wa);
  // An option the driver refused at binding is reported by the call.
  return rc == SQL_SUCCESS && bound == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS_WITH_INFO : rc;
}

using namespace yarvo::frame;

namespace {

// The body of the plain and W forms: the frame with the form's trace writer,
// the worker told the width of the form's text.
template <char Width, class Trace, class Text>
SQLRETURN browse_connect_form(Trace trace, SQLHDBC hdbc, Text* szConnStrIn, SQLSMALLINT cchConnStrIn,
                              Text* szConnStrOut, SQLSMALLINT cchConnStrOutMax, SQLSMALLINT* pcchConnStrOut) {
  return run<kConnectionLocked>(
      hdbc, writer(trace, hdbc, szConnStrIn, cchConnStrIn, szConnStrOut, cchConnStrOutMax, pcchConnStrOut),
      [&]() REQUIRES(yarvo::global_mutex) {
        return SQLBrowseConnect_Internal(dm_record<dm_dbc>(hdbc), szConnStrIn, cchConnStrIn, szConnStrOut,
                                         cchConnStrOutMax, pcchConnStrOut, Width);
      });
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC hdbc, SQLCHAR* szConnStrIn, SQLSMALLINT cchConnStrIn,
                                              SQLCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                                              SQLSMALLINT* pcchConnStrOut) {
  return browse_connect_form<'A'>(trace_SQLBrowseConnect, hdbc, szConnStrIn, cchConnStrIn, szConnStrOut,
                                  cchConnStrOutMax, pcchConnStrOut);
}

extern "C" SQLRETURN SQL_API SQLBrowseConnectA(SQLHDBC hdbc, SQLCHAR* szConnStrIn, SQLSMALLINT cchConnStrIn,
                                               SQLCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                                               SQLSMALLINT* pcchConnStrOut) {
  return SQLBrowseConnect(hdbc, szConnStrIn, cchConnStrIn, szConnStrOut, cchConnStrOutMax, pcchConnStrOut);
}

extern "C" SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC hdbc, SQLWCHAR* szConnStrIn, SQLSMALLINT cchConnStrIn,
                                               SQLWCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                                               SQLSMALLINT* pcchConnStrOut) {
  return browse_connect_form<'W'>(trace_SQLBrowseConnectW, hdbc, szConnStrIn, cchConnStrIn, szConnStrOut,
                                  cchConnStrOutMax, pcchConnStrOut);
}
