// The per-call trace writers that the entry frames call, with the phase, the
// return code and the call's own arguments (the W form has its own writer).
#pragma once

#include <sql.h>

extern "C" {
// Handles and environment attributes.
void trace_SQLAllocEnv(int trace_leave, int retcode, SQLHENV* phenv);
void trace_SQLFreeEnv(int trace_leave, int retcode, SQLHENV henv);
void trace_SQLAllocConnect(int trace_leave, int retcode, SQLHENV henv, SQLHDBC* phdbc);
void trace_SQLFreeConnect(int trace_leave, int retcode, SQLHDBC hdbc);
void trace_SQLAllocHandle(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE InputHandle,
                          SQLHANDLE* OutputHandle);
void trace_SQLFreeHandle(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle);
void trace_SQLSetEnvAttr(int trace_leave, int retcode, SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                         SQLINTEGER StringLength);
void trace_SQLGetEnvAttr(int trace_leave, int retcode, SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                         SQLINTEGER BufferLength, SQLINTEGER* StringLength);

// Diagnostics.
void trace_SQLError(int trace_leave, int retcode, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt,
                    SQLCHAR* szSqlState, SQLINTEGER* pfNativeError, SQLCHAR* szErrorMsg,
                    SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg);
void trace_SQLErrorW(int trace_leave, int retcode, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt,
                     SQLWCHAR* szSqlState, SQLINTEGER* pfNativeError, SQLWCHAR* szErrorMsg,
                     SQLSMALLINT cbErrorMsgMax, SQLSMALLINT* pcbErrorMsg);
void trace_SQLGetDiagRec(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                         SQLSMALLINT RecNumber, SQLCHAR* Sqlstate, SQLINTEGER* NativeErrorPtr,
                         SQLCHAR* MessageText, SQLSMALLINT BufferLength, SQLSMALLINT* TextLengthPtr);
void trace_SQLGetDiagRecW(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                          SQLSMALLINT RecNumber, SQLWCHAR* Sqlstate, SQLINTEGER* NativeErrorPtr,
                          SQLWCHAR* MessageText, SQLSMALLINT BufferLength, SQLSMALLINT* TextLengthPtr);
void trace_SQLGetDiagField(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                           SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                           SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr);
void trace_SQLGetDiagFieldW(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                            SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                            SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr);

// Data-source and driver enumeration.
void trace_SQLDataSources(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDSN,
                          SQLSMALLINT cbDSNMax, SQLSMALLINT* pcbDSN, SQLCHAR* szDescription,
                          SQLSMALLINT cbDescriptionMax, SQLSMALLINT* pcbDescription);
void trace_SQLDataSourcesW(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR* szDSN,
                           SQLSMALLINT cchDSNMax, SQLSMALLINT* pcchDSN, SQLWCHAR* wszDescription,
                           SQLSMALLINT cchDescriptionMax, SQLSMALLINT* pcchDescription);
void trace_SQLDrivers(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDriverDesc,
                      SQLSMALLINT cbDriverDescMax, SQLSMALLINT* pcbDriverDesc, SQLCHAR* szDriverAttributes,
                      SQLSMALLINT cbDrvrAttrMax, SQLSMALLINT* pcbDrvrAttr);
void trace_SQLDriversW(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR* szDriverDesc,
                       SQLSMALLINT cchDriverDescMax, SQLSMALLINT* pcchDriverDesc, SQLWCHAR* szDriverAttributes,
                       SQLSMALLINT cchDrvrAttrMax, SQLSMALLINT* pcchDrvrAttr);

// Connection options and attributes.
void trace_SQLSetConnectOption(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam);
void trace_SQLSetConnectOptionW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam);
void trace_SQLGetConnectOption(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam);
void trace_SQLGetConnectOptionW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption,
                                SQLPOINTER pvParam);
void trace_SQLSetConnectAttr(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                             SQLINTEGER StringLength);
void trace_SQLSetConnectAttrW(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                              SQLINTEGER StringLength);
void trace_SQLGetConnectAttr(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                             SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr);
void trace_SQLGetConnectAttrW(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                              SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr);

// Information and functions.
void trace_SQLGetInfo(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                      SQLSMALLINT cbInfoValueMax, SQLSMALLINT* pcbInfoValue);
void trace_SQLGetInfoW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fInfoType, SQLPOINTER rgbInfoValue,
                       SQLSMALLINT cbInfoValueMax, SQLSMALLINT* pcbInfoValue);
void trace_SQLGetFunctions(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fFunction,
                           SQLUSMALLINT* pfExists);

// Connecting and disconnecting.
void trace_SQLConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR* szDSN, SQLSMALLINT cbDSN, SQLCHAR* szUID,
                      SQLSMALLINT cbUID, SQLCHAR* szAuthStr, SQLSMALLINT cbAuthStr);
void trace_SQLConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR* szDSN, SQLSMALLINT cbDSN,
                       SQLWCHAR* szUID, SQLSMALLINT cbUID, SQLWCHAR* szAuthStr, SQLSMALLINT cbAuthStr);
void trace_SQLDisconnect(int trace_leave, int retcode, SQLHDBC hdbc);
void trace_SQLDriverConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn,
                            SQLSMALLINT cbConnStrIn, SQLCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                            SQLSMALLINT* pcbConnStrOut, SQLUSMALLINT fDriverCompletion);
void trace_SQLDriverConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR* szConnStrIn,
                             SQLSMALLINT cchConnStrIn, SQLWCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                             SQLSMALLINT* pcchConnStrOut, SQLUSMALLINT fDriverCompletion);
void trace_SQLNativeSql(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn,
                        SQLCHAR* szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr);
void trace_SQLNativeSqlW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn,
                         SQLWCHAR* szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr);
}
