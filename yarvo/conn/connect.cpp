// SQLConnect in its three forms and its worker: the data source's section,
// the binding, the pool, and the driver's connect with the mutex released.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_connect.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_driverload.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_pool.h"
#include "dm_profile.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;
using yarvo::rc_t;
using Owned = std::unique_ptr<char, drv::FreeDeleter>;

constexpr int16_t kMaxDsnLength = SQL_MAX_DSN_LENGTH;  // applies to an explicit length only

bool bad_length(int16_t n) { return n < 0 && n != SQL_NTS; }
using yarvo::succeeded;

using yarvo::fail;

// A caller's text as an owned narrow copy: wide text in UTF-8, narrow text of
// an explicit length cut to exactly that many bytes. NULL when out of memory.
char* narrow_copy(const void* text, int16_t len, char wa) {
  if (wa == drv::kWideCall) return dm_SQL_WtoU8(static_cast<const wchar_t*>(text), len);
  const auto* s = static_cast<const char*>(text);
  const size_t n = len == SQL_NTS ? std::strlen(s) : static_cast<size_t>(len);
  auto* out = static_cast<char*>(std::malloc(n + 1));
  if (out == nullptr) return nullptr;
  std::memcpy(out, s, n);
  out[n] = '\0';
  return out;
}

// Asks the pool for an idle driver connection of the same data source, user
// and password; a result when the connect ends here.
std::optional<rc_t> take_from_pool(dm_dbc* dbc, const char* name, const void* uid, int16_t uid_len, const void* pwd,
                                   int16_t pwd_len, char wa) REQUIRES(yarvo::global_mutex) {
  if (dbc->owner_env->connection_pooling == 0) return std::nullopt;
  Owned user(uid != nullptr ? narrow_copy(uid, uid_len, wa) : nullptr);
  Owned password(pwd != nullptr ? narrow_copy(pwd, pwd_len, wa) : nullptr);
  if ((uid != nullptr && user == nullptr) || (pwd != nullptr && password == nullptr)) return fail(dbc, en_S1001);
  const int taken = _yarvodm_pool_get_conn(dbc, name, user.get(), password.get(), nullptr);
  if (taken == SQL_SUCCESS || taken == SQL_SUCCESS_WITH_INFO) {
    dbc->dbc_state = DBC_CONNECTED;
    return static_cast<rc_t>(taken);
  }
  if (dbc->pool_rec != nullptr) {
    if (dbc->pool_rec->cp_retry_wait != 0) return fail(dbc, en_08004);
    return std::nullopt;  // its driver connection was dead: connect anew
  }
  Owned dsn(strdup(name));
  if (dsn == nullptr) return fail(dbc, en_S1001);
  dbc->cp_dsn.reset(dsn.release());
  dbc->cp_uid.reset(user.release());
  dbc->cp_pwd.reset(password.release());
  return std::nullopt;
}

// The driver's own connect, in its width, with the global mutex released;
// then the options kept while unconnected.
rc_t connect_driver(dm_dbc* dbc, const void* dsn, int16_t dsn_len, const void* uid, int16_t uid_len, const void* pwd,
                    int16_t pwd_len, char wa) REQUIRES(yarvo::global_mutex) {
  const bool wide = drv::unicode(dbc);
  const drv::InText d(wa, wide, dsn, dsn_len);
  const drv::InText u(wa, wide, uid, uid_len);
  const drv::InText p(wa, wide, pwd, pwd_len);
  if (!d.ok() || !u.ok() || !p.ok()) return fail(dbc, en_S1001);
  void* entry = drv::lookup(dbc, drv::ids::SQLConnect);
  if (entry == nullptr) {
    _yarvodm_driverunload(dbc, SQL_OV_ODBC3);
    return fail(dbc, en_IM001);
  }
  auto len = [](const drv::InText& t) { return static_cast<SQLSMALLINT>(t.length()); };
  drv::Result r;
  {
    yarvo::GlobalUnlock unlocked;
    if (wide)
      r = drv::invoke<decltype(SQLConnectW)>(dbc, dbc, entry, dbc->driver_hdbc, d.wide(), len(d), u.wide(), len(u),
                                             p.wide(), len(p));
    else
      r = drv::invoke<decltype(SQLConnect)>(dbc, dbc, entry, dbc->driver_hdbc, d.narrow(), len(d), u.narrow(), len(u),
                                            p.narrow(), len(p));
  }
  if (!r.succeeded()) return r.rc;
  // The driver's warnings outlive the calls the manager makes on the connection next.
  if (r.rc == SQL_SUCCESS_WITH_INFO) yarvo::diag::keep_driver_records(dbc);
  dbc->dbc_state = DBC_CONNECTED;
  return _yarvodm_dbcdelayset(dbc, wa) != 0 ? SQL_SUCCESS_WITH_INFO : r.rc;
}

// Steps from the pool to the driver's connect; the caller hands a failed
// attempt back to its pool record.
rc_t connect_data_source(dm_dbc* dbc, const char* name, const void* dsn, int16_t dsn_len, const void* uid,
                         int16_t uid_len, const void* pwd, int16_t pwd_len, char wa) REQUIRES(yarvo::global_mutex) {
  _yarvodm_con_settracing(dbc, name, SQL_NTS, wa);
  if (const std::optional<rc_t> pooled = take_from_pool(dbc, name, uid, uid_len, pwd, pwd_len, wa)) return *pooled;
  const yarvo::DataSourceKeys ds = yarvo::read_data_source(name, true);
  if (!ds.has_driver) return fail(dbc, en_IM002);
  const rc_t bound = _yarvodm_driverload(name, ds.driver.c_str(), dbc, ds.thread_safe, ds.unload_safe, wa);
  if (!succeeded(bound)) return bound;
  const rc_t rc = connect_driver(dbc, dsn, dsn_len, uid, uid_len, pwd, pwd_len, wa);
  // An option the driver refused at binding is reported by the connect.
  return rc == SQL_SUCCESS && bound == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS_WITH_INFO : rc;
}

}  // namespace

extern "C" int16_t SQLConnect_Internal(dm_dbc* dbc, const void* dsn, int16_t dsn_len, const void* uid, int16_t uid_len,
                                       const void* pwd, int16_t pwd_len, char wa) REQUIRES(yarvo::global_mutex) {
  if (bad_length(dsn_len) || bad_length(uid_len) || bad_length(pwd_len) || dsn_len > kMaxDsnLength)
    return fail(dbc, en_S1090);
  if (dsn == nullptr || dsn_len == 0) return fail(dbc, en_IM002);
  if (dbc->dbc_state != DBC_ALLOCATED) return fail(dbc, en_08002);
  const Owned name(narrow_copy(dsn, dsn_len, wa));
  if (name == nullptr) return fail(dbc, en_S1001);
  const rc_t rc = connect_data_source(dbc, name.get(), dsn, dsn_len, uid, uid_len, pwd, pwd_len, wa);
  yarvo::pool::after_attempt(dbc, rc);
  return rc;
}

using namespace yarvo::frame;

namespace {

// The body of the plain and W forms: the frame with the form's trace writer,
// the worker told the width of the form's text.
template <char Width, class Trace, class Text>
SQLRETURN connect_form(Trace trace, SQLHDBC hdbc, Text* szDSN, SQLSMALLINT cbDSN, Text* szUID, SQLSMALLINT cbUID,
                       Text* szAuthStr, SQLSMALLINT cbAuthStr) {
  return run<kConnectionLocked>(
      hdbc, writer(trace, hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr), [&]() REQUIRES(yarvo::global_mutex) {
        return SQLConnect_Internal(dm_record<dm_dbc>(hdbc), szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr, Width);
      });
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLConnect(SQLHDBC hdbc, SQLCHAR* szDSN, SQLSMALLINT cbDSN, SQLCHAR* szUID,
                                        SQLSMALLINT cbUID, SQLCHAR* szAuthStr, SQLSMALLINT cbAuthStr) {
  return connect_form<'A'>(trace_SQLConnect, hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr);
}

extern "C" SQLRETURN SQL_API SQLConnectA(SQLHDBC hdbc, SQLCHAR* szDSN, SQLSMALLINT cbDSN, SQLCHAR* szUID,
                                         SQLSMALLINT cbUID, SQLCHAR* szAuthStr, SQLSMALLINT cbAuthStr) {
  return SQLConnect(hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr);
}

extern "C" SQLRETURN SQL_API SQLConnectW(SQLHDBC hdbc, SQLWCHAR* szDSN, SQLSMALLINT cbDSN, SQLWCHAR* szUID,
                                         SQLSMALLINT cbUID, SQLWCHAR* szAuthStr, SQLSMALLINT cbAuthStr) {
  return connect_form<'W'>(trace_SQLConnectW, hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr);
}
