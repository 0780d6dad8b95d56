// SQLGetDiagRec: one diagnostic record by number, the manager's records first
// (oldest as record 1), then the driver's; nothing is removed.
#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_frame.h"
#include "herr_internal.h"

using namespace yarvo::diag;

extern "C" SQLRETURN SQLGetDiagRec_Internal(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                            SQLPOINTER Sqlstate, SQLINTEGER* NativeErrorPtr, SQLPOINTER MessageText,
                                            SQLSMALLINT BufferLength, SQLSMALLINT* TextLengthPtr, char width) {
  if (RecNumber < 1 || BufferLength < 0) return SQL_ERROR;
  if (HandleType < SQL_HANDLE_ENV || HandleType > SQL_HANDLE_DESC) return SQL_INVALID_HANDLE;
  dm_head* h = valid_handle(Handle, HandleType);
  if (h == nullptr) return SQL_INVALID_HANDLE;

  const int n = error_rec_count(h->diag_list);
  if (RecNumber <= n)
    return put_manager_record(get_nth_error(h->diag_list, RecNumber - 1), Sqlstate, NativeErrorPtr, MessageText,
                              BufferLength, TextLengthPtr, width);

  dm_dbc* dbc = connection_of(h);
  // An environment has no driver records, nor has a connection without a driver.
  if (dbc == nullptr || dbc->driver_rec == nullptr) return SQL_NO_DATA;
  const SQLSMALLINT rec = static_cast<SQLSMALLINT>(RecNumber - n);
  if (const KeptDiags* k = kept(h); k != nullptr && k->complete) {
    if (static_cast<std::size_t>(rec) > k->records.size()) return SQL_NO_DATA;
    return put_kept_record(*k, k->records[static_cast<std::size_t>(rec) - 1], Sqlstate, NativeErrorPtr, MessageText,
                           BufferLength, TextLengthPtr, width);
  }
  const RecordEntry entry = choose_record_call(dbc);
  SQLRETURN rc;
  switch (entry.kind) {
    case RecordCall::DiagRec:
      rc = driver_diagrec(dbc, entry.proc, HandleType, driver_handle_of(h), rec, Sqlstate, NativeErrorPtr, MessageText,
                          BufferLength, TextLengthPtr, width);
      break;
    case RecordCall::Error: {
      // SQLError knows only the current record, and no descriptors; it gives
      // the record up, so it is read once and held for the next reads.
      if (rec > 1 || h->handle_tag == DM_TAG_DESC) return SQL_NO_DATA;
      const KeptRecord* r = kept_first_by_error(h, dbc, entry.proc, &rc);
      if (r == nullptr) return rc;
      return put_kept_record(*kept(h), *r, Sqlstate, NativeErrorPtr, MessageText, BufferLength, TextLengthPtr, width);
    }
    case RecordCall::None:
    default: return SQL_ERROR;
  }
  h->last_rc = rc;
  return rc;
}

namespace {

// The body of the plain and W forms: the frame with the form's trace writer,
// the worker told the width of the form's text.
template <char Width, class Trace, class Text>
SQLRETURN get_diag_rec_form(Trace trace, SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                            Text* Sqlstate, SQLINTEGER* NativeErrorPtr, Text* MessageText, SQLSMALLINT BufferLength,
                            SQLSMALLINT* TextLengthPtr) {
  using namespace yarvo::frame;
  return run<kTestedByWorker>(
      nullptr,
      writer(trace, HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr, MessageText, BufferLength, TextLengthPtr),
      [&] {
        return SQLGetDiagRec_Internal(HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr, MessageText,
                                      BufferLength, TextLengthPtr, Width);
      });
}

}  // namespace

extern "C" {

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLCHAR* Sqlstate,
                                SQLINTEGER* NativeErrorPtr, SQLCHAR* MessageText, SQLSMALLINT BufferLength,
                                SQLSMALLINT* TextLengthPtr) {
  return get_diag_rec_form<'A'>(trace_SQLGetDiagRec, HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr,
                                MessageText, BufferLength, TextLengthPtr);
}

SQLRETURN SQL_API SQLGetDiagRecA(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLCHAR* Sqlstate,
                                 SQLINTEGER* NativeErrorPtr, SQLCHAR* MessageText, SQLSMALLINT BufferLength,
                                 SQLSMALLINT* TextLengthPtr) {
  // The narrow form is the plain one under its other name.
  return SQLGetDiagRec(HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr, MessageText, BufferLength,
                       TextLengthPtr);
}

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLWCHAR* Sqlstate,
                                 SQLINTEGER* NativeErrorPtr, SQLWCHAR* MessageText, SQLSMALLINT BufferLength,
                                 SQLSMALLINT* TextLengthPtr) {
  return get_diag_rec_form<'W'>(trace_SQLGetDiagRecW, HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr,
                                MessageText, BufferLength, TextLengthPtr);
}

}  // extern "C"
