// Reading the driver's own diagnostic records for the diagnostic functions:
// which entry point to call, the call under the driver's lock, and the text
// conversion when the caller's width differs from the driver's.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "dm_conv.h"
#include "dm_drvcall.h"
#include "dm_funcid.h"
#include "dm_width.h"
#include "herr_internal.h"

namespace yarvo::diag {

namespace {

using ErrorA = SQLRETURN (*)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*);
using ErrorW = SQLRETURN (*)(SQLHENV, SQLHDBC, SQLHSTMT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*);
using DiagRecA = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT,
                               SQLSMALLINT*);
using DiagRecW = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT,
                               SQLSMALLINT*);
using DiagField = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT,
                                SQLSMALLINT*);
using RowCount = SQLRETURN (*)(SQLHSTMT, SQLLEN*);

template <class Fn>
Fn as_fn(void* proc) {
  return reinterpret_cast<Fn>(proc);
}

// The driver's lock around one call when its driver is not thread-safe.
using DriverCall = yarvo::drv::DriverLock;

// SQLGetDiagField identifiers whose value is text.
bool is_text_field(SQLSMALLINT id) {
  return id == SQL_DIAG_SQLSTATE || (id >= SQL_DIAG_MESSAGE_TEXT && id <= SQL_DIAG_SERVER_NAME);
}

// The full length reported for a converted text: the conversion's own count
// when the driver's whole text reached the temporary buffer; when the driver
// cut it (or had no buffer), the driver's count. driver_chars and driver_cap
// count characters of the driver's width.
SQLSMALLINT full_length(SQLSMALLINT converted, SQLSMALLINT driver_chars, SQLSMALLINT driver_cap, bool had_buffer) {
  const bool whole = had_buffer && driver_chars < driver_cap;
  return whole ? converted : std::max(converted, driver_chars);
}

}  // namespace

bool driver_wide(dm_dbc* dbc) { return yarvo::drv::unicode(dbc); }

void* driver_entry(dm_dbc* dbc, int plain, int wide, int narrow) {
  return yarvo::drv::lookup(dbc, yarvo::drv::FuncIds{plain, wide, narrow});
}

RecordEntry choose_record_call(dm_dbc* dbc) {
  // SQLError against SQLGetDiagRec, by the ODBC 2 preference rule.
  namespace drv = yarvo::drv;
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLError, drv::ids::SQLGetDiagRec);
  if (e.pick == dm_entry::odbc2) return {RecordCall::Error, e.proc};
  if (e.pick == dm_entry::odbc3) return {RecordCall::DiagRec, e.proc};
  return {};
}

void DriverText::FreeDeleter::operator()(void* p) const noexcept { std::free(p); }

DriverText::DriverText(bool drv_wide, char width, SQLPOINTER app, SQLSMALLINT cap, bool always)
    : drv_wide_(drv_wide), mismatch_(drv_wide != (width == kWide)), app_(app), cap_(cap) {
  if (!mismatch_) {
    buffer_ = app;
    return;
  }
  if (app == nullptr && !always) return;
  // Room for cap characters of the driver's width and a terminator.
  units_ = static_cast<std::size_t>(cap > 0 ? cap : 0) + 1;
  const std::size_t unit = drv_wide_ ? sizeof(SQLWCHAR) : 1;
  if (units_ * unit <= sizeof local_) {
    buffer_ = local_;
  } else {
    heap_.reset(std::calloc(units_, unit));
    buffer_ = heap_.get();
    ok_ = buffer_ != nullptr;
  }
}

void DriverText::copy_back(SQLSMALLINT* len) {
  if (!mismatch_ || app_ == nullptr || buffer_ == nullptr) return;
  // A driver may fill the buffer to its end without a terminator.
  if (drv_wide_)
    static_cast<SQLWCHAR*>(buffer_)[units_ - 1] = 0;
  else
    static_cast<char*>(buffer_)[units_ - 1] = '\0';
  copy_text_out(buffer_, drv_wide_, app_, drv_wide_ ? 'A' : kWide, cap_, len);
}

SQLRETURN call_driver_error(dm_dbc* dbc, void* proc, void* drv_hdbc, void* drv_hstmt, void* state, SQLINTEGER* native,
                            void* msg, SQLSMALLINT cb, SQLSMALLINT* pcb) {
  DriverCall lock(dbc);
  if (driver_wide(dbc))
    return as_fn<ErrorW>(proc)(nullptr, drv_hdbc, drv_hstmt, static_cast<SQLWCHAR*>(state), native,
                               static_cast<SQLWCHAR*>(msg), cb, pcb);
  return as_fn<ErrorA>(proc)(nullptr, drv_hdbc, drv_hstmt, static_cast<SQLCHAR*>(state), native,
                             static_cast<SQLCHAR*>(msg), cb, pcb);
}

SQLRETURN driver_error(dm_dbc* dbc, void* proc, void* drv_hdbc, void* drv_hstmt, SQLPOINTER state, SQLINTEGER* native,
                       SQLPOINTER msg, SQLSMALLINT cb, SQLSMALLINT* pcb, char width) {
  const bool wide = driver_wide(dbc);
  DriverText st(wide, width, state, kStateUnits, true);
  DriverText text(wide, width, msg, cb);
  if (!text.ok()) return SQL_ERROR;
  const SQLRETURN rc = call_driver_error(dbc, proc, drv_hdbc, drv_hstmt, st.buffer(), native, text.buffer(), cb, pcb);
  if (yarvo::succeeded(rc)) {
    st.copy_back(nullptr);
    // SQLError counts characters in either width; a converted text counts
    // the caller's characters unless the driver cut it.
    SQLSMALLINT converted = 0;
    text.copy_back(&converted);
    if (pcb != nullptr && yarvo::drv::width_mismatch(width, wide))
      *pcb = full_length(converted, *pcb, cb, msg != nullptr);
  }
  return rc;
}

SQLRETURN driver_diagrec(dm_dbc* dbc, void* proc, SQLSMALLINT type, void* drv_handle, SQLSMALLINT rec, SQLPOINTER state,
                         SQLINTEGER* native, SQLPOINTER msg, SQLSMALLINT cb, SQLSMALLINT* pcb, char width) {
  const bool wide = driver_wide(dbc);
  DriverText st(wide, width, state, kStateUnits, true);
  DriverText text(wide, width, msg, cb);
  if (!text.ok()) return SQL_ERROR;
  SQLRETURN rc;
  {
    DriverCall lock(dbc);
    if (wide)
      rc = as_fn<DiagRecW>(proc)(type, drv_handle, rec, static_cast<SQLWCHAR*>(st.buffer()), native,
                                 static_cast<SQLWCHAR*>(text.buffer()), cb, pcb);
    else
      rc = as_fn<DiagRecA>(proc)(type, drv_handle, rec, static_cast<SQLCHAR*>(st.buffer()), native,
                                 static_cast<SQLCHAR*>(text.buffer()), cb, pcb);
  }
  if (yarvo::succeeded(rc)) {
    st.copy_back(nullptr);
    text.copy_back(nullptr);
  }
  return rc;
}

SQLRETURN driver_diagfield(dm_dbc* dbc, void* proc, SQLSMALLINT type, void* drv_handle, SQLSMALLINT rec, SQLSMALLINT id,
                           SQLPOINTER info, SQLSMALLINT len, SQLSMALLINT* pcb, char width) {
  const bool wide = driver_wide(dbc);
  if (!is_text_field(id) || !yarvo::drv::width_mismatch(width, wide)) {
    DriverCall lock(dbc);
    return as_fn<DiagField>(proc)(type, drv_handle, rec, id, info, len, pcb);
  }
  // len counts bytes of the caller's width (SQLGetDiagFieldW counts bytes
  // too); the temporary buffer holds that many characters of the driver's
  // width plus a terminator, and the driver is told its size in its own bytes.
  namespace drv = yarvo::drv;
  const auto chars = static_cast<SQLSMALLINT>(drv::chars_in_bytes(len, width));
  DriverText text(wide, width, info, chars);
  if (!text.ok()) return SQL_ERROR;
  const SQLSMALLINT driver_len = wide ? drv::bytes_to_driver(chars, true) : chars;
  SQLSMALLINT driver_out = 0;
  SQLRETURN rc;
  {
    DriverCall lock(dbc);
    rc = as_fn<DiagField>(proc)(type, drv_handle, rec, id, text.buffer(), driver_len, &driver_out);
  }
  if (yarvo::succeeded(rc)) {
    SQLSMALLINT converted = 0;
    text.copy_back(&converted);
    // Back from the driver's bytes to characters, then to the caller's bytes.
    const SQLSMALLINT driver_chars = wide ? drv::bytes_from_driver(driver_out, true) : driver_out;
    const SQLSMALLINT full = full_length(converted, driver_chars, chars, info != nullptr);
    if (pcb != nullptr) *pcb = width == kWide ? drv::bytes_to_driver(full, true) : full;
  }
  return rc;
}

SQLRETURN driver_rowcount(dm_dbc* dbc, void* proc, void* drv_hstmt, SQLLEN* count) {
  DriverCall lock(dbc);
  return as_fn<RowCount>(proc)(drv_hstmt, count);
}

}  // namespace yarvo::diag
