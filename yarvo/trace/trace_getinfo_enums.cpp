// The enumeration name tables of SQLGetInfo answers. Where a shown name is
// not the constant's own, the pair gives the constant's value and the text.
#include "trace_getinfo_tables.h"

#define N TRACE_NAME
#define TRACE_ENUM(table, ...)                          \
  constexpr trace_name table##_names[] = {__VA_ARGS__}; \
  constinit const trace_names table { table##_names }

namespace trace_info_tables {

TRACE_ENUM(concat_null_behavior, N(SQL_CB_NULL), N(SQL_CB_NON_NULL));
TRACE_ENUM(cursor_behavior, N(SQL_CB_DELETE), N(SQL_CB_CLOSE), N(SQL_CB_PRESERVE));
TRACE_ENUM(identifier_case, {0, "SQL_IC_UNKNOWN"}, N(SQL_IC_UPPER), N(SQL_IC_LOWER), N(SQL_IC_SENSITIVE),
           N(SQL_IC_MIXED));
TRACE_ENUM(odbc_api_conformance, N(SQL_OAC_NONE), N(SQL_OAC_LEVEL1), N(SQL_OAC_LEVEL2));
TRACE_ENUM(odbc_sag_cli_conformance, N(SQL_OSCC_NOT_COMPLIANT), N(SQL_OSCC_COMPLIANT));
TRACE_ENUM(odbc_sql_conformance, N(SQL_OSC_MINIMUM), N(SQL_OSC_CORE), N(SQL_OSC_EXTENDED));
TRACE_ENUM(txn_capable, N(SQL_TC_NONE), N(SQL_TC_DML), N(SQL_TC_ALL), N(SQL_TC_DDL_COMMIT), N(SQL_TC_DDL_IGNORE));
TRACE_ENUM(correlation_name, N(SQL_CN_NONE), N(SQL_CN_DIFFERENT), N(SQL_CN_ANY));
TRACE_ENUM(non_nullable_columns, N(SQL_NNC_NULL), N(SQL_NNC_NON_NULL));
TRACE_ENUM(group_by, N(SQL_GB_NOT_SUPPORTED), N(SQL_GB_GROUP_BY_EQUALS_SELECT), N(SQL_GB_GROUP_BY_CONTAINS_SELECT),
           N(SQL_GB_NO_RELATION));
TRACE_ENUM(file_usage, N(SQL_FILE_NOT_SUPPORTED), N(SQL_FILE_TABLE), N(SQL_FILE_QUALIFIER));
// The published values, not positions: SQL_NC_END is 4 and 3 has no name.
TRACE_ENUM(null_collation, N(SQL_NC_HIGH), N(SQL_NC_LOW), N(SQL_NC_START), N(SQL_NC_END));
TRACE_ENUM(async_mode, N(SQL_AM_NONE), N(SQL_AM_CONNECTION), N(SQL_AM_STATEMENT));
TRACE_ENUM(catalog_location, {0, "SQL_CL_UNKNOWN"}, N(SQL_CL_START), N(SQL_CL_END));
TRACE_ENUM(cursor_sensitivity, N(SQL_UNSPECIFIED), N(SQL_INSENSITIVE), N(SQL_SENSITIVE));
// The trace has always shown the interface levels under their API-conformance names.
TRACE_ENUM(odbc_interface_conformance, {0, "SQL_OIC_UNKNOWN"}, {SQL_OIC_CORE, "SQL_OAC_CORE"},
           {SQL_OIC_LEVEL1, "SQL_OAC_LEVEL1"}, {SQL_OIC_LEVEL2, "SQL_OAC_LEVEL2"});
TRACE_ENUM(param_array_row_counts, {0, "SQL_PARC_UNKNOWN"}, N(SQL_PARC_BATCH), {SQL_PARC_NO_BATCH, "SQL_PARC_NOBATCH"});
TRACE_ENUM(param_array_selects, {0, "SQL_PAS_UNKNOWN"}, N(SQL_PAS_BATCH), N(SQL_PAS_NO_BATCH), N(SQL_PAS_NO_SELECT));
// Single bits, so 3, 5, 6 and 7 have no name.
TRACE_ENUM(sql_conformance, {0, "SQL_SC_UINKNOWN"}, N(SQL_SC_SQL92_ENTRY), N(SQL_SC_FIPS127_2_TRANSITIONAL),
           N(SQL_SC_SQL92_INTERMEDIATE), N(SQL_SC_SQL92_FULL));

}  // namespace trace_info_tables
