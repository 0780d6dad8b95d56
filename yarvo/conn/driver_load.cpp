// Binding a connection to its driver library: the library named by the
// configuration, the environment's driver record and the driver's own handles,
// and the release of all three.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "dm_connopt.h"
#include "dm_diag.h"
#include "dm_dll.h"
#include "dm_driverload.h"
#include "dm_drvcall.h"
#include "dm_env.h"
#include "dm_profile.h"

namespace {

namespace drv = yarvo::drv;

constexpr int kValueSize = 1024;
constexpr int kFreeByOdbc3 = SQL_OV_ODBC3;  // the release version every caller passes

// The library of a driver and the pool settings of its section.
struct DriverConfig {
  std::string path;
  int64_t cp_timeout = 0;
  std::string cp_probe;
};

void read_pool_keys(const char* driver_name, DriverConfig& cfg) {
  char value[kValueSize];
  if (yarvo::read_profile(driver_name, "CPTimeout", value, sizeof value, "odbcinst.ini") > 0)
    cfg.cp_timeout = std::atoi(value);
  if (yarvo::read_profile(driver_name, "CPProbe", value, sizeof value, "odbcinst.ini") > 0) cfg.cp_probe = value;
}

// A path is used as it is; a driver name (in braces or not) is looked up in
// odbcinst.ini, and without a Driver key the name itself goes to the loader.
// An empty name reads nothing: an empty section would read the section list.
DriverConfig resolve(const char* dsn, const char* driver) {
  DriverConfig cfg;
  char value[kValueSize];
  if (driver[0] == '/' || driver[0] == '.') {
    cfg.path = driver;
    if (dsn != nullptr && dsn[0] != '\0' &&
        yarvo::read_profile("ODBC Data Sources", dsn, value, sizeof value, nullptr) > 0)
      read_pool_keys(value, cfg);
    return cfg;
  }
  std::string name = driver;
  if (name.front() == '{') {
    name.erase(0, 1);
    if (!name.empty() && name.back() == '}') name.pop_back();
    // Inside braces "}}" is a literal "}".
    for (std::size_t at = 0; (at = name.find("}}", at)) != std::string::npos; ++at) name.erase(at, 1);
  }
  if (name.empty()) return cfg;
  if (yarvo::read_profile(name.c_str(), "Driver", value, sizeof value, "odbcinst.ini") > 0)
    cfg.path = value;
  else
    cfg.path = name;
  read_pool_keys(name.c_str(), cfg);
  return cfg;
}

using yarvo::fail;

// Whether the library exports an SQLConnectW of its own (a lookup that only
// reaches the manager's exported one does not count).
int16_t is_unicode_driver(dm_dbc* dbc) {
  void* connect_w = _yarvodm_getproc(dbc, drv::ids::SQLConnect.w);
  return connect_w != nullptr && connect_w != reinterpret_cast<void*>(&SQLConnectW) ? 1 : 0;
}

// The driver's environment and its ODBC version: 3 only when it accepts the
// application's version with SQL_SUCCESS. False when the driver has no
// allocation entry or refused it.
bool alloc_driver_env(dm_dbc* dbc, dm_genv* env, dm_env* rec) {
  if (void* alloc = drv::lookup(dbc, drv::ids::SQLAllocHandle)) {
    const drv::Result r =
        drv::invoke<decltype(SQLAllocHandle)>(dbc, env, alloc, SQL_HANDLE_ENV, SQLHANDLE{}, &rec->driver_henv);
    if (r.rc == SQL_ERROR) return false;
    if (r.succeeded()) {
      rec->driver_odbc_version = 2;
      if (void* set = drv::lookup(dbc, drv::ids::SQLSetEnvAttr)) {
        const auto version = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(env->odbc_version));
        const drv::Result v =
            drv::invoke<decltype(SQLSetEnvAttr)>(dbc, env, set, rec->driver_henv, SQL_ATTR_ODBC_VERSION, version, 0);
        if (v.rc == SQL_SUCCESS) rec->driver_odbc_version = 3;
      }
    }
    return true;
  }
  if (void* alloc = drv::lookup(dbc, drv::ids::SQLAllocEnv)) {
    rec->driver_odbc_version = 2;
    return drv::invoke<decltype(SQLAllocEnv)>(dbc, env, alloc, &rec->driver_henv).rc != SQL_ERROR;
  }
  return false;
}

// The driver's connection handle on the bound record's environment.
bool alloc_driver_dbc(dm_dbc* dbc, dm_genv* env) {
  void* henv = dbc->driver_rec->driver_henv;
  if (void* alloc = drv::lookup(dbc, drv::ids::SQLAllocHandle))
    return drv::invoke<decltype(SQLAllocHandle)>(dbc, env, alloc, SQL_HANDLE_DBC, henv, &dbc->driver_hdbc).rc !=
           SQL_ERROR;
  if (void* alloc = drv::lookup(dbc, drv::ids::SQLAllocConnect))
    return drv::invoke<decltype(SQLAllocConnect)>(dbc, env, alloc, henv, &dbc->driver_hdbc).rc != SQL_ERROR;
  return false;
}

// Releases a driver handle: SQLFreeHandle when asked for the ODBC 3 form or
// when it is the only one, else the ODBC 2 release (SQLFreeConnect or SQLFreeEnv).
void free_driver_handle(dm_dbc* dbc, dm_head* on_behalf, SQLSMALLINT type, void* handle, drv::FuncIds odbc2,
                        int version) {
  void* free3 = drv::lookup(dbc, drv::ids::SQLFreeHandle);
  void* free2 = drv::lookup(dbc, odbc2);
  if (free3 != nullptr && (version == kFreeByOdbc3 || free2 == nullptr))
    drv::invoke<decltype(SQLFreeHandle)>(dbc, on_behalf, free3, type, handle);
  else if (free2 != nullptr)
    drv::invoke<decltype(SQLFreeConnect)>(dbc, on_behalf, free2, handle);
}

void unlink_record(dm_genv* env, dm_env* rec) {
  if (env == nullptr) return;
  for (dm_env** link = &env->driver_list; *link != nullptr; link = &(*link)->next_driver) {
    if (*link == rec) {
      *link = rec->next_driver;
      return;
    }
  }
}

// Frees a record that no connection uses any more: the driver's environment,
// the record's open of its library, its place in driver_list, and the record
// with its drv_lock. via: a connection bound to the record, through which the
// driver's entry points are found.
void free_record(dm_dbc* via, dm_genv* env, dm_env* rec, int version) REQUIRES(yarvo::global_mutex) {
  free_driver_handle(via, env, SQL_HANDLE_ENV, rec->driver_henv, drv::ids::SQLFreeEnv, version);
  _yarvodm_dllclose(rec->dll_handle);
  unlink_record(env, rec);
  via->driver_rec = nullptr;
  delete rec;
}

dm_env* find_record(dm_genv* env, void* dll) {
  for (dm_env* rec = env->driver_list; rec != nullptr; rec = rec->next_driver)
    if (rec->dll_handle == dll) return rec;
  return nullptr;
}

// A new driver record for the library, bound to the connection, with the
// driver's environment allocated and linked into the environment's list.
int16_t create_record(dm_dbc* dbc, dm_genv* env, void* dll, int16_t thread_safe) REQUIRES(yarvo::global_mutex) {
  auto* rec = new (std::nothrow) dm_env(dll, thread_safe);
  if (rec == nullptr) {
    _yarvodm_dllclose(dll);
    return fail(dbc, en_S1001);
  }
  dbc->driver_rec = rec;  // the lookups below go through it
  rec->unicode_driver = is_unicode_driver(dbc);
  if (!alloc_driver_env(dbc, env, rec)) {
    dbc->driver_rec = nullptr;
    delete rec;
    _yarvodm_dllclose(dll);
    return fail(dbc, en_IM004);
  }
  rec->next_driver = env->driver_list;
  env->driver_list = rec;
  return SQL_SUCCESS;
}

// Hands the driver the login timeout and the driver-specific options recorded
// before binding. A driver-specific option counts as refused unless the driver
// took it with SQL_SUCCESS; false at the first refusal.
bool pass_recorded_options(dm_dbc* dbc, char wa) {
  if (dbc->login_timeout != 0 &&
      _yarvodm_SetConnectOption_init(dbc, SQL_LOGIN_TIMEOUT, dbc->login_timeout, wa) == SQL_ERROR)
    return false;
  for (const dm_drvopt* opt = dbc->drvopt_list; opt != nullptr; opt = opt->next) {
    if (_yarvodm_SetConnectOption_init(dbc, opt->option, reinterpret_cast<uintptr_t>(opt->value), opt->wa_mode) !=
        SQL_SUCCESS)
      return false;
  }
  return true;
}

void reset_unbound(dm_dbc* dbc) {
  dbc->driver_rec = nullptr;
  dbc->driver_hdbc = nullptr;
  dbc->stmt_list = nullptr;
  dbc->dbc_state = DBC_ALLOCATED;
  dbc->odbc_cursors = SQL_CUR_USE_DRIVER;
  dbc->packet_size = 0;
  dbc->quiet_mode = 0;
  dbc->txn_isolation = SQL_TXN_READ_UNCOMMITTED;
  dbc->cp_probe.reset();
  dbc->cp_dsn.reset();
  dbc->cp_uid.reset();
  dbc->cp_pwd.reset();
  dbc->cp_connstr.reset();
  dbc->current_qualifier.reset();
}

}  // namespace

extern "C" int16_t _yarvodm_driverload(const char* dsn, const char* driver, dm_dbc* dbc, int16_t thread_safe,
                                       int16_t unload_safe, char wa) REQUIRES(yarvo::global_mutex) {
  if (driver == nullptr || driver[0] == '\0') return fail(dbc, en_IM002);
  if (dbc == nullptr || dbc->handle_tag != DM_TAG_DBC || dbc->owner_env == nullptr) return SQL_INVALID_HANDLE;
  dm_genv* env = dbc->owner_env;

  const DriverConfig cfg = resolve(dsn, driver);
  // The loader opens the program itself for an empty name; never bind that.
  if (cfg.path.empty()) {
    dm_push_diag(dbc, en_00000, "Driver library name is empty");
    return fail(dbc, en_IM003);
  }
  void* dll = _yarvodm_dllopen(cfg.path.c_str());
  if (dll == nullptr) {
    const char* why = _yarvodm_dllerror();
    dm_push_diag(dbc, en_00000, why != nullptr ? why : cfg.path.c_str());
    return fail(dbc, en_IM003);
  }
  if (unload_safe != 0) _yarvodm_safe_unload(dll);

  bool keep_driver_connection = false;
  if (dbc->driver_rec != nullptr) {
    if (dbc->driver_rec->dll_handle == dll) {
      _yarvodm_dllclose(dll);  // the record already holds its open
      keep_driver_connection = true;
    } else {
      _yarvodm_driverunload(dbc, kFreeByOdbc3);
    }
  }
  if (!keep_driver_connection) {
    if (dm_env* rec = find_record(env, dll)) {
      _yarvodm_dllclose(dll);
      dbc->driver_rec = rec;
    } else if (const int16_t rc = create_record(dbc, env, dll, thread_safe); rc != SQL_SUCCESS) {
      return rc;
    }
    if (dbc->driver_hdbc == nullptr && !alloc_driver_dbc(dbc, env)) {
      dbc->driver_hdbc = nullptr;
      dbc->driver_rec = nullptr;  // the record stays listed for a later binding
      return fail(dbc, en_IM005);
    }
    ++dbc->driver_rec->ref_count;
  }

  if (!pass_recorded_options(dbc, wa)) {
    dm_push_diag(dbc, en_IM006);
    return SQL_SUCCESS_WITH_INFO;
  }
  dbc->cp_timeout = cfg.cp_timeout;
  dbc->cp_probe.reset(cfg.cp_probe.empty() ? nullptr : strdup(cfg.cp_probe.c_str()));
  return SQL_SUCCESS;
}

extern "C" int16_t _yarvodm_driverunload(dm_dbc* dbc, int version) REQUIRES(yarvo::global_mutex) {
  if (dbc == nullptr || dbc->handle_tag != DM_TAG_DBC) return SQL_INVALID_HANDLE;
  dm_env* rec = dbc->driver_rec;
  if (rec == nullptr || rec->dll_handle == nullptr || dbc->driver_hdbc == nullptr) return SQL_SUCCESS;
  free_driver_handle(dbc, dbc, SQL_HANDLE_DBC, dbc->driver_hdbc, drv::ids::SQLFreeConnect, version);
  if (--rec->ref_count == 0) free_record(dbc, dbc->owner_env, rec, version);
  reset_unbound(dbc);
  return SQL_SUCCESS;
}

extern "C" void _yarvodm_free_driver_list(dm_genv* env) REQUIRES(yarvo::global_mutex) {
  if (env == nullptr) return;
  while (dm_env* rec = env->driver_list) {
    // No connection is bound to the record any more; a stand-in bound to it
    // reaches the driver's release entry points.
    dm_dbc via;
    via.handle_tag = DM_TAG_RELEASED;
    via.owner_env = env;
    via.driver_rec = rec;
    free_record(&via, env, rec, kFreeByOdbc3);
  }
}
