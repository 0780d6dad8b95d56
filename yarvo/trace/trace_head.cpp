// The head of every trace record: the elapsed time, then the ENTER line or the
// EXIT line with the return code and its name.
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "dm_funcid.h"
#include "trace_core.h"

namespace {

// Builds the lines that open a record from the application name set here, the thread column and
// the time since tracing started. The name is owned by this file and stays null until one is set,
// in which case the head shows "Application".
char* trace_appname = nullptr;

struct RetcodeName {
  int code;
  const char* name;
};
constexpr RetcodeName kRetcodes[] = {
    {SQL_SUCCESS, "SQL_SUCCESS"},
    {SQL_SUCCESS_WITH_INFO, "SQL_SUCCESS_WITH_INFO"},
    {SQL_STILL_EXECUTING, "SQL_STILL_EXECUTING"},
    {SQL_NEED_DATA, "SQL_NEED_DATA"},
    {SQL_NO_DATA_FOUND, "SQL_NO_DATA_FOUND"},
    {SQL_ERROR, "SQL_ERROR"},
    {SQL_INVALID_HANDLE, "SQL_INVALID_HANDLE"},
};

const char* retcode_name(int rc) {
  for (const auto& r : kRetcodes)
    if (r.code == rc) return r.name;
  return "invalid retcode";
}

const char* function_name(int id) {
  if (id < 0 || id >= static_cast<int>(std::size(odbcapi_symtab))) return odbcapi_symtab[0];
  return odbcapi_symtab[id];
}

}  // namespace

extern "C" {

char* trace_set_appname(const char* name) {
  // Copying before the free lets a caller pass back the pointer it got from an earlier call. The
  // returned pointer stays owned here and ends with the next call.
  char* copy = name != nullptr ? strdup(name) : nullptr;
  free(trace_appname);
  trace_appname = copy;
  return copy;
}

void _trace_print_function(int function_id, int phase, int retcode) {
  // Must come before the elapsed time is taken: a continuation goes through trace_start, which
  // resets the start time, and the head then has to count from the new start.
  yarvo::trace::check_size_limit();
  timeval since{};
  yarvo::trace::elapsed(&since);
  trace_emit("\n[%06ld.%06ld]\n", static_cast<long>(since.tv_sec), static_cast<long>(since.tv_usec));
  const char* app = trace_appname != nullptr ? trace_appname : "Application";
  const unsigned long thread = yarvo::trace::thread_column();
  if (phase == TRACE_PHASE_EXIT)
    trace_emit("%-15.15s %08lX EXIT  %s with return code %d (%s)\n", app, thread, function_name(function_id), retcode,
               retcode_name(retcode));
  else
    trace_emit("%-15.15s %08lX ENTER %s\n", app, thread, function_name(function_id));
}

}  // extern "C"
