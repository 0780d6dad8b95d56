// Connect-string arguments, printed from a private copy whose passwords are
// masked, and the completion mode of SQLDriverConnect.
#include <sql.h>
#include <sqlext.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

#include "dm_conv.h"
#include "trace_args.h"
#include "trace_connstr.h"
#include "trace_core.h"
#include "trace_names.h"

namespace {

using yarvo::trace::ptr;

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};
using Owned = std::unique_ptr<char, FreeDeleter>;

constexpr yarvo::trace::ValueName kCompletions[] = {
    {SQL_DRIVER_NOPROMPT, "SQL_DRIVER_NOPROMPT"},
    {SQL_DRIVER_COMPLETE, "SQL_DRIVER_COMPLETE"},
    {SQL_DRIVER_PROMPT, "SQL_DRIVER_PROMPT"},
    {SQL_DRIVER_COMPLETE_REQUIRED, "SQL_DRIVER_COMPLETE_REQUIRED"},
};

void pointer_line(const char* label, const void* text) {
  if (text == nullptr)
    trace_emit("\t\t%-15.15s * 0x0\n", label);
  else
    trace_emit("\t\t%-15.15s * %s\n", label, ptr(text).text);
}

// The length to show. An input (no length place): the length, SQL_NTS being
// the whole text. An output: the place's value, never past the buffer; a place
// holding SQL_NTS is measured within the buffer only, and a buffer of negative
// length shows nothing. 0 or less shows nothing.
template <class Measure>
SQLLEN length_to_show(SQLLEN length, const SQLSMALLINT* place, Measure measure) {
  if (place == nullptr) return length == SQL_NTS ? measure(-1) : (length < 0 ? 0 : length);
  if (length < 0) return 0;
  const SQLLEN n = *place;
  if (n == SQL_NTS) return measure(length);
  return n < 0 ? 0 : (n > length ? length : n);
}

// A masked copy of n bytes.
Owned masked_copy(const char* text, SQLLEN n) {
  Owned copy(static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1)));
  if (copy == nullptr) return copy;
  std::memcpy(copy.get(), text, static_cast<size_t>(n));
  copy.get()[n] = '\0';
  _trace_connstr_hidepwd(copy.get());
  return copy;
}

}  // namespace

extern "C" {

void _trace_connstr(const SQLCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show) {
  pointer_line("SQLCHAR", text);
  if (!show || text == nullptr) return;
  const char* t = reinterpret_cast<const char*>(text);
  // Masked whole, so that a cut for the box never changes how the string reads.
  SQLLEN n = length_to_show(length, length_place, [t](SQLLEN max) {
    return static_cast<SQLLEN>(max < 0 ? strlen(t) : strnlen(t, static_cast<size_t>(max)));
  });
  if (length_place != nullptr) n = yarvo::trace::written_text(n, length);  // a returned text
  if (n <= 0) return;
  const Owned copy = masked_copy(t, n);
  if (copy != nullptr) trace_emit_string(copy.get(), n, 0);
}

void _trace_connstr_w(const SQLWCHAR* text, SQLLEN length, const SQLSMALLINT* length_place, int show) {
  pointer_line("SQLWCHAR", text);
  if (!show || text == nullptr) return;
  const auto* w = reinterpret_cast<const wchar_t*>(text);
  const SQLLEN n = length_to_show(length, length_place, [w](SQLLEN max) {
    return static_cast<SQLLEN>(max < 0 ? wcslen(w) : wcsnlen(w, static_cast<size_t>(max)));
  });
  if (n <= 0 || n > INT_MAX) return;
  const Owned copy(dm_SQL_W2A(w, static_cast<int>(n)));
  if (copy == nullptr) return;
  _trace_connstr_hidepwd(copy.get());
  trace_emit_string(copy.get(), SQL_NTS, 1);
}

void _trace_drvcn_completion(SQLUSMALLINT mode) {
  trace_emit("\t\t%-15.15s   %d (%s)\n", "SQLUSMALLINT", mode,
             yarvo::trace::name_of(kCompletions, mode, "invalid completion value"));
}

}  // extern "C"
