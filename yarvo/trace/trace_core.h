// The trace file's primitives that every trace printer writes through: the
// two emitters, the record head, the text and binary boxes, the one pointer formatter.
#pragma once

#include <sqltypes.h>
#include <sys/time.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>

#include "dm_trace.h"

inline constexpr long TRACE_FILE_SIZE_LIMIT = 1000000000L;
inline constexpr SQLLEN TRACE_STRING_LIMIT = 40000;
inline constexpr SQLLEN TRACE_BINARY_LIMIT = 10000;
inline constexpr int TRACE_BOX_COLUMNS = 40;

extern "C" {
// printf-style output to the trace stream; with no stream open nothing is
// written and the switch goes off. Every call is made under the global mutex.
void trace_emit(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace_emitc(int ch);

// The head of one record: the elapsed time line and the ENTER or EXIT line of
// the function named by its identifier (an index of odbcapi_symtab). Also
// where a file past the size limit is ended and continued in a new one.
void _trace_print_function(int function_id, int phase, int retcode);

// Text as box lines of TRACE_BOX_COLUMNS columns: length in bytes or SQL_NTS,
// utf8 nonzero makes each UTF-8 sequence one column. Control characters are
// shown escaped so that traced data cannot forge lines of the trace.
void trace_emit_string(const char* text, SQLLEN length, int utf8);
// Bytes as a hexadecimal and character dump, 10 bytes per box line.
void trace_emit_binary(const void* data, SQLLEN length);

// Replaces the first column of ENTER and EXIT lines ("Application" while unset).
char* trace_set_appname(const char* name);
// strftime of the current local time (time zone brought up to date first).
size_t trace_strftime_now(char* buffer, size_t size, const char* format);
}

namespace yarvo::trace {

// A pointer as the trace prints it: "0x0" for NULL, else "0x" and lower-case hex.
struct PtrText {
  char text[40];
};
PtrText ptr(const void* p) noexcept;

// Test hooks that make records stable: the clock, the thread column and the
// pointer text. A null member means the real one.
struct Hooks {
  void (*now)(timeval* tv) = nullptr;
  unsigned long (*thread_id)() = nullptr;
  void (*pointer)(const void* p, char* out, size_t size) = nullptr;
};
void set_hooks(const Hooks& hooks) noexcept;
// The clock that the record head, the header and '$T' read.
void now(timeval* tv) noexcept;
// The thread column of ENTER and EXIT lines.
unsigned long thread_column() noexcept;
// The record head's parts: the size check (and continuation) and the time since the start.
void check_size_limit() noexcept;
void elapsed(timeval* out) noexcept;
// How many bytes of a narrow text returned in a buffer of capacity bytes the
// call can have written: what it reports (written), but a text cut to the
// buffer leaves the last byte to its terminator. Nothing for a buffer of no
// length; a negative written (no text, no total) passes through.
constexpr SQLLEN written_text(SQLLEN written, SQLLEN capacity) noexcept {
  if (written < 0) return written;
  if (capacity <= 0) return 0;
  return written < capacity ? written : capacity - 1;
}
// Moves the open trace file's position (tests of the size limit); false with no file open.
bool seek_for_test(off_t position) noexcept;

}  // namespace yarvo::trace
