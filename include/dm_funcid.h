// Function identifiers: the position of each driver API name in odbcapi_symtab,
// as named constants (plain, W and A form), and the tables indexed by them.
#pragma once

#include <cstdint>

// The functions of ODBC 1 to 3 in identifier order 1-77: name, identifier,
// SQL_API_ code. 1-56 are the ODBC 2 functions, 57-77 the ODBC 3 ones.
#define DM_FUNCS_PLAIN(X)                                 \
  X(SQLAllocEnv, 1, SQL_API_SQLALLOCENV)                  \
  X(SQLAllocConnect, 2, SQL_API_SQLALLOCCONNECT)          \
  X(SQLConnect, 3, SQL_API_SQLCONNECT)                    \
  X(SQLDriverConnect, 4, SQL_API_SQLDRIVERCONNECT)        \
  X(SQLBrowseConnect, 5, SQL_API_SQLBROWSECONNECT)        \
  X(SQLDataSources, 6, SQL_API_SQLDATASOURCES)            \
  X(SQLDrivers, 7, SQL_API_SQLDRIVERS)                    \
  X(SQLGetInfo, 8, SQL_API_SQLGETINFO)                    \
  X(SQLGetFunctions, 9, SQL_API_SQLGETFUNCTIONS)          \
  X(SQLGetTypeInfo, 10, SQL_API_SQLGETTYPEINFO)           \
  X(SQLSetConnectOption, 11, SQL_API_SQLSETCONNECTOPTION) \
  X(SQLGetConnectOption, 12, SQL_API_SQLGETCONNECTOPTION) \
  X(SQLSetStmtOption, 13, SQL_API_SQLSETSTMTOPTION)       \
  X(SQLGetStmtOption, 14, SQL_API_SQLGETSTMTOPTION)       \
  X(SQLAllocStmt, 15, SQL_API_SQLALLOCSTMT)               \
  X(SQLPrepare, 16, SQL_API_SQLPREPARE)                   \
  X(SQLBindParameter, 17, SQL_API_SQLBINDPARAMETER)       \
  X(SQLParamOptions, 18, SQL_API_SQLPARAMOPTIONS)         \
  X(SQLGetCursorName, 19, SQL_API_SQLGETCURSORNAME)       \
  X(SQLSetCursorName, 20, SQL_API_SQLSETCURSORNAME)       \
  X(SQLSetScrollOptions, 21, SQL_API_SQLSETSCROLLOPTIONS) \
  X(SQLSetParam, 22, SQL_API_SQLSETPARAM)                 \
  X(SQLExecute, 23, SQL_API_SQLEXECUTE)                   \
  X(SQLExecDirect, 24, SQL_API_SQLEXECDIRECT)             \
  X(SQLNativeSql, 25, SQL_API_SQLNATIVESQL)               \
  X(SQLDescribeParam, 26, SQL_API_SQLDESCRIBEPARAM)       \
  X(SQLNumParams, 27, SQL_API_SQLNUMPARAMS)               \
  X(SQLParamData, 28, SQL_API_SQLPARAMDATA)               \
  X(SQLPutData, 29, SQL_API_SQLPUTDATA)                   \
  X(SQLRowCount, 30, SQL_API_SQLROWCOUNT)                 \
  X(SQLNumResultCols, 31, SQL_API_SQLNUMRESULTCOLS)       \
  X(SQLDescribeCol, 32, SQL_API_SQLDESCRIBECOL)           \
  X(SQLColAttributes, 33, SQL_API_SQLCOLATTRIBUTES)       \
  X(SQLBindCol, 34, SQL_API_SQLBINDCOL)                   \
  X(SQLFetch, 35, SQL_API_SQLFETCH)                       \
  X(SQLExtendedFetch, 36, SQL_API_SQLEXTENDEDFETCH)       \
  X(SQLGetData, 37, SQL_API_SQLGETDATA)                   \
  X(SQLSetPos, 38, SQL_API_SQLSETPOS)                     \
  X(SQLMoreResults, 39, SQL_API_SQLMORERESULTS)           \
  X(SQLError, 40, SQL_API_SQLERROR)                       \
  X(SQLColumnPrivileges, 41, SQL_API_SQLCOLUMNPRIVILEGES) \
  X(SQLColumns, 42, SQL_API_SQLCOLUMNS)                   \
  X(SQLForeignKeys, 43, SQL_API_SQLFOREIGNKEYS)           \
  X(SQLPrimaryKeys, 44, SQL_API_SQLPRIMARYKEYS)           \
  X(SQLProcedureColumns, 45, SQL_API_SQLPROCEDURECOLUMNS) \
  X(SQLProcedures, 46, SQL_API_SQLPROCEDURES)             \
  X(SQLSpecialColumns, 47, SQL_API_SQLSPECIALCOLUMNS)     \
  X(SQLStatistics, 48, SQL_API_SQLSTATISTICS)             \
  X(SQLTablePrivileges, 49, SQL_API_SQLTABLEPRIVILEGES)   \
  X(SQLTables, 50, SQL_API_SQLTABLES)                     \
  X(SQLFreeStmt, 51, SQL_API_SQLFREESTMT)                 \
  X(SQLCancel, 52, SQL_API_SQLCANCEL)                     \
  X(SQLTransact, 53, SQL_API_SQLTRANSACT)                 \
  X(SQLDisconnect, 54, SQL_API_SQLDISCONNECT)             \
  X(SQLFreeConnect, 55, SQL_API_SQLFREECONNECT)           \
  X(SQLFreeEnv, 56, SQL_API_SQLFREEENV)                   \
  X(SQLAllocHandle, 57, SQL_API_SQLALLOCHANDLE)           \
  X(SQLBindParam, 58, SQL_API_SQLBINDPARAM)               \
  X(SQLBulkOperations, 59, SQL_API_SQLBULKOPERATIONS)     \
  X(SQLCloseCursor, 60, SQL_API_SQLCLOSECURSOR)           \
  X(SQLColAttribute, 61, SQL_API_SQLCOLATTRIBUTE)         \
  X(SQLCopyDesc, 62, SQL_API_SQLCOPYDESC)                 \
  X(SQLEndTran, 63, SQL_API_SQLENDTRAN)                   \
  X(SQLFetchScroll, 64, SQL_API_SQLFETCHSCROLL)           \
  X(SQLFreeHandle, 65, SQL_API_SQLFREEHANDLE)             \
  X(SQLGetConnectAttr, 66, SQL_API_SQLGETCONNECTATTR)     \
  X(SQLGetDescField, 67, SQL_API_SQLGETDESCFIELD)         \
  X(SQLGetDescRec, 68, SQL_API_SQLGETDESCREC)             \
  X(SQLGetDiagField, 69, SQL_API_SQLGETDIAGFIELD)         \
  X(SQLGetDiagRec, 70, SQL_API_SQLGETDIAGREC)             \
  X(SQLGetEnvAttr, 71, SQL_API_SQLGETENVATTR)             \
  X(SQLGetStmtAttr, 72, SQL_API_SQLGETSTMTATTR)           \
  X(SQLSetConnectAttr, 73, SQL_API_SQLSETCONNECTATTR)     \
  X(SQLSetDescField, 74, SQL_API_SQLSETDESCFIELD)         \
  X(SQLSetDescRec, 75, SQL_API_SQLSETDESCREC)             \
  X(SQLSetEnvAttr, 76, SQL_API_SQLSETENVATTR)             \
  X(SQLSetStmtAttr, 77, SQL_API_SQLSETSTMTATTR)

// The 37 functions that carry text and so have a W and an A form: plain name,
// plain identifier, W identifier, A identifier. W forms take 78-114 and A forms
// 117-153 in this order; A is always W + 39, while the plain identifiers follow
// the order of the plain table and so sit at no fixed distance.
#define DM_FUNCS_TEXT(X)              \
  X(SQLConnect, 3, 78, 117)           \
  X(SQLDriverConnect, 4, 79, 118)     \
  X(SQLBrowseConnect, 5, 80, 119)     \
  X(SQLDataSources, 6, 81, 120)       \
  X(SQLDrivers, 7, 82, 121)           \
  X(SQLGetInfo, 8, 83, 122)           \
  X(SQLGetTypeInfo, 10, 84, 123)      \
  X(SQLSetConnectOption, 11, 85, 124) \
  X(SQLGetConnectOption, 12, 86, 125) \
  X(SQLPrepare, 16, 87, 126)          \
  X(SQLGetCursorName, 19, 88, 127)    \
  X(SQLSetCursorName, 20, 89, 128)    \
  X(SQLExecDirect, 24, 90, 129)       \
  X(SQLNativeSql, 25, 91, 130)        \
  X(SQLDescribeCol, 32, 92, 131)      \
  X(SQLColAttributes, 33, 93, 132)    \
  X(SQLError, 40, 94, 133)            \
  X(SQLColumnPrivileges, 41, 95, 134) \
  X(SQLColumns, 42, 96, 135)          \
  X(SQLForeignKeys, 43, 97, 136)      \
  X(SQLPrimaryKeys, 44, 98, 137)      \
  X(SQLProcedureColumns, 45, 99, 138) \
  X(SQLProcedures, 46, 100, 139)      \
  X(SQLSpecialColumns, 47, 101, 140)  \
  X(SQLStatistics, 48, 102, 141)      \
  X(SQLTablePrivileges, 49, 103, 142) \
  X(SQLTables, 50, 104, 143)          \
  X(SQLColAttribute, 61, 105, 144)    \
  X(SQLGetConnectAttr, 66, 106, 145)  \
  X(SQLGetDescField, 67, 107, 146)    \
  X(SQLGetDescRec, 68, 108, 147)      \
  X(SQLGetDiagField, 69, 109, 148)    \
  X(SQLGetDiagRec, 70, 110, 149)      \
  X(SQLGetStmtAttr, 72, 111, 150)     \
  X(SQLSetConnectAttr, 73, 112, 151)  \
  X(SQLSetDescField, 74, 113, 152)    \
  X(SQLSetStmtAttr, 77, 114, 153)

// Narrow functions without a wide form, between the W and the A block:
// plain name, plain identifier, A identifier.
#define DM_FUNCS_A_ONLY(X)     \
  X(SQLSetStmtOption, 13, 115) \
  X(SQLGetStmtOption, 14, 116)

// en_SQLPrepare (16), en_SQLPrepareW (87), en_SQLPrepareA (126): callers name
// every form they use; nothing derives one identifier from another at run time.
enum dm_funcid : int32_t {
  en_UnknownFunction = 0,
#define DM_FUNCID_PLAIN_(name, id, api) en_##name = id,
#define DM_FUNCID_TEXT_(name, plain, w, a) en_##name##W = w, en_##name##A = a,
#define DM_FUNCID_A_ONLY_(name, plain, a) en_##name##A = a,
  DM_FUNCS_PLAIN(DM_FUNCID_PLAIN_) DM_FUNCS_TEXT(DM_FUNCID_TEXT_) DM_FUNCS_A_ONLY(DM_FUNCID_A_ONLY_)
#undef DM_FUNCID_PLAIN_
#undef DM_FUNCID_TEXT_
#undef DM_FUNCID_A_ONLY_
};

// Number of function identifiers, "UNKNOWN FUNCTION" (0) included.
inline constexpr int32_t DM_FUNCID_COUNT = 154;

extern "C" {
// Driver API names by function identifier; entry 0 is "UNKNOWN FUNCTION" and never bound.
extern const char* const odbcapi_symtab[DM_FUNCID_COUNT];
// SQL_API_ code of each identifier's function, the same for its plain, W and A form; entry 0 holds 0.
extern const int32_t FunctionNumbers[DM_FUNCID_COUNT];
}
