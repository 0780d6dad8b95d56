// SQLGetDescRec in its three forms and SQLSetDescRec: a descriptor record's
// main fields at once, the name converted when the caller's width differs.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "../trace/trace_writers.h"
#include "desc_internal.h"
#include "dm_aforms.h"
#include "dm_diag.h"
#include "dm_frame.h"
#include "dm_widebuf.h"
#include "dm_width.h"

namespace {

namespace desc = yarvo::desc;
namespace drv = yarvo::drv;
using yarvo::rc_t;

// The record's outputs besides the name, passed to the driver as they are.
struct RecOut {
  // May be NULL. On success _yarvodm_DescRecGot can overwrite the driver's answer here and in
  // length, so neither is final until the worker returns.
  int16_t* type;
  int16_t* subtype;
  int64_t* length;
  int16_t* precision;
  int16_t* scale;
  int16_t* nullable;
};

// The driver's entry of its own width, with name a buffer of that width.
rc_t get_rec(dm_desc* d, int16_t record, void* name, int16_t capacity, int16_t* name_length, const RecOut& o) {
  // The cast converts nothing: name must already point at characters of the driver's width, or be
  // the fetch buffer that get_rec_converted supplies. Capacity counts characters in both branches.
  // The fields in o are written straight into the caller's variables.
  if (drv::unicode(d->owner_dbc))
    return desc::forward<decltype(SQLGetDescRecW)>(d, drv::ids::SQLGetDescRec, record, static_cast<SQLWCHAR*>(name),
                                                   capacity, name_length, o.type, o.subtype, o.length, o.precision,
                                                   o.scale, o.nullable);
  return desc::forward<decltype(SQLGetDescRec)>(d, drv::ids::SQLGetDescRec, record, static_cast<SQLCHAR*>(name),
                                                capacity, name_length, o.type, o.subtype, o.length, o.precision,
                                                o.scale, o.nullable);
}

// A caller of the other width: the name is fetched into a buffer of the
// driver's width with room for the caller's characters, then copied into the
// caller's buffer, never past its capacity in characters.
rc_t get_rec_converted(dm_desc* d, int16_t record, void* name, int16_t capacity, int16_t* name_length, const RecOut& o,
                       char width) {
  // The capacity is counted in characters, not bytes. SHRT_MAX is the ceiling because the driver
  // takes its capacity as a 16-bit number, and the size told below is cast to int16_t.
  drv::TextReply text(width, drv::unicode(d->owner_dbc), name, capacity, drv::Count::Chars, SHRT_MAX, desc::buffer);
  // Answered before the driver is called, so none of the caller's outputs has been written.
  if (!text.ok()) return yarvo::fail(d, en_HY001);
  bool cut = false;
  // The driver's own length goes to said, not to name_length, because it describes text of the
  // driver's width. fetch_text receives name_length to answer the caller, and sets cut when its
  // copy had to shorten the name.
  const rc_t rc = drv::fetch_text(text, name_length, &cut, [&](void* buffer, int64_t told, SQLSMALLINT* said) {
    return drv::Result{get_rec(d, record, buffer, static_cast<int16_t>(told), said, o)};
  });
  // SQL_NO_DATA and errors pass through unchanged, so no truncation warning is added to a call
  // that returned no name.
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
  return desc::with_truncation(d, rc, cut);
}

}  // namespace

// Expects a valid descriptor, since owner_dbc is read before desc::forward checks the driver
// handle. The width, 'A' or 'W', is the sole sign of what name points at.
extern "C" int16_t SQLGetDescRec_Internal(dm_desc* d, int16_t record, void* name, int16_t capacity,
                                          int16_t* name_length, int16_t* type, int16_t* subtype, int64_t* length,
                                          int16_t* precision, int16_t* scale, int16_t* nullable, char width) {
  const RecOut out{type, subtype, length, precision, scale, nullable};
  // With equal widths the driver writes into the caller's buffer itself and reports any
  // truncation. Only an 'A' caller on a Unicode driver, or a 'W' caller on a narrow one, pays for
  // the extra buffer.
  const rc_t rc = drv::width_mismatch(width, drv::unicode(d->owner_dbc))
                      ? get_rec_converted(d, record, name, capacity, name_length, out, width)
                      : get_rec(d, record, name, capacity, name_length, out);
  // Must follow the driver's write, which it corrects. If column 3 was set as SQL_C_WCHAR with
  // length 40 on a narrow driver, the driver's record says SQL_C_CHAR and the size of the
  // manager's buffer; the caller gets SQL_C_WCHAR and 40 back.
  if (yarvo::succeeded(rc)) _yarvodm_DescRecGot(d, record, type, length);
  return rc;
}

// Takes no width because a record is set without its name, so there is no text to convert. The
// result is the driver's, whatever becomes of the wide-text bookkeeping afterwards.
extern "C" int16_t SQLSetDescRec_Internal(dm_desc* d, int16_t record, int16_t type, int16_t subtype, int64_t length,
                                          int16_t precision, int16_t scale, void* data, int64_t* string_length,
                                          int64_t* indicator) {
  // The pointer casts rely on SQLLEN being 64 bits wide. The driver keeps these three addresses
  // for later fetches or executions, so they must be the application's own and never those of
  // locals.
  const rc_t rc = desc::forward<decltype(SQLSetDescRec)>(
      d, drv::ids::SQLSetDescRec, record, type, subtype, static_cast<SQLLEN>(length), precision, scale, data,
      reinterpret_cast<SQLLEN*>(string_length), reinterpret_cast<SQLLEN*>(indicator));
  // Runs after the driver has taken the new addresses: it may free the column's old narrow buffer,
  // which the driver's record could still point at before the call. For SQL_C_WCHAR on a narrow
  // driver it then points the record at a new manager's buffer. After a failure the earlier
  // binding stays as it was.
  if (yarvo::succeeded(rc)) _yarvodm_DescRecSet(d, record, type, length, data, string_length, indicator);
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLGetDescRec(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLCHAR* szName, SQLSMALLINT cchNameMax,
                                           SQLSMALLINT* pcchName, SQLSMALLINT* pfType, SQLSMALLINT* pfSubType,
                                           SQLLEN* pLength, SQLSMALLINT* pPrecision, SQLSMALLINT* pScale,
                                           SQLSMALLINT* pNullable) {
  // The raw handle goes to run and to the trace writer; dm_record turns it into a dm_desc only
  // inside the lambda, when run calls it.
  return run<kDescriptor>(hdesc,
                          writer(trace_SQLGetDescRec, hdesc, iRecord, szName, cchNameMax, pcchName, pfType, pfSubType,
                                 pLength, pPrecision, pScale, pNullable),
                          [&] {
                            return SQLGetDescRec_Internal(
                                dm_record<dm_desc>(hdesc), iRecord, szName, cchNameMax, pcchName, pfType, pfSubType,
                                reinterpret_cast<int64_t*>(pLength), pPrecision, pScale, pNullable, 'A');
                          });
}

extern "C" SQLRETURN SQL_API SQLGetDescRecA(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLCHAR* szName,
                                            SQLSMALLINT cchNameMax, SQLSMALLINT* pcchName, SQLSMALLINT* pfType,
                                            SQLSMALLINT* pfSubType, SQLLEN* pLength, SQLSMALLINT* pPrecision,
                                            SQLSMALLINT* pScale, SQLSMALLINT* pNullable) {
  // Goes through the plain entry, so the call is traced as SQLGetDescRec and the frame is entered
  // once.
  return SQLGetDescRec(hdesc, iRecord, szName, cchNameMax, pcchName, pfType, pfSubType, pLength, pPrecision, pScale,
                       pNullable);
}

extern "C" SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLWCHAR* szName,
                                            SQLSMALLINT cchNameMax, SQLSMALLINT* pcchName, SQLSMALLINT* pfType,
                                            SQLSMALLINT* pfSubType, SQLLEN* pLength, SQLSMALLINT* pPrecision,
                                            SQLSMALLINT* pScale, SQLSMALLINT* pNullable) {
  return run<kDescriptor>(hdesc,
                          writer(trace_SQLGetDescRecW, hdesc, iRecord, szName, cchNameMax, pcchName, pfType, pfSubType,
                                 pLength, pPrecision, pScale, pNullable),
                          [&] {
                            // cchNameMax stays a count of characters: 20 means room for 20
                            // SQLWCHAR, which is 40 bytes where SQLWCHAR takes two.
                            return SQLGetDescRec_Internal(
                                dm_record<dm_desc>(hdesc), iRecord, szName, cchNameMax, pcchName, pfType, pfSubType,
                                reinterpret_cast<int64_t*>(pLength), pPrecision, pScale, pNullable, 'W');
                          });
}

extern "C" SQLRETURN SQL_API SQLSetDescRec(SQLHDESC hdesc, SQLSMALLINT RecNumber, SQLSMALLINT Type, SQLSMALLINT SubType,
                                           SQLLEN Length, SQLSMALLINT Precision, SQLSMALLINT Scale, SQLPOINTER Data,
                                           SQLLEN* StringLength, SQLLEN* Indicator) {
  return run<kDescriptor>(hdesc,
                          writer(trace_SQLSetDescRec, hdesc, RecNumber, Type, SubType, Length, Precision, Scale, Data,
                                 StringLength, Indicator),
                          [&] {
                            return SQLSetDescRec_Internal(
                                dm_record<dm_desc>(hdesc), RecNumber, Type, SubType, Length, Precision, Scale, Data,
                                reinterpret_cast<int64_t*>(StringLength), reinterpret_cast<int64_t*>(Indicator));
                          });
}
