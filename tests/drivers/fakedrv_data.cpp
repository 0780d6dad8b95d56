// Result sets of the fake drivers: parsing the scripted text form, and
// writing column values into application buffers of the common C types.
#include "fakedrv_data.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// Turns a scripted table such as "id:INTEGER,name:VARCHAR(20);1,ann;2,\N" into a Result, and hands
// out single values in the C type a caller asks for. Parsing cuts twice, first into rows at ';'
// and then into fields at ','; escapes must survive the first cut, since the second one resolves
// them. Values go out through put_value, which chooses between NULL, text and number and uses the
// caller's offset to remember how much has been delivered. fakedrv_set_result joins the parser to
// the drivers' shared script state and holds the control lock only while storing.
#define FAKEDRV_API __attribute__((visibility("default")))
#include "fakedrv_control.h"

namespace fd {
namespace {

// Both a NULL and an empty field end up with empty text, so is_null alone tells them apart.
struct Field {
  std::string text;
  bool is_null = false;
};

// Splits at sep outside backslash escapes; "\N" alone is NULL.
std::vector<Field> split(const std::string& text, char sep) {
  // Starting with one field means empty text yields one empty field, and a trailing separator
  // yields an empty last field.
  std::vector<Field> out(1);
  // raw holds the field as written, escapes included, and decides on NULL. An escaped backslash
  // followed by N is three raw characters, so it stays the two-character text "\N" and is not
  // NULL.
  std::string raw;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      raw += c;
      raw += text[++i];
      if (text[i] != 'N') out.back().text += text[i];
    } else if (c == sep) {
      out.back().is_null = raw == "\\N";
      out.emplace_back();
      raw.clear();
    } else {
      raw += c;
      out.back().text += c;
    }
  }
  out.back().is_null = raw == "\\N";
  return out;
}

// Splits the rows of a table, keeping escapes for the field split.
std::vector<std::string> split_rows(const std::string& table) {
  // The list starts with one row, so rows[0] exists even for an empty table. A trailing ';' adds
  // an empty last row: one empty value in a one-column table, a width mismatch in a wider one.
  std::vector<std::string> rows(1);
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i] == '\\' && i + 1 < table.size()) {
      rows.back() += table[i];
      rows.back() += table[++i];
    } else if (table[i] == ';') {
      rows.emplace_back();
    } else {
      rows.back() += table[i];
    }
  }
  return rows;
}

// The two codes differ for the date and time types only; size is the column size used when the
// type gives none in parentheses.
struct TypeName {
  const char* name;
  SQLSMALLINT odbc3;
  SQLSMALLINT odbc2;
  SQLULEN size;
};

constexpr TypeName type_names[] = {
    {"CHAR", SQL_CHAR, SQL_CHAR, 1},
    {"VARCHAR", SQL_VARCHAR, SQL_VARCHAR, 255},
    {"LONGVARCHAR", SQL_LONGVARCHAR, SQL_LONGVARCHAR, 65535},
    {"WCHAR", SQL_WCHAR, SQL_WCHAR, 1},
    {"WVARCHAR", SQL_WVARCHAR, SQL_WVARCHAR, 255},
    {"INTEGER", SQL_INTEGER, SQL_INTEGER, 10},
    {"SMALLINT", SQL_SMALLINT, SQL_SMALLINT, 5},
    {"BIGINT", SQL_BIGINT, SQL_BIGINT, 19},
    {"DOUBLE", SQL_DOUBLE, SQL_DOUBLE, 15},
    {"DATE", SQL_TYPE_DATE, SQL_DATE, 10},
    {"TIME", SQL_TYPE_TIME, SQL_TIME, 8},
    {"TIMESTAMP", SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP, 19},
};

// "VARCHAR(20)", "DOUBLE", "93(19,3)".
bool parse_type(const std::string& text, Column* col) {
  const size_t paren = text.find('(');
  const std::string name = text.substr(0, paren);
  bool found = false;
  for (const TypeName& t : type_names) {
    if (name == t.name) {
      col->sql_type = driver_odbc_version() == 2 ? t.odbc2 : t.odbc3;
      col->size = t.size;
      found = true;
    }
  }
  // A name not in the table must be a whole decimal number, taken directly as the SQL type code:
  // "93(19,3)" gives code 93, size 19 and digits 3. Within a table header that comma has to be
  // escaped, or the field split cuts the type at "93(19" and the missing ')' rejects it.
  if (!found) {
    char* end = nullptr;
    const long code = std::strtol(name.c_str(), &end, 10);
    if (name.empty() || *end) return false;
    col->sql_type = static_cast<SQLSMALLINT>(code);
    col->size = 255;
  }
  if (paren != std::string::npos) {
    char* end = nullptr;
    col->size = std::strtoul(text.c_str() + paren + 1, &end, 10);
    if (*end == ',') col->digits = static_cast<SQLSMALLINT>(std::strtol(end + 1, &end, 10));
    if (*end != ')') return false;
  }
  return true;
}

bool is_wide_type(SQLSMALLINT t) { return t == SQL_WCHAR || t == SQL_WVARCHAR || t == SQL_WLONGVARCHAR; }

SQLSMALLINT default_c_type(SQLSMALLINT sql_type) {
  switch (sql_type) {
    case SQL_INTEGER: return SQL_C_SLONG;
    case SQL_SMALLINT: return SQL_C_SSHORT;
    case SQL_BIGINT: return SQL_C_SBIGINT;
    case SQL_DOUBLE:
    case SQL_FLOAT: return SQL_C_DOUBLE;
    default: return is_wide_type(sql_type) ? SQL_C_WCHAR : SQL_C_CHAR;
  }
}

template <class T>
Put put_number(T number, SQLPOINTER buffer, SQLLEN* indicator, size_t* offset) {
  if (buffer) std::memcpy(buffer, &number, sizeof number);
  if (indicator) *indicator = sizeof number;
  *offset = std::string::npos;
  return Put::done;
}

// Text in parts: unit is the size of one character of the C type (1 or 4),
// terminated unless the type is binary.
Put put_text(const std::string& value, SQLSMALLINT c_type, SQLPOINTER buffer, SQLLEN capacity, SQLLEN* indicator,
             size_t* offset) {
  const bool wide = c_type == SQL_C_WCHAR;
  const bool binary = c_type == SQL_C_BINARY;
  const std::u32string wtext = wide ? utf32_from_utf8(value) : std::u32string();
  const size_t total = wide ? wtext.size() : value.size();
  const size_t unit = wide ? sizeof(SQLWCHAR) : 1;
  // Clamping the offset keeps the unsigned subtraction from wrapping. The indicator then reports
  // the bytes left before this call, without terminator. With "hello" and 4 bytes of room as
  // SQL_C_CHAR, the first call reports 5 and writes "hel"; the second reports 2 and writes "lo".
  const size_t left = total - std::min(*offset, total);
  if (indicator) *indicator = static_cast<SQLLEN>(left * unit);
  const size_t room_units = capacity > 0 ? static_cast<size_t>(capacity) / unit : 0;
  const size_t fit = binary ? std::min(left, room_units) : (room_units > 0 ? std::min(left, room_units - 1) : 0);
  if (buffer && (room_units > 0)) {
    if (wide) {
      auto* out = static_cast<SQLWCHAR*>(buffer);
      for (size_t i = 0; i < fit; ++i) out[i] = static_cast<SQLWCHAR>(wtext[*offset + i]);
      out[fit] = 0;
    } else {
      auto* out = static_cast<char*>(buffer);
      std::memcpy(out, value.data() + *offset, fit);
      if (!binary) out[fit] = 0;
    }
  }
  // With a capacity of 0 nothing fits, so a non-empty value reports truncated with its offset
  // unmoved, and a caller can learn the length first and fetch afterwards.
  if (fit < left) {
    *offset += fit;
    return Put::truncated;
  }
  *offset = std::string::npos;
  return Put::done;
}

}  // namespace

std::shared_ptr<const Result> parse_result(const std::string& table) {
  auto result = std::make_shared<Result>();
  const std::vector<std::string> rows = split_rows(table);
  // One bad column rejects the whole table: a missing colon, an empty name or an unreadable type.
  for (const Field& f : split(rows[0], ',')) {
    Column col;
    const size_t colon = f.text.find(':');
    col.name = f.text.substr(0, colon);
    if (colon == std::string::npos || col.name.empty() || !parse_type(f.text.substr(colon + 1), &col)) return nullptr;
    result->columns.push_back(col);
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    std::vector<std::optional<std::string>> row;
    for (const Field& f : split(rows[r], ',')) {
      row.push_back(f.is_null ? std::nullopt : std::optional<std::string>(f.text));
    }
    if (row.size() != result->columns.size()) return nullptr;
    result->rows.push_back(std::move(row));
  }
  return result;
}

Put put_value(const std::optional<std::string>& value, SQLSMALLINT sql_type, SQLSMALLINT c_type, SQLPOINTER buffer,
              SQLLEN capacity, SQLLEN* indicator, size_t* offset) {
  if (c_type == SQL_C_DEFAULT) c_type = default_c_type(sql_type);
  if (*offset == std::string::npos) return Put::no_more;
  if (!value) {
    if (!indicator) return Put::null_without_indicator;
    *indicator = SQL_NULL_DATA;
    *offset = std::string::npos;
    return Put::done;
  }
  const char* text = value->c_str();
  auto integer = [&] { return std::strtoll(text, nullptr, 10); };
  auto unsigned_integer = [&] { return std::strtoull(text, nullptr, 10); };
  switch (c_type) {
    case SQL_C_CHAR:
    case SQL_C_WCHAR:
    case SQL_C_BINARY: return put_text(*value, c_type, buffer, capacity, indicator, offset);
    case SQL_C_LONG:
    case SQL_C_SLONG: return put_number(static_cast<SQLINTEGER>(integer()), buffer, indicator, offset);
    case SQL_C_ULONG: return put_number(static_cast<SQLUINTEGER>(unsigned_integer()), buffer, indicator, offset);
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return put_number(static_cast<SQLSMALLINT>(integer()), buffer, indicator, offset);
    case SQL_C_USHORT: return put_number(static_cast<SQLUSMALLINT>(unsigned_integer()), buffer, indicator, offset);
    case SQL_C_SBIGINT: return put_number(static_cast<SQLBIGINT>(integer()), buffer, indicator, offset);
    case SQL_C_UBIGINT: return put_number(static_cast<SQLUBIGINT>(unsigned_integer()), buffer, indicator, offset);
    case SQL_C_DOUBLE: return put_number(std::strtod(text, nullptr), buffer, indicator, offset);
    case SQL_C_FLOAT: return put_number(std::strtof(text, nullptr), buffer, indicator, offset);
    default: return Put::bad_type;
  }
}

}  // namespace fd

extern "C" int fakedrv_set_result(const char* sql, const char* table) {
  std::shared_ptr<const fd::Result> result = table ? fd::parse_result(table) : nullptr;
  // Parsing is done before locking, so a malformed table returns 0 and leaves the stored script
  // untouched. A null table is no error and passes a null result on.
  if (table && !result) return 0;
  auto lock = fd::control_lock();
  fd::set_result(sql, std::move(result));
  return 1;
}
