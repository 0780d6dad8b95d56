// The tracing settings that the first environment applies: keys "TraceFile"
// and "Trace" of section "ODBC" of "odbc.ini".
#include <strings.h>

#include "dm_conv.h"

#include <odbcinst.h>
#include <sql.h>

#include "dm_env_tracing.h"
#include "dm_handle_workers.h"
#include "dm_trace.h"

namespace {

constexpr const char* kDefaultTraceFile = "/tmp/odbc.log";

// One read of section "ODBC" of "odbc.ini", in both the user and the system file.
int read_odbc_key(const char* key, char* buf, int size) {
  SQLSetConfigMode(ODBC_BOTH_DSN);
  return SQLGetPrivateProfileString("ODBC", key, "", buf, size, "odbc.ini");
}

bool is_on(const char* value) {
  return strcasecmp(value, "on") == 0 || strcasecmp(value, "yes") == 0 || strcasecmp(value, "1") == 0;
}

}  // namespace

yarvo::EnvTraceSettings yarvo::read_env_trace_settings() {
  EnvTraceSettings s;
  const int n = read_odbc_key("TraceFile", s.trace_file, sizeof s.trace_file);
  if (n <= 0 || s.trace_file[0] == '\0') _yarvodm_strlcpy(s.trace_file, kDefaultTraceFile, sizeof s.trace_file);
  char trace[sizeof s.trace_file];
  s.start = read_odbc_key("Trace", trace, sizeof trace) > 0 && is_on(trace);
  return s;
}

extern "C" void _yarvodm_env_settracing(SQLHENV /*henv*/) REQUIRES(yarvo::global_mutex) {
  const yarvo::EnvTraceSettings s = yarvo::read_env_trace_settings();
  trace_set_filename(s.trace_file);
  if (s.start) trace_start();
}
