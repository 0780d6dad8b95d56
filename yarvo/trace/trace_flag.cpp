// The process-wide trace switch. It starts off and is read by every entry
// frame; only the trace file code turns it on or off.
#include "dm_trace.h"

extern "C" {
int32_t ODBCSharedTraceFlag = 0;
}
