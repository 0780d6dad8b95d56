/* dm_aforms.h: the narrow (A) forms of the ODBC functions that also have a
 * wide form; each takes the same arguments as its plain form. */
#ifndef DM_AFORMS_H
#define DM_AFORMS_H

#include <sqlext.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declares narrow-text ODBC entry points, with no bodies, types or state of its own. Each call
   works on the handle passed in; text goes in as a pointer with a length, and comes back through a
   buffer, its capacity and a length pointer. The C linkage keeps the exported names unmangled, so
   C callers and lookups by symbol name find them. Where sqlucode.h is included too, a function
   declared in both places must have identical parameter types, or C++ rejects the second
   declaration. */
SQLRETURN SQL_API SQLColAttributeA(SQLHSTMT hstmt, SQLUSMALLINT iCol, SQLUSMALLINT iField, SQLPOINTER pCharAttr,
                                   SQLSMALLINT cbDescMax, SQLSMALLINT *pcbCharAttr, SQLLEN *pNumAttr);
/* Takes the same parameter types as SQLColAttributeA, so confusing the two names compiles
   silently; this one is the ODBC 2 call, with that version's descriptor codes. */
SQLRETURN SQL_API SQLColAttributesA(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType, SQLPOINTER rgbDesc,
                                    SQLSMALLINT cbDescMax, SQLSMALLINT *pcbDesc, SQLLEN *pfDesc);
SQLRETURN SQL_API SQLConnectA(SQLHDBC hdbc, SQLCHAR *szDSN, SQLSMALLINT cchDSN, SQLCHAR *szUID, SQLSMALLINT cchUID,
                              SQLCHAR *szAuthStr, SQLSMALLINT cchAuthStr);
/* The capacity includes the terminator, while the returned length does not: a 10-character name in
   an 8-byte buffer yields 7 characters and a reported length of 10, which is how a caller detects
   the cut. pcbColDef points to a SQLULEN, 8 bytes on 64-bit platforms, so a 4-byte variable there
   would be overrun. */
SQLRETURN SQL_API SQLDescribeColA(SQLHSTMT hstmt, SQLUSMALLINT icol, SQLCHAR *szColName, SQLSMALLINT cchColNameMax,
                                  SQLSMALLINT *pcchColName, SQLSMALLINT *pfSqlType, SQLULEN *pcbColDef,
                                  SQLSMALLINT *pibScale, SQLSMALLINT *pfNullable);
/* Reading an error here also consumes it, so a loop repeats the same call until SQL_NO_DATA. The
   state buffer has no capacity argument and must hold 6 bytes: five characters and the terminator. */
SQLRETURN SQL_API SQLErrorA(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR *szSqlState, SQLINTEGER *pfNativeError,
                            SQLCHAR *szErrorMsg, SQLSMALLINT cchErrorMsgMax, SQLSMALLINT *pcchErrorMsg);
/* The length is a 32-bit SQLINTEGER, unlike the 16-bit name lengths elsewhere, so statement text
   may exceed 32767 bytes; SQL_NTS marks terminated text. */
SQLRETURN SQL_API SQLExecDirectA(SQLHSTMT hstmt, SQLCHAR *szSqlStr, SQLINTEGER TextLength);
SQLRETURN SQL_API SQLGetConnectAttrA(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax,
                                     SQLINTEGER *pcbValue);
SQLRETURN SQL_API SQLGetCursorNameA(SQLHSTMT hstmt, SQLCHAR *szCursor, SQLSMALLINT cchCursorMax,
                                    SQLSMALLINT *pcchCursor);
/* Value is either an address or an integer carried in the pointer itself, depending on the field,
   so it must not be dereferenced before FieldIdentifier is examined. */
SQLRETURN SQL_API SQLSetDescFieldA(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                   SQLPOINTER Value, SQLINTEGER BufferLength);
/* Here rgbValue is an address to write through, and the field decides how many bytes are written;
   the caller's variable must have that field's width. */
SQLRETURN SQL_API SQLGetDescFieldA(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField, SQLPOINTER rgbValue,
                                   SQLINTEGER cbBufferLength, SQLINTEGER *StringLength);
SQLRETURN SQL_API SQLGetDescRecA(SQLHDESC hdesc, SQLSMALLINT iRecord, SQLCHAR *szName, SQLSMALLINT cchNameMax,
                                 SQLSMALLINT *pcchName, SQLSMALLINT *pfType, SQLSMALLINT *pfSubType, SQLLEN *pLength,
                                 SQLSMALLINT *pPrecision, SQLSMALLINT *pScale, SQLSMALLINT *pNullable);
SQLRETURN SQL_API SQLGetDiagFieldA(SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord,
                                   SQLSMALLINT fDiagField, SQLPOINTER rgbDiagInfo, SQLSMALLINT cbBufferLength,
                                   SQLSMALLINT *pcbStringLength);
/* Unlike SQLErrorA, this leaves the record in place: callers step iRecord up from 1 until
   SQL_NO_DATA, and may read one record twice. */
SQLRETURN SQL_API SQLGetDiagRecA(SQLSMALLINT fHandleType, SQLHANDLE handle, SQLSMALLINT iRecord, SQLCHAR *szSqlState,
                                 SQLINTEGER *pfNativeError, SQLCHAR *szErrorMsg, SQLSMALLINT cchErrorMsgMax,
                                 SQLSMALLINT *pcchErrorMsg);
SQLRETURN SQL_API SQLPrepareA(SQLHSTMT hstmt, SQLCHAR *szSqlStr, SQLINTEGER cchSqlStr);
SQLRETURN SQL_API SQLSetConnectAttrA(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValue);
SQLRETURN SQL_API SQLSetCursorNameA(SQLHSTMT hstmt, SQLCHAR *szCursor, SQLSMALLINT cchCursor);
/* A null name means no restriction, while an empty string matches objects without that qualifier.
   Schema, table and column are search patterns by default, so the table name A_B also matches AXB
   unless the underscore is escaped. */
SQLRETURN SQL_API SQLColumnsA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName,
                              SQLSMALLINT cchSchemaName, SQLCHAR *szTableName, SQLSMALLINT cchTableName,
                              SQLCHAR *szColumnName, SQLSMALLINT cchColumnName);
/* No capacity is passed, so nothing here can bound a text option; the caller must provide room for
   the longest option string and its terminator. */
SQLRETURN SQL_API SQLGetConnectOptionA(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam);
SQLRETURN SQL_API SQLGetInfoA(SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue, SQLSMALLINT cbInfoValueMax,
                              SQLSMALLINT *pcbInfoValue);
SQLRETURN SQL_API SQLGetTypeInfoA(SQLHSTMT StatementHandle, SQLSMALLINT DataType);
/* vParam holds either a number or the address of terminated text cast to an integer, which is why
   it is pointer-sized rather than 32 bits. */
SQLRETURN SQL_API SQLSetConnectOptionA(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam);
SQLRETURN SQL_API SQLSpecialColumnsA(SQLHSTMT hstmt, SQLUSMALLINT fColType, SQLCHAR *szCatalogName,
                                     SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                                     SQLCHAR *szTableName, SQLSMALLINT cchTableName, SQLUSMALLINT fScope,
                                     SQLUSMALLINT fNullable);
SQLRETURN SQL_API SQLStatisticsA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                 SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLCHAR *szTableName,
                                 SQLSMALLINT cchTableName, SQLUSMALLINT fUnique, SQLUSMALLINT fAccuracy);
SQLRETURN SQL_API SQLTablesA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName,
                             SQLSMALLINT cchSchemaName, SQLCHAR *szTableName, SQLSMALLINT cchTableName,
                             SQLCHAR *szTableType, SQLSMALLINT cchTableType);
/* The position in the list belongs to the environment handle, so two loops sharing one henv
   disturb each other. */
SQLRETURN SQL_API SQLDataSourcesA(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR *szDSN, SQLSMALLINT cchDSNMax,
                                  SQLSMALLINT *pcchDSN, SQLCHAR *szDescription, SQLSMALLINT cchDescriptionMax,
                                  SQLSMALLINT *pcchDescription);
SQLRETURN SQL_API SQLDriverConnectA(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR *szConnStrIn, SQLSMALLINT cchConnStrIn,
                                    SQLCHAR *szConnStrOut, SQLSMALLINT cchConnStrOutMax, SQLSMALLINT *pcchConnStrOut,
                                    SQLUSMALLINT fDriverCompletion);
/* One connection may take several calls: SQL_NEED_DATA means the output string names what to
   supply in the next call. */
SQLRETURN SQL_API SQLBrowseConnectA(SQLHDBC hdbc, SQLCHAR *szConnStrIn, SQLSMALLINT cchConnStrIn, SQLCHAR *szConnStrOut,
                                    SQLSMALLINT cchConnStrOutMax, SQLSMALLINT *pcchConnStrOut);
SQLRETURN SQL_API SQLColumnPrivilegesA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                       SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLCHAR *szTableName,
                                       SQLSMALLINT cchTableName, SQLCHAR *szColumnName, SQLSMALLINT cchColumnName);
SQLRETURN SQL_API SQLGetStmtAttrA(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax,
                                  SQLINTEGER *pcbValue);
/* Despite its name, cbValueMax is the length of the value passed in, not a capacity. */
SQLRETURN SQL_API SQLSetStmtAttrA(SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax);
/* Whichever table is named sets the direction: the primary-key table alone finds the keys
   referring to it, the foreign-key table alone finds the keys it refers to. */
SQLRETURN SQL_API SQLForeignKeysA(SQLHSTMT hstmt, SQLCHAR *szPkCatalogName, SQLSMALLINT cchPkCatalogName,
                                  SQLCHAR *szPkSchemaName, SQLSMALLINT cchPkSchemaName, SQLCHAR *szPkTableName,
                                  SQLSMALLINT cchPkTableName, SQLCHAR *szFkCatalogName, SQLSMALLINT cchFkCatalogName,
                                  SQLCHAR *szFkSchemaName, SQLSMALLINT cchFkSchemaName, SQLCHAR *szFkTableName,
                                  SQLSMALLINT cchFkTableName);
SQLRETURN SQL_API SQLNativeSqlA(SQLHDBC hdbc, SQLCHAR *szSqlStrIn, SQLINTEGER cchSqlStrIn, SQLCHAR *szSqlStr,
                                SQLINTEGER cchSqlStrMax, SQLINTEGER *pcchSqlStr);
SQLRETURN SQL_API SQLPrimaryKeysA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                  SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLCHAR *szTableName,
                                  SQLSMALLINT cchTableName);
SQLRETURN SQL_API SQLProcedureColumnsA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                       SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLCHAR *szProcName,
                                       SQLSMALLINT cchProcName, SQLCHAR *szColumnName, SQLSMALLINT cchColumnName);
SQLRETURN SQL_API SQLProceduresA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                 SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLCHAR *szProcName,
                                 SQLSMALLINT cchProcName);
SQLRETURN SQL_API SQLTablePrivilegesA(SQLHSTMT hstmt, SQLCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                                      SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLCHAR *szTableName,
                                      SQLSMALLINT cchTableName);
/* Attributes come back as zero-terminated pairs closed by an additional zero, such as
   A=1\0B=2\0\0, so strlen sees just the first pair. */
SQLRETURN SQL_API SQLDriversA(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR *szDriverDesc,
                              SQLSMALLINT cchDriverDescMax, SQLSMALLINT *pcchDriverDesc, SQLCHAR *szDriverAttributes,
                              SQLSMALLINT cchDrvrAttrMax, SQLSMALLINT *pcchDrvrAttr);

/* Narrow forms of the ODBC 2 statement options, which have no wide form */
SQLRETURN SQL_API SQLSetStmtOptionA(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLULEN Value);
/* Value is written through here, whereas the setter receives the value itself; with no length
   argument, the caller's storage must suit the option. */
SQLRETURN SQL_API SQLGetStmtOptionA(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLPOINTER Value);

#ifdef __cplusplus
}
#endif

#endif /* DM_AFORMS_H */
