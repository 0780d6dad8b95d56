// The worker of SQLGetConnectOption: the trace options and the copies kept
// before connecting are answered here, everything else by the driver.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "connopt_internal.h"
#include "dm_connopt.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;
using namespace yarvo::connopt;

using yarvo::fail;

// An integer option answered at the width the ODBC API gives its value.
void put_value(void* place, uint16_t option, uint64_t value) noexcept {
  if (place != nullptr) put_integer(place, value, option_value_width(option));
}

// A string answer cut to the caller's buffer.
SQLRETURN cut(dm_dbc* dbc) {
  dm_push_diag(dbc, en_01004);
  return SQL_SUCCESS_WITH_INFO;
}

// The trace file name into a buffer of `chars` characters of the caller's width.
SQLRETURN put_trace_file(dm_dbc* dbc, void* place, char width, int chars) {
  if (place == nullptr) return SQL_SUCCESS;
  const std::unique_ptr<char, drv::FreeDeleter> name(current_trace_file());
  const char* text = name != nullptr ? name.get() : "";  // no name: an empty one
  bool whole;
  if (width == drv::kWideCall)
    whole =
        dm_StrCopyOut2_U8toW(text, static_cast<wchar_t*>(place), static_cast<unsigned long long>(chars), nullptr) == 0;
  else
    whole = _yarvodm_strlcpy(static_cast<char*>(place), text, static_cast<std::size_t>(chars)) <
            static_cast<std::size_t>(chars);
  return whole ? SQL_SUCCESS : cut(dbc);
}

// A wide string answer the driver wrote into a buffer of a whole option
// string, copied into the caller's buffer of `chars` characters.
SQLRETURN copy_wide_answer(dm_dbc* dbc, SQLWCHAR* answer, void* place, int chars) {
  answer[kOptionStringChars] = 0;
  const std::size_t n = std::wcslen(answer);
  const std::size_t kept = std::min(n, static_cast<std::size_t>(chars) - 1);
  std::wmemcpy(static_cast<SQLWCHAR*>(place), answer, kept);
  static_cast<SQLWCHAR*>(place)[kept] = 0;
  return kept < n ? cut(dbc) : SQL_SUCCESS;
}

// Asks the connected driver, through a buffer of its own width for the string
// options that need converting back. The driver may write a whole option
// string of its width there; the caller gets at most `chars` characters.
SQLRETURN ask_driver(dm_dbc* dbc, uint16_t option, void* place, char width, int chars) {
  const bool driver_wide = drv::unicode(dbc);
  const bool text_option = place != nullptr && (option == kOptTranslateDll || option == kOptCurrentQualifier);
  const bool through_buffer = text_option && drv::width_mismatch(width, driver_wide);
  drv::OutText text(width, driver_wide, through_buffer ? place : nullptr, chars, kOptionStringChars);
  if (!text.ok()) return fail(dbc, en_HY001);

  const drv::Chosen e =
      drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLGetConnectOption, drv::ids::SQLGetConnectAttr);
  // A Unicode driver's ODBC 2 call has no length to keep to, and a wide
  // caller's buffer holds only SQL_MAX_OPTION_STRING_LENGTH bytes.
  const bool bounce = text_option && !through_buffer && width == drv::kWideCall && e.pick == dm_entry::odbc2;
  SQLWCHAR answer[kOptionStringChars + 1] = {};
  void* target = through_buffer ? text.buffer() : bounce ? answer : place;
  drv::Result r;
  if (e.pick == dm_entry::odbc3) {
    if (refused_by_attr_entry(option)) return fail(dbc, en_IM001);
    const SQLINTEGER length = integer_option(option) ? 0 : kOptionStringChars;
    r = drv::invoke<decltype(SQLGetConnectAttr)>(dbc, dbc, e.proc, dbc->driver_hdbc, static_cast<SQLINTEGER>(option),
                                                 target, length, nullptr);
  } else if (e.pick == dm_entry::odbc2) {
    r = drv::invoke<decltype(SQLGetConnectOption)>(dbc, dbc, e.proc, dbc->driver_hdbc, option, target);
  } else {
    return drv::missing(dbc);
  }
  if (!r.succeeded()) return r;
  if (through_buffer && text.copy_back() != 0) return cut(dbc);
  if (bounce && copy_wide_answer(dbc, answer, place, chars) != SQL_SUCCESS) return SQL_SUCCESS_WITH_INFO;
  return r;
}

}  // namespace

namespace yarvo::connopt {

SQLRETURN get_connect_option(dm_dbc* dbc, SQLUSMALLINT fOption, SQLPOINTER pvParam, char width, int chars) {
  if (dbc->dbc_state == DBC_NEED_DATA) return fail(dbc, en_S1010);
  const bool allocated = dbc->dbc_state == DBC_ALLOCATED;
  if (allocated && (fOption < kOptAccessMode || fOption > kOptTraceFile)) return fail(dbc, en_08003);

  if (fOption == kOptTrace) {
    put_value(pvParam, fOption, tracing_on() ? 1 : 0);
    return SQL_SUCCESS;
  }
  if (fOption == kOptTraceFile) return put_trace_file(dbc, pvParam, width, chars);
  if (allocated) {
    put_value(pvParam, fOption,
              fOption == kOptAccessMode   ? dbc->access_mode
              : fOption == kOptAutocommit ? dbc->autocommit
                                          : dbc->login_timeout);
    return SQL_SUCCESS;
  }
  return ask_driver(dbc, fOption, pvParam, width, chars);
}

}  // namespace yarvo::connopt

extern "C" SQLRETURN _yarvodm_GetConnectOption(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam, char width) {
  // The ODBC 2 call gives no length: a string option's buffer is taken to
  // hold SQL_MAX_OPTION_STRING_LENGTH bytes, whatever the width.
  const int chars = width == drv::kWideCall ? SQL_MAX_OPTION_STRING_LENGTH / static_cast<int>(sizeof(SQLWCHAR))
                                            : SQL_MAX_OPTION_STRING_LENGTH;
  return get_connect_option(dm_record<dm_dbc>(hdbc), fOption, pvParam, width, chars);
}
