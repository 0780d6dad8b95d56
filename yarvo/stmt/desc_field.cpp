// SQLGetDescField and SQLSetDescField in their three forms: one field of a
// descriptor, its text converted when the caller's width differs from the driver's.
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

// Both widths of the two functions take the value as an untyped place.
using GetSig = decltype(SQLGetDescField);
using SetSig = decltype(SQLSetDescField);

// A text field read by a caller of the other width: the driver writes into a
// buffer of its own width with room for the caller's characters, whose text
// is copied into the caller's buffer, never past its bytes; the length is the
// whole text's in the caller's bytes.
rc_t get_converted(dm_desc* d, int16_t record, int16_t field, void* value, int32_t length, int32_t* string_length,
                   char width) {
  drv::TextReply text(width, drv::unicode(d->owner_dbc), value, length, drv::Count::Bytes, INT32_MAX, desc::buffer);
  if (!text.ok()) return yarvo::fail(d, en_HY001);
  bool cut = false;
  const rc_t rc = drv::fetch_text(text, string_length, &cut, [&](void* buffer, int64_t told, SQLINTEGER* said) {
    return drv::Result{desc::forward<GetSig>(d, drv::ids::SQLGetDescField, record, field, buffer,
                                             static_cast<SQLINTEGER>(told), said)};
  });
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return rc;
  return desc::with_truncation(d, rc, cut);
}

}  // namespace

extern "C" int16_t SQLGetDescField_Internal(dm_desc* d, int16_t record, int16_t field, void* value, int32_t length,
                                            int32_t* string_length, char width) {
  if (desc::string_field(field) && drv::width_mismatch(width, drv::unicode(d->owner_dbc)))
    return get_converted(d, record, field, value, length, string_length, width);
  const rc_t rc = desc::forward<GetSig>(d, drv::ids::SQLGetDescField, record, field, value, length, string_length);
  if (yarvo::succeeded(rc)) _yarvodm_DescFieldGot(d, record, field, value);
  return rc;
}

extern "C" int16_t SQLSetDescField_Internal(dm_desc* d, int16_t record, int16_t field, void* value, int32_t length,
                                            char width) {
  const bool driver_wide = drv::unicode(d->owner_dbc);
  std::unique_ptr<void, drv::FreeDeleter> copy;
  if (desc::string_field(field) && value != nullptr && drv::width_mismatch(width, driver_wide)) {
    // A text that cannot be converted is refused: the driver is never handed
    // NULL in place of the caller's text.
    if (length < 0 && length != SQL_NTS) return yarvo::fail(d, en_S1090);
    const int32_t units = width == drv::kWideCall && length != SQL_NTS ? length / 4 : length;
    copy.reset(desc::converted_copy(value, units, driver_wide));
    if (copy == nullptr) return yarvo::fail(d, en_S1001);
    value = copy.get();
    length = SQL_NTS;
  }
  const rc_t rc = desc::forward<SetSig>(d, drv::ids::SQLSetDescField, record, field, value, length);
  if (yarvo::succeeded(rc)) _yarvodm_DescFieldSet(d, record, field, value);
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLGetDescField(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField,
                                             SQLPOINTER rgbValue, SQLINTEGER cbBufferLength, SQLINTEGER* StringLength) {
  return run<kDescriptor>(
      hdesc, writer(trace_SQLGetDescField, hdesc, iRecord, iField, rgbValue, cbBufferLength, StringLength), [&] {
        return SQLGetDescField_Internal(dm_record<dm_desc>(hdesc), iRecord, iField, rgbValue, cbBufferLength,
                                        StringLength, drv::kNarrowCall);
      });
}

extern "C" SQLRETURN SQL_API SQLGetDescFieldA(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField,
                                              SQLPOINTER rgbValue, SQLINTEGER cbBufferLength,
                                              SQLINTEGER* StringLength) {
  return SQLGetDescField(hdesc, iRecord, iField, rgbValue, cbBufferLength, StringLength);
}

extern "C" SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField,
                                              SQLPOINTER rgbValue, SQLINTEGER cbBufferLength,
                                              SQLINTEGER* StringLength) {
  return run<kDescriptor>(
      hdesc, writer(trace_SQLGetDescFieldW, hdesc, iRecord, iField, rgbValue, cbBufferLength, StringLength), [&] {
        return SQLGetDescField_Internal(dm_record<dm_desc>(hdesc), iRecord, iField, rgbValue, cbBufferLength,
                                        StringLength, drv::kWideCall);
      });
}

extern "C" SQLRETURN SQL_API SQLSetDescField(SQLHDESC hdesc, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                             SQLPOINTER Value, SQLINTEGER BufferLength) {
  return run<kDescriptor>(hdesc, writer(trace_SQLSetDescField, hdesc, RecNumber, FieldIdentifier, Value, BufferLength),
                          [&] {
                            return SQLSetDescField_Internal(dm_record<dm_desc>(hdesc), RecNumber, FieldIdentifier,
                                                            Value, BufferLength, drv::kNarrowCall);
                          });
}

extern "C" SQLRETURN SQL_API SQLSetDescFieldA(SQLHDESC hdesc, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                              SQLPOINTER Value, SQLINTEGER BufferLength) {
  return SQLSetDescField(hdesc, RecNumber, FieldIdentifier, Value, BufferLength);
}

extern "C" SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC hdesc, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                              SQLPOINTER Value, SQLINTEGER BufferLength) {
  return run<kDescriptor>(hdesc, writer(trace_SQLSetDescFieldW, hdesc, RecNumber, FieldIdentifier, Value, BufferLength),
                          [&] {
                            return SQLSetDescField_Internal(dm_record<dm_desc>(hdesc), RecNumber, FieldIdentifier,
                                                            Value, BufferLength, drv::kWideCall);
                          });
}
