// The name tables behind the SQLGetInfo decoder: one per enumeration and per
// bit mask, shared by the information types that answer with it.
#pragma once

#include "trace_getinfo.h"

namespace trace_info_tables {
// Declares the tables that the SQLGetInfo type descriptions can point to, so that their
// definitions can sit in separate source files. An enumeration table pairs whole values with
// names, while a mask table pairs single bits with names and adds one for zero. The extern
// declarations matter to the definitions too: a namespace-scope const has internal linkage by
// default, and a source file that defines a table must include this header first for other files
// to link to it.
extern const trace_names concat_null_behavior, cursor_behavior, identifier_case, odbc_api_conformance,
    odbc_sag_cli_conformance, odbc_sql_conformance, txn_capable, correlation_name, non_nullable_columns, group_by,
    file_usage, null_collation, async_mode, catalog_location, cursor_sensitivity, odbc_interface_conformance,
    param_array_row_counts, param_array_selects, sql_conformance;
// The trailing underscore in union_ is needed because union is a C++ keyword.
extern const trace_mask_table convert_functions, convert, txn_isolation, fetch_direction, numeric_functions,
    scroll_concurrency, scroll_options, string_functions, system_functions, timedate_functions, alter_table,
    bookmark_persistence, getdata_extensions, lock_types, oj_capabilities, pos_operations, positioned_statements,
    static_sensitivity, subqueries, timedate_intervals, union_, aggregate_functions, alter_domain, batch_row_count,
    batch_support, catalog_usage, create_assertion, create_character_set, create_collation, create_domain,
    create_schema, create_table, create_translation, create_view, datetime_literals, ddl_index, dtc_transition_cost,
    drop_assertion, drop_character_set, drop_collation, drop_domain, drop_schema, drop_table, drop_translation,
    drop_view, cursor_attributes1, cursor_attributes2, index_keywords, info_schema_views, insert_statement,
    schema_usage, sql92_datetime_functions, sql92_foreign_key_delete_rule, sql92_foreign_key_update_rule, sql92_grant,
    sql92_numeric_value_functions, sql92_predicates, sql92_relational_join_operators, sql92_revoke,
    sql92_row_value_constructor, sql92_string_functions, sql92_value_expressions, standard_cli_conformance;
}  // namespace trace_info_tables
