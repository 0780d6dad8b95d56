// The pool's clock: expiry and retry waits count seconds on it; tests move it
// instead of waiting.
#include <time.h>

#include <atomic>

#include "dm_pool.h"

namespace {
std::atomic<int64_t> clock_offset{0};
}  // namespace

namespace yarvo::pool {

int64_t now() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // A retry wait of 0 means none, so the clock never reads 0 itself.
  return static_cast<int64_t>(ts.tv_sec) + 1 + clock_offset.load(std::memory_order_relaxed);
}

void set_clock_offset(int64_t seconds) noexcept { clock_offset.store(seconds, std::memory_order_relaxed); }

}  // namespace yarvo::pool
