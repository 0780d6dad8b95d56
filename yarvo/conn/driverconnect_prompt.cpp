// The prompt dialog of SQLDriverConnect: the outside library opened by name
// and kept, its entry of the caller's width, and what its result means.
#include <sql.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "dm_diag.h"
#include "dm_dll.h"
#include "dm_lock.h"
#include "dm_prompt.h"
#include "driverconnect_internal.h"

namespace yarvo::dconn {

namespace {

constexpr std::size_t kNarrowCapacity = DM_PROMPT_CAPACITY_NARROW;
constexpr std::size_t kWideCapacity = DM_PROMPT_CAPACITY_WIDE;
static_assert(kNarrowCapacity <= sizeof(StringBuffer::bytes));
static_assert(kWideCapacity * sizeof(SQLWCHAR) <= sizeof(StringBuffer::bytes));

// The library once it has been found; never closed. Only touched under the
// global mutex. A library not found is looked for again at the next prompt.
void* g_prompt_library = nullptr;

void* prompt_library() REQUIRES(yarvo::global_mutex) {
  if (g_prompt_library == nullptr) g_prompt_library = _yarvodm_dllopen(DM_PROMPT_LIBRARY);
  return g_prompt_library;
}

// The current string into the buffer, cut to the dialog's capacity and
// terminated (a NULL string is an empty one).
void fill(StringBuffer& buffer, Text current, bool wide) {
  if (wide) {
    const auto* text = static_cast<const SQLWCHAR*>(current.text);
    std::size_t n = 0;
    if (text != nullptr) n = current.length == SQL_NTS ? std::wcslen(text) : ::wcsnlen(text, current.length);
    n = std::min(n, kWideCapacity - 1);
    if (n > 0) std::wmemcpy(buffer.wide(), text, n);
    buffer.wide()[n] = L'\0';
    return;
  }
  const auto* text = static_cast<const char*>(current.text);
  std::size_t n = 0;
  if (text != nullptr) n = current.length == SQL_NTS ? std::strlen(text) : strnlen(text, current.length);
  n = std::min(n, kNarrowCapacity - 1);
  if (n > 0) std::memcpy(buffer.narrow(), text, n);
  buffer.narrow()[n] = '\0';
}

// A dialog may fill the whole capacity without a terminator.
void terminate(StringBuffer& buffer, bool wide) {
  if (wide) {
    if (std::wmemchr(buffer.wide(), L'\0', kWideCapacity) == nullptr) buffer.wide()[kWideCapacity - 1] = L'\0';
  } else if (std::memchr(buffer.narrow(), '\0', kNarrowCapacity) == nullptr) {
    buffer.narrow()[kNarrowCapacity - 1] = '\0';
  }
}

// The code the dialog stored, when it names a failure of the table; any
// other value (never stored, out of range, the success row) is "IM008".
dm_sqlerr_code dialog_error(SQLINTEGER code) {
  return code > 0 && code < en_sqlerr_end ? static_cast<dm_sqlerr_code>(code) : en_IM008;
}

}  // namespace

Prompt run_prompt(dm_dbc* dbc, SQLHWND hwnd, Text current, char wa, uint16_t completion, uint16_t& config_mode,
                  StringBuffer& buffer) {
  const bool wide = wa == kWideCall;
  fill(buffer, current, wide);
  void* library = prompt_library();
  if (library == nullptr) return Prompt::Skipped;  // no dialog on this system: not an error
  void* entry = _yarvodm_dllproc(library, wide ? DM_PROMPT_ENTRY_WIDE : DM_PROMPT_ENTRY_NARROW);
  if (entry == nullptr) {
    dm_push_diag(dbc, en_IM008);
    return Prompt::Failed;
  }
  SQLINTEGER code = en_IM008;
  SQLUSMALLINT mode = config_mode;
  int result;
  {
    GlobalUnlock unlocked;  // the user may take a while
    if (wide)
      result =
          reinterpret_cast<dm_prompt_dialboxw_fn>(entry)(hwnd, buffer.wide(), kWideCapacity, &code, completion, &mode);
    else
      result = reinterpret_cast<dm_prompt_dialbox_fn>(entry)(hwnd, reinterpret_cast<SQLCHAR*>(buffer.narrow()),
                                                             kNarrowCapacity, &code, completion, &mode);
  }
  if (result == DM_PROMPT_CANCELLED) return Prompt::Cancelled;
  if (result != DM_PROMPT_COMPLETED) {
    dm_push_diag(dbc, dialog_error(code));
    return Prompt::Failed;
  }
  terminate(buffer, wide);
  config_mode = mode;
  return Prompt::Completed;
}

}  // namespace yarvo::dconn
