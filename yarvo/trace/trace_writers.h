// The per-call trace writers that the entry frames call, with the phase, the
// return code and the call's own arguments (the W form has its own writer).
#pragma once

#include <sql.h>

extern "C" {
// Handles and environment attributes.
void trace_SQLAllocEnv(int trace_leave, int retcode, SQLHENV *phenv);
void trace_SQLFreeEnv(int trace_leave, int retcode, SQLHENV henv);
void trace_SQLAllocConnect(int trace_leave, int retcode, SQLHENV henv, SQLHDBC *phdbc);
void trace_SQLFreeConnect(int trace_leave, int retcode, SQLHDBC hdbc);
void trace_SQLAllocHandle(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE InputHandle,
                          SQLHANDLE *OutputHandle);
void trace_SQLFreeHandle(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle);
void trace_SQLSetEnvAttr(int trace_leave, int retcode, SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                         SQLINTEGER StringLength);
void trace_SQLGetEnvAttr(int trace_leave, int retcode, SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                         SQLINTEGER BufferLength, SQLINTEGER *StringLength);

// Diagnostics.
void trace_SQLError(int trace_leave, int retcode, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR *szSqlState,
                    SQLINTEGER *pfNativeError, SQLCHAR *szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                    SQLSMALLINT *pcbErrorMsg);
void trace_SQLErrorW(int trace_leave, int retcode, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR *szSqlState,
                     SQLINTEGER *pfNativeError, SQLWCHAR *szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                     SQLSMALLINT *pcbErrorMsg);
void trace_SQLGetDiagRec(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                         SQLCHAR *Sqlstate, SQLINTEGER *NativeErrorPtr, SQLCHAR *MessageText, SQLSMALLINT BufferLength,
                         SQLSMALLINT *TextLengthPtr);
void trace_SQLGetDiagRecW(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                          SQLWCHAR *Sqlstate, SQLINTEGER *NativeErrorPtr, SQLWCHAR *MessageText,
                          SQLSMALLINT BufferLength, SQLSMALLINT *TextLengthPtr);
void trace_SQLGetDiagField(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                           SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                           SQLSMALLINT BufferLength, SQLSMALLINT *StringLengthPtr);
void trace_SQLGetDiagFieldW(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                            SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                            SQLSMALLINT BufferLength, SQLSMALLINT *StringLengthPtr);

// Data-source and driver enumeration.
void trace_SQLDataSources(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR *szDSN,
                          SQLSMALLINT cbDSNMax, SQLSMALLINT *pcbDSN, SQLCHAR *szDescription,
                          SQLSMALLINT cbDescriptionMax, SQLSMALLINT *pcbDescription);
void trace_SQLDataSourcesW(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR *szDSN,
                           SQLSMALLINT cchDSNMax, SQLSMALLINT *pcchDSN, SQLWCHAR *wszDescription,
                           SQLSMALLINT cchDescriptionMax, SQLSMALLINT *pcchDescription);
void trace_SQLDrivers(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR *szDriverDesc,
                      SQLSMALLINT cbDriverDescMax, SQLSMALLINT *pcbDriverDesc, SQLCHAR *szDriverAttributes,
                      SQLSMALLINT cbDrvrAttrMax, SQLSMALLINT *pcbDrvrAttr);
void trace_SQLDriversW(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR *szDriverDesc,
                       SQLSMALLINT cchDriverDescMax, SQLSMALLINT *pcchDriverDesc, SQLWCHAR *szDriverAttributes,
                       SQLSMALLINT cchDrvrAttrMax, SQLSMALLINT *pcchDrvrAttr);

// Connection options and attributes.
void trace_SQLSetConnectOption(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam);
void trace_SQLSetConnectOptionW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam);
void trace_SQLGetConnectOption(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam);
void trace_SQLGetConnectOptionW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam);
void trace_SQLSetConnectAttr(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                             SQLINTEGER StringLength);
void trace_SQLSetConnectAttrW(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                              SQLINTEGER StringLength);
void trace_SQLGetConnectAttr(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                             SQLINTEGER BufferLength, SQLINTEGER *StringLengthPtr);
void trace_SQLGetConnectAttrW(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                              SQLINTEGER BufferLength, SQLINTEGER *StringLengthPtr);

// Information and functions.
void trace_SQLGetInfo(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                      SQLSMALLINT cbInfoValueMax, SQLSMALLINT *pcbInfoValue);
void trace_SQLGetInfoW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                       SQLSMALLINT cbInfoValueMax, SQLSMALLINT *pcbInfoValue);
void trace_SQLGetFunctions(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fFunction, SQLUSMALLINT *pfExists);

// Connecting and disconnecting.
void trace_SQLConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR *szDSN, SQLSMALLINT cbDSN, SQLCHAR *szUID,
                      SQLSMALLINT cbUID, SQLCHAR *szAuthStr, SQLSMALLINT cbAuthStr);
void trace_SQLConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR *szDSN, SQLSMALLINT cbDSN, SQLWCHAR *szUID,
                       SQLSMALLINT cbUID, SQLWCHAR *szAuthStr, SQLSMALLINT cbAuthStr);
void trace_SQLDisconnect(int trace_leave, int retcode, SQLHDBC hdbc);
void trace_SQLDriverConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR *szConnStrIn,
                            SQLSMALLINT cbConnStrIn, SQLCHAR *szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                            SQLSMALLINT *pcbConnStrOut, SQLUSMALLINT fDriverCompletion);
void trace_SQLDriverConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR *szConnStrIn,
                             SQLSMALLINT cchConnStrIn, SQLWCHAR *szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                             SQLSMALLINT *pcchConnStrOut, SQLUSMALLINT fDriverCompletion);
void trace_SQLNativeSql(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR *szSqlStrIn, SQLINTEGER cbSqlStrIn,
                        SQLCHAR *szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER *pcbSqlStr);
void trace_SQLNativeSqlW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR *szSqlStrIn, SQLINTEGER cbSqlStrIn,
                         SQLWCHAR *szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER *pcbSqlStr);

// Transactions, browsing, statements and descriptors.
void trace_SQLAllocStmt(int trace_leave, int retcode, SQLHDBC ConnectionHandle, SQLHSTMT *StatementHandle);
void trace_SQLBindCol(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                      SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN *StrLen_or_Ind);
void trace_SQLBindParam(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                        SQLSMALLINT ValueType, SQLSMALLINT ParameterType, SQLULEN LengthPrecision,
                        SQLSMALLINT ParameterScale, SQLPOINTER ParameterValue, SQLLEN *StrLen_or_Ind);
void trace_SQLCancel(int trace_leave, int retcode, SQLHSTMT StatementHandle);
void trace_SQLCloseCursor(int trace_leave, int retcode, SQLHSTMT StatementHandle);
void trace_SQLColAttribute(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                           SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttribute, SQLSMALLINT BufferLength,
                           SQLSMALLINT *StringLength, SQLLEN *NumericAttribute);
void trace_SQLColumns(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *CatalogName,
                      SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName,
                      SQLSMALLINT NameLength3, SQLCHAR *ColumnName, SQLSMALLINT NameLength4);
void trace_SQLCopyDesc(int trace_leave, int retcode, SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle);
void trace_SQLDescribeCol(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                          SQLCHAR *ColumnName, SQLSMALLINT BufferLength, SQLSMALLINT *NameLength, SQLSMALLINT *DataType,
                          SQLULEN *ColumnSize, SQLSMALLINT *DecimalDigits, SQLSMALLINT *Nullable);
void trace_SQLEndTran(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                      SQLSMALLINT CompletionType);
void trace_SQLExecDirect(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *StatementText,
                         SQLINTEGER TextLength);
void trace_SQLExecute(int trace_leave, int retcode, SQLHSTMT StatementHandle);
void trace_SQLFetch(int trace_leave, int retcode, SQLHSTMT StatementHandle);
void trace_SQLFetchScroll(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation,
                          SQLLEN FetchOffset);
void trace_SQLFreeStmt(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT Option);
void trace_SQLGetCursorName(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *CursorName,
                            SQLSMALLINT BufferLength, SQLSMALLINT *NameLength);
void trace_SQLGetData(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                      SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN *StrLen_or_Ind);
void trace_SQLGetDescField(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                           SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength,
                           SQLINTEGER *StringLength);
void trace_SQLGetDescRec(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLCHAR *Name,
                         SQLSMALLINT BufferLength, SQLSMALLINT *StringLength, SQLSMALLINT *Type, SQLSMALLINT *SubType,
                         SQLLEN *Length, SQLSMALLINT *Precision, SQLSMALLINT *Scale, SQLSMALLINT *Nullable);
void trace_SQLGetStmtAttr(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLINTEGER Attribute,
                          SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER *StringLength);
void trace_SQLGetStmtOption(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT Option,
                            SQLPOINTER Value);
void trace_SQLGetTypeInfo(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT DataType);
void trace_SQLNumResultCols(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT *ColumnCount);
void trace_SQLParamData(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLPOINTER *Value);
void trace_SQLPrepare(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *StatementText,
                      SQLINTEGER TextLength);
void trace_SQLPutData(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind);
void trace_SQLRowCount(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLLEN *RowCount);
void trace_SQLSetCursorName(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *CursorName,
                            SQLSMALLINT NameLength);
void trace_SQLSetDescField(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                           SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength);
void trace_SQLSetDescRec(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                         SQLSMALLINT Type, SQLSMALLINT SubType, SQLLEN Length, SQLSMALLINT Precision, SQLSMALLINT Scale,
                         SQLPOINTER Data, SQLLEN *StringLength, SQLLEN *Indicator);
void trace_SQLSetParam(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                       SQLSMALLINT ValueType, SQLSMALLINT ParameterType, SQLULEN LengthPrecision,
                       SQLSMALLINT ParameterScale, SQLPOINTER ParameterValue, SQLLEN *StrLen_or_Ind);
void trace_SQLSetStmtAttr(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLINTEGER Attribute,
                          SQLPOINTER Value, SQLINTEGER StringLength);
void trace_SQLSetStmtOption(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLULEN Value);
void trace_SQLSpecialColumns(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType,
                             SQLCHAR *CatalogName, SQLSMALLINT NameLength1, SQLCHAR *SchemaName,
                             SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3, SQLUSMALLINT Scope,
                             SQLUSMALLINT Nullable);
void trace_SQLStatistics(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *CatalogName,
                         SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName,
                         SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved);
void trace_SQLTables(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR *CatalogName,
                     SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName,
                     SQLSMALLINT NameLength3, SQLCHAR *TableType, SQLSMALLINT NameLength4);
void trace_SQLTransact(int trace_leave, int retcode, SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle,
                       SQLUSMALLINT CompletionType);
void trace_SQLBrowseConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR *szConnStrIn, SQLSMALLINT cchConnStrIn,
                            SQLCHAR *szConnStrOut, SQLSMALLINT cchConnStrOutMax, SQLSMALLINT *pcchConnStrOut);
void trace_SQLBulkOperations(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT Operation);
void trace_SQLColAttributes(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType,
                            SQLPOINTER rgbDesc, SQLSMALLINT cbDescMax, SQLSMALLINT *pcbDesc, SQLLEN *pfDesc);
void trace_SQLColumnPrivileges(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR *szCatalogName,
                               SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                               SQLCHAR *szTableName, SQLSMALLINT cchTableName, SQLCHAR *szColumnName,
                               SQLSMALLINT cchColumnName);
void trace_SQLDescribeParam(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT *pfSqlType,
                            SQLULEN *pcbParamDef, SQLSMALLINT *pibScale, SQLSMALLINT *pfNullable);
void trace_SQLExtendedFetch(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT fFetchType, SQLLEN irow,
                            SQLULEN *pcrow, SQLUSMALLINT *rgfRowStatus);
void trace_SQLForeignKeys(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR *szPkCatalogName,
                          SQLSMALLINT cchPkCatalogName, SQLCHAR *szPkSchemaName, SQLSMALLINT cchPkSchemaName,
                          SQLCHAR *szPkTableName, SQLSMALLINT cchPkTableName, SQLCHAR *szFkCatalogName,
                          SQLSMALLINT cchFkCatalogName, SQLCHAR *szFkSchemaName, SQLSMALLINT cchFkSchemaName,
                          SQLCHAR *szFkTableName, SQLSMALLINT cchFkTableName);
void trace_SQLMoreResults(int trace_leave, int retcode, SQLHSTMT hstmt);
void trace_SQLNumParams(int trace_leave, int retcode, SQLHSTMT hstmt, SQLSMALLINT *pcpar);
void trace_SQLParamOptions(int trace_leave, int retcode, SQLHSTMT hstmt, SQLULEN crow, SQLULEN *pirow);
void trace_SQLPrimaryKeys(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR *szCatalogName,
                          SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                          SQLCHAR *szTableName, SQLSMALLINT cchTableName);
void trace_SQLProcedureColumns(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR *szCatalogName,
                               SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                               SQLCHAR *szProcName, SQLSMALLINT cchProcName, SQLCHAR *szColumnName,
                               SQLSMALLINT cchColumnName);
void trace_SQLProcedures(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR *szCatalogName,
                         SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                         SQLCHAR *szProcName, SQLSMALLINT cchProcName);
void trace_SQLSetPos(int trace_leave, int retcode, SQLHSTMT hstmt, SQLSETPOSIROW irow, SQLUSMALLINT fOption,
                     SQLUSMALLINT fLock);
void trace_SQLTablePrivileges(int trace_leave, int retcode, SQLHSTMT hstmt, SQLCHAR *szCatalogName,
                              SQLSMALLINT cchCatalogName, SQLCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                              SQLCHAR *szTableName, SQLSMALLINT cchTableName);
void trace_SQLBindParameter(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType,
                            SQLSMALLINT fCType, SQLSMALLINT fSqlType, SQLULEN cbColDef, SQLSMALLINT ibScale,
                            SQLPOINTER rgbValue, SQLLEN cbValueMax, SQLLEN *pcbValue);
void trace_SQLAllocHandleStd(int trace_leave, int retcode, SQLSMALLINT fHandleType, SQLHANDLE hInput,
                             SQLHANDLE *phOutput);
void trace_SQLSetScrollOptions(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT fConcurrency,
                               SQLLEN crowKeyset, SQLUSMALLINT crowRowset);
void trace_SQLColAttributeW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT iCol, SQLUSMALLINT iField,
                            SQLPOINTER pCharAttr, SQLSMALLINT cbDescMax, SQLSMALLINT *pcbCharAttr, SQLLEN *pNumAttr);
void trace_SQLColAttributesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType,
                             SQLPOINTER rgbDesc, SQLSMALLINT cbDescMax, SQLSMALLINT *pcbDesc, SQLLEN *pfDesc);
void trace_SQLDescribeColW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT icol, SQLWCHAR *szColName,
                           SQLSMALLINT cchColNameMax, SQLSMALLINT *pcchColName, SQLSMALLINT *pfSqlType,
                           SQLULEN *pcbColDef, SQLSMALLINT *pibScale, SQLSMALLINT *pfNullable);
void trace_SQLExecDirectW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szSqlStr, SQLINTEGER TextLength);
void trace_SQLGetCursorNameW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCursor, SQLSMALLINT cchCursorMax,
                             SQLSMALLINT *pcchCursor);
void trace_SQLSetDescFieldW(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                            SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength);
void trace_SQLGetDescFieldW(int trace_leave, int retcode, SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField,
                            SQLPOINTER rgbValue, SQLINTEGER cbBufferLength, SQLINTEGER *StringLength);
void trace_SQLGetDescRecW(int trace_leave, int retcode, SQLHDESC hdesc, SQLSMALLINT iRecord, SQLWCHAR *szName,
                          SQLSMALLINT cchNameMax, SQLSMALLINT *pcchName, SQLSMALLINT *pfType, SQLSMALLINT *pfSubType,
                          SQLLEN *pLength, SQLSMALLINT *pPrecision, SQLSMALLINT *pScale, SQLSMALLINT *pNullable);
void trace_SQLPrepareW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szSqlStr, SQLINTEGER cchSqlStr);
void trace_SQLSetCursorNameW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCursor, SQLSMALLINT cchCursor);
void trace_SQLColumnsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                       SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                       SQLWCHAR *szTableName, SQLSMALLINT cchTableName, SQLWCHAR *szColumnName,
                       SQLSMALLINT cchColumnName);
void trace_SQLGetTypeInfoW(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT DataType);
void trace_SQLSpecialColumnsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT fColType,
                              SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName,
                              SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName, SQLSMALLINT cchTableName,
                              SQLUSMALLINT fScope, SQLUSMALLINT fNullable);
void trace_SQLStatisticsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                          SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                          SQLWCHAR *szTableName, SQLSMALLINT cchTableName, SQLUSMALLINT fUnique,
                          SQLUSMALLINT fAccuracy);
void trace_SQLTablesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName, SQLSMALLINT cchCatalogName,
                      SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName, SQLWCHAR *szTableName,
                      SQLSMALLINT cchTableName, SQLWCHAR *szTableType, SQLSMALLINT cchTableType);
void trace_SQLBrowseConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR *szConnStrIn,
                             SQLSMALLINT cchConnStrIn, SQLWCHAR *szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                             SQLSMALLINT *pcchConnStrOut);
void trace_SQLColumnPrivilegesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                                SQLWCHAR *szTableName, SQLSMALLINT cchTableName, SQLWCHAR *szColumnName,
                                SQLSMALLINT cchColumnName);
void trace_SQLGetStmtAttrW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                           SQLINTEGER cbValueMax, SQLINTEGER *pcbValue);
void trace_SQLSetStmtAttrW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                           SQLINTEGER cbValueMax);
void trace_SQLForeignKeysW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szPkCatalogName,
                           SQLSMALLINT cchPkCatalogName, SQLWCHAR *szPkSchemaName, SQLSMALLINT cchPkSchemaName,
                           SQLWCHAR *szPkTableName, SQLSMALLINT cchPkTableName, SQLWCHAR *szFkCatalogName,
                           SQLSMALLINT cchFkCatalogName, SQLWCHAR *szFkSchemaName, SQLSMALLINT cchFkSchemaName,
                           SQLWCHAR *szFkTableName, SQLSMALLINT cchFkTableName);
void trace_SQLPrimaryKeysW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                           SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                           SQLWCHAR *szTableName, SQLSMALLINT cchTableName);
void trace_SQLProcedureColumnsW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                                SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                                SQLWCHAR *szProcName, SQLSMALLINT cchProcName, SQLWCHAR *szColumnName,
                                SQLSMALLINT cchColumnName);
void trace_SQLProceduresW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                          SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                          SQLWCHAR *szProcName, SQLSMALLINT cchProcName);
void trace_SQLTablePrivilegesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR *szCatalogName,
                               SQLSMALLINT cchCatalogName, SQLWCHAR *szSchemaName, SQLSMALLINT cchSchemaName,
                               SQLWCHAR *szTableName, SQLSMALLINT cchTableName);
}
