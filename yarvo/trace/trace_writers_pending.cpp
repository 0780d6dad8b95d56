// Placeholders for the trace-file control until call tracing is built.
// Nothing turns ODBCSharedTraceFlag on yet; starting and stopping do nothing,
// naming keeps the name. The trace file's own code replaces this whole file.
#include <cstdlib>
#include <cstring>

#include "dm_trace.h"

extern "C" {

// The name is kept as given (no template expansion yet) so that the
// connection option SQL_OPT_TRACEFILE reads back what was set.
static char* pending_trace_name = nullptr;

void trace_set_filename(const char* name_template) {
  if (name_template == nullptr) return;
  char* copy = strdup(name_template);
  if (copy == nullptr) return;
  free(pending_trace_name);
  pending_trace_name = copy;
}
void trace_start(void) {}
void trace_stop(void) {}
char* trace_get_filename(void) { return pending_trace_name != nullptr ? strdup(pending_trace_name) : nullptr; }

}  // extern "C"
