// The driver record's lifetime (its lock) and what other parts read of the
// driver bound to a connection: its width, its ODBC version and its lock.
#include "dm_env.h"

dm_env::dm_env(void* dll, int16_t thread_safe_flag) noexcept : dll_handle(dll), thread_safe(thread_safe_flag) {
  if (thread_safe == 0) pthread_mutex_init(&drv_lock, nullptr);
}

dm_env::~dm_env() {
  if (thread_safe == 0) pthread_mutex_destroy(&drv_lock);
}

extern "C" {

int dm_driver_unicode(const dm_dbc* dbc) {
  return dbc != nullptr && dbc->driver_rec != nullptr ? dbc->driver_rec->unicode_driver : 0;
}

int32_t dm_driver_odbc_version(const dm_dbc* dbc) {
  if (dbc == nullptr) return 2;
  if (dbc->driver_rec != nullptr) return dbc->driver_rec->driver_odbc_version;
  return dbc->owner_env != nullptr ? dbc->owner_env->odbc_version : 2;
}

void dm_drv_lock(dm_dbc* dbc) {
  dm_env* env = dbc != nullptr ? dbc->driver_rec : nullptr;
  if (env != nullptr && env->thread_safe == 0) pthread_mutex_lock(&env->drv_lock);
}

void dm_drv_unlock(dm_dbc* dbc) {
  dm_env* env = dbc != nullptr ? dbc->driver_rec : nullptr;
  if (env != nullptr && env->thread_safe == 0) pthread_mutex_unlock(&env->drv_lock);
}

}  // extern "C"
