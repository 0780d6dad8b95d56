// The trace writers of the catalog functions: the statement, the name
// arguments as input texts and the coded options, as descriptions.
#include <sql.h>
#include <sqlext.h>

#include "dm_funcid.h"
#include "trace_args.h"
#include "trace_decode.h"
#include "trace_writer_desc.h"
#include "trace_writers.h"

namespace {

using namespace yarvo::trace::writers;

// Traces the ODBC catalog calls by pairing a compile-time description with a thin C entry point
// for each call and width. A TRACE_DESC line gives the call's name, its function id and the
// ordered places of its arguments, and yields a d-prefixed name that the writers pass to write as
// a template argument. The writers keep no state and format nothing themselves: they hand
// trace_leave, retcode and the call's arguments to write in signature order. The narrow and W
// writers of a call share one description. Places and arguments must stay in step, with one
// in_text standing for a text pointer and its length.
TRACE_DESC(SQLColumnPrivileges, en_SQLColumnPrivilegesW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text(),
           in_text())
TRACE_DESC(SQLColumns, en_SQLColumnsW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text(), in_text())
TRACE_DESC(SQLForeignKeys, en_SQLForeignKeysW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text(), in_text(),
           in_text(), in_text())
TRACE_DESC(SQLPrimaryKeys, en_SQLPrimaryKeysW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text())
TRACE_DESC(SQLProcedureColumns, en_SQLProcedureColumnsW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text(),
           in_text())
TRACE_DESC(SQLProcedures, en_SQLProceduresW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text())
TRACE_DESC(SQLSpecialColumns, en_SQLSpecialColumnsW, handle(SQL_HANDLE_STMT), coded(_trace_spcols_type), in_text(),
           in_text(), in_text(), coded(_trace_spcols_scope), coded(_trace_spcols_null))
TRACE_DESC(SQLStatistics, en_SQLStatisticsW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text(),
           coded(_trace_stats_unique), coded(_trace_stats_accuracy))
TRACE_DESC(SQLTablePrivileges, en_SQLTablePrivilegesW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text())
TRACE_DESC(SQLTables, en_SQLTablesW, handle(SQL_HANDLE_STMT), in_text(), in_text(), in_text(), in_text())

}  // namespace

extern "C" {

// The nine arguments after retcode fill five places of the description: the statement handle takes
// one, and each of the four in_text places takes a pointer with its length, so 1 + 4 * 2 = 9.
// trace_leave and retcode go ahead of them and have no place of their own.
void trace_SQLColumns(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                      SQLSMALLINT NameLength1, SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                      SQLSMALLINT NameLength3, SQLCHAR* ColumnName, SQLSMALLINT NameLength4) {
  // The catalog, schema, table and column pairs have identical types, so the compiler accepts them
  // in any order. A swapped pair would still build, but one name would be traced in the place of
  // another.
  write<dSQLColumns>(trace_leave, retcode, StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2,
                     TableName, NameLength3, ColumnName, NameLength4);
}

// IdentifierType comes before the names, while Scope and Nullable come after them. The description
// mirrors this with one coded place ahead of the three in_text places and two behind: 1 + 1 + 3 *
// 2 + 2 = 10 arguments.
void trace_SQLSpecialColumns(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType,
                             SQLCHAR* CatalogName, SQLSMALLINT NameLength1, SQLCHAR* SchemaName,
                             SQLSMALLINT NameLength2, SQLCHAR* TableName, SQLSMALLINT NameLength3, SQLUSMALLINT Scope,
                             SQLUSMALLINT Nullable) {
  // The three options share the type SQLUSMALLINT, but each has its own decoder:
  // _trace_spcols_type, then _trace_spcols_scope and _trace_spcols_null. Exchanging two of them
  // here would compile and send a value to the wrong decoder.
  write<dSQLSpecialColumns>(trace_leave, retcode, StatementHandle, IdentifierType, CatalogName, NameLength1, SchemaName,
                            NameLength2, TableName, NameLength3, Scope, Nullable);
}

// The last parameter is called Reserved here and fAccuracy in the W writer. Both reach the same
// place, which decodes the value with _trace_stats_accuracy, so it is an option with a meaning and
// must be passed on.
void trace_SQLStatistics(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                         SQLSMALLINT NameLength1, SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                         SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved) {
  // After the handle and three name pairs, Unique is the eighth argument and Reserved the ninth,
  // matching the order of the two coded places.
  write<dSQLStatistics>(trace_leave, retcode, StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2,
                        TableName, NameLength3, Unique, Reserved);
}

// The arguments have the same shape as those of trace_SQLColumns, with a table type as the fourth
// text. The description is still separate because it also carries the function id: using
// dSQLColumns would tie this call to en_SQLColumnsW.
void trace_SQLTables(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* CatalogName,
                     SQLSMALLINT NameLength1, SQLCHAR* SchemaName, SQLSMALLINT NameLength2, SQLCHAR* TableName,
                     SQLSMALLINT NameLength3, SQLCHAR* TableType, SQLSMALLINT NameLength4) {
  write<dSQLTables>(trace_leave, retcode, StatementHandle, CatalogName, NameLength1, SchemaName, NameLength2, TableName,
                    NameLength3, TableType, NameLength4);
}

// The description holds the id en_SQLColumnPrivilegesW although the texts here are SQLCHAR. The
// width is not taken from that id but from the second template argument of write, which is left at
// its default in the narrow writers.
void trace_SQLColumnPrivileges(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR* szCatalogName,
                               SQLSMALLINT cchCatalogName, SQLCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                               SQLCHAR* szTableName, SQLSMALLINT cchTableName, SQLCHAR* szColumnName,
                               SQLSMALLINT cchColumnName) {
  write<dSQLColumnPrivileges>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName, cchSchemaName,
                              szTableName, cchTableName, szColumnName, cchColumnName);
}

// Two full sets of names are passed, the primary key table first and the foreign key table second.
// With the handle that makes 1 + 6 * 2 = 13 arguments for seven places.
void trace_SQLForeignKeys(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR* szPkCatalogName,
                          SQLSMALLINT cchPkCatalogName, SQLCHAR* szPkSchemaName, SQLSMALLINT cchPkSchemaName,
                          SQLCHAR* szPkTableName, SQLSMALLINT cchPkTableName, SQLCHAR* szFkCatalogName,
                          SQLSMALLINT cchFkCatalogName, SQLCHAR* szFkSchemaName, SQLSMALLINT cchFkSchemaName,
                          SQLCHAR* szFkTableName, SQLSMALLINT cchFkTableName) {
  // All six text places are plain in_text, so nothing in the description tells the Pk names from
  // the Fk names. Their order in this call is what keeps the two tables apart.
  write<dSQLForeignKeys>(trace_leave, retcode, hstmt, szPkCatalogName, cchPkCatalogName, szPkSchemaName,
                         cchPkSchemaName, szPkTableName, cchPkTableName, szFkCatalogName, cchFkCatalogName,
                         szFkSchemaName, cchFkSchemaName, szFkTableName, cchFkTableName);
}

// The names end with the table, as the key columns are what the traced call returns. Three pairs
// and the handle make 1 + 3 * 2 = 7 arguments.
void trace_SQLPrimaryKeys(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR* szCatalogName,
                          SQLSMALLINT cchCatalogName, SQLCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                          SQLCHAR* szTableName, SQLSMALLINT cchTableName) {
  write<dSQLPrimaryKeys>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName, cchSchemaName,
                         szTableName, cchTableName);
}

// The third pair is a procedure name where trace_SQLColumnPrivileges has a table name. To the
// description both are the same kind of place, an input text with its length.
void trace_SQLProcedureColumns(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR* szCatalogName,
                               SQLSMALLINT cchCatalogName, SQLCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                               SQLCHAR* szProcName, SQLSMALLINT cchProcName, SQLCHAR* szColumnName,
                               SQLSMALLINT cchColumnName) {
  write<dSQLProcedureColumns>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName, cchSchemaName,
                              szProcName, cchProcName, szColumnName, cchColumnName);
}

// There is no column pair here, unlike in trace_SQLProcedureColumns, so the description has three
// in_text places. Passing a fourth pair would need a fourth place as well.
void trace_SQLProcedures(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR* szCatalogName,
                         SQLSMALLINT cchCatalogName, SQLCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                         SQLCHAR* szProcName, SQLSMALLINT cchProcName) {
  write<dSQLProcedures>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName, cchSchemaName,
                        szProcName, cchProcName);
}

// Same argument shape as trace_SQLPrimaryKeys, told apart by the description's name and id alone.
void trace_SQLTablePrivileges(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR* szCatalogName,
                              SQLSMALLINT cchCatalogName, SQLCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                              SQLCHAR* szTableName, SQLSMALLINT cchTableName) {
  write<dSQLTablePrivileges>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName, cchSchemaName,
                             szTableName, cchTableName);
}

// The W writers need names of their own: functions with C linkage cannot be overloaded on SQLCHAR
// against SQLWCHAR.
void trace_SQLColumnsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                       SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                       SQLWCHAR* szTableName, SQLSMALLINT cchTableName, SQLWCHAR* szColumnName,
                       SQLSMALLINT cchColumnName) {
  // Width::Wide has to go with the SQLWCHAR pointers. Without it, write would use its default
  // width, the one chosen for the SQLCHAR writers.
  write<dSQLColumns, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                  cchSchemaName, szTableName, cchTableName, szColumnName, cchColumnName);
}

// fColType, fScope and fNullable are the IdentifierType, Scope and Nullable of the narrow writer.
// They are integers, so the width bears on the three names and not on the type of the options.
void trace_SQLSpecialColumnsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT fColType,
                              SQLWCHAR* szCatalogName, SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName,
                              SQLSMALLINT cchSchemaName, SQLWCHAR* szTableName, SQLSMALLINT cchTableName,
                              SQLUSMALLINT fScope, SQLUSMALLINT fNullable) {
  write<dSQLSpecialColumns, Width::Wide>(trace_leave, retcode, hstmt, fColType, szCatalogName, cchCatalogName,
                                         szSchemaName, cchSchemaName, szTableName, cchTableName, fScope, fNullable);
}

// fUnique and fAccuracy keep the positions of Unique and Reserved in trace_SQLStatistics, since
// both writers are read against dSQLStatistics.
void trace_SQLStatisticsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                          SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                          SQLWCHAR* szTableName, SQLSMALLINT cchTableName, SQLUSMALLINT fUnique,
                          SQLUSMALLINT fAccuracy) {
  write<dSQLStatistics, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                     cchSchemaName, szTableName, cchTableName, fUnique, fAccuracy);
}

// A change to the places of dSQLTables affects this writer and trace_SQLTables together, so the
// argument lists of both must follow it.
void trace_SQLTablesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName, SQLSMALLINT cchCatalogName,
                      SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR* szTableName,
                      SQLSMALLINT cchTableName, SQLWCHAR* szTableType, SQLSMALLINT cchTableType) {
  write<dSQLTables, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                 cchSchemaName, szTableName, cchTableName, szTableType, cchTableType);
}

// ODBC counts the lengths of W name arguments in characters, not bytes: a five-letter table name
// comes with cchTableName 5, or with SQL_NTS when it is null-terminated.
void trace_SQLColumnPrivilegesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                                SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                                SQLWCHAR* szTableName, SQLSMALLINT cchTableName, SQLWCHAR* szColumnName,
                                SQLSMALLINT cchColumnName) {
  write<dSQLColumnPrivileges, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                           cchSchemaName, szTableName, cchTableName, szColumnName, cchColumnName);
}

// The order is again Pk catalog, schema and table, then the same three for Fk, because the
// description is shared with the narrow writer and cannot express another order for one width.
void trace_SQLForeignKeysW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szPkCatalogName,
                           SQLSMALLINT cchPkCatalogName, SQLWCHAR* szPkSchemaName, SQLSMALLINT cchPkSchemaName,
                           SQLWCHAR* szPkTableName, SQLSMALLINT cchPkTableName, SQLWCHAR* szFkCatalogName,
                           SQLSMALLINT cchFkCatalogName, SQLWCHAR* szFkSchemaName, SQLSMALLINT cchFkSchemaName,
                           SQLWCHAR* szFkTableName, SQLSMALLINT cchFkTableName) {
  write<dSQLForeignKeys, Width::Wide>(trace_leave, retcode, hstmt, szPkCatalogName, cchPkCatalogName, szPkSchemaName,
                                      cchPkSchemaName, szPkTableName, cchPkTableName, szFkCatalogName, cchFkCatalogName,
                                      szFkSchemaName, cchFkSchemaName, szFkTableName, cchFkTableName);
}

void trace_SQLPrimaryKeysW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                           SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                           SQLWCHAR* szTableName, SQLSMALLINT cchTableName) {
  // The template argument names the description and the width, and the types of the remaining
  // arguments are deduced, so the pointer types in the signature must agree with Width::Wide.
  write<dSQLPrimaryKeys, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                      cchSchemaName, szTableName, cchTableName);
}

// The column name is the last pair, after the procedure it belongs to, which gives nine arguments
// for the five places of dSQLProcedureColumns.
void trace_SQLProcedureColumnsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                                SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                                SQLWCHAR* szProcName, SQLSMALLINT cchProcName, SQLWCHAR* szColumnName,
                                SQLSMALLINT cchColumnName) {
  write<dSQLProcedureColumns, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                           cchSchemaName, szProcName, cchProcName, szColumnName, cchColumnName);
}

// Seven arguments for four places, as in trace_SQLProcedures; the pointer types are what differs.
void trace_SQLProceduresW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                          SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                          SQLWCHAR* szProcName, SQLSMALLINT cchProcName) {
  write<dSQLProcedures, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                     cchSchemaName, szProcName, cchProcName);
}

// A further W catalog writer follows this pattern: reuse the narrow call's description, take
// SQLWCHAR texts and name Width::Wide.
void trace_SQLTablePrivilegesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCatalogName,
                               SQLSMALLINT cchCatalogName, SQLWCHAR* szSchemaName, SQLSMALLINT cchSchemaName,
                               SQLWCHAR* szTableName, SQLSMALLINT cchTableName) {
  write<dSQLTablePrivileges, Width::Wide>(trace_leave, retcode, hstmt, szCatalogName, cchCatalogName, szSchemaName,
                                          cchSchemaName, szTableName, cchTableName);
}

}  // extern "C"
