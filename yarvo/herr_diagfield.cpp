// SQLGetDiagField: the header fields of a handle's diagnostics and single
// fields of its records, the manager's records first, then the driver's.
#include <cstring>

#include "dm_aforms.h"
#include "dm_env.h"
#include "dm_frame.h"
#include "dm_funcid.h"
#include "dm_getinfo.h"
#include "herr_internal.h"
#include "trace/trace_writers.h"

using namespace yarvo::diag;

namespace {

// Statement states in which the driver can tell about the last execution.
constexpr int32_t kExecutedUnchecked = 2;  // SS_EXECUTED_UNCHECKED
// header_field uses these two constants as inclusive ends, so states 2, 3 and 4 pass while 1 and 5
// are refused. The states in between must stay numbered between them for that test to hold.
constexpr int32_t kCursorOpen = 4;         // SS_CURSOR_OPEN (SS_EXECUTED_NO_RESULT lies between)

// Codes of rows HY001 to IM014 belong to ODBC 3; the rest to ISO 9075.
const char* class_origin(int32_t code) {
  // The test leans on the numeric order of the error codes, with both ends included. A code
  // inserted between en_HY001 and en_IM014 is reported as "ODBC 3.0" without any change here.
  return code >= en_HY001 && code <= en_IM014 ? "ODBC 3.0" : "ISO 9075";
}

// Stores a full 32-bit integer by memcpy, so the caller's pointer needs no particular alignment. A
// NULL pointer drops the value, and the callers still report success.
void put_int(SQLPOINTER info, SQLINTEGER value) {
  if (info != nullptr) std::memcpy(info, &value, sizeof value);
}

// NULL is the signal for the callers to take their fallback: SQLRowCount, SQLError or a value the
// manager knows itself.
void* diagfield_entry(dm_dbc* dbc) {
  return driver_entry(dbc, en_SQLGetDiagField, en_SQLGetDiagFieldW, en_SQLGetDiagFieldA);
}

// The caller's arguments, gathered once in SQLGetDiagField_Internal and then only read. The record
// number here counts the manager's and the driver's records together; driver_field gets the
// driver's own number as a separate argument.
struct Call {
  SQLSMALLINT type;
  dm_head* h;
  dm_dbc* dbc;  // NULL for an environment
  SQLSMALLINT rec;
  SQLSMALLINT id;
  SQLPOINTER info;
  SQLSMALLINT len;
  SQLSMALLINT* pcb;
  // The caller's width, 'A' or 'W', which may differ from the driver's.
  char width;
};

// Answers for record 0, the header. The return code and the record count work for the handle types
// the worker accepts, while the four execution fields need a statement that has been executed.
SQLRETURN header_field(const Call& c) {
  const int n = error_rec_count(c.h->diag_list);
  switch (c.id) {
    case SQL_DIAG_RETURNCODE:
      if (c.info != nullptr) {
        // Copied as a 16-bit SQLRETURN and not through put_int, which would write four bytes into
        // a two-byte variable of the caller.
        const SQLRETURN rc = c.h->last_rc;
        std::memcpy(c.info, &rc, sizeof rc);
      }
      return SQL_SUCCESS;
    case SQL_DIAG_NUMBER: {
      SQLINTEGER count = 0;
      // Without a driver the manager's own records are the whole count.
      if (c.dbc == nullptr || c.dbc->driver_rec == nullptr) {
        count = n;
      } else if (void* proc = diagfield_entry(c.dbc)) {
        // The driver counts only its own records, so the two numbers are added: 3 from the driver
        // and 2 in the manager's list give 5.
        const SQLRETURN rc = driver_diagfield(c.dbc, proc, c.type, driver_handle_of(c.h), 0,
                                              SQL_DIAG_NUMBER, &count, 0, nullptr, c.width);
        c.h->last_rc = rc;
        // Any answer but plain success ends here, before the caller's count is written.
        if (rc != SQL_SUCCESS) return rc;
        count += n;
      } else {
        // Without the driver's count: an ODBC 2 driver that failed its last
        // call has one record, readable through its SQLError.
        count = n + (dm_driver_odbc_version(c.dbc) < 3 && c.h->last_rc != 0 ? 1 : 0);
      }
      put_int(c.info, count);
      return SQL_SUCCESS;
    }
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_DYNAMIC_FUNCTION:
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
    case SQL_DIAG_CURSOR_ROW_COUNT: {
      // The tag has to be tested before the cast below, which is valid only when the head belongs
      // to a statement.
      if (c.h->handle_tag != DM_TAG_STMT) return SQL_ERROR;
      auto* stmt = static_cast<dm_stmt*>(c.h);
      if (stmt->stmt_state < kExecutedUnchecked || stmt->stmt_state > kCursorOpen) return SQL_ERROR;
      if (void* proc = diagfield_entry(c.dbc)) {
        // A driver that has the function gives the final answer, even a failing one; the code
        // further down serves only drivers without it.
        const SQLRETURN rc = driver_diagfield(c.dbc, proc, SQL_HANDLE_STMT, stmt->driver_hstmt, 0,
                                              c.id, c.info, c.len, c.pcb, c.width);
        c.h->last_rc = rc;
        return rc;
      }
      // Of the four fields only the row count has an older function to ask, SQLRowCount.
      if (c.id != SQL_DIAG_ROW_COUNT) return SQL_ERROR;
      void* proc = _yarvodm_getproc(c.dbc, en_SQLRowCount);
      if (proc == nullptr) return SQL_ERROR;
      SQLLEN rows = 0;
      const SQLRETURN rc = driver_rowcount(c.dbc, proc, stmt->driver_hstmt, &rows);
      c.h->last_rc = rc;
      // The row count is written as an SQLLEN, eight bytes on the usual 64-bit platforms, so the
      // caller's variable must be that wide.
      if (c.info != nullptr) std::memcpy(c.info, &rows, sizeof rows);
      return rc;
    }
    default:
      return SQL_ERROR;
  }
}

// Answers from a record the manager posted itself. Texts go through put_field_string, which gets
// the caller's width, buffer size and length pointer.
SQLRETURN manager_field(const Call& c, const dm_sqlerr* rec) {
  switch (c.id) {
    case SQL_DIAG_SQLSTATE:
      return put_field_string(_yarvodm_getsqlstate(rec, sqlerrmsg_tab), c.info, c.len, c.pcb,
                              c.width);
    case SQL_DIAG_NATIVE:
      // The manager's errors carry no native code of a data source, hence the fixed 0.
      put_int(c.info, 0);
      return SQL_SUCCESS;
    case SQL_DIAG_MESSAGE_TEXT:
      return put_field_string(_yarvodm_getsqlerrmsg(rec, sqlerrmsg_tab), c.info, c.len, c.pcb,
                              c.width);
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
      return put_field_string(class_origin(rec->err_code), c.info, c.len, c.pcb, c.width);
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      // An environment has no data source to name, so the answer is an empty text and not an
      // error.
      if (c.dbc == nullptr) return put_field_string("", c.info, c.len, c.pcb, c.width);
      // The worker itself: the mutex is held already and the records must stay.
      return _yarvodm_getinfo_quiet(c.dbc, SQL_DATA_SOURCE_NAME, c.info, c.len, c.pcb, c.width);
    case SQL_DIAG_ROW_NUMBER: {
      if (c.h->handle_tag != DM_TAG_STMT) return SQL_ERROR;
      if (void* proc = diagfield_entry(c.dbc)) {
        const SQLRETURN rc = driver_diagfield(c.dbc, proc, SQL_HANDLE_STMT, driver_handle_of(c.h),
                                              c.rec, c.id, c.info, c.len, c.pcb, c.width);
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
    default:
      return SQL_ERROR;
  }
}

// A driver without SQLGetDiagField: its SQLError tells about its one current record.
SQLRETURN driver_field_by_error(const Call& c, SQLSMALLINT rec) {
  // The number counts the driver's records from 1. SQLError offers no way to pick a record by
  // number, so a second one is reported as not there.
  if (rec > 1) return SQL_NO_DATA;
  // SQLError takes environment, connection and statement handles, so there is no way to ask it
  // about a descriptor.
  if (c.h->handle_tag == DM_TAG_DESC) return SQL_INVALID_HANDLE;
  void* proc = driver_entry(c.dbc, en_SQLError, en_SQLErrorW, en_SQLErrorA);
  if (proc == nullptr) return SQL_INVALID_HANDLE;
  const bool is_stmt = c.h->handle_tag == DM_TAG_STMT;
  // Exactly one of the two handles is filled in, so the driver reports on the handle the caller
  // asked about.
  void* drv_hdbc = is_stmt ? nullptr : c.dbc->driver_hdbc;
  void* drv_hstmt = is_stmt ? driver_handle_of(c.h) : nullptr;
  const bool wide = driver_wide(c.dbc);
  SQLWCHAR state[6] = {};  // wide, or 24 narrow bytes
  SQLINTEGER native = 0;
  SQLSMALLINT ignored = 0;
  switch (c.id) {
    case SQL_DIAG_SQLSTATE: {
      const SQLRETURN rc =
          call_driver_error(c.dbc, proc, drv_hdbc, drv_hstmt, state, &native, nullptr, 0, &ignored);
      c.h->last_rc = rc;
      if (ok_rc(rc)) {
        // A state has five characters, so index 5 ends a wide one. A narrow one lies in the first
        // bytes of the array and ends through its zero initialisation.
        state[5] = 0;
        copy_text_out(state, wide, c.info, c.width, c.len, c.pcb);
      }
      return rc;
    }
    case SQL_DIAG_NATIVE: {
      const SQLRETURN rc =
          call_driver_error(c.dbc, proc, drv_hdbc, drv_hstmt, state, &native, nullptr, 0, &ignored);
      c.h->last_rc = rc;
      // native starts at 0, so that is what the caller gets when the driver sets nothing.
      put_int(c.info, native);
      return rc;
    }
    case SQL_DIAG_MESSAGE_TEXT: {
      // The message goes to the caller's own buffer and length, unlike the other fields, which
      // pass no message buffer at all.
      const SQLRETURN rc = driver_error(c.dbc, proc, drv_hdbc, drv_hstmt, state, &native, c.info,
                                        c.len, c.pcb, c.width, true);
      c.h->last_rc = rc;
      return rc;
    }
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN: {
      const SQLRETURN rc =
          call_driver_error(c.dbc, proc, drv_hdbc, drv_hstmt, state, &native, nullptr, 0, &ignored);
      c.h->last_rc = rc;
      // Only plain success leads to an origin. Other answers become SQL_NO_DATA for the caller,
      // while last_rc keeps the driver's own code.
      if (rc != SQL_SUCCESS) return SQL_NO_DATA;
      // The same bytes are read as wide or narrow by the driver's width, not the caller's. IM001
      // gives "ODBC 3.0", 42000 gives "ISO 9075".
      const auto* narrow = reinterpret_cast<const char*>(state);
      const bool im =
          wide ? (state[0] == L'I' && state[1] == L'M') : (narrow[0] == 'I' && narrow[1] == 'M');
      return put_field_string(im ? "ODBC 3.0" : "ISO 9075", c.info, c.len, c.pcb, c.width);
    }
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
      return put_field_string("", c.info, c.len, c.pcb, c.width);
    case SQL_DIAG_ROW_NUMBER:
    case SQL_DIAG_COLUMN_NUMBER:
      if (!is_stmt) return SQL_ERROR;
      put_int(c.info, SQL_ROW_NUMBER_UNKNOWN);
      return SQL_SUCCESS;
    default:
      return SQL_ERROR;
  }
}

// rec is already reduced by the manager's records, so 1 means the driver's first. The SQLError
// route is taken only when the driver lacks SQLGetDiagField.
SQLRETURN driver_field(const Call& c, SQLSMALLINT rec) {
  // An environment has no driver records, nor has a connection without a driver.
  if (c.dbc == nullptr || c.dbc->driver_rec == nullptr) return SQL_NO_DATA;
  if (void* proc = diagfield_entry(c.dbc)) {
    const SQLRETURN rc = driver_diagfield(c.dbc, proc, c.type, driver_handle_of(c.h), rec, c.id,
                                          c.info, c.len, c.pcb, c.width);
    c.h->last_rc = rc;
    return rc;
  }
  return driver_field_by_error(c, rec);
}

}  // namespace

extern "C" SQLRETURN SQLGetDiagField_Internal(SQLSMALLINT HandleType, SQLHANDLE Handle,
                                              SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier,
                                              SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                              SQLSMALLINT* StringLengthPtr, char width) {
  // The type is checked first, so valid_handle is only asked about the four types from environment
  // to descriptor.
  if (HandleType < SQL_HANDLE_ENV || HandleType > SQL_HANDLE_DESC) return SQL_INVALID_HANDLE;
  dm_head* h = valid_handle(Handle, HandleType);
  if (h == nullptr) return SQL_INVALID_HANDLE;
  if (RecNumber < 0) return SQL_ERROR;
  const Call c{HandleType,     h,           connection_of(h), RecNumber,
               DiagIdentifier, DiagInfoPtr, BufferLength,     StringLengthPtr,
               width};
  if (RecNumber == 0) return header_field(c);
  const int n = error_rec_count(h->diag_list);
  // With 2 manager records, number 2 reads list index 1, and number 3 becomes the driver's record
  // 1.
  if (RecNumber <= n) return manager_field(c, get_nth_error(h->diag_list, RecNumber - 1));
  return driver_field(c, static_cast<SQLSMALLINT>(RecNumber - n));
}

namespace {

template <class Trace>
SQLRETURN run_diagfield(Trace&& trace, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec,
                        SQLSMALLINT id, SQLPOINTER info, SQLSMALLINT len, SQLSMALLINT* pcb,
                        char width) {
  using namespace yarvo::frame;
  // The frame gets no handle, because the worker tests type and handle together and returns
  // SQL_INVALID_HANDLE itself.
  return run<kTestedByWorker>(nullptr, trace, [&] {
    return SQLGetDiagField_Internal(type, handle, rec, id, info, len, pcb, width);
  });
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                                  SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr) {
  return run_diagfield(
      yarvo::frame::writer(trace_SQLGetDiagField, HandleType, Handle, RecNumber, DiagIdentifier,
                           DiagInfoPtr, BufferLength, StringLengthPtr),
      HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength, StringLengthPtr,
      'A');
}

SQLRETURN SQL_API SQLGetDiagFieldA(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                                   SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr) {
  // The narrow form is the plain one under its other name.
  return SQLGetDiagField(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength,
                         StringLengthPtr);
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                                   SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr) {
  return run_diagfield(
      yarvo::frame::writer(trace_SQLGetDiagFieldW, HandleType, Handle, RecNumber, DiagIdentifier,
                           DiagInfoPtr, BufferLength, StringLengthPtr),
      HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr, BufferLength, StringLengthPtr,
      'W');
}

}  // extern "C"
