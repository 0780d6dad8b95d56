// The fake drivers' descriptor functions: fields and records kept per
// descriptor handle, read back in the caller's width, and copies between descriptors.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "fakedrv_state.h"

// Keeps descriptor fields in the handle's attribute map and serves them through the ODBC
// descriptor calls. Each record and field pair becomes one negative key, so header fields, record
// fields and ordinary attributes share a single map without colliding. Setters store a field as
// text or as a number and raise the record count; getters look up the same key and convert to the
// caller's character width or integer size. The templates hold the logic for both widths, and the
// macro near the end stamps out the exported functions a build variant needs.
#define FD_EXPORT extern "C" __attribute__((visibility("default")))

#ifdef FAKEDRV_ODBC3

namespace fd {
namespace {

// Descriptor fields are kept among the handle's attributes under keys no
// attribute uses: below kFieldBase, one block of 65536 per record.
constexpr long long kFieldBase = -(1LL << 24);
// Record 2, field 1011 gives -16777216 - 131072 - 1011 = -16909299. The mask maps a negative field
// identifier into 0 to 65535, so a field stays within its record's block. Callers must refuse
// negative records first, as those would climb back above the base into the attribute keys.
SQLINTEGER field_key(SQLSMALLINT record, SQLSMALLINT field) {
  return static_cast<SQLINTEGER>(kFieldBase - static_cast<long long>(record) * 65536 - (field & 0xFFFF));
}
// Holds for each key built from a record of 0 or more, since field_key then only subtracts from
// the base.
bool is_field_key(SQLINTEGER key) { return key <= kFieldBase; }

// Also recovers integers: ODBC passes a numeric descriptor field in the pointer argument itself,
// so the pointer's bits are the value.
long long address(const void* p) { return static_cast<long long>(reinterpret_cast<uintptr_t>(p)); }

// Output arguments are optional in these calls; a null place is skipped.
template <class T>
void put(T* place, T value) {
  if (place) *place = value;
}

// The descriptor fields that hold text.
constexpr SQLSMALLINT kTextFields[] = {SQL_DESC_TYPE_NAME,
                                       SQL_DESC_TABLE_NAME,
                                       SQL_DESC_SCHEMA_NAME,
                                       SQL_DESC_CATALOG_NAME,
                                       SQL_DESC_LABEL,
                                       SQL_DESC_BASE_COLUMN_NAME,
                                       SQL_DESC_BASE_TABLE_NAME,
                                       SQL_DESC_LITERAL_PREFIX,
                                       SQL_DESC_LITERAL_SUFFIX,
                                       SQL_DESC_LOCAL_TYPE_NAME,
                                       SQL_DESC_NAME};

bool text_field(SQLSMALLINT field) {
  return std::find(std::begin(kTextFields), std::end(kTextFields), field) != std::end(kTextFields);
}

// Fields of type SQLSMALLINT; the others are written as 64-bit values.
bool small_field(SQLSMALLINT field) {
  switch (field) {
    case SQL_DESC_COUNT:
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
    case SQL_DESC_DATETIME_INTERVAL_CODE:
    case SQL_DESC_PRECISION:
    case SQL_DESC_SCALE:
    case SQL_DESC_NULLABLE:
    case SQL_DESC_UNNAMED:
    case SQL_DESC_PARAMETER_TYPE:
    case SQL_DESC_FIXED_PREC_SCALE:
    case SQL_DESC_CASE_SENSITIVE:
    case SQL_DESC_SEARCHABLE:
    case SQL_DESC_UNSIGNED:
    case SQL_DESC_UPDATABLE:
    case SQL_DESC_ALLOC_TYPE: return true;
    default: return false;
  }
}

// Gives null for a field that was not set. text_of and number_of turn that into an empty string
// and 0, so reading an unset field succeeds instead of failing.
const Value* field_of(const Handle* d, SQLSMALLINT record, SQLSMALLINT field) {
  auto it = d->attrs.find(field_key(record, field));
  return it == d->attrs.end() ? nullptr : &it->second;
}
std::string text_of(const Handle* d, SQLSMALLINT record, SQLSMALLINT field) {
  const Value* v = field_of(d, record, field);
  return v ? v->text : std::string();
}
long long number_of(const Handle* d, SQLSMALLINT record, SQLSMALLINT field) {
  const Value* v = field_of(d, record, field);
  return v ? v->number : 0;
}
// Stores a fresh Value, so nothing of an earlier setting of the same field is left behind.
void set_number(Handle* d, SQLSMALLINT record, SQLSMALLINT field, long long n) {
  Value v;
  v.number = n;
  d->attrs[field_key(record, field)] = v;
}
void set_text(Handle* d, SQLSMALLINT record, SQLSMALLINT field, std::string text) {
  Value v;
  v.is_text = true;
  v.text = std::move(text);
  d->attrs[field_key(record, field)] = v;
}
// Setting any field of a record past the count makes the record exist.
void count_record(Handle* d, SQLSMALLINT record) {
  if (record > number_of(d, 0, SQL_DESC_COUNT)) set_number(d, 0, SQL_DESC_COUNT, record);
}

// Shared ending of the calls that return text; cut is write_text's report that the text did not
// fit.
SQLRETURN truncated(Call& c, Handle* h, bool cut) {
  if (!cut) return c.done(h, SQL_SUCCESS);
  c.post(h, "01004", "String data, right truncated");
  return c.done(h, SQL_SUCCESS_WITH_INFO);
}

template <class CH>
SQLRETURN get_field(const char* as, SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                    SQLINTEGER length, SQLINTEGER* string_length) {
  Call c(as);
  c.handle("DescriptorHandle", hdesc).num("RecNumber", record).num("FieldIdentifier", field);
  c.num("ValuePtr", address(value)).num("BufferLength", length);
  Handle* d = c.begin(hdesc, SQL_HANDLE_DESC);
  if (!d) return c.rc();
  if (record < 0) return c.fail(d, "07009", "Invalid descriptor index");
  if (text_field(field)) {
    const std::string text = text_of(d, record, field);
    // The length is that of the whole text in bytes, even when the buffer takes only part of it,
    // so the caller can size a second attempt. The buffer length is in bytes too and is divided
    // down to characters for write_text.
    put(string_length, static_cast<SQLINTEGER>(text_chars<CH>(text) * static_cast<long>(sizeof(CH))));
    c.out_str("ValuePtr", text);
    return truncated(c, d, write_text(text, static_cast<CH*>(value), length / static_cast<long>(sizeof(CH))));
  }
  const long long n = number_of(d, record, field);
  c.out_num("ValuePtr", n);
  // Numeric fields leave string_length untouched.
  if (value && small_field(field)) {
    const auto small = static_cast<SQLSMALLINT>(n);
    std::memcpy(value, &small, sizeof small);
  } else if (value) {
    const auto wide = static_cast<SQLLEN>(n);
    std::memcpy(value, &wide, sizeof wide);
  }
  return c.done(d, SQL_SUCCESS);
}

template <class CH>
SQLRETURN set_field(const char* as, SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                    SQLINTEGER length) {
  Call c(as);
  c.handle("DescriptorHandle", hdesc).num("RecNumber", record).num("FieldIdentifier", field);
  const bool text = text_field(field);
  // A text length counts bytes; the text is read in characters of the caller's width.
  const long count = length == SQL_NTS ? SQL_NTS : length / static_cast<long>(sizeof(CH));
  if (text)
    c.text("Value", static_cast<const CH*>(value), count);
  else
    c.num("Value", address(value));
  c.num("BufferLength", length);
  Handle* d = c.begin(hdesc, SQL_HANDLE_DESC);
  if (!d) return c.rc();
  if (record < 0) return c.fail(d, "07009", "Invalid descriptor index");
  if (text && !value) return c.fail(d, "HY009", "Invalid use of null pointer");
  if (text && length < 0 && length != SQL_NTS) return c.fail(d, "HY090", "Invalid string or buffer length");
  if (text)
    set_text(d, record, field, read_text(static_cast<const CH*>(value), count));
  else
    set_number(d, record, field, address(value));
  if (record > 0) count_record(d, record);
  return c.done(d, SQL_SUCCESS);
}

template <class CH>
SQLRETURN get_rec(const char* as, SQLHDESC hdesc, SQLSMALLINT record, CH* name, SQLSMALLINT capacity,
                  SQLSMALLINT* name_length, SQLSMALLINT* type, SQLSMALLINT* subtype, SQLLEN* length,
                  SQLSMALLINT* precision, SQLSMALLINT* scale, SQLSMALLINT* nullable) {
  Call c(as);
  c.handle("DescriptorHandle", hdesc).num("RecNumber", record).num("Name", address(name));
  c.num("BufferLength", capacity);
  Handle* d = c.begin(hdesc, SQL_HANDLE_DESC);
  if (!d) return c.rc();
  if (record < 0) return c.fail(d, "07009", "Invalid descriptor index");
  // A record past the count ends an application's walk over the records with SQL_NO_DATA, and no
  // output is written.
  if (record > number_of(d, 0, SQL_DESC_COUNT)) return c.done(d, SQL_NO_DATA);
  const std::string text = text_of(d, record, SQL_DESC_NAME);
  put(name_length, static_cast<SQLSMALLINT>(text_chars<CH>(text)));
  c.out_str("Name", text);
  put(type, static_cast<SQLSMALLINT>(number_of(d, record, SQL_DESC_TYPE)));
  put(subtype, static_cast<SQLSMALLINT>(number_of(d, record, SQL_DESC_DATETIME_INTERVAL_CODE)));
  put(length, static_cast<SQLLEN>(number_of(d, record, SQL_DESC_OCTET_LENGTH)));
  put(precision, static_cast<SQLSMALLINT>(number_of(d, record, SQL_DESC_PRECISION)));
  put(scale, static_cast<SQLSMALLINT>(number_of(d, record, SQL_DESC_SCALE)));
  put(nullable, static_cast<SQLSMALLINT>(number_of(d, record, SQL_DESC_NULLABLE)));
  // The name is written last because its result decides the return code; the other outputs are
  // complete even when the name is cut.
  return truncated(c, d, write_text(text, name, capacity));
}

}  // namespace
}  // namespace fd

using fd::Call;
using fd::Handle;

FD_EXPORT SQLRETURN SQL_API SQLSetDescRec(SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT type, SQLSMALLINT subtype,
                                          SQLLEN length, SQLSMALLINT precision, SQLSMALLINT scale, SQLPOINTER data,
                                          SQLLEN* string_length, SQLLEN* indicator) {
  Call c("SQLSetDescRec");
  c.handle("DescriptorHandle", hdesc).num("RecNumber", record).num("Type", type).num("SubType", subtype);
  c.num("Length", length).num("Precision", precision).num("Scale", scale).num("DataPtr", fd::address(data));
  c.num("StringLengthPtr", fd::address(string_length)).num("IndicatorPtr", fd::address(indicator));
  Handle* d = c.begin(hdesc, SQL_HANDLE_DESC);
  if (!d) return c.rc();
  // Stricter than the field calls: record 0 is refused as well, because these fields describe a
  // column or parameter, not the header.
  if (record <= 0) return c.fail(d, "07009", "Invalid descriptor index");
  fd::set_number(d, record, SQL_DESC_TYPE, type);
  fd::set_number(d, record, SQL_DESC_DATETIME_INTERVAL_CODE, subtype);
  fd::set_number(d, record, SQL_DESC_OCTET_LENGTH, length);
  fd::set_number(d, record, SQL_DESC_PRECISION, precision);
  fd::set_number(d, record, SQL_DESC_SCALE, scale);
  // The three pointers are kept as addresses and not followed. SQLGetDescField returns them at
  // full width, as they are not among the small fields.
  fd::set_number(d, record, SQL_DESC_DATA_PTR, fd::address(data));
  fd::set_number(d, record, SQL_DESC_OCTET_LENGTH_PTR, fd::address(string_length));
  fd::set_number(d, record, SQL_DESC_INDICATOR_PTR, fd::address(indicator));
  fd::count_record(d, record);
  return c.done(d, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLCopyDesc(SQLHDESC source, SQLHDESC target) {
  Call c("SQLCopyDesc");
  c.handle("SourceDescHandle", source).handle("TargetDescHandle", target);
  Handle* from = c.begin(source, SQL_HANDLE_DESC);
  if (!from) return c.rc();
  Handle* to = fd::find_handle(target, SQL_HANDLE_DESC);
  if (!to) return c.done(nullptr, SQL_INVALID_HANDLE);
  for (auto it = to->attrs.begin(); it != to->attrs.end();) {
    if (fd::is_field_key(it->first))
      it = to->attrs.erase(it);
    else
      ++it;
  }
  for (const auto& [key, value] : from->attrs)
    if (fd::is_field_key(key)) to->attrs[key] = value;
  return c.done(from, SQL_SUCCESS);
}

#define FD_DESC_TEXT_FORMS_(suffix, CH)                                                                              \
  FD_EXPORT SQLRETURN SQL_API SQLGetDescField##suffix(SQLHDESC h, SQLSMALLINT r, SQLSMALLINT f, SQLPOINTER v,        \
                                                      SQLINTEGER n, SQLINTEGER* len) {                               \
    return fd::get_field<CH>("SQLGetDescField" #suffix, h, r, f, v, n, len);                                         \
  }                                                                                                                  \
  FD_EXPORT SQLRETURN SQL_API SQLSetDescField##suffix(SQLHDESC h, SQLSMALLINT r, SQLSMALLINT f, SQLPOINTER v,        \
                                                      SQLINTEGER n) {                                                \
    return fd::set_field<CH>("SQLSetDescField" #suffix, h, r, f, v, n);                                              \
  }                                                                                                                  \
  FD_EXPORT SQLRETURN SQL_API SQLGetDescRec##suffix(                                                                 \
      SQLHDESC h, SQLSMALLINT r, CH* name, SQLSMALLINT cap, SQLSMALLINT* len, SQLSMALLINT* type, SQLSMALLINT* sub,   \
      SQLLEN* length, SQLSMALLINT* prec, SQLSMALLINT* scale, SQLSMALLINT* nullable) {                                \
    return fd::get_rec<CH>("SQLGetDescRec" #suffix, h, r, name, cap, len, type, sub, length, prec, scale, nullable); \
  }

// Under the names the variant exports.
#if !defined(FAKEDRV_A_NAMES) && !defined(FAKEDRV_NO_NARROW)
FD_DESC_TEXT_FORMS_(, SQLCHAR)
#endif
#if defined(FAKEDRV_A_NAMES)
FD_DESC_TEXT_FORMS_(A, SQLCHAR)
#endif
#if defined(FAKEDRV_WIDE)
FD_DESC_TEXT_FORMS_(W, SQLWCHAR)
#endif

#endif  // FAKEDRV_ODBC3
