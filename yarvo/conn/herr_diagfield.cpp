// SQLGetDiagField: the header fields of a handle's diagnostics and single
// fields of its records, the manager's records first, then the driver's.
#include <climits>
#include <cstring>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_env.h"
#include "dm_frame.h"
#include "dm_funcid.h"
#include "dm_getinfo.h"
#include "dm_stmt_state.h"
#include "herr_internal.h"

using namespace yarvo::diag;

namespace {

// Codes of rows HY001 to IM014 belong to ODBC 3; the rest to ISO 9075.
const char* class_origin(int32_t code) { return code >= en_HY001 && code <= en_IM014 ? "ODBC 3.0" : "ISO 9075"; }

void put_int(SQLPOINTER info, SQLINTEGER value) {
  if (info != nullptr) std::memcpy(info, &value, sizeof value);
}

void* diagfield_entry(dm_dbc* dbc) {
  return driver_entry(dbc, en_SQLGetDiagField, en_SQLGetDiagFieldW, en_SQLGetDiagFieldA);
}

struct Call {
  SQLSMALLINT type;
  dm_head* h;
  dm_dbc* dbc;  // NULL for an environment
  SQLSMALLINT rec;
  SQLSMALLINT id;
  SQLPOINTER info;
  SQLSMALLINT len;
  SQLSMALLINT* pcb;
  char width;
};

// SQLGetDiagFieldW counts the buffer of a text field in bytes: the
// characters of the caller's width that it holds.
SQLSMALLINT text_cap(const Call& c) {
  if (c.width != kWide || c.len <= 0) return c.len;
  return static_cast<SQLSMALLINT>(c.len / static_cast<SQLSMALLINT>(sizeof(SQLWCHAR)));
}

// A text length counted in characters, stored in the caller's unit.
void length_in_callers_unit(const Call& c) {
  if (c.width != kWide || c.pcb == nullptr) return;
  const int bytes = int{*c.pcb} * static_cast<int>(sizeof(SQLWCHAR));
  *c.pcb = static_cast<SQLSMALLINT>(bytes > SHRT_MAX ? SHRT_MAX : bytes);
}

// A narrow text answer of the manager: SQL_SUCCESS whether cut or not.
SQLRETURN put_string(const Call& c, const char* s) {
  put_field_string(s, c.info, text_cap(c), c.pcb, c.width);
  length_in_callers_unit(c);
  return SQL_SUCCESS;
}

SQLRETURN header_field(const Call& c) {
  const int n = error_rec_count(c.h->diag_list);
  switch (c.id) {
    case SQL_DIAG_RETURNCODE:
      if (c.info != nullptr) {
        const SQLRETURN rc = c.h->last_rc;
        std::memcpy(c.info, &rc, sizeof rc);
      }
      return SQL_SUCCESS;
    case SQL_DIAG_NUMBER: {
      SQLINTEGER count = 0;
      if (const KeptDiags* k = kept(c.h)) {
        count = n + static_cast<SQLINTEGER>(k->records.size());
      } else if (c.dbc == nullptr || c.dbc->driver_rec == nullptr) {
        count = n;
      } else if (void* proc = diagfield_entry(c.dbc)) {
        const SQLRETURN rc = driver_diagfield(c.dbc, proc, c.type, driver_handle_of(c.h), 0, SQL_DIAG_NUMBER, &count, 0,
                                              nullptr, c.width);
        c.h->last_rc = rc;
        if (rc != SQL_SUCCESS) return rc;
        count += n;
      } else if (void* by_rec = driver_entry(c.dbc, en_SQLGetDiagRec, en_SQLGetDiagRecW, en_SQLGetDiagRecA)) {
        // Without the driver's count: its records, counted one by one.
        count = n;
        KeptRecord r;
        for (SQLSMALLINT rec = 1; rec <= DM_MAX_DIAG_RECS; ++rec, ++count)
          if (!yarvo::succeeded(read_driver_record(c.dbc, by_rec, c.type, driver_handle_of(c.h), rec, &r))) break;
      } else {
        // An ODBC 2 driver that failed its last call has one record, readable
        // through its SQLError.
        count = n + (dm_driver_odbc_version(c.dbc) < 3 && c.h->last_rc != 0 ? 1 : 0);
      }
      put_int(c.info, count);
      return SQL_SUCCESS;
    }
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_DYNAMIC_FUNCTION:
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
    case SQL_DIAG_CURSOR_ROW_COUNT: {
      if (c.h->handle_tag != DM_TAG_STMT) return SQL_ERROR;
      auto* stmt = static_cast<dm_stmt*>(c.h);
      // Only in the states in which the driver can tell about the last execution.
      if (stmt->stmt_state < SS_EXECUTED_UNCHECKED || stmt->stmt_state > SS_CURSOR_OPEN) return SQL_ERROR;
      if (void* proc = diagfield_entry(c.dbc)) {
        const SQLRETURN rc =
            driver_diagfield(c.dbc, proc, SQL_HANDLE_STMT, stmt->driver_hstmt, 0, c.id, c.info, c.len, c.pcb, c.width);
        c.h->last_rc = rc;
        return rc;
      }
      if (c.id != SQL_DIAG_ROW_COUNT) return SQL_ERROR;
      void* proc = _yarvodm_getproc(c.dbc, en_SQLRowCount);
      if (proc == nullptr) return SQL_ERROR;
      SQLLEN rows = 0;
      const SQLRETURN rc = driver_rowcount(c.dbc, proc, stmt->driver_hstmt, &rows);
      c.h->last_rc = rc;
      if (c.info != nullptr) std::memcpy(c.info, &rows, sizeof rows);
      return rc;
    }
    default: return SQL_ERROR;
  }
}

SQLRETURN manager_field(const Call& c, const dm_sqlerr* rec) {
  switch (c.id) {
    case SQL_DIAG_SQLSTATE: return put_string(c, _yarvodm_getsqlstate(rec, sqlerrmsg_tab));
    case SQL_DIAG_NATIVE: put_int(c.info, 0); return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT: return put_string(c, _yarvodm_getsqlerrmsg(rec, sqlerrmsg_tab));
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN: return put_string(c, class_origin(rec->err_code));
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      if (c.dbc == nullptr) return put_string(c, "");
      // The worker itself: the mutex is held already and the records must stay.
      return _yarvodm_getinfo_quiet(c.dbc, SQL_DATA_SOURCE_NAME, c.info, c.len, c.pcb, c.width);
    case SQL_DIAG_ROW_NUMBER: {
      if (c.h->handle_tag != DM_TAG_STMT) return SQL_ERROR;
      if (void* proc = diagfield_entry(c.dbc)) {
        const SQLRETURN rc = driver_diagfield(c.dbc, proc, SQL_HANDLE_STMT, driver_handle_of(c.h), c.rec, c.id, c.info,
                                              c.len, c.pcb, c.width);
        c.h->last_rc = rc;
        return rc;
      }
      put_int(c.info, SQL_ROW_NUMBER_UNKNOWN);
      return SQL_SUCCESS;
    }
    case SQL_DIAG_COLUMN_NUMBER:
      if (c.h->handle_tag != DM_TAG_STMT) return SQL_ERROR;
      put_int(c.info, SQL_COLUMN_NUMBER_UNKNOWN);
      return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

// One field of a driver record the manager holds.
SQLRETURN kept_field(const Call& c, const KeptDiags& k, const KeptRecord& r) {
  switch (c.id) {
    case SQL_DIAG_SQLSTATE:
    case SQL_DIAG_MESSAGE_TEXT: {
      const SQLRETURN rc = put_kept_text(k, r, c.id == SQL_DIAG_MESSAGE_TEXT, c.info, text_cap(c), c.pcb, c.width);
      length_in_callers_unit(c);
      return rc;
    }
    case SQL_DIAG_NATIVE: put_int(c.info, r.native); return SQL_SUCCESS;
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN: return put_string(c, kept_state_is_im(k, r) ? "ODBC 3.0" : "ISO 9075");
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      // A connection that kept its connect's records can still be asked.
      if (k.complete) return _yarvodm_getinfo_quiet(c.dbc, SQL_DATA_SOURCE_NAME, c.info, c.len, c.pcb, c.width);
      return put_string(c, "");
    case SQL_DIAG_ROW_NUMBER:
    case SQL_DIAG_COLUMN_NUMBER:
      if (c.h->handle_tag != DM_TAG_STMT) return SQL_ERROR;
      put_int(c.info, SQL_ROW_NUMBER_UNKNOWN);
      return SQL_SUCCESS;
    default: return SQL_ERROR;
  }
}

// A driver without SQLGetDiagField: its SQLGetDiagRec tells about a record
// without removing it. Without that, its SQLError tells about its one current
// record, which is read once and held, since SQLError gives it up.
SQLRETURN driver_field_by_record(const Call& c, SQLSMALLINT rec) {
  if (c.h->handle_tag == DM_TAG_DESC) return SQL_INVALID_HANDLE;
  void* by_rec = driver_entry(c.dbc, en_SQLGetDiagRec, en_SQLGetDiagRecW, en_SQLGetDiagRecA);
  void* by_error = by_rec != nullptr ? nullptr : driver_entry(c.dbc, en_SQLError, en_SQLErrorW, en_SQLErrorA);
  if (by_rec == nullptr && by_error == nullptr) return SQL_INVALID_HANDLE;
  if (by_error != nullptr && rec > 1) return SQL_NO_DATA;
  KeptDiags read;
  read.wide = driver_wide(c.dbc);
  const bool origin = c.id == SQL_DIAG_CLASS_ORIGIN || c.id == SQL_DIAG_SUBCLASS_ORIGIN;
  const bool of_record =
      origin || c.id == SQL_DIAG_SQLSTATE || c.id == SQL_DIAG_NATIVE || c.id == SQL_DIAG_MESSAGE_TEXT;
  // The other fields are answered without the record.
  if (!of_record) return kept_field(c, read, KeptRecord{});
  SQLRETURN rc = SQL_SUCCESS;
  if (by_rec != nullptr) {
    KeptRecord r;
    rc = read_driver_record(c.dbc, by_rec, c.type, driver_handle_of(c.h), rec, &r);
    c.h->last_rc = rc;
    if (!yarvo::succeeded(rc)) return origin ? SQL_NO_DATA : rc;
    return kept_field(c, read, r);
  }
  const KeptRecord* r = kept_first_by_error(c.h, c.dbc, by_error, &rc);
  if (r == nullptr) return origin ? SQL_NO_DATA : rc;
  return kept_field(c, *kept(c.h), *r);
}

SQLRETURN driver_field(const Call& c, SQLSMALLINT rec) {
  // An environment has no driver records, nor has a connection without a driver.
  if (c.dbc == nullptr || c.dbc->driver_rec == nullptr) return SQL_NO_DATA;
  if (const KeptDiags* k = kept(c.h); k != nullptr && k->complete) {
    if (static_cast<std::size_t>(rec) > k->records.size()) return SQL_NO_DATA;
    return kept_field(c, *k, k->records[static_cast<std::size_t>(rec) - 1]);
  }
  if (void* proc = diagfield_entry(c.dbc)) {
    const SQLRETURN rc =
        driver_diagfield(c.dbc, proc, c.type, driver_handle_of(c.h), rec, c.id, c.info, c.len, c.pcb, c.width);
    c.h->last_rc = rc;
    return rc;
  }
  return driver_field_by_record(c, rec);
}

}  // namespace

extern "C" SQLRETURN SQLGetDiagField_Internal(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                              SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                                              SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr, char width) {
  if (HandleType < SQL_HANDLE_ENV || HandleType > SQL_HANDLE_DESC) return SQL_INVALID_HANDLE;
  dm_head* h = valid_handle(Handle, HandleType);
  if (h == nullptr) return SQL_INVALID_HANDLE;
  if (RecNumber < 0) return SQL_ERROR;
  const Call c{HandleType,      h,    connection_of(h), RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength,
               StringLengthPtr, width};
  if (RecNumber == 0) return header_field(c);
  const int n = error_rec_count(h->diag_list);
  if (RecNumber <= n) return manager_field(c, get_nth_error(h->diag_list, RecNumber - 1));
  return driver_field(c, static_cast<SQLSMALLINT>(RecNumber - n));
}

extern "C" {

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                  SQLSMALLINT* StringLengthPtr) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(nullptr,
                              writer(trace_SQLGetDiagField, HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr,
                                     BufferLength, StringLengthPtr),
                              [&] {
                                return SQLGetDiagField_Internal(HandleType, Handle, RecNumber, DiagIdentifier,
                                                                DiagInfoPtr, BufferLength, StringLengthPtr, 'A');
                              });
}

SQLRETURN SQL_API SQLGetDiagFieldA(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLengthPtr) {
  // The narrow form is the plain one under its other name.
  return SQLGetDiagField(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength, StringLengthPtr);
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLengthPtr) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(nullptr,
                              writer(trace_SQLGetDiagFieldW, HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr,
                                     BufferLength, StringLengthPtr),
                              [&] {
                                return SQLGetDiagField_Internal(HandleType, Handle, RecNumber, DiagIdentifier,
                                                                DiagInfoPtr, BufferLength, StringLengthPtr, 'W');
                              });
}

}  // extern "C"
