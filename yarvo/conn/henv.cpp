// Environment allocation and release (SQLAllocEnv, SQLFreeEnv and their
// workers), the environment count and the initialisation hooks.
#include <new>

#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_driverload.h"
#include "dm_frame.h"
#include "dm_handle_workers.h"
#include "dm_pool.h"

extern "C" {
int64_t _yarvo_env_counter = 0;
int32_t _yarvodm_attr_connection_pooling = 0;
}

namespace {
int32_t _yarvodm_initialized = 0;  // set by Init_Yarvo; nothing reads it
}  // namespace

extern "C" void Init_Yarvo(void) {
  yarvo::GlobalLock lock;
  if (_yarvodm_initialized == 0) _yarvodm_initialized = 1;
}

extern "C" void Done_Yarvo(void) {}

extern "C" SQLRETURN SQLAllocEnv_Internal(SQLHENV* phenv, int odbc_version) REQUIRES(yarvo::global_mutex) {
  if (phenv == nullptr) return SQL_ERROR;
  auto* env = new (std::nothrow) dm_genv;
  if (env == nullptr) {
    *phenv = SQL_NULL_HENV;
    return SQL_ERROR;
  }
  env->odbc_version = odbc_version;
  env->connection_pooling = _yarvodm_attr_connection_pooling;
  *phenv = static_cast<dm_head*>(env);
  if (++_yarvo_env_counter == 1) _yarvodm_env_settracing(*phenv);
  return SQL_SUCCESS;
}

extern "C" SQLRETURN SQLFreeEnv_Internal(SQLHENV henv) REQUIRES(yarvo::global_mutex) {
  auto* head = static_cast<dm_head*>(henv);
  if (head == nullptr || head->handle_tag != DM_TAG_ENV) return SQL_INVALID_HANDLE;
  auto* env = static_cast<dm_genv*>(head);
  dm_clear_diag(env);
  if (env->dbc_list != nullptr) return yarvo::fail(env, en_S1010);
  while (env->pool_list != nullptr) _yarvodm_pool_drop_conn(env->pool_list, nullptr);
  // Records of failed connection allocations stay listed for a later binding;
  // none can come now.
  _yarvodm_free_driver_list(env);
  env->handle_tag = DM_TAG_RELEASED;
  return SQL_SUCCESS;
}

void yarvo::frame::detail::count_out_env(dm_genv* env) noexcept REQUIRES(yarvo::global_mutex) {
  dm_free_env_record(env);
  if (--_yarvo_env_counter == 0) trace_stop();
}

extern "C" SQLRETURN SQL_API SQLAllocEnv(SQLHENV* phenv) {
  using namespace yarvo::frame;
  return run<kEnvironmentAllocation>(nullptr, writer(trace_SQLAllocEnv, phenv), [&]() REQUIRES(yarvo::global_mutex) {
    return SQLAllocEnv_Internal(phenv, SQL_OV_ODBC2);
  });
}

extern "C" SQLRETURN SQL_API SQLFreeEnv(SQLHENV henv) {
  using namespace yarvo::frame;
  return run<kEnvironmentRelease>(henv, writer(trace_SQLFreeEnv, henv),
                                  [&]() REQUIRES(yarvo::global_mutex) { return SQLFreeEnv_Internal(henv); });
}
