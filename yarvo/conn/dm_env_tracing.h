// Reading the tracing settings that the first environment applies.
#pragma once

namespace yarvo {

struct EnvTraceSettings {
  char trace_file[1024] = {};  // "TraceFile", or "/tmp/odbc.log" when absent or empty
  bool start = false;          // "Trace" is "on", "yes" or "1", ignoring case
};

// Reads keys "TraceFile" and "Trace" of section "ODBC" of "odbc.ini".
EnvTraceSettings read_env_trace_settings();

}  // namespace yarvo
