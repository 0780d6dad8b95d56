/* sqlucode.h: the wide-character (W) forms of the ODBC functions and the wide
 * SQL and C data types. SQLWCHAR is the platform's 4-byte wchar_t. */
#ifndef __SQLUCODE_H
#define __SQLUCODE_H

#include "sqlext.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Wide-character SQL data types */
#define SQL_WCHAR (-8)
#define SQL_WVARCHAR (-9)
#define SQL_WLONGVARCHAR (-10)

/* Wide-character C data type */
#define SQL_C_WCHAR (-8)

/* Character C data type of the build: wide when UNICODE is defined */
#ifdef UNICODE
#define SQL_C_TCHAR SQL_C_WCHAR
#else
#define SQL_C_TCHAR SQL_C_CHAR
#endif

/* Size of an SQLSTATE in wide characters, terminator included */
#define SQL_SQLSTATE_SIZEW 10

/* Core functions, wide forms */
SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT hstmt, SQLUSMALLINT iCol, SQLUSMALLINT iField, SQLPOINTER pCharAttr,
                                   SQLSMALLINT cbDescMax, SQLSMALLINT *pcbCharAttr, SQLLEN *pNumAttr);
SQLRETURN SQL_API SQLColAttributesW(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType, SQLPOINTER rgbDesc,
                                    SQLSMALLINT cbDescMax, SQLSMALLINT *pcbDesc, SQLLEN *pfDesc);
SQLRETURN SQL_API SQLConnectW(SQLHDBC hdbc, SQLWCHAR *szDSN, SQLSMALLINT cchDSN, SQLWCHAR *szUID, SQLSMALLINT cchUID,
                              SQLWCHAR *szAuthStr, SQLSMALLINT cchAuthStr);
SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLWCHAR *szColName, SQLSMALLINT cchColNameMax,
                                  SQLSMALLINT *pcchColName, SQLSMALLINT *pfSqlType, SQLULEN *pcbColDef,
                                  SQLSMALLINT *pibScale, SQLSMALLINT *pfNullable);
SQLRETURN SQL_API SQLErrorW(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR *wszSqlState,
                            SQLINTEGER *pfNativeError, SQLWCHAR *wszErrorMsg, SQLSMALLINT cchErrorMsgMax,
                            SQLSMALLINT *pcchErrorMsg);
SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT hstmt, SQLWCHAR *szSqlStr, SQLINTEGER TextLength);
SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax,
                                     SQLINTEGER *pcbValue);
SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT hstmt, SQLWCHAR *szCursor, SQLSMALLINT cchCursorMax,
                                    SQLSMALLINT *pcchCursor);
SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                   SQLPOINTER Value, SQLINTEGER BufferLength);
SQLRETURN SQL_API SQLGetDescFieldW(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField, SQLPOINTER rgbValue,
                                   SQLINTEGER cbBufferLength, SQLINTEGER *StringLength);
SQLRETURN SQL_API SQLGetDescRecW(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLWCHAR *szName, SQLSMALLINT cchNameMax,
                                 SQLSMALLINT *pcchName, SQLSMALLINT *pfType, SQLSMALLINT *pfSubType, SQLLEN *pLength,
                                 SQLSMALLINT *pPrecision, SQLSMALLINT *pScale, SQLSMALLINT *pNullable);
SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                                   SQLSMALLINT fDiagField, SQLPOINTER rgbDiagInfo, SQLSMALLINT cbBufferLength,
                                   SQLSMALLINT *pcbStringLength);
SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord, SQLWCHAR *szSqlState,
                                 SQLINTEGER *pfNativeError, SQLWCHAR *szErrorMsg, SQLSMALLINT cchErrorMsgMax,
                                 SQLSMALLINT *pcchErrorMsg);
SQLRETURN SQL_API SQLPrepareW(SQLHSTMT hstmt, SQLWCHAR *szSqlStr, SQLINTEGER cchSqlStr);
SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValue);
SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT hstmt, SQLWCHAR *szCursor, SQLSMALLINT cchCursor);
SQLRETURN SQL_API SQLColumnsW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                              SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                              SQLSMALLINT cchTableName, SQLWCHAR *szColumnName, SQLSMALLINT cchColumnName);
SQLRETURN SQL_API SQLGetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam);
SQLRETURN SQL_API SQLGetInfoW(SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue, SQLSMALLINT cbInfoValueMax,
                              SQLSMALLINT *pcbInfoValue);
SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT StatementHandle, SQLSMALLINT DataType);
SQLRETURN SQL_API SQLSetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam);
SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT hstmt, SQLUSMALLINT fColType, SQLWCHAR *szCatalogName,
                                     SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                                     SQLWCHAR *szTableName, SQLSMALLINT cchTableName, SQLUSMALLINT fScope,
                                     SQLUSMALLINT fNullable);
SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                 SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                                 SQLSMALLINT cchTableName, SQLUSMALLINT fUnique, SQLUSMALLINT fAccuracy);
SQLRETURN SQL_API SQLTablesW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                             SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                             SQLSMALLINT cchTableName, SQLWCHAR *szTableType, SQLSMALLINT cchTableType);
SQLRETURN SQL_API SQLDataSourcesW(SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR *szDSN, SQLSMALLINT cchDSNMax,
                                  SQLSMALLINT *pcchDSN, SQLWCHAR *wszDescription, SQLSMALLINT cchDescriptionMax,
                                  SQLSMALLINT *pcchDescription);

/* Extension functions, wide forms */
SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR *szConnStrIn, SQLSMALLINT cchConnStrIn,
                                    SQLWCHAR *szConnStrOut, SQLSMALLINT cchConnStrOutMax, SQLSMALLINT *pcchConnStrOut,
                                    SQLUSMALLINT fDriverCompletion);
SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC hdbc, SQLWCHAR *szConnStrIn, SQLSMALLINT cchConnStrIn,
                                    SQLWCHAR *szConnStrOut, SQLSMALLINT cchConnStrOutMax, SQLSMALLINT *pcchConnStrOut);
SQLRETURN SQL_API SQLColumnPrivilegesW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                       SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                                       SQLSMALLINT cchTableName, SQLWCHAR *szColumnName, SQLSMALLINT cchColumnName);
SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax,
                                  SQLINTEGER *pcbValue);
SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax);
SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT hstmt, SQLWCHAR *szPkCatalogName, SQLSMALLINT cchPkCatalogName,
                                  SQLWCHAR *szPkSchemaName, SQLSMALLINT cchPkSchemaName, SQLWCHAR *szPkTableName,
                                  SQLSMALLINT cchPkTableName, SQLWCHAR *szFkCatalogName, SQLSMALLINT cchFkCatalogName,
                                  SQLWCHAR *szFkSchemaName, SQLSMALLINT cchFkSchemaName, SQLWCHAR *szFkTableName,
                                  SQLSMALLINT cchFkTableName);
SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC hdbc, SQLWCHAR *szSqlStrIn, SQLINTEGER cchSqlStrIn, SQLWCHAR *szSqlStr,
                                SQLINTEGER cchSqlStrMax, SQLINTEGER *pcchSqlStr);
SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                  SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                                  SQLSMALLINT cchTableName);
SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                       SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szProcName,
                                       SQLSMALLINT cchProcName, SQLWCHAR *szColumnName, SQLSMALLINT cchColumnName);
SQLRETURN SQL_API SQLProceduresW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                 SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szProcName,
                                 SQLSMALLINT cchProcName);
SQLRETURN SQL_API SQLTablePrivilegesW(SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                      SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                                      SQLSMALLINT cchTableName);
SQLRETURN SQL_API SQLDriversW(SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR *szDriverDesc,
                              SQLSMALLINT cchDriverDescMax, SQLSMALLINT *pcchDriverDesc, SQLWCHAR *szDriverAttributes,
                              SQLSMALLINT cchDrvrAttrMax, SQLSMALLINT *pcchDrvrAttr);

#ifdef __cplusplus
}
#endif

/* A UNICODE build calls the wide forms under the plain names. */
#if defined(UNICODE) && !defined(SQL_NOUNICODEMAP)
#define SQLColAttribute SQLColAttributeW
#define SQLColAttributes SQLColAttributesW
#define SQLConnect SQLConnectW
#define SQLDescribeCol SQLDescribeColW
#define SQLError SQLErrorW
#define SQLExecDirect SQLExecDirectW
#define SQLGetConnectAttr SQLGetConnectAttrW
#define SQLGetCursorName SQLGetCursorNameW
#define SQLGetDescField SQLGetDescFieldW
#define SQLGetDescRec SQLGetDescRecW
#define SQLGetDiagField SQLGetDiagFieldW
#define SQLGetDiagRec SQLGetDiagRecW
#define SQLPrepare SQLPrepareW
#define SQLSetConnectAttr SQLSetConnectAttrW
#define SQLSetCursorName SQLSetCursorNameW
#define SQLSetDescField SQLSetDescFieldW
#define SQLSetStmtAttr SQLSetStmtAttrW
#define SQLGetStmtAttr SQLGetStmtAttrW
#define SQLColumns SQLColumnsW
#define SQLGetConnectOption SQLGetConnectOptionW
#define SQLGetInfo SQLGetInfoW
#define SQLGetTypeInfo SQLGetTypeInfoW
#define SQLSetConnectOption SQLSetConnectOptionW
#define SQLSpecialColumns SQLSpecialColumnsW
#define SQLStatistics SQLStatisticsW
#define SQLTables SQLTablesW
#define SQLDataSources SQLDataSourcesW
#define SQLDriverConnect SQLDriverConnectW
#define SQLBrowseConnect SQLBrowseConnectW
#define SQLColumnPrivileges SQLColumnPrivilegesW
#define SQLForeignKeys SQLForeignKeysW
#define SQLNativeSql SQLNativeSqlW
#define SQLPrimaryKeys SQLPrimaryKeysW
#define SQLProcedureColumns SQLProcedureColumnsW
#define SQLProcedures SQLProceduresW
#define SQLTablePrivileges SQLTablePrivilegesW
#define SQLDrivers SQLDriversW
#endif

#endif /* __SQLUCODE_H */
