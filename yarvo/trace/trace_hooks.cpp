// The clock, the thread column and the pointer text of trace records, with
// the hooks that let tests make records stable.
#include <pthread.h>
#include <time.h>

#include <cinttypes>
#include <cstdio>

#include "trace_core.h"

namespace yarvo::trace {

namespace {
// Supplies the time, thread and pointer values of the trace, each from its hook when one is set
// and from the system otherwise. The start time, elapsed times and formatted dates all go through
// now, so one clock hook governs them together.
Hooks g_hooks;
}

void set_hooks(const Hooks& hooks) noexcept { g_hooks = hooks; }

void now(timeval* tv) noexcept {
  if (g_hooks.now != nullptr)
    g_hooks.now(tv);
  else
    gettimeofday(tv, nullptr);
}

unsigned long thread_column() noexcept {
  if (g_hooks.thread_id != nullptr) return g_hooks.thread_id();
  return static_cast<unsigned long>(pthread_self());
}

PtrText ptr(const void* p) noexcept {
  PtrText t{};
  if (g_hooks.pointer != nullptr)
    g_hooks.pointer(p, t.text, sizeof t.text);
  else if (p == nullptr)
    snprintf(t.text, sizeof t.text, "0x0");
  else
    snprintf(t.text, sizeof t.text, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
  return t;
}

}  // namespace yarvo::trace

extern "C" size_t trace_strftime_now(char* buffer, size_t size, const char* format) {
  if (buffer == nullptr || size == 0) return 0;
  // localtime_r need not reread the time zone setting, so tzset does it first.
  tzset();
  timeval tv{};
  yarvo::trace::now(&tv);
  const time_t seconds = tv.tv_sec;
  tm local{};
  buffer[0] = '\0';
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  return strftime(buffer, size, format, &local);
}
