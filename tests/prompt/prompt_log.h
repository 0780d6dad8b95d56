// The stand-in prompt library's call log: one line per call, appended to the
// file that YARVO_PROMPT_LOG names, so tests can see what the manager passed.
#pragma once

#include <sqltypes.h>

#include <string_view>

namespace prompt_standin {

struct CallRecord {
  const char* entry;
  SQLHWND hwnd;
  SQLINTEGER capacity;
  SQLUSMALLINT completion;
  const SQLUSMALLINT* config_mode;  // as received; may be null
  bool terminated;                  // a terminator within the capacity
  std::string_view connstr_utf8;    // the text received
};

// Appends the record's line to path; a file that cannot be opened is skipped.
void log_call(const char* path, const CallRecord& call);

}  // namespace prompt_standin
