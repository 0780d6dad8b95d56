// The data source's own tracing keys, applied when a connect names it: when
// Trace says so, the trace file is named and tracing started.
#include <sql.h>

#include <string>

#include "dm_connect.h"
#include "dm_conv.h"
#include "dm_lock.h"
#include "dm_profile.h"
#include "dm_trace.h"

extern "C" int16_t _yarvodm_con_settracing(dm_dbc* /*dbc*/, const char* dsn, int dsn_len, char /*wa*/)
    REQUIRES(yarvo::global_mutex) {
  if (dsn == nullptr) return 0;
  const std::string section = dsn_len == SQL_NTS ? std::string(dsn) : std::string(dsn, dsn_len > 0 ? dsn_len : 0);
  char value[1024];
  // A data source without tracing leaves the stored name alone: the file being
  // written (or the one named for the next start) stays where it is.
  if (yarvo::read_profile(section.c_str(), "Trace", value, sizeof value, "odbc.ini") <= 0 ||
      !yarvo::profile_on(value, true))
    return 0;
  if (yarvo::read_profile(section.c_str(), "TraceFile", value, sizeof value, "odbc.ini") <= 0 || value[0] == '\0')
    _yarvodm_strlcpy(value, "/tmp/odbc.log", sizeof value);
  trace_set_filename(value);
  trace_start();
  return 0;
}
