// Expansion of the trace file name template and its '$' escapes, used by
// naming and by the continuation after the size limit.
#pragma once

namespace yarvo::trace {

// The template with its escapes replaced, malloc'd; NULL when memory ran out.
// '$S' takes the next number of the process-wide sequence at every expansion.
char* expand_template(const char* name_template) noexcept;

}  // namespace yarvo::trace
