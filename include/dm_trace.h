// The call-tracing switch and the calls that start, stop and name the trace
// file, as the entry frame and the connection manager see them.
#pragma once

#include <cstdint>

#include "dm_lock.h"

// First argument of every trace writer.
inline constexpr int TRACE_PHASE_ENTER = 0;
inline constexpr int TRACE_PHASE_EXIT = 1;

extern "C" {
// 1 while a trace stream is open. Read (and changed) only under the global mutex.
extern int32_t ODBCSharedTraceFlag;

// All three are called with the global mutex held; tracing has no lock of its own.
void trace_set_filename(const char* name_template) REQUIRES(yarvo::global_mutex);
// 1 when tracing runs afterwards (also when it kept the open file), 0 when
// the file could not be opened.
int trace_start(void) REQUIRES(yarvo::global_mutex);
void trace_stop(void) REQUIRES(yarvo::global_mutex);
// A malloc'd copy of the expanded trace file name (the caller frees it), or NULL
// when no name is set.
char* trace_get_filename(void);
}
