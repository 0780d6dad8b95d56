// The tracing switches of the connection options: tracing has no lock of its
// own, so the option workers (which run without the global mutex) take it here.
#include "connopt_internal.h"
#include "dm_lock.h"
#include "dm_trace.h"

namespace yarvo::connopt {

bool tracing_on() noexcept {
  GlobalLock held;
  return ODBCSharedTraceFlag != 0;
}

bool switch_tracing(bool on) noexcept {
  GlobalLock held;
  if (on) return trace_start() != 0;
  trace_stop();
  return true;
}

bool name_trace_file(const char* name) noexcept {
  GlobalLock held;
  if (ODBCSharedTraceFlag != 0) return false;
  trace_set_filename(name);
  return true;
}

char* current_trace_file() noexcept {
  GlobalLock held;
  return trace_get_filename();
}

}  // namespace yarvo::connopt
