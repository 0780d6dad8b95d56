// The fake drivers' catalog functions and column attributes: each catalog
// call records its arguments and opens the result scripted under its name.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "fakedrv_data.h"
#include "fakedrv_state.h"

// Serves the ODBC catalog calls of a scripted driver: an exported function passes its own name and
// its arguments to a template, which logs them on a Call and then opens a scripted result as the
// statement's cursor. The column attribute calls open nothing; they read column descriptions from
// that cursor or, when there is none, from the result scripted for the prepared SQL. The statement
// Handle carries the shared state, so a catalog call must find no open cursor and leaves one
// behind on success. The exports are generated at the end from macro tables, once per character
// width and name suffix that the build flags select.
#define FD_EXPORT extern "C" __attribute__((visibility("default")))

namespace fd {
namespace {

// The result a catalog function opens: the one scripted under the function's
// name without its W or A suffix, else one text column and no rows.
std::shared_ptr<const Result> catalog_result(const std::string& base) {
  // A script takes precedence; the fallback below is reached when result_for returns null for this
  // name.
  if (auto r = result_for(base)) return r;
  // Parsed once, on first use, and then shared by the statements that fall back to it; the const
  // keeps one statement from changing it for the others.
  static const std::shared_ptr<const Result> empty = parse_result("RESULT:VARCHAR(128)");
  return empty;
}

// A catalog call on statement h opens its result unless it is answered with
// SQL_STILL_EXECUTING (then a repeated call does the work).
SQLRETURN open_catalog(Call& c, SQLHSTMT h, const char* base) {
  // Callers log their arguments on c before coming here, because a null stmt ends the call at this
  // point with the code that c already holds.
  Handle* stmt = c.begin(h, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // An open cursor is never replaced silently: the statement's cursor must be gone before the next
  // catalog call on it.
  if (stmt->cursor) return c.fail(stmt, "24000", "Invalid cursor state");
  // While the answer is SQL_STILL_EXECUTING the cursor stays null. Were it set now, the repeated
  // call would fail the 24000 check above instead of finishing the work.
  if (c.effective(SQL_SUCCESS) != SQL_STILL_EXECUTING) {
    stmt->cursor = catalog_result(base);
    // The position is reset together with the cursor, so that nothing from an earlier result
    // carries over. Row indexes start at 0, hence -1 stands before the first row.
    stmt->row = -1;
    stmt->data_column = 0;
  }
  return c.done(stmt, SQL_SUCCESS);
}

// Logs each name argument as a pair of entries: with "TableName" the text goes under "TableName"
// and its length under "TableNameLength". The length is logged as the application passed it, so
// SQL_NTS shows up as -3 and not as a counted length. Callers must spell out names<CH>, since CH
// can't be deduced from nested braces.
template <class CH>
void names(Call& c, std::initializer_list<std::pair<const char*, std::pair<const CH*, SQLSMALLINT>>> args) {
  for (const auto& [name, arg] : args) {
    c.text(name, arg.first, arg.second);
    c.num((std::string(name) + "Length").c_str(), arg.second);
  }
}

// The ODBC 2 and ODBC 3 codes of a date or time type share one name: SQL_DATE (9) and
// SQL_TYPE_DATE (91) both give "DATE". A type without a case, such as SQL_DECIMAL, gives "OTHER".
const char* type_name(SQLSMALLINT t) {
  switch (t) {
    case SQL_CHAR: return "CHAR";
    case SQL_VARCHAR: return "VARCHAR";
    case SQL_WCHAR: return "WCHAR";
    case SQL_WVARCHAR: return "WVARCHAR";
    case SQL_INTEGER: return "INTEGER";
    case SQL_SMALLINT: return "SMALLINT";
    case SQL_DOUBLE: return "DOUBLE";
    case SQL_DATE:
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TIME:
    case SQL_TYPE_TIME: return "TIME";
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return "TIMESTAMP";
    default: return "OTHER";
  }
}

// Relies on both families being consecutive codes: 9 to 11 for ODBC 2 and 91 to 93 for ODBC 3.
bool datetime(SQLSMALLINT t) {
  return (t >= SQL_DATE && t <= SQL_TIMESTAMP) || (t >= SQL_TYPE_DATE && t <= SQL_TYPE_TIMESTAMP);
}

// SQLColAttributes and SQLColAttribute: text answers in bytes of the form's
// width; ODBC 2 identifiers for the ODBC 2 function, both kinds for the other.
template <class CH>
SQLRETURN col_attribute(const char* as, bool odbc3, SQLHSTMT hstmt, SQLUSMALLINT col, SQLUSMALLINT field,
                        SQLPOINTER buffer, SQLSMALLINT length, SQLSMALLINT* string_length, SQLLEN* numeric) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("ColumnNumber", col).num("FieldIdentifier", field);
  c.num("BufferLength", length);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // An open cursor wins over prepared SQL, so after execution the answers describe the result
  // being fetched. A statement that is prepared but not executed is answered from the script for
  // its SQL text. The shared_ptr copy keeps the result alive for the rest of this call.
  const std::shared_ptr<const Result> r = stmt->cursor     ? stmt->cursor
                                          : stmt->prepared ? result_for(stmt->sql)
                                                           : nullptr;
  if (!r) return c.fail(stmt, "HY010", "Function sequence error");
  // Ends the call with a numeric answer. The caller may pass a null pointer for it; the value is
  // logged all the same.
  auto number = [&](long long v) {
    if (numeric) *numeric = static_cast<SQLLEN>(v);
    c.out_num("NumericAttributePtr", v);
    return c.done(stmt, SQL_SUCCESS);
  };
  // Answered before the column check because the count belongs to the whole result: the column
  // number is ignored here, and 0 is accepted.
  if (field == SQL_COLUMN_COUNT || field == SQL_DESC_COUNT) return number(static_cast<long long>(r->columns.size()));
  // Columns count from 1. With three columns, 1 to 3 pass and become indexes 0 to 2 below; column
  // 0 is refused, which also keeps col - 1u from wrapping around.
  if (col == 0 || col > r->columns.size()) return c.fail(stmt, "07009", "Invalid descriptor index");
  const Column& column = r->columns[col - 1u];
  // Ends the call with a text answer. The reported length is that of the full text in bytes, set
  // before any cutting: "name" gives 4 for SQLCHAR and 8 for a two-byte SQLWCHAR. A caller whose
  // buffer was too small can thus size the next one from it.
  auto text = [&](const std::string& v) {
    const long chars = text_chars<CH>(v);
    if (string_length) *string_length = static_cast<SQLSMALLINT>(chars * static_cast<long>(sizeof(CH)));
    c.out_str("CharacterAttributePtr", v);
    // The buffer length arrives in bytes while write_text takes characters, hence the division. An
    // odd byte is dropped: 9 bytes hold 4 two-byte characters.
    const bool cut = write_text(v, static_cast<CH*>(buffer), length / static_cast<long>(sizeof(CH)));
    if (!cut) return c.done(stmt, SQL_SUCCESS);
    c.post(stmt, "01004", "String data, right truncated");
    return c.done(stmt, SQL_SUCCESS_WITH_INFO);
  };
  // These fields are answered for both functions, whatever odbc3 says. Several ODBC 3 names are
  // aliases of ODBC 2 values, such as SQL_DESC_CONCISE_TYPE for SQL_COLUMN_TYPE, so they are
  // covered already, and adding them as cases would be a duplicate label that doesn't compile.
  switch (field) {
    case SQL_COLUMN_NAME:
    case SQL_COLUMN_LABEL:
    case SQL_DESC_NAME:
    case SQL_DESC_BASE_COLUMN_NAME: return text(column.name);
    case SQL_COLUMN_TYPE_NAME:
    case SQL_DESC_LOCAL_TYPE_NAME: return text(type_name(column.sql_type));
    case SQL_COLUMN_TABLE_NAME:
    // Results carry no table of origin, so every column claims the same fixed one.
    case SQL_DESC_BASE_TABLE_NAME: return text("t");
    case SQL_COLUMN_OWNER_NAME:
    case SQL_COLUMN_QUALIFIER_NAME: return text("");
    // The type code goes out as the column holds it, with no mapping between ODBC 2 and ODBC 3
    // date codes.
    case SQL_COLUMN_TYPE: return number(column.sql_type);
    case SQL_COLUMN_LENGTH:
    case SQL_COLUMN_PRECISION:
    // Length, precision and display size are not told apart: all three report the column's one
    // size.
    case SQL_COLUMN_DISPLAY_SIZE: return number(static_cast<long long>(column.size));
    case SQL_COLUMN_SCALE: return number(column.digits);
    case SQL_COLUMN_NULLABLE:
    case SQL_DESC_NULLABLE: return number(SQL_NULLABLE);
    default: break;
  }
  // For the ODBC 2 function these identifiers fall through to the HY091 error below.
  if (odbc3) {
    switch (field) {
      // This field wants the general type, not the concise one: SQL_TYPE_TIMESTAMP (93) is
      // reported as SQL_DATETIME (9), and the interval code field tells which kind it is.
      case SQL_DESC_TYPE: return number(datetime(column.sql_type) ? SQL_DATETIME : column.sql_type);
      case SQL_DESC_DATETIME_INTERVAL_CODE:
        // Maps the SQL_TYPE_ codes onto the subcodes that start at SQL_CODE_DATE (1): for
        // SQL_TYPE_TIMESTAMP, 93 - 91 + 1 = 3, which is SQL_CODE_TIMESTAMP. Types other than date
        // and time give 0.
        return number(datetime(column.sql_type) ? column.sql_type - SQL_TYPE_DATE + SQL_CODE_DATE : 0);
      case SQL_DESC_LENGTH:
      case SQL_DESC_OCTET_LENGTH: return number(static_cast<long long>(column.size));
      default: break;
    }
  }
  return c.fail(stmt, "HY091", "Invalid descriptor field identifier");
}

// Checks the requested type against the driver's ODBC version and then opens a result like the
// other catalog calls. The type is logged and checked but doesn't select rows: one script serves
// every type asked for.
template <class CH>
SQLRETURN type_info(const char* as, SQLHSTMT hstmt, SQLSMALLINT type) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("DataType", type);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // An ODBC 2 driver knows only the ODBC 2 date and time codes.
  if (driver_odbc_version() == 2 && type >= SQL_TYPE_DATE && type <= SQL_TYPE_TIMESTAMP) {
    // With version 2, type 93 ends here while its ODBC 2 counterpart 11 goes on to open the
    // result.
    return c.fail(stmt, "HY004", "Invalid SQL data type");
  }
  return open_catalog(c, stmt, "SQLGetTypeInfo");
}

}  // namespace
}  // namespace fd

// ---- exports, under the names the variant selects --------------------------

#define FD_CAT4(name, a1, a2, a3, a4)                                                                      \
  template <class CH>                                                                                      \
  SQLRETURN cat_##name(const char* as, SQLHSTMT h, CH* p1, SQLSMALLINT l1, CH* p2, SQLSMALLINT l2, CH* p3, \
                       SQLSMALLINT l3, CH* p4, SQLSMALLINT l4) {                                           \
    fd::Call c(as);                                                                                        \
    c.handle("StatementHandle", h);                                                                        \
    fd::names<CH>(c, {{a1, {p1, l1}}, {a2, {p2, l2}}, {a3, {p3, l3}}, {a4, {p4, l4}}});                    \
    return fd::open_catalog(c, h, #name);                                                                  \
  }
// Like FD_CAT4 but for calls with three names. The as parameter carries the exported name, suffix
// included, and labels the Call; #name has no suffix and is the key of the script, so the narrow
// and wide forms open the same result.
#define FD_CAT3(name, a1, a2, a3)                                                                          \
  template <class CH>                                                                                      \
  SQLRETURN cat_##name(const char* as, SQLHSTMT h, CH* p1, SQLSMALLINT l1, CH* p2, SQLSMALLINT l2, CH* p3, \
                       SQLSMALLINT l3) {                                                                   \
    fd::Call c(as);                                                                                        \
    c.handle("StatementHandle", h);                                                                        \
    fd::names<CH>(c, {{a1, {p1, l1}}, {a2, {p2, l2}}, {a3, {p3, l3}}});                                    \
    return fd::open_catalog(c, h, #name);                                                                  \
  }

namespace fd {
namespace {
// The quoted strings become the keys of the logged arguments, so changing one changes what a
// reader of the log has to look for.
FD_CAT4(SQLTables, "CatalogName", "SchemaName", "TableName", "TableType")
FD_CAT4(SQLColumns, "CatalogName", "SchemaName", "TableName", "ColumnName")
FD_CAT4(SQLColumnPrivileges, "CatalogName", "SchemaName", "TableName", "ColumnName")
FD_CAT4(SQLProcedureColumns, "CatalogName", "SchemaName", "ProcName", "ColumnName")
FD_CAT3(SQLPrimaryKeys, "CatalogName", "SchemaName", "TableName")
FD_CAT3(SQLProcedures, "CatalogName", "SchemaName", "ProcName")
FD_CAT3(SQLTablePrivileges, "CatalogName", "SchemaName", "TableName")

template <class CH>
SQLRETURN cat_SQLStatistics(const char* as, SQLHSTMT h, CH* p1, SQLSMALLINT l1, CH* p2, SQLSMALLINT l2, CH* p3,
                            SQLSMALLINT l3, SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  Call c(as);
  c.handle("StatementHandle", h);
  names<CH>(c, {{"CatalogName", {p1, l1}}, {"SchemaName", {p2, l2}}, {"TableName", {p3, l3}}});
  // The accuracy argument is logged under the key "Reserved". Neither of these two values affects
  // which result is opened.
  c.num("Unique", unique).num("Reserved", accuracy);
  return open_catalog(c, h, "SQLStatistics");
}

template <class CH>
SQLRETURN cat_SQLSpecialColumns(const char* as, SQLHSTMT h, SQLUSMALLINT id, CH* p1, SQLSMALLINT l1, CH* p2,
                                SQLSMALLINT l2, CH* p3, SQLSMALLINT l3, SQLUSMALLINT scope, SQLUSMALLINT nullable) {
  Call c(as);
  // The identifier type precedes the names in the signature, and the log keeps that order.
  c.handle("StatementHandle", h).num("IdentifierType", id);
  names<CH>(c, {{"CatalogName", {p1, l1}}, {"SchemaName", {p2, l2}}, {"TableName", {p3, l3}}});
  c.num("Scope", scope).num("Nullable", nullable);
  return open_catalog(c, h, "SQLSpecialColumns");
}

template <class CH>
SQLRETURN cat_SQLForeignKeys(const char* as, SQLHSTMT h, CH* p1, SQLSMALLINT l1, CH* p2, SQLSMALLINT l2, CH* p3,
                             SQLSMALLINT l3, CH* p4, SQLSMALLINT l4, CH* p5, SQLSMALLINT l5, CH* p6, SQLSMALLINT l6) {
  Call c(as);
  c.handle("StatementHandle", h);
  // The first three names belong to the primary key's table and the last three to the foreign
  // key's. The Pk and Fk prefixes keep the two sets apart in the log; one script answers whichever
  // side is given.
  names<CH>(c, {{"PkCatalogName", {p1, l1}},
                {"PkSchemaName", {p2, l2}},
                {"PkTableName", {p3, l3}},
                {"FkCatalogName", {p4, l4}},
                {"FkSchemaName", {p5, l5}},
                {"FkTableName", {p6, l6}}});
  return open_catalog(c, h, "SQLForeignKeys");
}

}  // namespace
}  // namespace fd

// The parameters and arguments the catalog functions share: a statement and
// the three names of a table; and those of the column attribute functions.
#define FD_NAMES3_PARAMS_ SQLHSTMT h, CH *a, SQLSMALLINT al, CH *b, SQLSMALLINT bl, CH *t, SQLSMALLINT tl
// Must list the parameter names of FD_NAMES3_PARAMS_ in the same order. A row that appends
// parameters has to pick names not used there.
#define FD_NAMES3_ARGS_ h, a, al, b, bl, t, tl
// Brings its own parentheses, unlike FD_NAMES3_PARAMS_, which rows extend inside theirs. They hold
// the list together as one macro argument when it is handed on to FD_CAT_EXPORT_.
#define FD_COLATTR_PARAMS_ \
  (SQLHSTMT h, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER v, SQLSMALLINT len, SQLSMALLINT * out_len, SQLLEN * num)
// Expands to several arguments, which works because it lands in the variadic tail of the export
// macros.
#define FD_COLATTR_ARGS_ h, col, field, v, len, out_len, num

// Each row: name, parameters in terms of CH, the arguments to pass on.
#define FD_CATALOG_FUNCS(X)                                                                                            \
  X(SQLTables, (FD_NAMES3_PARAMS_, CH * y, SQLSMALLINT yl), fd::cat_SQLTables<CH>, FD_NAMES3_ARGS_, y, yl)             \
  X(SQLColumns, (FD_NAMES3_PARAMS_, CH * y, SQLSMALLINT yl), fd::cat_SQLColumns<CH>, FD_NAMES3_ARGS_, y, yl)           \
  X(SQLColumnPrivileges, (FD_NAMES3_PARAMS_, CH * y, SQLSMALLINT yl), fd::cat_SQLColumnPrivileges<CH>,                 \
    FD_NAMES3_ARGS_, y, yl)                                                                                            \
  X(SQLProcedureColumns, (FD_NAMES3_PARAMS_, CH * y, SQLSMALLINT yl), fd::cat_SQLProcedureColumns<CH>,                 \
    FD_NAMES3_ARGS_, y, yl)                                                                                            \
  X(SQLPrimaryKeys, (FD_NAMES3_PARAMS_), fd::cat_SQLPrimaryKeys<CH>, FD_NAMES3_ARGS_)                                  \
  X(SQLProcedures, (FD_NAMES3_PARAMS_), fd::cat_SQLProcedures<CH>, FD_NAMES3_ARGS_)                                    \
  X(SQLTablePrivileges, (FD_NAMES3_PARAMS_), fd::cat_SQLTablePrivileges<CH>, FD_NAMES3_ARGS_)                          \
  X(SQLStatistics, (FD_NAMES3_PARAMS_, SQLUSMALLINT u, SQLUSMALLINT r), fd::cat_SQLStatistics<CH>, FD_NAMES3_ARGS_, u, \
    r)                                                                                                                 \
  X(SQLSpecialColumns,                                                                                                 \
    (SQLHSTMT h, SQLUSMALLINT i, CH * a, SQLSMALLINT al, CH * b, SQLSMALLINT bl, CH * t, SQLSMALLINT tl,               \
     SQLUSMALLINT s, SQLUSMALLINT n),                                                                                  \
    fd::cat_SQLSpecialColumns<CH>, h, i, a, al, b, bl, t, tl, s, n)                                                    \
  X(SQLForeignKeys, (FD_NAMES3_PARAMS_, CH * d, SQLSMALLINT dl, CH * e, SQLSMALLINT el, CH * f, SQLSMALLINT fl),       \
    fd::cat_SQLForeignKeys<CH>, FD_NAMES3_ARGS_, d, dl, e, el, f, fl)                                                  \
  X(SQLGetTypeInfo, (SQLHSTMT h, SQLSMALLINT type), fd::type_info<CH>, h, type)                                        \
  X(SQLColAttributes, FD_COLATTR_PARAMS_, fd_colattr2<CH>, FD_COLATTR_ARGS_)

// Kept out of the main table because it is exported only when FAKEDRV_ODBC3 is defined.
#define FD_CATALOG_FUNCS_3(X) X(SQLColAttribute, FD_COLATTR_PARAMS_, fd_colattr3<CH>, FD_COLATTR_ARGS_)

// Fixes odbc3 to false, which gives the function the shape the export macros call: the exported
// name first, then the application's arguments.
template <class CH>
SQLRETURN fd_colattr2(const char* as, SQLHSTMT h, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER v, SQLSMALLINT len,
                      SQLSMALLINT* out_len, SQLLEN* num) {
  return fd::col_attribute<CH>(as, false, h, col, field, v, len, out_len, num);
}
// The counterpart with odbc3 set to true, which unlocks the additional descriptor fields.
template <class CH>
SQLRETURN fd_colattr3(const char* as, SQLHSTMT h, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER v, SQLSMALLINT len,
                      SQLSMALLINT* out_len, SQLLEN* num) {
  return fd::col_attribute<CH>(as, true, h, col, field, v, len, out_len, num);
}

// Builds one export. For SQLTables and W, the paste yields the function SQLTablesW, and the two
// adjacent literals join to "SQLTablesW", the name under which the call is logged. params and impl
// mention CH, so an alias of that name must be in scope where this expands.
#define FD_CAT_EXPORT_(name, suffix, params, impl, ...) \
  FD_EXPORT SQLRETURN SQL_API name##suffix params { return impl(#name #suffix, __VA_ARGS__); }
// The empty suffix argument leaves the name as it is and stringizes to "", so the logged name is
// the plain one too.
#define FD_CAT_PLAIN_(name, params, impl, ...) FD_CAT_EXPORT_(name, , params, impl, __VA_ARGS__)
#define FD_CAT_A_(name, params, impl, ...) FD_CAT_EXPORT_(name, A, params, impl, __VA_ARGS__)
#define FD_CAT_W_(name, params, impl, ...) FD_CAT_EXPORT_(name, W, params, impl, __VA_ARGS__)

#if !defined(FAKEDRV_A_NAMES) && !defined(FAKEDRV_NO_NARROW)
namespace fd_cat_plain {
using CH = SQLCHAR;
// The C linkage from FD_EXPORT keeps the namespace out of the symbol name; the namespace is there
// to give CH its own meaning for each set of exports.
FD_CATALOG_FUNCS(FD_CAT_PLAIN_)
#ifdef FAKEDRV_ODBC3
FD_CATALOG_FUNCS_3(FD_CAT_PLAIN_)
#endif
}  // namespace fd_cat_plain
#endif

#if defined(FAKEDRV_A_NAMES)
namespace fd_cat_a {
using CH = SQLCHAR;
// Exports the narrow functions with the A suffix in place of the plain names. The conditions
// exclude each other, and FAKEDRV_A_NAMES brings in this set even if FAKEDRV_NO_NARROW is defined
// as well.
FD_CATALOG_FUNCS(FD_CAT_A_)
#ifdef FAKEDRV_ODBC3
FD_CATALOG_FUNCS_3(FD_CAT_A_)
#endif
}  // namespace fd_cat_a
#endif

#if defined(FAKEDRV_WIDE)
namespace fd_cat_w {
using CH = SQLWCHAR;
// Independent of the narrow sets: the W names can stand beside either of them, or alone when
// FAKEDRV_NO_NARROW is defined without FAKEDRV_A_NAMES.
FD_CATALOG_FUNCS(FD_CAT_W_)
#ifdef FAKEDRV_ODBC3
FD_CATALOG_FUNCS_3(FD_CAT_W_)
#endif
}  // namespace fd_cat_w
#endif
