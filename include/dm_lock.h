// The process-wide mutex of the entry frame, and guards that take, release
// or ensure it while remembering whether the calling thread holds it.
#pragma once

#include <pthread.h>

extern "C" {
// Statically initialised, default (non-recursive) type; never initialised or destroyed by code.
extern pthread_mutex_t yarvodm_global_lock;
}

namespace yarvo {

// Whether the calling thread holds yarvodm_global_lock (taken through these helpers).
// The lock is not recursive, so code that may run either way (a diagnostic push
// from a worker that runs with the mutex released) asks before taking it.
// Every entry frame writes it four times, so it uses the initial-exec model: a
// plain %fs access in the programs, where the default model for position-
// independent code would go through __tls_get_addr or a GOT load each time.
[[gnu::tls_model("initial-exec")]] inline thread_local bool t_global_lock_held = false;

inline bool global_lock_held() noexcept { return t_global_lock_held; }

inline void global_lock() noexcept {
  pthread_mutex_lock(&yarvodm_global_lock);
  t_global_lock_held = true;
}

inline void global_unlock() noexcept {
  t_global_lock_held = false;
  pthread_mutex_unlock(&yarvodm_global_lock);
}

// Holds the global mutex for a scope.
class GlobalLock {
 public:
  GlobalLock() noexcept { global_lock(); }
  ~GlobalLock() { global_unlock(); }
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
};

// Releases the global mutex for a scope (a driver's own connect call, a
// dialog) and takes it again on every way out.
class GlobalUnlock {
 public:
  GlobalUnlock() noexcept { global_unlock(); }
  ~GlobalUnlock() { global_lock(); }
  GlobalUnlock(const GlobalUnlock&) = delete;
  GlobalUnlock& operator=(const GlobalUnlock&) = delete;
};

// Holds the global mutex for a scope unless this thread already holds it.
class EnsureGlobalLock {
 public:
  EnsureGlobalLock() noexcept : taken_(!global_lock_held()) {
    if (taken_) global_lock();
  }
  ~EnsureGlobalLock() {
    if (taken_) global_unlock();
  }
  EnsureGlobalLock(const EnsureGlobalLock&) = delete;
  EnsureGlobalLock& operator=(const EnsureGlobalLock&) = delete;

 private:
  bool taken_;
};

}  // namespace yarvo
