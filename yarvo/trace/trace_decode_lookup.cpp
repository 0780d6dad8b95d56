// The one lookup behind every name table of the trace, and the value line
// that every enumerated-value printer writes with it.
#include "trace_decode.h"

#include "trace_core.h"

const char* trace_lookup(trace_names table, int64_t value, const char* fallback) {
  for (const trace_name& entry : table)
    if (entry.value == value) return entry.name;
  return fallback;
}

int64_t trace_narrow(trace_width width, int64_t raw) {
  switch (width) {
    case trace_width::s16: return static_cast<int16_t>(raw);
    case trace_width::u16: return static_cast<uint16_t>(raw);
    case trace_width::s32: return static_cast<int32_t>(raw);
  }
  return raw;
}

void trace_print_value(const trace_value_printer& printer, int64_t raw) {
  const int64_t value = trace_narrow(printer.width, raw);
  trace_emit("\t\t%-15.15s   %ld (%s)\n", printer.label, static_cast<long>(value),
             trace_lookup(printer.names, value, printer.fallback));
}
