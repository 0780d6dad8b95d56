// The process-wide mutex of the entry frame, the capability that names it for
// clang's thread-safety analysis, and guards that take, release or ensure it
// while remembering whether the calling thread holds it. Code that needs the
// mutex says so with REQUIRES(yarvo::global_mutex); code that takes it, with
// EXCLUDES(yarvo::global_mutex).
#pragma once

#include <pthread.h>

#include "dm_thread_annotations.h"

extern "C" {
// Statically initialised, default (non-recursive) type; never initialised or destroyed by code.
extern pthread_mutex_t yarvodm_global_lock;
}

namespace yarvo {

// The capability that stands for yarvodm_global_lock in the compiler's
// thread-safety analysis; it has no state of its own.
struct CAPABILITY("mutex") GlobalMutex {};
inline GlobalMutex global_mutex;

// Whether the calling thread holds yarvodm_global_lock (taken through these helpers).
// The lock is not recursive, so the one helper that runs either way, the
// diagnostic push (from frames and connection workers holding the mutex, from
// statement workers without it, and from the statement workers that the pool
// probe runs under it), asks before taking it.
// Every entry frame writes it four times, so it uses the initial-exec model: a
// plain %fs access in the programs, where the default model for position-
// independent code would go through __tls_get_addr or a GOT load each time.
[[gnu::tls_model("initial-exec")]] inline thread_local bool t_global_lock_held = false;

inline bool global_lock_held() noexcept { return t_global_lock_held; }

inline void global_lock() noexcept ACQUIRE(global_mutex) NO_THREAD_SAFETY_ANALYSIS {
  pthread_mutex_lock(&yarvodm_global_lock);
  t_global_lock_held = true;
}

inline void global_unlock() noexcept RELEASE(global_mutex) NO_THREAD_SAFETY_ANALYSIS {
  t_global_lock_held = false;
  pthread_mutex_unlock(&yarvodm_global_lock);
}

// Holds the global mutex for a scope.
class SCOPED_CAPABILITY GlobalLock {
 public:
  GlobalLock() noexcept ACQUIRE(global_mutex) { global_lock(); }
  ~GlobalLock() RELEASE() { global_unlock(); }
  GlobalLock(const GlobalLock&) = delete;
  GlobalLock& operator=(const GlobalLock&) = delete;
};

// Releases the global mutex for a scope (a driver's own connect call, a
// dialog) and takes it again on every way out.
class SCOPED_CAPABILITY GlobalUnlock {
 public:
  GlobalUnlock() noexcept RELEASE(global_mutex) { global_unlock(); }
  ~GlobalUnlock() RELEASE() { global_lock(); }
  GlobalUnlock(const GlobalUnlock&) = delete;
  GlobalUnlock& operator=(const GlobalUnlock&) = delete;
};

// Holds the global mutex for a scope unless this thread already holds it. The
// analysis sees it taken: no caller may be one that it knows holds it.
class SCOPED_CAPABILITY EnsureGlobalLock {
 public:
  EnsureGlobalLock() noexcept ACQUIRE(global_mutex) NO_THREAD_SAFETY_ANALYSIS : taken_(!global_lock_held()) {
    if (taken_) global_lock();
  }
  ~EnsureGlobalLock() RELEASE() NO_THREAD_SAFETY_ANALYSIS {
    if (taken_) global_unlock();
  }
  EnsureGlobalLock(const EnsureGlobalLock&) = delete;
  EnsureGlobalLock& operator=(const EnsureGlobalLock&) = delete;

 private:
  bool taken_;
};

}  // namespace yarvo
