// The worker of SQLGetConnectAttr: the driver's own attribute entry when the
// ODBC 3 entry rule picks it, else the connection option worker, whose answer
// is fitted into the caller's buffer.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <climits>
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

SQLRETURN from_driver(dm_dbc* dbc, void* proc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER buffer_length,
                      SQLINTEGER* length, char width) {
  const auto call = [&](void* buffer, int64_t told, SQLINTEGER* said) {
    return drv::invoke<decltype(SQLGetConnectAttr)>(dbc, dbc, proc, dbc->driver_hdbc, attr, buffer,
                                                    static_cast<SQLINTEGER>(told), said);
  };
  if (!converted_attr(attr)) return call(value, buffer_length, length);
  // A string attribute, of the other width when it must be converted: its
  // length is the whole string's, in bytes of the caller's width, and a cut
  // of the copy into the caller's buffer is reported with "01004".
  drv::TextReply text(width, drv::unicode(dbc), value, buffer_length, drv::Count::Bytes, INT32_MAX);
  if (!text.ok()) return fail(dbc, en_HY001);
  bool cut = false;
  drv::Result r = drv::fetch_text(text, length, &cut, call);
  if (cut && r.rc == SQL_SUCCESS) {
    dm_push_diag(dbc, en_01004);
    r.rc = SQL_SUCCESS_WITH_INFO;
  }
  return r;
}

// A string answered by the option worker (at most 256 characters), fitted
// into the caller's buffer of buffer_length bytes: cut and terminated when it
// does not fit, with "01004". The length in bytes goes to *length.
SQLRETURN string_from_option(dm_dbc* dbc, SQLUSMALLINT option, SQLPOINTER value, SQLINTEGER buffer_length,
                             SQLINTEGER* length, char width) {
  const bool wide = width == drv::kWideCall;
  const size_t unit = wide ? sizeof(SQLWCHAR) : 1;
  alignas(SQLWCHAR) unsigned char answer[(kOptionStringChars + 1) * sizeof(SQLWCHAR)] = {};
  SQLRETURN rc = get_connect_option(dbc, option, answer, width, kOptionStringChars);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;

  size_t chars;
  if (wide) {
    auto* text = reinterpret_cast<wchar_t*>(answer);
    text[kOptionStringChars] = L'\0';
    chars = std::wcslen(text);
  } else {
    auto* text = reinterpret_cast<char*>(answer);
    text[kOptionStringChars] = '\0';
    chars = std::strlen(text);
  }
  if (length != nullptr) *length = static_cast<SQLINTEGER>(chars * unit);
  if (value == nullptr) return rc;

  const size_t capacity = buffer_length > 0 ? static_cast<size_t>(buffer_length) / unit : 0;
  if (capacity == 0) {
    dm_push_diag(dbc, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  const size_t kept = std::min(chars, capacity - 1);
  std::memcpy(value, answer, kept * unit);
  std::memset(static_cast<unsigned char*>(value) + kept * unit, 0, unit);
  if (kept < chars) {
    dm_push_diag(dbc, en_01004);
    rc = SQL_SUCCESS_WITH_INFO;
  }
  return rc;
}

// The width an integer answer is stored at: what the buffer length names (a
// SQL_IS_ marker or a positive byte count), else the width the ODBC API
// gives the attribute's value, as most callers pass no length for integers.
size_t integer_width(SQLINTEGER buffer_length, SQLUSMALLINT option) noexcept {
  switch (buffer_length) {
    case SQL_IS_INTEGER:
    case SQL_IS_UINTEGER: return 4;
    case SQL_IS_SMALLINT:
    case SQL_IS_USMALLINT: return 2;
    default: break;
  }
  if (buffer_length <= 0) return option_value_width(option);
  if (buffer_length >= 8) return 8;
  return buffer_length >= 4 ? 4 : buffer_length >= 2 ? 2 : 1;
}

SQLRETURN integer_from_option(dm_dbc* dbc, SQLUSMALLINT option, SQLPOINTER value, SQLINTEGER buffer_length,
                              SQLINTEGER* length, char width) {
  SQLRETURN rc;
  if (dbc->dbc_state == DBC_ALLOCATED || option == kOptTrace) {
    // The manager's own answer, stored no wider than the caller's place.
    alignas(uint64_t) unsigned char answer[sizeof(uint64_t)] = {};
    rc = _yarvodm_GetConnectOption(dbc, option, answer, width);
    if (yarvo::succeeded(rc) && value != nullptr)
      put_integer(value, get_integer(answer, option_value_width(option)), integer_width(buffer_length, option));
  } else {
    rc = _yarvodm_GetConnectOption(dbc, option, value, width);  // the driver writes its own width
  }
  if (yarvo::succeeded(rc) && length != nullptr) *length = 0;
  return rc;
}

}  // namespace

extern "C" SQLRETURN SQLGetConnectAttr_Internal(SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                                SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr, char width) {
  auto* dbc = dm_record<dm_dbc>(hdbc);
  if (dbc->dbc_state == DBC_NEED_DATA) return fail(dbc, en_HY010);
  if (dbc->driver_rec != nullptr) {
    const drv::Chosen e =
        drv::choose(dbc, _yarvodm_odbc3_entry, drv::ids::SQLGetConnectOption, drv::ids::SQLGetConnectAttr);
    if (e.pick == dm_entry::odbc3)
      return from_driver(dbc, e.proc, Attribute, ValuePtr, BufferLength, StringLengthPtr, width);
  }
  const auto option = static_cast<SQLUSMALLINT>(Attribute);
  if (dm_connopt_is_string(option))
    return string_from_option(dbc, option, ValuePtr, BufferLength, StringLengthPtr, width);
  return integer_from_option(dbc, option, ValuePtr, BufferLength, StringLengthPtr, width);
}
