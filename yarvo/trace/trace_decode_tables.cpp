// The name tables of the enumerated-value printers: which codes each printer
// names, under which label and argument width, and what it prints otherwise.
#include "trace_decode.h"

namespace {

constexpr trace_name diag_names[] = {
    TRACE_NAME(SQL_DIAG_RETURNCODE),       TRACE_NAME(SQL_DIAG_NUMBER),
    TRACE_NAME(SQL_DIAG_ROW_COUNT),        TRACE_NAME(SQL_DIAG_SQLSTATE),
    TRACE_NAME(SQL_DIAG_NATIVE),           TRACE_NAME(SQL_DIAG_MESSAGE_TEXT),
    TRACE_NAME(SQL_DIAG_DYNAMIC_FUNCTION), TRACE_NAME(SQL_DIAG_CLASS_ORIGIN),
    TRACE_NAME(SQL_DIAG_SUBCLASS_ORIGIN),  TRACE_NAME(SQL_DIAG_CONNECTION_NAME),
    TRACE_NAME(SQL_DIAG_SERVER_NAME),      TRACE_NAME(SQL_DIAG_DYNAMIC_FUNCTION_CODE),
    TRACE_NAME(SQL_DIAG_CURSOR_ROW_COUNT), TRACE_NAME(SQL_DIAG_ROW_NUMBER),
    TRACE_NAME(SQL_DIAG_COLUMN_NUMBER),
};

// The statement options, which the connection options also take.
#define TRACE_STMT_OPTIONS                                                                                     \
  TRACE_NAME(SQL_QUERY_TIMEOUT), TRACE_NAME(SQL_MAX_ROWS), TRACE_NAME(SQL_NOSCAN), TRACE_NAME(SQL_MAX_LENGTH), \
      TRACE_NAME(SQL_ASYNC_ENABLE), TRACE_NAME(SQL_BIND_TYPE), TRACE_NAME(SQL_CURSOR_TYPE),                    \
      TRACE_NAME(SQL_CONCURRENCY), TRACE_NAME(SQL_KEYSET_SIZE), TRACE_NAME(SQL_ROWSET_SIZE),                   \
      TRACE_NAME(SQL_SIMULATE_CURSOR), TRACE_NAME(SQL_RETRIEVE_DATA), TRACE_NAME(SQL_USE_BOOKMARKS)

// These options have the values 0 to 12. Being one macro, the list cannot differ between this
// table and connopt_names.
constexpr trace_name stmtopt_names[] = {TRACE_STMT_OPTIONS};

constexpr trace_name connopt_names[] = {
    TRACE_STMT_OPTIONS,
    TRACE_NAME(SQL_ACCESS_MODE),
    TRACE_NAME(SQL_AUTOCOMMIT),
    TRACE_NAME(SQL_LOGIN_TIMEOUT),
    TRACE_NAME(SQL_OPT_TRACE),
    TRACE_NAME(SQL_OPT_TRACEFILE),
    TRACE_NAME(SQL_TRANSLATE_DLL),
    TRACE_NAME(SQL_TRANSLATE_OPTION),
    TRACE_NAME(SQL_TXN_ISOLATION),
    TRACE_NAME(SQL_CURRENT_QUALIFIER),
    TRACE_NAME(SQL_ODBC_CURSORS),
    TRACE_NAME(SQL_QUIET_MODE),
    TRACE_NAME(SQL_PACKET_SIZE),
};
#undef TRACE_STMT_OPTIONS

constexpr trace_name freestmt_names[] = {TRACE_NAME(SQL_CLOSE), TRACE_NAME(SQL_DROP), TRACE_NAME(SQL_UNBIND),
                                         TRACE_NAME(SQL_RESET_PARAMS)};

// 7 is left out on purpose: it has no name of its own.
constexpr trace_name fetchtype_names[] = {
    TRACE_NAME(SQL_FETCH_NEXT),     TRACE_NAME(SQL_FETCH_FIRST),    TRACE_NAME(SQL_FETCH_LAST),
    TRACE_NAME(SQL_FETCH_PRIOR),    TRACE_NAME(SQL_FETCH_ABSOLUTE), TRACE_NAME(SQL_FETCH_RELATIVE),
    TRACE_NAME(SQL_FETCH_BOOKMARK),
};

constexpr trace_name direction_names[] = {TRACE_NAME(SQL_FETCH_NEXT), TRACE_NAME(SQL_FETCH_FIRST),
                                          TRACE_NAME(SQL_FETCH_FIRST_USER), TRACE_NAME(SQL_FETCH_FIRST_SYSTEM)};

// SQL_COMMIT is 0 and SQL_ROLLBACK is 1, so a zero argument is a real request and not a missing
// one.
constexpr trace_name completion_names[] = {TRACE_NAME(SQL_COMMIT), TRACE_NAME(SQL_ROLLBACK)};

constexpr trace_name spcols_type_names[] = {TRACE_NAME(SQL_BEST_ROWID), TRACE_NAME(SQL_ROWVER)};
constexpr trace_name spcols_scope_names[] = {TRACE_NAME(SQL_SCOPE_CURROW), TRACE_NAME(SQL_SCOPE_TRANSACTION),
                                             TRACE_NAME(SQL_SCOPE_SESSION)};
constexpr trace_name spcols_null_names[] = {TRACE_NAME(SQL_NO_NULLS), TRACE_NAME(SQL_NULLABLE)};
constexpr trace_name stats_unique_names[] = {TRACE_NAME(SQL_INDEX_UNIQUE), TRACE_NAME(SQL_INDEX_ALL)};
constexpr trace_name stats_accuracy_names[] = {TRACE_NAME(SQL_QUICK), TRACE_NAME(SQL_ENSURE)};

constexpr trace_name scrollopt_names[] = {TRACE_NAME(SQL_CONCUR_READ_ONLY), TRACE_NAME(SQL_CONCUR_LOCK),
                                          TRACE_NAME(SQL_CONCUR_ROWVER), TRACE_NAME(SQL_CONCUR_VALUES)};

constexpr trace_name setpos_oper_names[] = {
    TRACE_NAME(SQL_POSITION),
    TRACE_NAME(SQL_REFRESH),
    TRACE_NAME(SQL_UPDATE),
    TRACE_NAME(SQL_DELETE),
    TRACE_NAME(SQL_ADD),
    TRACE_NAME(SQL_UPDATE_BY_BOOKMARK),
    TRACE_NAME(SQL_DELETE_BY_BOOKMARK),
    TRACE_NAME(SQL_FETCH_BY_BOOKMARK),
};

constexpr trace_name setpos_lock_names[] = {TRACE_NAME(SQL_LOCK_NO_CHANGE), TRACE_NAME(SQL_LOCK_EXCLUSIVE),
                                            TRACE_NAME(SQL_LOCK_UNLOCK)};

constexpr trace_name typeinfo_names[] = {
    TRACE_NAME(SQL_ALL_TYPES),      TRACE_NAME(SQL_CHAR),          TRACE_NAME(SQL_NUMERIC),
    TRACE_NAME(SQL_DECIMAL),        TRACE_NAME(SQL_INTEGER),       TRACE_NAME(SQL_SMALLINT),
    TRACE_NAME(SQL_FLOAT),          TRACE_NAME(SQL_REAL),          TRACE_NAME(SQL_DOUBLE),
    TRACE_NAME(SQL_DATETIME),       TRACE_NAME(SQL_INTERVAL),      TRACE_NAME(SQL_TIMESTAMP),
    TRACE_NAME(SQL_VARCHAR),        TRACE_NAME(SQL_TYPE_DATE),     TRACE_NAME(SQL_TYPE_TIME),
    TRACE_NAME(SQL_TYPE_TIMESTAMP), TRACE_NAME(SQL_LONGVARCHAR),   TRACE_NAME(SQL_BINARY),
    TRACE_NAME(SQL_VARBINARY),      TRACE_NAME(SQL_LONGVARBINARY), TRACE_NAME(SQL_BIGINT),
    TRACE_NAME(SQL_TINYINT),        TRACE_NAME(SQL_BIT),           TRACE_NAME(SQL_WCHAR),
    TRACE_NAME(SQL_WVARCHAR),       TRACE_NAME(SQL_WLONGVARCHAR),  TRACE_NAME(SQL_GUID),
};

constexpr trace_name envattr_names[] = {TRACE_NAME(SQL_ATTR_ODBC_VERSION), TRACE_NAME(SQL_ATTR_CONNECTION_POOLING),
                                        TRACE_NAME(SQL_ATTR_CP_MATCH), TRACE_NAME(SQL_ATTR_OUTPUT_NTS)};

constexpr trace_name connattr_names[] = {
    TRACE_NAME(SQL_ATTR_ACCESS_MODE),        TRACE_NAME(SQL_ATTR_AUTOCOMMIT),
    TRACE_NAME(SQL_ATTR_LOGIN_TIMEOUT),      TRACE_NAME(SQL_ATTR_TRACE),
    TRACE_NAME(SQL_ATTR_TRACEFILE),          TRACE_NAME(SQL_ATTR_TRANSLATE_LIB),
    TRACE_NAME(SQL_ATTR_TRANSLATE_OPTION),   TRACE_NAME(SQL_ATTR_TXN_ISOLATION),
    TRACE_NAME(SQL_ATTR_CURRENT_CATALOG),    TRACE_NAME(SQL_ATTR_ODBC_CURSORS),
    TRACE_NAME(SQL_ATTR_QUIET_MODE),         TRACE_NAME(SQL_ATTR_PACKET_SIZE),
    TRACE_NAME(SQL_ATTR_CONNECTION_TIMEOUT), TRACE_NAME(SQL_ATTR_DISCONNECT_BEHAVIOR),
    TRACE_NAME(SQL_ATTR_ENLIST_IN_DTC),      TRACE_NAME(SQL_ATTR_ENLIST_IN_XA),
    TRACE_NAME(SQL_ATTR_CONNECTION_DEAD),    TRACE_NAME(SQL_ATTR_AUTO_IPD),
    TRACE_NAME(SQL_ATTR_METADATA_ID),
};

// 9 and 13 are left out on purpose: they have no ODBC 3 attribute name.
constexpr trace_name stmtattr_names[] = {
    TRACE_NAME(SQL_ATTR_QUERY_TIMEOUT),
    TRACE_NAME(SQL_ATTR_MAX_ROWS),
    TRACE_NAME(SQL_ATTR_NOSCAN),
    TRACE_NAME(SQL_ATTR_MAX_LENGTH),
    TRACE_NAME(SQL_ATTR_ASYNC_ENABLE),
    TRACE_NAME(SQL_ATTR_ROW_BIND_TYPE),
    TRACE_NAME(SQL_ATTR_CURSOR_TYPE),
    TRACE_NAME(SQL_ATTR_CONCURRENCY),
    TRACE_NAME(SQL_ATTR_KEYSET_SIZE),
    TRACE_NAME(SQL_ATTR_SIMULATE_CURSOR),
    TRACE_NAME(SQL_ATTR_RETRIEVE_DATA),
    TRACE_NAME(SQL_ATTR_USE_BOOKMARKS),
    TRACE_NAME(SQL_ATTR_ROW_NUMBER),
    TRACE_NAME(SQL_ATTR_ENABLE_AUTO_IPD),
    TRACE_NAME(SQL_ATTR_FETCH_BOOKMARK_PTR),
    TRACE_NAME(SQL_ATTR_PARAM_BIND_OFFSET_PTR),
    TRACE_NAME(SQL_ATTR_PARAM_BIND_TYPE),
    TRACE_NAME(SQL_ATTR_PARAM_OPERATION_PTR),
    TRACE_NAME(SQL_ATTR_PARAM_STATUS_PTR),
    TRACE_NAME(SQL_ATTR_PARAMS_PROCESSED_PTR),
    TRACE_NAME(SQL_ATTR_PARAMSET_SIZE),
    TRACE_NAME(SQL_ATTR_ROW_BIND_OFFSET_PTR),
    TRACE_NAME(SQL_ATTR_ROW_OPERATION_PTR),
    TRACE_NAME(SQL_ATTR_ROW_STATUS_PTR),
    TRACE_NAME(SQL_ATTR_ROWS_FETCHED_PTR),
    TRACE_NAME(SQL_ATTR_ROW_ARRAY_SIZE),
    TRACE_NAME(SQL_ATTR_APP_ROW_DESC),
    TRACE_NAME(SQL_ATTR_APP_PARAM_DESC),
    TRACE_NAME(SQL_ATTR_IMP_ROW_DESC),
    TRACE_NAME(SQL_ATTR_IMP_PARAM_DESC),
    TRACE_NAME(SQL_ATTR_CURSOR_SENSITIVITY),
    TRACE_NAME(SQL_ATTR_CURSOR_SCROLLABLE),
};

// The descriptor fields: COLATTR for those SQLColAttribute also takes, DESC
// for the descriptor-only ones.
// clang-format off
#define TRACE_DESC_FIELDS(COLATTR, DESC)                                                                      \
  COLATTR(SQL_DESC_CONCISE_TYPE) COLATTR(SQL_DESC_DISPLAY_SIZE) COLATTR(SQL_DESC_UNSIGNED)                   \
  COLATTR(SQL_DESC_FIXED_PREC_SCALE) COLATTR(SQL_DESC_UPDATABLE) COLATTR(SQL_DESC_AUTO_UNIQUE_VALUE)         \
  COLATTR(SQL_DESC_CASE_SENSITIVE) COLATTR(SQL_DESC_SEARCHABLE) COLATTR(SQL_DESC_TYPE_NAME)                  \
  COLATTR(SQL_DESC_TABLE_NAME) COLATTR(SQL_DESC_SCHEMA_NAME) COLATTR(SQL_DESC_CATALOG_NAME)                  \
  COLATTR(SQL_DESC_LABEL) DESC(SQL_DESC_ARRAY_SIZE) DESC(SQL_DESC_ARRAY_STATUS_PTR)                          \
  COLATTR(SQL_DESC_BASE_COLUMN_NAME) COLATTR(SQL_DESC_BASE_TABLE_NAME) DESC(SQL_DESC_BIND_OFFSET_PTR)        \
  DESC(SQL_DESC_BIND_TYPE) DESC(SQL_DESC_DATETIME_INTERVAL_PRECISION) COLATTR(SQL_DESC_LITERAL_PREFIX)       \
  COLATTR(SQL_DESC_LITERAL_SUFFIX) COLATTR(SQL_DESC_LOCAL_TYPE_NAME) DESC(SQL_DESC_MAXIMUM_SCALE)            \
  DESC(SQL_DESC_MINIMUM_SCALE) COLATTR(SQL_DESC_NUM_PREC_RADIX) DESC(SQL_DESC_PARAMETER_TYPE)                \
  DESC(SQL_DESC_ROWS_PROCESSED_PTR) DESC(SQL_DESC_ROWVER) COLATTR(SQL_DESC_COUNT) COLATTR(SQL_DESC_TYPE)     \
  COLATTR(SQL_DESC_LENGTH) DESC(SQL_DESC_OCTET_LENGTH_PTR) COLATTR(SQL_DESC_PRECISION)                       \
  COLATTR(SQL_DESC_SCALE) DESC(SQL_DESC_DATETIME_INTERVAL_CODE) COLATTR(SQL_DESC_NULLABLE)                   \
  DESC(SQL_DESC_INDICATOR_PTR) DESC(SQL_DESC_DATA_PTR) COLATTR(SQL_DESC_NAME) COLATTR(SQL_DESC_UNNAMED)      \
  COLATTR(SQL_DESC_OCTET_LENGTH) DESC(SQL_DESC_ALLOC_TYPE)
// clang-format on

// Stringified here, before the constant is expanded to its value.
#define TRACE_FIELD_ENTRY(constant) trace_name{(constant), #constant},
// Expands to nothing. Each TRACE_FIELD_ENTRY brings its own trailing comma, so a skipped field
// leaves no stray comma in the initializer.
#define TRACE_FIELD_SKIP(constant)
// Both kinds of field become entries here, while the next table drops the descriptor-only ones.
// SQL_DESC_BIND_TYPE, 25, is therefore named as a descriptor field but prints as an unknown option
// for SQLColAttribute.
constexpr trace_name descfield_names[] = {TRACE_DESC_FIELDS(TRACE_FIELD_ENTRY, TRACE_FIELD_ENTRY)};
constexpr trace_name colattr3_names[] = {TRACE_DESC_FIELDS(TRACE_FIELD_ENTRY, TRACE_FIELD_SKIP)};
#undef TRACE_FIELD_ENTRY
#undef TRACE_FIELD_SKIP
#undef TRACE_DESC_FIELDS

constexpr trace_name colattr2_names[] = {
    TRACE_NAME(SQL_COLUMN_COUNT),          TRACE_NAME(SQL_COLUMN_NAME),       TRACE_NAME(SQL_COLUMN_TYPE),
    TRACE_NAME(SQL_COLUMN_LENGTH),         TRACE_NAME(SQL_COLUMN_PRECISION),  TRACE_NAME(SQL_COLUMN_SCALE),
    TRACE_NAME(SQL_COLUMN_DISPLAY_SIZE),   TRACE_NAME(SQL_COLUMN_NULLABLE),   TRACE_NAME(SQL_COLUMN_UNSIGNED),
    TRACE_NAME(SQL_COLUMN_MONEY),          TRACE_NAME(SQL_COLUMN_UPDATABLE),  TRACE_NAME(SQL_COLUMN_AUTO_INCREMENT),
    TRACE_NAME(SQL_COLUMN_CASE_SENSITIVE), TRACE_NAME(SQL_COLUMN_SEARCHABLE), TRACE_NAME(SQL_COLUMN_TYPE_NAME),
    TRACE_NAME(SQL_COLUMN_TABLE_NAME),     TRACE_NAME(SQL_COLUMN_OWNER_NAME), TRACE_NAME(SQL_COLUMN_QUALIFIER_NAME),
    TRACE_NAME(SQL_COLUMN_LABEL),
};

constexpr trace_name nullable[] = {TRACE_NAME(SQL_NO_NULLS), TRACE_NAME(SQL_NULLABLE),
                                   TRACE_NAME(SQL_NULLABLE_UNKNOWN)};

// These labels are printed with %-15.15s, which pads them to 15 characters and would cut a longer
// one. SQLUSMALLINT has 12 and gets three spaces.
constexpr const char* usmallint = "SQLUSMALLINT";
constexpr const char* smallint = "SQLSMALLINT";
constexpr const char* integer = "SQLINTEGER";
// Shared by the printers whose fallback says no more than this; the trace line is then told apart
// only by its place in the call.
constexpr const char* unknown_option = "unknown option";

}  // namespace

namespace trace_printers {
using enum trace_width;
// s16 keeps the negative codes: -1249 stays -1249 and finds its name, whereas u16 would make it
// 64287 and miss. The label is text only and has no part in the conversion. constinit makes these
// objects ready before any dynamic initialization, and their spans point to arrays that live as
// long as the program.
constinit const trace_value_printer diag_type{usmallint, s16, diag_names, "unknown diag identifier"};
// u16 drops everything above 16 bits before both the lookup and the printing, so an argument that
// arrives sign-extended as -1 is shown as 65535.
constinit const trace_value_printer connopt_type{usmallint, u16, connopt_names, "unknown connection attribute"};
constinit const trace_value_printer stmtopt_type{usmallint, u16, stmtopt_names, "unknown statement option"};
// Kept at 32 bits so that a bad option is not cut into a good one: 65536 stays 65536 and prints as
// an invalid option, while 16 bits would leave 0 and show SQL_CLOSE.
constinit const trace_value_printer freestmt_option{usmallint, s32, freestmt_names, "invalid option"};
constinit const trace_value_printer fetchtype{usmallint, u16, fetchtype_names, "unknown fetch type"};
constinit const trace_value_printer direction{usmallint, u16, direction_names, "unknown direction"};
// Signed, so an argument of 65535 is shown as -1, the value that a SQLSMALLINT with those bits
// has.
constinit const trace_value_printer tran_completion{smallint, s16, completion_names, "invalid completion type"};
constinit const trace_value_printer spcols_type{usmallint, u16, spcols_type_names, "unknown column type"};
constinit const trace_value_printer spcols_scope{usmallint, u16, spcols_scope_names, "unknown scope"};
constinit const trace_value_printer spcols_null{usmallint, u16, spcols_null_names, unknown_option};
constinit const trace_value_printer stats_unique{usmallint, u16, stats_unique_names, unknown_option};
constinit const trace_value_printer stats_accuracy{usmallint, u16, stats_accuracy_names, unknown_option};
constinit const trace_value_printer scrollopt_type{usmallint, u16, scrollopt_names, "unknown scroll option"};
constinit const trace_value_printer setpos_oper{usmallint, u16, setpos_oper_names, "unknown operation"};
constinit const trace_value_printer setpos_lock{usmallint, u16, setpos_lock_names, "unknown lock type"};
// Needs the sign for the negative type codes. With u16, SQL_BIGINT would turn from -5 into 65531
// and be an unknown type.
constinit const trace_value_printer typeinfo{smallint, s16, typeinfo_names, "unknown type"};
constinit const trace_value_printer envattr_type{integer, s32, envattr_names, "unknown environment attribute"};
constinit const trace_value_printer connattr_type{integer, s32, connattr_names, "unknown connection attribute"};
// The cursor attributes at the end of the table are negative, SQL_ATTR_CURSOR_SENSITIVITY being
// -2. s32 finds them even when the argument was widened without its sign, as 4294967294 converts
// back to -2.
constinit const trace_value_printer stmtattr_type{integer, s32, stmtattr_names, "unknown statement attribute"};
constinit const trace_value_printer descfield_type{usmallint, s16, descfield_names, "unknown field identifier"};
constinit const trace_value_printer colattr3_type{usmallint, u16, colattr3_names, unknown_option};
constinit const trace_value_printer colattr2_type{usmallint, u16, colattr2_names, unknown_option};
// A bare table and not a printer, because a returned nullability is read through a pointer that
// may be null or not yet filled, which trace_print_value cannot express.
constinit const trace_names nullable_names{nullable};
}  // namespace trace_printers
