// SQLGetInfo's trace records: the information type by name, and on a
// successful exit its answer decoded from what the driver wrote.
#include "trace_getinfo.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "dm_conv.h"
#include "dm_funcid.h"
#include "trace_args.h"
#include "trace_core.h"
#include "trace_writers.h"

namespace {

using yarvo::trace::ptr;

// Writes one record per SQLGetInfo call, narrow or wide, through one shared path. The two entry
// points pass their function id and width to getinfo_record, which prints the head, the connection
// handle, the decoded type and answer, then the buffer length and the length place. The answer is
// read only on exit with a succeeding return code, since before that the buffer need not hold
// anything the driver wrote. The kind found for the information type then decides how many bytes
// are read and how they are shown.
void box_line(const char* name) { trace_emit("\t\t\t\t  | %-40.40s |\n", name); }

// The bytes of a string answer the trace may read: what the length place
// reports (the whole text up to its NUL without one), never past the buffer.
SQLLEN answer_bytes(SQLSMALLINT buffer_length, const SQLSMALLINT* length_place) {
  if (buffer_length <= 0) return 0;
  // Without a usable length the whole buffer is the bound, and the caller's search for a NUL ends
  // the text. With a 20-byte buffer, a reported 8 gives 8, a truncated answer reporting 50 gives
  // 20, and a negative length other than SQL_NTS gives 0.
  if (length_place == nullptr || *length_place == SQL_NTS) return buffer_length;
  if (*length_place < 0) return 0;
  return *length_place < buffer_length ? *length_place : buffer_length;
}

void string_answer(const void* buffer, SQLSMALLINT buffer_length, const SQLSMALLINT* length_place, char width) {
  const SQLLEN bytes = answer_bytes(buffer_length, length_place);
  if (width == 'A') {
    const SQLLEN written = yarvo::trace::written_text(bytes, buffer_length);
    trace_emit_string(static_cast<const char*>(buffer),
                      static_cast<SQLLEN>(strnlen(static_cast<const char*>(buffer), static_cast<size_t>(written))), 0);
    return;
  }
  // A wide answer is counted in bytes: a quarter as many characters.
  const auto* text = static_cast<const wchar_t*>(buffer);
  const size_t chars = wcsnlen(text, static_cast<size_t>(bytes) / sizeof(SQLWCHAR));
  const std::unique_ptr<char, decltype(&std::free)> copy(dm_SQL_W2A(text, static_cast<int>(chars)), &std::free);
  if (copy != nullptr) trace_emit_string(copy.get(), SQL_NTS, 1);
}

// Copies the answer out with memcpy because the caller's buffer has no promised type or alignment.
// It reads sizeof(T) bytes whatever the buffer length says, so T must match the kind of the
// information type.
template <class T>
T read_answer(const void* buffer) {
  T value;
  std::memcpy(&value, buffer, sizeof value);
  return value;
}

void decoded_answer(const trace_info_type& info, const void* buffer, SQLSMALLINT buffer_length,
                    const SQLSMALLINT* length_place, char width) {
  // Keeps the pointer text in a local, since place points into it and is used by each case below.
  const auto pointer = ptr(buffer);
  const char* place = pointer.text;
  switch (info.kind) {
    case trace_info_kind::string:
      trace_emit("\t\t%-15.15s   %s\n", "SQLPOINTER", place);
      string_answer(buffer, buffer_length, length_place, width);
      break;
    case trace_info_kind::small:
      trace_emit("\t\t%-15.15s   %s (%ld)\n", "SQLPOINTER", place, static_cast<long>(read_answer<SQLSMALLINT>(buffer)));
      break;
    case trace_info_kind::integer:
      trace_emit("\t\t%-15.15s   %s (%ld)\n", "SQLPOINTER", place, static_cast<long>(read_answer<SQLINTEGER>(buffer)));
      break;
    case trace_info_kind::handle:
      // A driver handle is pointer-wide: all of it, not its first 32 bits.
      trace_emit("\t\t%-15.15s   %s (%s)\n", "SQLPOINTER", place, ptr(read_answer<void*>(buffer)).text);
      break;
    case trace_info_kind::enumeration: {
      const SQLSMALLINT value = read_answer<SQLSMALLINT>(buffer);
      trace_emit("\t\t%-15.15s   %s (%ld)\n", "SQLPOINTER", place, static_cast<long>(value));
      box_line(trace_info_enum_name(info, value));
      break;
    }
    case trace_info_kind::mask: {
      // The hexadecimal value shows every bit, while the box names stop at bit 30. A value of 0x5
      // gives two box lines, for the bits 1 and 4.
      const SQLUINTEGER value = read_answer<SQLUINTEGER>(buffer);
      trace_emit("\t\t%-15.15s   %s (0x%lX)\n", "SQLPOINTER", place, static_cast<unsigned long>(value));
      trace_info_mask_names(*info.mask, value, box_line);
      break;
    }
  }
}

void getinfo_record(int function_id, char width, int phase, int retcode, SQLHDBC hdbc, SQLUSMALLINT type,
                    SQLPOINTER value, SQLSMALLINT buffer_length, SQLSMALLINT* length_place) {
  // One flag guards both the answer and the length place, so neither is dereferenced on entry or
  // after a failure.
  const int show = phase == TRACE_PHASE_EXIT && SQL_SUCCEEDED(retcode);
  _trace_print_function(function_id, phase, retcode);
  _trace_handle(SQL_HANDLE_DBC, hdbc);
  _trace_getinfo(type, value, buffer_length, length_place, show, width);
  _trace_smallint(buffer_length);
  _trace_smallint_p(length_place, show);
}

}  // namespace

void _trace_getinfo(SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT buffer_length, SQLSMALLINT* length_place, int show,
                    char width) {
  const trace_info_type* info = trace_info_find(type);
  trace_emit("\t\t%-15.15s   %d (%s)\n", "SQLUSMALLINT", type,
             info != nullptr ? info->name : "unknown or driver specific");
  // A type missing from the table has no known kind, so only the address of its buffer can be
  // shown. This test also gives decoded_answer its precondition of a non-null buffer and a known
  // type.
  if (value == nullptr || !show || info == nullptr) {
    trace_emit("\t\t%-15.15s   %s\n", "SQLPOINTER", ptr(value).text);
    return;
  }
  decoded_answer(*info, value, buffer_length, length_place, width);
}

extern "C" {

void trace_SQLGetInfo(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                      SQLSMALLINT cbInfoValueMax, SQLSMALLINT* pcbInfoValue) {
  getinfo_record(en_SQLGetInfo, 'A', trace_leave, retcode, hdbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue);
}

void trace_SQLGetInfoW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                       SQLSMALLINT cbInfoValueMax, SQLSMALLINT* pcbInfoValue) {
  getinfo_record(en_SQLGetInfoW, 'W', trace_leave, retcode, hdbc, fInfoType, rgbInfoValue, cbInfoValueMax,
                 pcbInfoValue);
}

}  // extern "C"
