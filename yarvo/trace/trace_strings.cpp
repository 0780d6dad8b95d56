// String arguments: the pointer line, then (when shown) the text in a box,
// never more of it than the call wrote or the caller's buffer holds.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "dm_conv.h"
#include "trace_args.h"
#include "trace_core.h"
#include "trace_names.h"

namespace {

using yarvo::trace::ptr;

// Prints a string argument as a pointer line, then its text if it may be read. The four entry
// points differ in character width and in the integer type of the length place; two templates
// widen that length and let shown_length settle how much to show. SQL_NTS leads to a bounded
// measurement, a count of zero or more is used directly, and -1 leaves just the pointer line. Wide
// text is narrowed into a temporary copy before it is emitted.
struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

void pointer_line(const char* label, const void* text) {
  if (text == nullptr)
    trace_emit("\t\t%-15.15s * 0x0\n", label);
  else
    trace_emit("\t\t%-15.15s * %s\n", label, ptr(text).text);
}

void empty_string_line() { trace_emit_string("(empty string)", SQL_NTS, 0); }

// The narrow text of n bytes.
void narrow_text(const SQLCHAR* text, SQLLEN n) {
  const char* t = reinterpret_cast<const char*>(text);
  // The count is tested first, so a zero-length buffer is never read.
  if (n == 0 || t[0] == '\0') return empty_string_line();
  trace_emit_string(t, n, 0);
}

// The wide text of n characters, narrowed; one character past the limit is
// enough to mark the text truncated.
void wide_text(const SQLWCHAR* text, SQLLEN n) {
  if (n == 0 || text[0] == L'\0') return empty_string_line();
  // The minimum is taken before the cast to int, so a very large count is cut to the limit instead
  // of being mangled by the narrowing.
  const std::unique_ptr<char, FreeDeleter> copy(
      dm_SQL_W2A(reinterpret_cast<const wchar_t*>(text), static_cast<int>(std::min(n, TRACE_STRING_LIMIT + 1))));
  if (copy != nullptr) trace_emit_string(copy.get(), SQL_NTS, 1);
}

// The result points into the caller's slot, which must outlive its use. A null place stays null,
// which tells shown_length to rely on the length argument alone.
template <class Place>
const SQLLEN* widened(const Place* place, SQLLEN& slot) {
  if (place == nullptr) return nullptr;
  slot = *place;
  return &slot;
}

// Stops one character past the limit, so a long text is not scanned to its end yet still measures
// as longer than the limit.
SQLLEN narrow_measure(const SQLCHAR* text) {
  return static_cast<SQLLEN>(strnlen(reinterpret_cast<const char*>(text), TRACE_STRING_LIMIT + 1));
}
SQLLEN wide_measure(const SQLWCHAR* text) {
  return static_cast<SQLLEN>(wcsnlen(reinterpret_cast<const wchar_t*>(text), TRACE_STRING_LIMIT + 1));
}

template <class Place>
void string_arg(const SQLCHAR* text, SQLLEN length, const Place* place, int show) {
  pointer_line("SQLCHAR", text);
  if (!show || text == nullptr) return;
  SQLLEN slot = 0;
  SQLLEN n = yarvo::trace::shown_length(length, widened(place, slot));
  if (place != nullptr && length >= 0 && n >= 0) n = yarvo::trace::written_text(n, length);  // a returned text
  if (n == SQL_NTS)
    narrow_text(text, narrow_measure(text));
  else if (n >= 0)
    narrow_text(text, n);
}

template <class Place>
void string_arg_w(const SQLWCHAR* text, SQLLEN length, const Place* place, int show) {
  pointer_line("SQLWCHAR", text);
  if (!show || text == nullptr) return;
  SQLLEN slot = 0;
  const SQLLEN n = yarvo::trace::shown_length(length, widened(place, slot));
  if (n == SQL_NTS)
    wide_text(text, wide_measure(text));
  else if (n >= 0)
    wide_text(text, n);
}

constexpr yarvo::trace::ValueName kBufferLengths[] = {
    {SQL_NTS, "SQL_NTS"},
    {SQL_IS_POINTER, "SQL_IS_POINTER"},
    {SQL_IS_UINTEGER, "SQL_IS_UINTEGER"},
    {SQL_IS_INTEGER, "SQL_IS_INTEGER"},
    {SQL_IS_USMALLINT, "SQL_IS_USMALLINT"},
    {SQL_IS_SMALLINT, "SQL_IS_SMALLINT"},
};

}  // namespace

namespace yarvo::trace {

SQLLEN shown_length(SQLLEN length, const SQLLEN* place_value) noexcept {
  SQLLEN n = length;
  if (place_value != nullptr) {
    n = *place_value;
    // With a buffer of 10, a place value of 25 gives 10 and one of 4 gives 4. A negative length
    // sets no bound, so the place value then stands as it is.
    if (length >= 0 && n > length) n = length;  // what was written, but never past the buffer
  }
  if (n == SQL_NTS) return SQL_NTS;
  // Negative values other than SQL_NTS become -1, which the callers take as no text to show.
  return n < 0 ? -1 : n;
}

}  // namespace yarvo::trace

extern "C" {

void _trace_string(const SQLCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show) {
  string_arg(text, length, length_place, show);
}
void _trace_string_w(const SQLWCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show) {
  string_arg_w(text, length, length_place, show);
}
void _trace_string_il(const SQLCHAR* text, SQLLEN length, const SQLINTEGER* length_place, int show) {
  string_arg(text, length, length_place, show);
}
void _trace_string_w_il(const SQLWCHAR* text, SQLLEN length, const SQLINTEGER* length_place, int show) {
  string_arg_w(text, length, length_place, show);
}

void _trace_bufferlen(SQLINTEGER length) {
  const char* name = yarvo::trace::name_of(kBufferLengths, length, nullptr);
  char binary[48];
  if (name == nullptr && length <= SQL_LEN_BINARY_ATTR_OFFSET) {
    snprintf(binary, sizeof binary, "SQL_LEN_BINARY_ATTR(%ld)",
             -static_cast<long>(length) + SQL_LEN_BINARY_ATTR_OFFSET);
    name = binary;
  }
  if (name != nullptr)
    trace_emit("\t\t%-15.15s * %ld (%s)\n", "SQLINTEGER", static_cast<long>(length), name);
  else
    trace_emit("\t\t%-15.15s * %ld\n", "SQLINTEGER", static_cast<long>(length));
}

}  // extern "C"
