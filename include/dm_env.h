// The record of one driver library bound under an environment (shared by the
// connections bound to it), the driver's lock, and the entry-point lookup.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "dm_funcid.h"
#include "dm_handles.h"

// One driver library under one environment, made with new (std::nothrow).
// thread_safe is fixed when the record is made: drv_lock exists only when it
// is 0, and the destructor destroys it then.
struct dm_env {
  dm_env(void* dll, int16_t thread_safe_flag) noexcept;
  ~dm_env();
  dm_env(const dm_env&) = delete;
  dm_env& operator=(const dm_env&) = delete;

  dm_env* next_driver = nullptr;  // next record of the environment's driver_list
  int32_t ref_count = 0;          // connections bound to the record
  // Entry points by function identifier, filled on first use and kept until
  // the record is freed. Workers without the global mutex read and fill them,
  // so each slot is an atomic pointer; relaxed order is enough because every
  // thread that fills a slot stores the same address.
  std::atomic<void*> proc_table[DM_FUNCID_COUNT] = {};
  void* driver_henv = nullptr;      // the driver's own environment handle
  void* dll_handle = nullptr;       // one open of the library, from _yarvodm_dllopen
  int16_t thread_safe = 1;          // 0: every call into the driver holds drv_lock
  int16_t unicode_driver = 0;       // 1: the library exports its own SQLConnectW
  pthread_mutex_t drv_lock;         // initialised only when thread_safe is 0
  int32_t driver_odbc_version = 2;  // 3 once the driver accepted SQL_ATTR_ODBC_VERSION
};

static_assert(std::atomic<void*>::is_always_lock_free);
static_assert(sizeof(std::atomic<void*>) == sizeof(void*));

extern "C" {
// The driver's entry point for function identifier id (1-153) through the
// connection's driver_rec, or NULL. Looked up by name on first use and kept;
// a failed lookup is tried again at the next request.
void* _yarvodm_getproc(dm_dbc* dbc, int id);
// Whether the bound driver is a Unicode driver (0 when none is bound).
int dm_driver_unicode(const dm_dbc* dbc);
// The bound driver's ODBC version; the application's while no driver is bound.
int32_t dm_driver_odbc_version(const dm_dbc* dbc);
// Take and release the bound driver's drv_lock when it is not thread-safe
// (nothing otherwise). Never call an entry point or take the global mutex
// between the two.
void dm_drv_lock(dm_dbc* dbc);
void dm_drv_unlock(dm_dbc* dbc);
}

namespace yarvo::drv {

// Holds a driver's drv_lock for one call when its record asks for it. The
// record is read once, when the guard is made.
class DriverLock {
 public:
  explicit DriverLock(dm_env* env) noexcept : env_(env != nullptr && env->thread_safe == 0 ? env : nullptr) {
    if (env_ != nullptr) pthread_mutex_lock(&env_->drv_lock);
  }
  explicit DriverLock(const dm_dbc* dbc) noexcept : DriverLock(dbc != nullptr ? dbc->driver_rec : nullptr) {}
  // Whether a call for the connection takes the lock: its driver is not thread-safe.
  static bool needed(const dm_dbc* dbc) noexcept {
    return dbc != nullptr && dbc->driver_rec != nullptr && dbc->driver_rec->thread_safe == 0;
  }
  ~DriverLock() {
    if (env_ != nullptr) pthread_mutex_unlock(&env_->drv_lock);
  }
  DriverLock(const DriverLock&) = delete;
  DriverLock& operator=(const DriverLock&) = delete;

 private:
  dm_env* env_;
};

// The name lookup behind _yarvodm_getproc (normally _yarvodm_dllproc). Tests
// swap it to count lookups; installs fn (NULL restores the default) and
// returns the previous one.
using LookupFn = void* (*)(void* dll_handle, const char* name);
LookupFn set_lookup_fn(LookupFn fn) noexcept;

}  // namespace yarvo::drv
