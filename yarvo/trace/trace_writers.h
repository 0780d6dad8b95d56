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
}
