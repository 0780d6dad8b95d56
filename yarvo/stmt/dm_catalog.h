// The workers of the catalog functions (one per function, for its three
// forms) and the state check and transition they share.
#pragma once

#include <cstdint>

#include "dm_handles.h"

extern "C" {
// One width describes all the text arguments of a call, since void* no longer tells narrow from
// wide. Lengths follow ODBC and count characters, or are SQL_NTS: "orders" is 6 in either width.
int16_t SQLTables_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema, int16_t schema_len,
                           void* table, int16_t table_len, void* type, int16_t type_len, char width);
int16_t SQLColumns_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema, int16_t schema_len,
                            void* table, int16_t table_len, void* column, int16_t column_len, char width);
int16_t SQLColumnPrivileges_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema,
                                     int16_t schema_len, void* table, int16_t table_len, void* column,
                                     int16_t column_len, char width);
int16_t SQLProcedureColumns_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema,
                                     int16_t schema_len, void* proc, int16_t proc_len, void* column, int16_t column_len,
                                     char width);
int16_t SQLPrimaryKeys_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema, int16_t schema_len,
                                void* table, int16_t table_len, char width);
int16_t SQLProcedures_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema, int16_t schema_len,
                               void* proc, int16_t proc_len, char width);
int16_t SQLTablePrivileges_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema, int16_t schema_len,
                                    void* table, int16_t table_len, char width);
// unique and accuracy are plain numbers that the width does not touch.
int16_t SQLStatistics_Internal(dm_stmt* stmt, void* catalog, int16_t catalog_len, void* schema, int16_t schema_len,
                               void* table, int16_t table_len, uint16_t unique, uint16_t accuracy, char width);
// identifier_type comes before the names, scope and nullable after them. All three are uint16_t,
// so the compiler accepts them in the wrong order.
int16_t SQLSpecialColumns_Internal(dm_stmt* stmt, uint16_t identifier_type, void* catalog, int16_t catalog_len,
                                   void* schema, int16_t schema_len, void* table, int16_t table_len, uint16_t scope,
                                   uint16_t nullable, char width);
// The primary key table's three names come first, then the foreign key table's. Both groups have
// the same types, so swapping them compiles and asks about the opposite relation.
int16_t SQLForeignKeys_Internal(dm_stmt* stmt, void* pk_catalog, int16_t pk_catalog_len, void* pk_schema,
                                int16_t pk_schema_len, void* pk_table, int16_t pk_table_len, void* fk_catalog,
                                int16_t fk_catalog_len, void* fk_schema, int16_t fk_schema_len, void* fk_table,
                                int16_t fk_table_len, char width);
// No text is passed, but the function still has narrow and wide forms, and width tells which one
// was called. data_type is signed because ODBC type codes can be negative, such as SQL_WCHAR at
// -8.
int16_t SQLGetTypeInfo_Internal(dm_stmt* stmt, int16_t data_type, char width);
}
