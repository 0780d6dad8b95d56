// SQLColAttributes and SQLColAttribute in all their forms, with the ODBC 3
// call answered through an ODBC 2 driver's SQLColAttributes where needed.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_result.h"
#include "dm_scratch.h"
#include "dm_stmt_state.h"
#include "dm_stmt_width.h"
#include "dm_typecodes.h"
#include "dm_width.h"

namespace {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;

constexpr int64_t kWideUnit = static_cast<int64_t>(sizeof(SQLWCHAR));

using yarvo::fail;

template <size_t N>
bool member(const uint16_t (&set)[N], uint16_t v) {
  return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

// Field identifiers whose values are text.
constexpr uint16_t kColAttributesText[] = {SQL_COLUMN_NAME,       SQL_COLUMN_TYPE_NAME,      SQL_COLUMN_TABLE_NAME,
                                           SQL_COLUMN_OWNER_NAME, SQL_COLUMN_QUALIFIER_NAME, SQL_COLUMN_LABEL};
constexpr uint16_t kColAttributeText[] = {SQL_COLUMN_NAME,           SQL_COLUMN_TYPE_NAME,      SQL_COLUMN_TABLE_NAME,
                                          SQL_COLUMN_OWNER_NAME,     SQL_COLUMN_QUALIFIER_NAME, SQL_COLUMN_LABEL,
                                          SQL_DESC_BASE_COLUMN_NAME, SQL_DESC_BASE_TABLE_NAME,  SQL_DESC_LITERAL_PREFIX,
                                          SQL_DESC_LITERAL_SUFFIX,   SQL_DESC_LOCAL_TYPE_NAME,  SQL_DESC_NAME};

// The identifier an ODBC 3 entry is given for an ODBC 2 one.
uint16_t odbc3_field(uint16_t field) {
  switch (field) {
    case SQL_COLUMN_COUNT: return SQL_DESC_COUNT;
    case SQL_COLUMN_NAME: return SQL_DESC_NAME;
    case SQL_COLUMN_NULLABLE: return SQL_DESC_NULLABLE;
    default: return field;
  }
}

// The ODBC 2 identifier for an ODBC 3 one, in the emulation.
uint16_t odbc2_field(uint16_t field) {
  switch (field) {
    case SQL_DESC_COUNT: return SQL_COLUMN_COUNT;
    case SQL_DESC_TYPE: return SQL_COLUMN_TYPE;
    case SQL_DESC_LENGTH: return SQL_COLUMN_LENGTH;
    case SQL_DESC_PRECISION: return SQL_COLUMN_PRECISION;
    case SQL_DESC_SCALE: return SQL_COLUMN_SCALE;
    case SQL_DESC_NULLABLE: return SQL_COLUMN_NULLABLE;
    case SQL_DESC_NAME: return SQL_COLUMN_NAME;
    // The subcode of a date and time type is read from its type.
    case SQL_DESC_DATETIME_INTERVAL_CODE: return SQL_COLUMN_TYPE;
    default: return field;
  }
}

// ODBC 3 fields an ODBC 2 driver cannot answer for a column.
constexpr uint16_t kNoOdbc2Field[] = {SQL_DESC_BASE_COLUMN_NAME, SQL_DESC_BASE_TABLE_NAME, SQL_DESC_LITERAL_PREFIX,
                                      SQL_DESC_LITERAL_SUFFIX,   SQL_DESC_LOCAL_TYPE_NAME, SQL_DESC_NUM_PREC_RADIX,
                                      SQL_DESC_UNNAMED,          SQL_DESC_OCTET_LENGTH};

// The manager's answers for the bookmark column through an ODBC 2 entry.
enum class Col0 : uint8_t { Number, Empty, Count };
struct Col0Answer {
  uint16_t field;
  Col0 kind;
  int64_t value;
};
constexpr Col0Answer kBookmarkAnswers[] = {
    {SQL_DESC_CONCISE_TYPE, Col0::Number, SQL_C_BINARY},
    {SQL_DESC_TYPE, Col0::Number, SQL_C_BINARY},
    {SQL_COLUMN_DISPLAY_SIZE, Col0::Number, 8},
    {SQL_COLUMN_UNSIGNED, Col0::Number, 0},
    {SQL_COLUMN_MONEY, Col0::Number, 0},
    {SQL_COLUMN_UPDATABLE, Col0::Number, 0},
    {SQL_COLUMN_AUTO_INCREMENT, Col0::Number, 0},
    {SQL_COLUMN_CASE_SENSITIVE, Col0::Number, 0},
    {SQL_COLUMN_SEARCHABLE, Col0::Number, 0},
    {SQL_DESC_LENGTH, Col0::Number, 0},
    {SQL_DESC_SCALE, Col0::Number, 0},
    {SQL_DESC_DATETIME_INTERVAL_CODE, Col0::Number, 0},
    {SQL_DESC_NULLABLE, Col0::Number, 0},
    {SQL_DESC_PRECISION, Col0::Number, 4},
    {SQL_DESC_OCTET_LENGTH, Col0::Number, 4},
    {SQL_DESC_UNNAMED, Col0::Number, 1},
    {SQL_COLUMN_TYPE_NAME, Col0::Empty, 0},
    {SQL_COLUMN_TABLE_NAME, Col0::Empty, 0},
    {SQL_COLUMN_OWNER_NAME, Col0::Empty, 0},
    {SQL_COLUMN_QUALIFIER_NAME, Col0::Empty, 0},
    {SQL_COLUMN_LABEL, Col0::Empty, 0},
    {SQL_DESC_LITERAL_PREFIX, Col0::Empty, 0},
    {SQL_DESC_LITERAL_SUFFIX, Col0::Empty, 0},
    {SQL_DESC_LOCAL_TYPE_NAME, Col0::Empty, 0},
    {SQL_DESC_NAME, Col0::Empty, 0},
    {SQL_DESC_COUNT, Col0::Count, 0},
};

int16_t bookmark_answer(dm_stmt* stmt, uint16_t field, void* buffer, int16_t length, int16_t* string_length,
                        int64_t* numeric, char width) {
  const Col0Answer* a = std::find_if(std::begin(kBookmarkAnswers), std::end(kBookmarkAnswers),
                                     [&](const Col0Answer& x) { return x.field == field; });
  if (a == std::end(kBookmarkAnswers)) return fail(stmt, en_HYC00);
  switch (a->kind) {
    case Col0::Number:
      if (numeric != nullptr) *numeric = a->value;
      return SQL_SUCCESS;
    case Col0::Empty:
      if (buffer != nullptr && length >= (width == drv::kWideCall ? kWideUnit : 1)) {
        if (width == drv::kWideCall)
          *static_cast<SQLWCHAR*>(buffer) = 0;
        else
          *static_cast<char*>(buffer) = '\0';
      }
      if (string_length != nullptr) *string_length = 0;
      return SQL_SUCCESS;
    case Col0::Count: {
      SQLSMALLINT n = 0;
      const drv::Result r = drv::call<decltype(SQLNumResultCols)>(stmt->owner_dbc, stmt, drv::ids::SQLNumResultCols,
                                                                  stmt->driver_hstmt, &n);
      if (numeric != nullptr && r.succeeded()) *numeric = n;
      return r.rc;
    }
  }
  return SQL_ERROR;
}

bool is_datetime(int64_t type) {
  return (type >= SQL_DATE && type <= SQL_TIMESTAMP) || (type >= SQL_TYPE_DATE && type <= SQL_TYPE_TIMESTAMP);
}

// The numeric answer of a type field, as the application's version reads it.
void map_type_answer(dm_dbc* dbc, uint16_t asked, int64_t* numeric) {
  if (numeric == nullptr) return;
  const int app = drv::app_version(dbc);
  const int64_t t = *numeric;
  if (asked == SQL_DESC_DATETIME_INTERVAL_CODE) {
    // SQL_CODE_DATE, SQL_CODE_TIME, SQL_CODE_TIMESTAMP for the date and time types, else 0.
    *numeric = is_datetime(t) ? (t >= SQL_TYPE_DATE ? t - SQL_TYPE_DATE : t - SQL_DATE) + SQL_CODE_DATE : 0;
    return;
  }
  // The verbose type of a date or time column is SQL_DATETIME; its subcode says which.
  if (asked == SQL_DESC_TYPE && app == 3 && is_datetime(t)) {
    *numeric = SQL_DATETIME;
    return;
  }
  *numeric = _yarvodm_map_sql_type(static_cast<int16_t>(t), app);
}

// The driver's SQLColAttributes or SQLColAttribute (one signature): a text
// answer of the other width through its reply, anything else into the
// caller's places. *cut: the caller's copy of a converted text was cut.
drv::Result call_attribute(dm_stmt* stmt, void* proc, uint16_t column, uint16_t field, void* buffer, int16_t length,
                           int16_t* string_length, int64_t* numeric, drv::TextReply* text, bool* cut) {
  const auto call = [&](void* b, int64_t told, SQLSMALLINT* said) {
    return drv::invoke<decltype(SQLColAttributes)>(stmt->owner_dbc, stmt, proc, stmt->driver_hstmt, column, field, b,
                                                   static_cast<SQLSMALLINT>(told), said,
                                                   reinterpret_cast<SQLLEN*>(numeric));
  };
  *cut = false;
  if (text == nullptr) return call(buffer, length, string_length);
  return drv::fetch_text(*text, string_length, cut, call);
}

// A converted text cut to fit the caller's buffer, reported as the driver reports its own cuts.
int16_t with_cut(dm_stmt* stmt, int16_t rc, bool cut) {
  if (!cut || rc != SQL_SUCCESS) return rc;
  dm_push_diag(stmt, en_01004);
  return SQL_SUCCESS_WITH_INFO;
}

// The reply of a text field of the other width, in bytes of each side's width.
void make_reply(std::optional<drv::TextReply>& reply, dm_stmt* stmt, char width, void* buffer, int16_t length) {
  reply.emplace(width, drv::unicode(stmt->owner_dbc), buffer, length, drv::Count::Bytes, INT16_MAX);
}

}  // namespace

extern "C" int16_t SQLColAttributes_Internal(dm_stmt* stmt, uint16_t column, uint16_t field, void* buffer,
                                             int16_t length, int16_t* string_length, int64_t* numeric, char width) {
  if (column == 0 && field != SQL_COLUMN_COUNT) return fail(stmt, en_S1002);
  if (length < 0) return fail(stmt, en_S1090);
  if (st::check(stmt, en_SQLColAttributes) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const bool wide = drv::unicode(dbc);
  const bool text = member(kColAttributesText, field) && drv::width_mismatch(width, wide);
  std::optional<drv::TextReply> reply;
  if (text) {
    make_reply(reply, stmt, width, buffer, length);
    if (!reply->ok()) return fail(stmt, en_HY001);
  }
  const drv::Chosen e =
      drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLColAttributes, drv::ids::SQLColAttribute);
  if (e.pick == dm_entry::none) return yarvo::stmt::release(stmt, fail(stmt, en_IM001));
  const uint16_t driver_field = e.pick == dm_entry::odbc3 ? odbc3_field(field) : field;
  bool cut = false;
  const drv::Result r = call_attribute(stmt, e.proc, column, driver_field, buffer, length, string_length, numeric,
                                       reply ? &*reply : nullptr, &cut);
  const int16_t rc = r.succeeded() ? with_cut(stmt, r.rc, cut) : r.rc;
  yarvo::stmt::release(stmt, st::after(stmt, en_SQLColAttributes, r.rc));
  return rc;
}

extern "C" int16_t SQLColAttribute_Internal(dm_stmt* stmt, uint16_t column, uint16_t field, void* buffer,
                                            int16_t length, int16_t* string_length, int64_t* numeric, char width) {
  if (st::check(stmt, en_SQLColAttribute) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const bool wide = drv::unicode(dbc);
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc3_entry, drv::ids::SQLColAttributes, drv::ids::SQLColAttribute);
  const bool emulate = e.pick != dm_entry::odbc3;
  if (emulate && column == 0) return bookmark_answer(stmt, field, buffer, length, string_length, numeric, width);
  if (emulate && member(kNoOdbc2Field, field)) return fail(stmt, en_HY091);
  const uint16_t driver_field = emulate ? odbc2_field(field) : field;
  if (e.pick == dm_entry::none) return fail(stmt, en_IM001);

  const bool text = member(kColAttributeText, driver_field) && drv::width_mismatch(width, wide) && length >= 0;
  std::optional<drv::TextReply> reply;
  if (text) {
    make_reply(reply, stmt, width, buffer, length);
    if (!reply->ok()) return fail(stmt, en_HY001);
  }
  bool cut = false;
  const drv::Result r = call_attribute(stmt, e.proc, column, driver_field, buffer, length, string_length, numeric,
                                       reply ? &*reply : nullptr, &cut);
  int16_t rc = r.rc;
  if (r.succeeded()) {
    if (driver_field == SQL_DESC_CONCISE_TYPE) map_type_answer(dbc, field, numeric);
    rc = with_cut(stmt, rc, cut);
  }
  return yarvo::stmt::release(stmt, rc);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLColAttributes(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                              SQLPOINTER buffer, SQLSMALLINT length, SQLSMALLINT* string_length,
                                              SQLLEN* numeric) {
  return run<kStatement>(
      hstmt, writer(trace_SQLColAttributes, hstmt, column, field, buffer, length, string_length, numeric), [&] {
        return SQLColAttributes_Internal(dm_record<dm_stmt>(hstmt), column, field, buffer, length, string_length,
                                         reinterpret_cast<int64_t*>(numeric), 'A');
      });
}

extern "C" SQLRETURN SQL_API SQLColAttributesA(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                               SQLPOINTER buffer, SQLSMALLINT length, SQLSMALLINT* string_length,
                                               SQLLEN* numeric) {
  return SQLColAttributes(hstmt, column, field, buffer, length, string_length, numeric);
}

extern "C" SQLRETURN SQL_API SQLColAttributesW(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                               SQLPOINTER buffer, SQLSMALLINT length, SQLSMALLINT* string_length,
                                               SQLLEN* numeric) {
  return run<kStatement>(
      hstmt, writer(trace_SQLColAttributesW, hstmt, column, field, buffer, length, string_length, numeric), [&] {
        return SQLColAttributes_Internal(dm_record<dm_stmt>(hstmt), column, field, buffer, length, string_length,
                                         reinterpret_cast<int64_t*>(numeric), 'W');
      });
}

extern "C" SQLRETURN SQL_API SQLColAttribute(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER buffer,
                                             SQLSMALLINT length, SQLSMALLINT* string_length, SQLLEN* numeric) {
  return run<kStatement>(
      hstmt, writer(trace_SQLColAttribute, hstmt, column, field, buffer, length, string_length, numeric), [&] {
        return SQLColAttribute_Internal(dm_record<dm_stmt>(hstmt), column, field, buffer, length, string_length,
                                        reinterpret_cast<int64_t*>(numeric), 'A');
      });
}

extern "C" SQLRETURN SQL_API SQLColAttributeA(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                              SQLPOINTER buffer, SQLSMALLINT length, SQLSMALLINT* string_length,
                                              SQLLEN* numeric) {
  return SQLColAttribute(hstmt, column, field, buffer, length, string_length, numeric);
}

extern "C" SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                              SQLPOINTER buffer, SQLSMALLINT length, SQLSMALLINT* string_length,
                                              SQLLEN* numeric) {
  return run<kStatement>(
      hstmt, writer(trace_SQLColAttributeW, hstmt, column, field, buffer, length, string_length, numeric), [&] {
        return SQLColAttribute_Internal(dm_record<dm_stmt>(hstmt), column, field, buffer, length, string_length,
                                        reinterpret_cast<int64_t*>(numeric), 'W');
      });
}
