// Workers of the entry points that create and release handles and of the
// environment attributes; other workers and the pooling code call them directly.
#pragma once

#include <sql.h>

#include "dm_lock.h"

extern "C" {
// Environments. odbc_version: 2 (SQLAllocEnv), 0 (SQLAllocHandle), 3 (SQLAllocHandleStd).
SQLRETURN SQLAllocEnv_Internal(SQLHENV* phenv, int odbc_version) REQUIRES(yarvo::global_mutex);
// Checks the handle itself; does not free the record.
SQLRETURN SQLFreeEnv_Internal(SQLHENV henv) REQUIRES(yarvo::global_mutex);
// Applies the tracing settings of section "ODBC" of "odbc.ini" (first environment).
void _yarvodm_env_settracing(SQLHENV henv) REQUIRES(yarvo::global_mutex);

// Connections. The caller has validated the environment.
SQLRETURN SQLAllocConnect_Internal(SQLHENV henv, SQLHDBC* phdbc);
// Does not free the record.
SQLRETURN SQLFreeConnect_Internal(SQLHDBC hdbc) REQUIRES(yarvo::global_mutex);

// Connection, statement and descriptor allocation behind SQLAllocHandle.
SQLRETURN SQLAllocHandle_Internal(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle);

// Environment attributes.
SQLRETURN SQLSetEnvAttr_Internal(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER StringLength);
SQLRETURN SQLGetEnvAttr_Internal(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value, SQLINTEGER BufferLength,
                                 SQLINTEGER* StringLength);
}
