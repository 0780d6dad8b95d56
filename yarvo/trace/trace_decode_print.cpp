// The value printers that the per-call writers call: each enumerated one is
// its table's description, plus the row number and the returned nullability.
#include <cstdio>

#include "trace_core.h"
#include "trace_decode.h"

extern "C" {

#define TRACE_VALUE_PRINTER(name) \
  void _trace_##name(int64_t value) { trace_print_value(trace_printers::name, value); }
TRACE_VALUE_PRINTER(diag_type)
TRACE_VALUE_PRINTER(connopt_type)
TRACE_VALUE_PRINTER(stmtopt_type)
TRACE_VALUE_PRINTER(freestmt_option)
TRACE_VALUE_PRINTER(fetchtype)
TRACE_VALUE_PRINTER(direction)
TRACE_VALUE_PRINTER(tran_completion)
TRACE_VALUE_PRINTER(spcols_type)
TRACE_VALUE_PRINTER(spcols_scope)
TRACE_VALUE_PRINTER(spcols_null)
TRACE_VALUE_PRINTER(stats_unique)
TRACE_VALUE_PRINTER(stats_accuracy)
TRACE_VALUE_PRINTER(scrollopt_type)
TRACE_VALUE_PRINTER(setpos_oper)
TRACE_VALUE_PRINTER(setpos_lock)
TRACE_VALUE_PRINTER(typeinfo)
TRACE_VALUE_PRINTER(envattr_type)
TRACE_VALUE_PRINTER(connattr_type)
TRACE_VALUE_PRINTER(stmtattr_type)
TRACE_VALUE_PRINTER(descfield_type)
TRACE_VALUE_PRINTER(colattr3_type)
TRACE_VALUE_PRINTER(colattr2_type)
#undef TRACE_VALUE_PRINTER

// SQLSETPOSIROW is as wide as a row count here, so the number is not cut to 16 bits.
void _trace_setpos_irow(SQLSETPOSIROW row) {
  trace_emit("\t\t%-15.15s   %lu\n", "SQLSETPOSIROW", static_cast<unsigned long>(row));
}

void _trace_desc_null(const SQLSMALLINT* place, int show) {
  if (place == nullptr)
    trace_emit("\t\t%-15.15s * 0x0\n", "SQLSMALLINT");
  else if (!show)
    trace_emit("\t\t%-15.15s * %s\n", "SQLSMALLINT", yarvo::trace::ptr(place).text);
  else
    trace_emit("\t\t%-15.15s * %s (%s)\n", "SQLSMALLINT", yarvo::trace::ptr(place).text,
               trace_lookup(trace_printers::nullable_names, *place, "unknown nullable type"));
}

}  // extern "C"
