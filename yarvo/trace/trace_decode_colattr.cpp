// SQLColAttribute's answer in the trace: the field decides whether the text
// buffer or the numeric place carries it, and how a numeric answer is named.
#include "trace_args.h"
#include "trace_core.h"
#include "trace_decode.h"

namespace {

// The class picks which argument is shown as the answer: text means the buffer, the other
// classified ones mean the numeric place. There numeric prints as a bare number, while boolean,
// updatable, searchable, nullable and unnamed also get a name from numeric_name. unclassified is
// what classify gives for a field it does not list, and all four arguments are then shown with
// none singled out.
enum class field_class { unclassified, numeric, boolean, updatable, searchable, nullable, unnamed, text };

struct field_kind {
  SQLUSMALLINT field;
  field_class kind;
};

constexpr field_kind field_kinds[] = {
    {SQL_DESC_CONCISE_TYPE, field_class::numeric},
    {SQL_DESC_DISPLAY_SIZE, field_class::numeric},
    {SQL_DESC_NUM_PREC_RADIX, field_class::numeric},
    {SQL_DESC_COUNT, field_class::numeric},
    {SQL_DESC_TYPE, field_class::numeric},
    {SQL_DESC_LENGTH, field_class::numeric},
    {SQL_DESC_PRECISION, field_class::numeric},
    {SQL_DESC_SCALE, field_class::numeric},
    {SQL_DESC_OCTET_LENGTH, field_class::numeric},
    {SQL_DESC_UNSIGNED, field_class::boolean},
    {SQL_DESC_FIXED_PREC_SCALE, field_class::boolean},
    {SQL_DESC_AUTO_UNIQUE_VALUE, field_class::boolean},
    {SQL_DESC_CASE_SENSITIVE, field_class::boolean},
    {SQL_DESC_UPDATABLE, field_class::updatable},
    {SQL_DESC_SEARCHABLE, field_class::searchable},
    {SQL_DESC_NULLABLE, field_class::nullable},
    {SQL_DESC_UNNAMED, field_class::unnamed},
    {SQL_DESC_TYPE_NAME, field_class::text},
    {SQL_DESC_TABLE_NAME, field_class::text},
    {SQL_DESC_SCHEMA_NAME, field_class::text},
    {SQL_DESC_CATALOG_NAME, field_class::text},
    {SQL_DESC_LABEL, field_class::text},
    {SQL_DESC_BASE_COLUMN_NAME, field_class::text},
    {SQL_DESC_BASE_TABLE_NAME, field_class::text},
    {SQL_DESC_LITERAL_PREFIX, field_class::text},
    {SQL_DESC_LITERAL_SUFFIX, field_class::text},
    {SQL_DESC_LOCAL_TYPE_NAME, field_class::text},
    {SQL_DESC_NAME, field_class::text},
};

field_class classify(SQLUSMALLINT field) {
  for (const field_kind& entry : field_kinds)
    if (entry.field == field) return entry.kind;
  return field_class::unclassified;
}

constexpr trace_name updatable_names[] = {TRACE_NAME(SQL_ATTR_READONLY), TRACE_NAME(SQL_ATTR_WRITE),
                                          TRACE_NAME(SQL_ATTR_READWRITE_UNKNOWN)};
constexpr trace_name searchable_names[] = {TRACE_NAME(SQL_PRED_NONE), TRACE_NAME(SQL_PRED_CHAR),
                                           TRACE_NAME(SQL_PRED_BASIC), TRACE_NAME(SQL_PRED_SEARCHABLE)};
constexpr trace_name unnamed_names[] = {TRACE_NAME(SQL_NAMED), TRACE_NAME(SQL_UNNAMED)};

// The name of a numeric answer of a named class.
const char* numeric_name(field_class kind, SQLLEN value) {
  switch (kind) {
    // Any nonzero value counts as true, so 2 or -1 also shows as SQL_TRUE.
    case field_class::boolean: return value == SQL_FALSE ? "SQL_FALSE" : "SQL_TRUE";
    case field_class::updatable: return trace_lookup(updatable_names, value, "unknown updatable type");
    case field_class::searchable: return trace_lookup(searchable_names, value, "unknown searchable type");
    case field_class::nullable: return trace_lookup(trace_printers::nullable_names, value, "unknown nullable type");
    case field_class::unnamed: return trace_lookup(unnamed_names, value, "unknown named type");
    // Numeric, text and unclassified fields end here. The caller deals with them before it asks
    // for a name, since a null result must not reach its %s.
    default: return nullptr;
  }
}

// The text answer. SQLColAttributeW counts its buffer and the returned
// length in bytes; the wide printer counts characters.
void text_answer(SQLPOINTER buffer, SQLSMALLINT buffer_length, const SQLSMALLINT* string_length, int wide) {
  if (!wide) {
    _trace_string(static_cast<const SQLCHAR*>(buffer), buffer_length, string_length, 1);
    return;
  }
  constexpr SQLSMALLINT unit = sizeof(SQLWCHAR);
  SQLSMALLINT chars = 0;
  // Stays null when the caller gave no length place, so the printer is not handed an invented
  // length of 0.
  const SQLSMALLINT* chars_place = nullptr;
  if (string_length != nullptr) {
    // With a two-byte SQLWCHAR, 10 bytes become 5 characters and 7 become 3. A negative length is
    // a code, not a count, and is kept: SQL_NTS is -3, and -3 / 2 would turn it into -1, which is
    // SQL_NULL_DATA.
    chars = *string_length >= 0 ? static_cast<SQLSMALLINT>(*string_length / unit) : *string_length;
    chars_place = &chars;
  }
  const SQLLEN capacity = buffer_length >= 0 ? buffer_length / unit : buffer_length;
  _trace_string_w(static_cast<const SQLWCHAR*>(buffer), capacity, chars_place, 1);
}

}  // namespace

extern "C" void _trace_colattr3_data(SQLUSMALLINT field, SQLPOINTER buffer, SQLSMALLINT buffer_length,
                                     const SQLSMALLINT* string_length, const SQLLEN* numeric, int wide, int show) {
  const field_class kind = classify(field);
  if (!show || kind == field_class::unclassified) {
    _trace_pointer(buffer);
    _trace_bufferlen(buffer_length);
    _trace_smallint_p(string_length, show);
    _trace_len_p(numeric, show);
    return;
  }
  if (kind == field_class::text) {
    text_answer(buffer, buffer_length, string_length, wide);
    _trace_bufferlen(buffer_length);
    _trace_smallint_p(string_length, show);
    _trace_len_p(numeric, 0);
    return;
  }
  _trace_pointer(buffer);
  _trace_bufferlen(buffer_length);
  _trace_smallint_p(string_length, 0);
  if (numeric == nullptr)
    trace_emit("\t\t%-15.15s * 0x0\n", "SQLLEN");
  else if (kind == field_class::numeric)
    _trace_len_p(numeric, show);
  else
    trace_emit("\t\t%-15.15s * %s (%s)\n", "SQLLEN", yarvo::trace::ptr(numeric).text, numeric_name(kind, *numeric));
}
