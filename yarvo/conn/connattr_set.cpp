// The worker of SQLSetConnectAttr: the driver's own attribute entry when the
// ODBC 3 entry rule picks it, else the connection option worker.
#include <sql.h>
#include <sqlext.h>

#include <memory>

#include "connopt_internal.h"
#include "dm_connopt.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;
using namespace yarvo::connopt;

using yarvo::fail;

// Characters in a string attribute's byte length (SQL_NTS for a marker).
int length_in_chars(SQLINTEGER bytes, char width) noexcept {
  if (bytes < 0) return SQL_NTS;
  return width == drv::kWideCall ? bytes / static_cast<int>(sizeof(SQLWCHAR)) : bytes;
}

SQLRETURN to_driver(dm_dbc* dbc, void* proc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length, char width) {
  const bool driver_wide = drv::unicode(dbc);
  const SQLPOINTER original = value;
  const SQLINTEGER original_length = length;
  const void* text = converted_attr(attr) ? value : nullptr;
  drv::InText converted(width, driver_wide, text, length_in_chars(length, width));
  if (!converted.ok()) return fail(dbc, en_S1001);
  if (converted.converted()) {
    value = converted.get();
    length = SQL_NTS;
  }
  const SQLRETURN rc =
      drv::invoke<decltype(SQLSetConnectAttr)>(dbc, dbc, proc, dbc->driver_hdbc, attr, value, length).rc;
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
  // Kept in the caller's width and as the caller gave it.
  if (record_option(dbc, static_cast<uint32_t>(attr), reinterpret_cast<SQLULEN>(original), width,
                    length_in_chars(original_length, width)) != SQL_SUCCESS)
    return SQL_ERROR;
  return rc;
}

// The option worker reads strings up to their terminator, so a string given
// with an explicit length is handed on as a terminated copy of that length.
SQLRETURN to_option_worker(dm_dbc* dbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length, char width) {
  const auto option = static_cast<SQLUSMALLINT>(attr);
  if (dm_connopt_is_string(option) && value != nullptr && length >= 0) {
    const std::unique_ptr<void, drv::FreeDeleter> copy(copy_string(value, length_in_chars(length, width), width));
    if (copy == nullptr) return fail(dbc, en_S1001);
    return _yarvodm_SetConnectOption(dbc, option, reinterpret_cast<SQLULEN>(copy.get()), width);
  }
  return _yarvodm_SetConnectOption(dbc, option, reinterpret_cast<SQLULEN>(value), width);
}

}  // namespace

extern "C" SQLRETURN SQLSetConnectAttr_Internal(SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                                                SQLINTEGER StringLength, char width) {
  auto* dbc = dm_record<dm_dbc>(hdbc);
  if (dbc->dbc_state == DBC_NEED_DATA) return fail(dbc, en_HY010);
  if (dbc->driver_rec != nullptr) {
    const drv::Chosen e =
        drv::choose(dbc, _yarvodm_odbc3_entry, drv::ids::SQLSetConnectOption, drv::ids::SQLSetConnectAttr);
    if (e.pick == dm_entry::odbc3) return to_driver(dbc, e.proc, Attribute, ValuePtr, StringLength, width);
  }
  if (Attribute == kAttrAutoIpd) return fail(dbc, en_HY092);
  return to_option_worker(dbc, Attribute, ValuePtr, StringLength, width);
}
