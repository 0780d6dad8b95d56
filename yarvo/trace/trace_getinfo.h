// Decoding of SQLGetInfo answers in the trace: the kind and name of every
// information type, the enumeration and bit-mask name tables, and the decoder.
#pragma once

#include "trace_decode.h"

// How an information type's answer is read and shown.
enum class trace_info_kind {
  string,       // text, framed in a box
  small,        // signed 16-bit number
  integer,      // signed 32-bit number
  handle,       // a driver handle, as wide as a pointer
  enumeration,  // signed 16-bit value named from its table
  mask,         // unsigned 32-bit bit mask, one name per set bit
};

// A bit-mask table: the name of the value 0 (null where the table has none)
// and one (bit value, name) pair per named bit.
struct trace_mask_table {
  const char* zero;
  trace_names bits;
};

struct trace_info_type {
  SQLUSMALLINT type;
  const char* name;
  trace_info_kind kind;
  const trace_names* values;     // enumeration: its value names
  const trace_mask_table* mask;  // mask: its bit names
};

// The description of a known information type, or null.
const trace_info_type* trace_info_find(SQLUSMALLINT type);
// Every known information type, for tests.
std::span<const trace_info_type> trace_info_types();

// Box-line names of an enumeration value: "UNKNOWN" for one without a name.
const char* trace_info_enum_name(const trace_info_type& info, int64_t value);

// Calls visit(name) for each box line a mask value shows: the zero name for
// 0, else the name of each set bit from 0 to 30 ("UNKNOWN" past the table).
template <typename Visit>
void trace_info_mask_names(const trace_mask_table& table, uint32_t value, Visit visit) {
  if (value == 0) {
    // A table without a name for 0 shows that no bit is set as an unknown value.
    visit(table.zero != nullptr ? table.zero : "UNKNOWN");
    return;
  }
  for (unsigned bit = 0; bit < 31; ++bit)
    if (value & (1u << bit)) visit(trace_lookup(table.bits, int64_t{1} << bit, "UNKNOWN"));
}

// The information-type lines of SQLGetInfo's trace records: the type by name,
// then the buffer, and on a successful exit the answer decoded. width is 'A'
// for a narrow answer, 'W' for a wide one (lengths in bytes either way).
void _trace_getinfo(SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT buffer_length, SQLSMALLINT* length_place, int show,
                    char width);
