// SQLGetInfo: the manager's own answers (its versions, the driver's handles, a
// fallback driver ODBC version) and the driver's, its text converted across widths.
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_getinfo.h"
#include "dm_lock.h"
#include "dm_release.h"
#include "dm_width.h"

namespace drv = yarvo::drv;
namespace rel = yarvo::release;

namespace {

using yarvo::rc_t;

// What a driver that cannot tell its ODBC version is taken to speak.
constexpr char kDriverOdbcVerFallback[] = "01.00";
// The number an ODBC 2 driver knows SQL_OJ_CAPABILITIES by.
constexpr uint16_t kOjCapabilitiesOdbc2 = 65003;

// Information types whose answer is a character string: only these change
// width between a caller and a driver of the other width.
constexpr bool is_text_info(uint16_t type) {
  switch (type) {
    case SQL_DATA_SOURCE_NAME:
    case SQL_DRIVER_NAME:
    case SQL_DRIVER_VER:
    case SQL_ROW_UPDATES:
    case SQL_SERVER_NAME:
    case SQL_SEARCH_PATTERN_ESCAPE:
    case SQL_DATABASE_NAME:
    case SQL_DBMS_NAME:
    case SQL_DBMS_VER:
    case SQL_ACCESSIBLE_TABLES:
    case SQL_ACCESSIBLE_PROCEDURES:
    case SQL_PROCEDURES:
    case SQL_DATA_SOURCE_READ_ONLY:
    case SQL_EXPRESSIONS_IN_ORDERBY:
    case SQL_IDENTIFIER_QUOTE_CHAR:
    case SQL_MULT_RESULT_SETS:
    case SQL_MULTIPLE_ACTIVE_TXN:
    case SQL_OUTER_JOINS:
    case SQL_SCHEMA_TERM:
    case SQL_PROCEDURE_TERM:
    case SQL_CATALOG_NAME_SEPARATOR:
    case SQL_CATALOG_TERM:
    case SQL_TABLE_TERM:
    case SQL_USER_NAME:
    case SQL_INTEGRITY:
    case SQL_DRIVER_ODBC_VER:
    case SQL_COLUMN_ALIAS:
    case SQL_KEYWORDS:
    case SQL_ORDER_BY_COLUMNS_IN_SELECT:
    case SQL_SPECIAL_CHARACTERS:
    case SQL_MAX_ROW_SIZE_INCLUDES_LONG:
    case SQL_NEED_LONG_DATA_LEN:
    case SQL_LIKE_ESCAPE_CLAUSE:
    case SQL_XOPEN_CLI_YEAR:
    case SQL_DESCRIBE_PARAMETER:
    case SQL_CATALOG_NAME:
    case SQL_COLLATION_SEQ: return true;
    default: return false;
  }
}

void put_length(int16_t* length, int64_t bytes) {
  if (length != nullptr) *length = static_cast<int16_t>(std::min<int64_t>(bytes, INT16_MAX));
}

int64_t unit_of(char width) { return width == drv::kWideCall ? static_cast<int64_t>(sizeof(SQLWCHAR)) : 1; }

// Writes one of the manager's own (ASCII) texts into the caller's buffer of
// `bytes` bytes: cut to whole characters of the caller's width and always
// terminated inside the buffer, so a wide buffer shorter than one character
// gets nothing at all. The length reported is what was copied or, with no
// buffer to copy into, the whole text; in bytes of the caller's width.
rc_t put_own_text(dm_head* report, const char* text, void* value, int16_t bytes, int16_t* length, char width) {
  const int64_t unit = unit_of(width);
  const auto full = static_cast<int64_t>(std::strlen(text));
  if (value == nullptr || bytes == 0) {
    put_length(length, full * unit);
    return SQL_SUCCESS;
  }
  const int64_t capacity = bytes / unit;
  const int64_t copied = capacity > 0 ? std::min(full, capacity - 1) : 0;
  if (capacity > 0) {
    if (width == drv::kWideCall) {
      dm_StrCopyOut2_U8toW(text, static_cast<wchar_t*>(value), static_cast<unsigned long long>(capacity), nullptr);
    } else {
      _yarvodm_strlcpy(static_cast<char*>(value), text, static_cast<size_t>(capacity));
    }
  }
  put_length(length, copied * unit);
  if (copied < full) {
    dm_push_diag(report, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}

[[gnu::noinline]] rc_t put_version(dm_head* report, uint16_t type, void* value, int16_t bytes, int16_t* length,
                                   char width) {
  char text[32];
  if (type == SQL_ODBC_VER) {
    std::snprintf(text, sizeof text, "%02d.%02d.0000", rel::kVersionMajor, rel::kVersionMinor);
  } else {
    std::snprintf(text, sizeof text, "%02d.%02d.%04d.%04d", rel::kVersionMajor, rel::kVersionMinor, rel::kVersionBuild,
                  rel::kVersionRelease);
  }
  return put_own_text(report, text, value, bytes, length, width);
}

// A handle answered by the manager: 8 bytes into the buffer when one is given.
rc_t put_handle(void* value, void* handle, int16_t* length) {
  if (value != nullptr) std::memcpy(value, &handle, sizeof handle);
  put_length(length, sizeof handle);
  return SQL_SUCCESS;
}

// SQL_DRIVER_HSTMT: the buffer holds one of the connection's statement
// handles on input; the list is read under the global mutex, since a release
// on another thread can unlink a statement meanwhile.
rc_t put_driver_hstmt(dm_dbc* dbc, dm_head* report, void* value, int16_t* length) EXCLUDES(yarvo::global_mutex) {
  void* asked = nullptr;
  if (value != nullptr) std::memcpy(&asked, value, sizeof asked);
  bool found = false;
  void* driver_hstmt = nullptr;
  if (asked != nullptr) {
    yarvo::GlobalLock held;
    for (dm_stmt* s = dbc->stmt_list; s != nullptr; s = s->next_in_dbc) {
      if (static_cast<dm_head*>(s) == asked) {
        found = true;
        driver_hstmt = s->driver_hstmt;
        break;
      }
    }
  }
  if (!found) return yarvo::fail(report, en_S1009);
  return put_handle(value, driver_hstmt, length);
}

// A text answer across widths (the driver writes a buffer of its own width,
// copied back converted, with the length in the caller's bytes) and
// SQL_DRIVER_ODBC_VER, answered by the manager when the driver cannot tell.
[[gnu::noinline]] rc_t ask_driver_text(dm_dbc* dbc, dm_head* report, uint16_t type, void* value, int16_t bytes,
                                       int16_t* length, char width) {
  drv::TextReply text(width, drv::unicode(dbc), value, bytes, drv::Count::Bytes, INT16_MAX);
  if (!text.ok()) return yarvo::fail(report, en_HY001);
  bool cut = false;
  const drv::Result r = drv::fetch_text(text, length, &cut, [&](void* buffer, int64_t told, SQLSMALLINT* said) {
    return drv::call<decltype(SQLGetInfo)>(dbc, report, drv::ids::SQLGetInfo, dbc->driver_hdbc, type, buffer,
                                           static_cast<SQLSMALLINT>(told), said);
  });
  if (r.missing) return r.rc;
  if (type == SQL_DRIVER_ODBC_VER && r.rc == SQL_ERROR) {
    return put_own_text(report, kDriverOdbcVerFallback, value, bytes, length, width);
  }
  if (cut) {
    dm_push_diag(report, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  return r.rc;
}

// The driver's answer. In the common case, a number or a text of the
// caller's own width, the driver writes straight into the caller's buffer.
rc_t ask_driver(dm_dbc* dbc, dm_head* report, uint16_t type, void* value, int16_t bytes, int16_t* length, char width) {
  const bool convert = drv::width_mismatch(width, drv::unicode(dbc)) && is_text_info(type);
  if (convert || type == SQL_DRIVER_ODBC_VER) return ask_driver_text(dbc, report, type, value, bytes, length, width);
  const uint16_t asked = type == SQL_OJ_CAPABILITIES && drv::driver_version(dbc) == 2 ? kOjCapabilitiesOdbc2 : type;
  return drv::call<decltype(SQLGetInfo)>(dbc, report, drv::ids::SQLGetInfo, dbc->driver_hdbc, asked, value, bytes,
                                         length);
}

// The handles the manager answers itself: the driver's, NULL while none is bound.
constexpr bool is_handle_info(uint16_t type) {
  return type == SQL_DRIVER_HDBC || type == SQL_DRIVER_HENV || type == SQL_DRIVER_HSTMT || type == SQL_DRIVER_HLIB;
}

[[gnu::noinline]] rc_t put_handle_info(dm_dbc* dbc, dm_head* report, uint16_t type, void* value, int16_t* length) {
  dm_env* driver = dbc->driver_rec;
  switch (type) {
    case SQL_DRIVER_HDBC: return put_handle(value, dbc->driver_hdbc, length);
    case SQL_DRIVER_HENV: return put_handle(value, driver != nullptr ? driver->driver_henv : nullptr, length);
    case SQL_DRIVER_HSTMT: return put_driver_hstmt(dbc, report, value, length);
    default:  // SQL_DRIVER_HLIB
      return put_handle(value, driver != nullptr ? driver->dll_handle : nullptr, length);
  }
}

// The worker; report receives the diagnostics and the driver's return code
// (NULL: no handle is touched). The common case, a driver's answer needing no
// conversion, is a few tests and the driver call; every other answer is kept
// out of line (noinline) so that this path inlines into the entry frame
// without their registers and stack.
inline rc_t get_info(dm_dbc* dbc, dm_head* report, uint16_t type, void* value, int16_t bytes, int16_t* length,
                     char width) {
  if (bytes < 0) return yarvo::fail(report, en_S1090);
  if (type == SQL_ODBC_VER || type == SQL_DM_VER) return put_version(report, type, value, bytes, length, width);
  if (dbc->dbc_state == DBC_ALLOCATED || dbc->dbc_state == DBC_NEED_DATA) return yarvo::fail(report, en_08003);
  if (is_handle_info(type)) return put_handle_info(dbc, report, type, value, length);
  return ask_driver(dbc, report, type, value, bytes, length, width);
}

}  // namespace

extern "C" {

int16_t SQLGetInfo_Internal(dm_dbc* dbc, uint16_t info_type, void* value, int16_t buffer_length, int16_t* string_length,
                            char width) {
  return get_info(dbc, dbc, info_type, value, buffer_length, string_length, width);
}

int16_t _yarvodm_getinfo_quiet(dm_dbc* dbc, uint16_t info_type, void* value, int16_t buffer_length,
                               int16_t* string_length, char width) {
  return get_info(dbc, nullptr, info_type, value, buffer_length, string_length, width);
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue, SQLSMALLINT cbInfoValueMax,
                             SQLSMALLINT* pcbInfoValue) {
  using namespace yarvo::frame;
  return run<kConnectionUnlocked>(
      hdbc, writer(trace_SQLGetInfo, hdbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue), [&] {
        // The worker itself, not SQLGetInfo_Internal, so that it inlines here.
        dm_dbc* dbc = dm_record<dm_dbc>(hdbc);
        return get_info(dbc, dbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue, 'A');
      });
}

SQLRETURN SQL_API SQLGetInfoA(SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue, SQLSMALLINT cbInfoValueMax,
                              SQLSMALLINT* pcbInfoValue) {
  return SQLGetInfo(hdbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue);
}

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue, SQLSMALLINT cbInfoValueMax,
                              SQLSMALLINT* pcbInfoValue) {
  using namespace yarvo::frame;
  return run<kConnectionUnlocked>(
      hdbc, writer(trace_SQLGetInfoW, hdbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue), [&] {
        // The worker itself, not SQLGetInfo_Internal, so that it inlines here.
        dm_dbc* dbc = dm_record<dm_dbc>(hdbc);
        return get_info(dbc, dbc, fInfoType, rgbInfoValue, cbInfoValueMax, pcbInfoValue, 'W');
      });
}

}  // extern "C"
