/* sql.h: the ODBC core interface: return codes, handle and data types,
 * attributes, information types and the core function prototypes. */
#ifndef __SQL_H
#define __SQL_H

#include "sqltypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Special length and indicator values */
#define SQL_NULL_DATA (-1)
/* Length and indicator markers are negative, so they cannot be mistaken for a byte count. The
   macro SQL_LEN_DATA_AT_EXEC in sqlext.h starts at -100 for the same reason: a length of 0 gives
   -100 and 10 gives -110, clear of the small markers. */
#define SQL_DATA_AT_EXEC (-2)

/* Return values of the functions */
#define SQL_SUCCESS 0
/* SQL_SUCCEEDED depends on the two success codes being 0 and 1. It clears the lowest bit and
   compares with 0, so 1 passes, while 2, 99, 100, -1 and -2 keep other bits set and fail. */
#define SQL_SUCCESS_WITH_INFO 1
/* Not an error, yet SQL_SUCCEEDED is false for it, so a fetch loop built on that macro ends here
   and must still tell this code from SQL_ERROR. */
#define SQL_NO_DATA 100
#if (ODBCVER >= 0x0380)
#define SQL_PARAM_DATA_AVAILABLE 101
#endif
/* Shares -1 with SQL_NULL_DATA. A return code and a length indicator are told apart only by where
   the value was read. */
#define SQL_ERROR (-1)
/* No diagnostic records can be read after this code, because the handle that would carry them is
   the one rejected. */
#define SQL_INVALID_HANDLE (-2)
/* The caller of an asynchronous function repeats the same call until it returns some other code. */
#define SQL_STILL_EXECUTING 2
/* Execution is suspended until the data-at-execution values arrive: SQLParamData names the next
   parameter, SQLPutData sends its data, and a further SQLParamData moves on or finishes the
   execution. */
#define SQL_NEED_DATA 99

/* True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO */
#define SQL_SUCCEEDED(rc) (((rc) & (~1)) == 0)

/* Null-terminated string marker */
#define SQL_NTS (-3)
#define SQL_NTSL (-3)

/* Message and literal lengths */
#define SQL_MAX_MESSAGE_LENGTH 512
/* These lengths count characters without a terminator, so a character buffer needs one more. A
   date such as 2024-01-31 takes 10. */
#define SQL_DATE_LEN 10
#define SQL_TIME_LEN 8
/* 10 for the date, 1 for the space and 8 for the time make 19. Fractional seconds need room for a
   point and their digits on top. */
#define SQL_TIMESTAMP_LEN 19

/* Longest data source name */
#define SQL_MAX_DSN_LENGTH 32

/* Handle types */
#define SQL_HANDLE_ENV 1
/* Handles form a tree: a connection is allocated from an environment, and statements and
   descriptors from a connection. The same codes tell SQLFreeHandle, SQLEndTran and the diagnostic
   functions how to read their untyped SQLHANDLE. */
#define SQL_HANDLE_DBC 2
#define SQL_HANDLE_STMT 3
#define SQL_HANDLE_DESC 4

/* Environment attribute */
#define SQL_ATTR_OUTPUT_NTS 10001

/* Connection attributes */
#define SQL_ATTR_AUTO_IPD 10001
#define SQL_ATTR_METADATA_ID 10014

/* Statement attributes */
#define SQL_ATTR_APP_ROW_DESC 10010
#define SQL_ATTR_APP_PARAM_DESC 10011
#define SQL_ATTR_IMP_ROW_DESC 10012
#define SQL_ATTR_IMP_PARAM_DESC 10013
/* Negative identifiers fit the signed SQLINTEGER attribute argument of SQLSetStmtAttr, but not the
   SQLUSMALLINT option of SQLSetStmtOption. */
#define SQL_ATTR_CURSOR_SCROLLABLE (-1)
#define SQL_ATTR_CURSOR_SENSITIVITY (-2)

/* SQL_ATTR_CURSOR_SCROLLABLE values */
#define SQL_NONSCROLLABLE 0
#define SQL_SCROLLABLE 1

/* Descriptor fields */
#define SQL_DESC_COUNT 1001
/* Holds the general type, while SQL_DESC_CONCISE_TYPE in sqlext.h holds the exact one. For a
   timestamp this field is SQL_DATETIME (9), the subcode is 3 and the concise type is 93. */
#define SQL_DESC_TYPE 1002
/* Counted in characters for character data, whereas SQL_DESC_OCTET_LENGTH counts bytes. The two
   differ for wide-character columns. */
#define SQL_DESC_LENGTH 1003
#define SQL_DESC_OCTET_LENGTH_PTR 1004
#define SQL_DESC_PRECISION 1005
#define SQL_DESC_SCALE 1006
/* Read this only together with SQL_DESC_TYPE, since the subcodes overlap: 2 means time under
   SQL_DATETIME (9) but month under SQL_INTERVAL (10). */
#define SQL_DESC_DATETIME_INTERVAL_CODE 1007
#define SQL_DESC_NULLABLE 1008
#define SQL_DESC_INDICATOR_PTR 1009
/* In an application descriptor a null pointer here means the record is unbound. Set it after the
   type and length fields, because changing those can unbind the record again. */
#define SQL_DESC_DATA_PTR 1010
#define SQL_DESC_NAME 1011
#define SQL_DESC_UNNAMED 1012
#define SQL_DESC_OCTET_LENGTH 1013
#define SQL_DESC_ALLOC_TYPE 1099
#define SQL_DESC_CHARACTER_SET_CATALOG 1018
#define SQL_DESC_CHARACTER_SET_SCHEMA 1019
#define SQL_DESC_CHARACTER_SET_NAME 1020
#define SQL_DESC_COLLATION_CATALOG 1015
#define SQL_DESC_COLLATION_SCHEMA 1016
#define SQL_DESC_COLLATION_NAME 1017
#define SQL_DESC_USER_DEFINED_TYPE_CATALOG 1026
#define SQL_DESC_USER_DEFINED_TYPE_SCHEMA 1027
#define SQL_DESC_USER_DEFINED_TYPE_NAME 1028

/* Diagnostic header and record fields */
#define SQL_DIAG_RETURNCODE 1
/* The number of status records. It is a header field, as are the return code, row count and
   dynamic function fields, and is read with record number 0; the other fields here belong to
   records numbered from 1. */
#define SQL_DIAG_NUMBER 2
#define SQL_DIAG_ROW_COUNT 3
/* A SQLSTATE has five characters, so the buffer that receives it needs six with the terminator. */
#define SQL_DIAG_SQLSTATE 4
#define SQL_DIAG_NATIVE 5
#define SQL_DIAG_MESSAGE_TEXT 6
#define SQL_DIAG_DYNAMIC_FUNCTION 7
#define SQL_DIAG_CLASS_ORIGIN 8
#define SQL_DIAG_SUBCLASS_ORIGIN 9
#define SQL_DIAG_CONNECTION_NAME 10
#define SQL_DIAG_SERVER_NAME 11
#define SQL_DIAG_DYNAMIC_FUNCTION_CODE 12

/* SQL_DIAG_DYNAMIC_FUNCTION_CODE values */
#define SQL_DIAG_ALTER_DOMAIN 3
#define SQL_DIAG_ALTER_TABLE 4
#define SQL_DIAG_CALL 7
#define SQL_DIAG_CREATE_ASSERTION 6
#define SQL_DIAG_CREATE_CHARACTER_SET 8
#define SQL_DIAG_CREATE_COLLATION 10
#define SQL_DIAG_CREATE_DOMAIN 23
#define SQL_DIAG_CREATE_INDEX (-1)
#define SQL_DIAG_CREATE_SCHEMA 64
#define SQL_DIAG_CREATE_TABLE 77
#define SQL_DIAG_CREATE_TRANSLATION 79
#define SQL_DIAG_CREATE_VIEW 84
#define SQL_DIAG_DELETE_WHERE 19
#define SQL_DIAG_DROP_ASSERTION 24
#define SQL_DIAG_DROP_CHARACTER_SET 25
#define SQL_DIAG_DROP_COLLATION 26
#define SQL_DIAG_DROP_DOMAIN 27
#define SQL_DIAG_DROP_INDEX (-2)
#define SQL_DIAG_DROP_SCHEMA 31
#define SQL_DIAG_DROP_TABLE 32
#define SQL_DIAG_DROP_TRANSLATION 33
#define SQL_DIAG_DROP_VIEW 36
#define SQL_DIAG_DYNAMIC_DELETE_CURSOR 38
#define SQL_DIAG_DYNAMIC_UPDATE_CURSOR 81
#define SQL_DIAG_GRANT 48
#define SQL_DIAG_INSERT 50
#define SQL_DIAG_REVOKE 59
#define SQL_DIAG_SELECT_CURSOR 85
#define SQL_DIAG_UNKNOWN_STATEMENT 0
#define SQL_DIAG_UPDATE_WHERE 82

/* SQL data types */
#define SQL_UNKNOWN_TYPE 0
#define SQL_CHAR 1
#define SQL_NUMERIC 2
#define SQL_DECIMAL 3
#define SQL_INTEGER 4
#define SQL_SMALLINT 5
/* The C type numbers do not follow this name: SQL_C_FLOAT in sqlext.h is 7, the value of SQL_REAL,
   while an SQL_FLOAT column normally maps to SQL_C_DOUBLE. */
#define SQL_FLOAT 6
#define SQL_REAL 7
#define SQL_DOUBLE 8
/* The ODBC 2 type SQL_DATE in sqlext.h is also 9, so this value can mean either a plain date or
   the general date/time type, depending on the ODBC version in use. */
#define SQL_DATETIME 9
#define SQL_VARCHAR 12
#if (ODBCVER >= 0x0400)
/* Shares 0 with SQL_UNKNOWN_TYPE and with the SQL_ALL_TYPES request, so the number alone does not
   tell them apart. */
#define SQL_VARIANT_TYPE 0
#define SQL_UDT 17
#define SQL_ROW 19
#define SQL_ARRAY 50
#define SQL_MULTISET 55
#endif
/* The concise date/time types are 90 plus the matching subcode: 90 + SQL_CODE_DATE (1) gives 91,
   and 90 + SQL_CODE_TIMESTAMP (3) gives 93. */
#define SQL_TYPE_DATE 91
#define SQL_TYPE_TIME 92
#define SQL_TYPE_TIMESTAMP 93
#if (ODBCVER >= 0x0400)
#define SQL_TYPE_TIME_WITH_TIMEZONE 94
#define SQL_TYPE_TIMESTAMP_WITH_TIMEZONE 95
#endif

/* SQL_ATTR_CURSOR_SENSITIVITY values */
#define SQL_UNSPECIFIED 0
#define SQL_INSENSITIVE 1
#define SQL_SENSITIVE 2

/* SQLGetTypeInfo request for all types */
#define SQL_ALL_TYPES 0

/* Default C type, and the types that take the type of the bound descriptor */
#define SQL_DEFAULT 99
/* Given as the target type of SQLGetData, this takes type, precision and scale from the row
   descriptor. That matters for SQL_C_NUMERIC, whose scale cannot be passed in the call. */
#define SQL_ARD_TYPE (-99)
#define SQL_APD_TYPE (-100)

/* SQL date/time type subcodes */
#define SQL_CODE_DATE 1
#define SQL_CODE_TIME 2
#define SQL_CODE_TIMESTAMP 3
#if (ODBCVER >= 0x0400)
#define SQL_CODE_TIME_WITH_TIMEZONE 4
#define SQL_CODE_TIMESTAMP_WITH_TIMEZONE 5
#endif

/* CLI truth values */
#define SQL_FALSE 0
#define SQL_TRUE 1

/* Nullability */
#define SQL_NO_NULLS 0
#define SQL_NULLABLE 1
#define SQL_NULLABLE_UNKNOWN 2

/* SQL_DESC_SEARCHABLE values */
#define SQL_PRED_NONE 0
/* SQL_PRED_CHAR and SQL_PRED_BASIC combine as bits: a column that supports both kinds of predicate
   reports 3, named SQL_PRED_SEARCHABLE in sqlext.h. */
#define SQL_PRED_CHAR 1
#define SQL_PRED_BASIC 2

/* SQL_DESC_UNNAMED values */
#define SQL_NAMED 0
#define SQL_UNNAMED 1

/* SQL_DESC_ALLOC_TYPE values */
#define SQL_DESC_ALLOC_AUTO 1
#define SQL_DESC_ALLOC_USER 2

/* SQLFreeStmt options */
#define SQL_CLOSE 0
/* Frees the statement handle itself, so it must not be used afterwards. The other three options
   leave the handle allocated. */
#define SQL_DROP 1
#define SQL_UNBIND 2
#define SQL_RESET_PARAMS 3

/* Fetch orientations */
#define SQL_FETCH_NEXT 1
#define SQL_FETCH_FIRST 2
#define SQL_FETCH_LAST 3
#define SQL_FETCH_PRIOR 4
/* A negative offset counts back from the end of the result set, so -1 addresses the last row. */
#define SQL_FETCH_ABSOLUTE 5
/* The offset counts from the start of the current rowset: with a rowset starting at row 11, an
   offset of 10 starts the next one at row 21, and 0 fetches the same rowset again. */
#define SQL_FETCH_RELATIVE 6

/* SQLEndTran completion types */
#define SQL_COMMIT 0
#define SQL_ROLLBACK 1

/* Null handles */
#define SQL_NULL_HENV 0
#define SQL_NULL_HDBC 0
#define SQL_NULL_HSTMT 0
#define SQL_NULL_HDESC 0
#define SQL_NULL_HANDLE 0

/* SQLSpecialColumns scopes and pseudo-column kinds */
#define SQL_SCOPE_CURROW 0
#define SQL_SCOPE_TRANSACTION 1
#define SQL_SCOPE_SESSION 2
#define SQL_PC_UNKNOWN 0
#define SQL_PC_NON_PSEUDO 1
#define SQL_PC_PSEUDO 2

/* SQLSpecialColumns identifier type */
#define SQL_ROW_IDENTIFIER 1

/* SQLStatistics uniqueness and index types */
#define SQL_INDEX_UNIQUE 0
#define SQL_INDEX_ALL 1
/* Equal to SQL_INDEX_ALL, but the uses differ: SQL_INDEX_ALL is passed in the Unique argument of
   SQLStatistics, while this one comes back in the TYPE column of its result. */
#define SQL_INDEX_CLUSTERED 1
#define SQL_INDEX_HASHED 2
#define SQL_INDEX_OTHER 3

/* Function identifiers of SQLGetFunctions */
#define SQL_API_SQLALLOCCONNECT 1
#define SQL_API_SQLALLOCENV 2
/* SQL_FUNC_EXISTS in sqlext.h finds an identifier in a bitmap of 16-bit words. For 1001 the word
   is 1001 >> 4 = 62 and the bit is 1001 & 15 = 9. The 250 words of the ODBC 3 bitmap cover
   identifiers up to 3999. */
#define SQL_API_SQLALLOCHANDLE 1001
#define SQL_API_SQLALLOCSTMT 3
#define SQL_API_SQLBINDCOL 4
#define SQL_API_SQLBINDPARAM 1002
#define SQL_API_SQLCANCEL 5
#define SQL_API_SQLCLOSECURSOR 1003
/* SQL_API_SQLCOLATTRIBUTES in sqlext.h has the same number, so SQLGetFunctions cannot report the
   two functions separately. */
#define SQL_API_SQLCOLATTRIBUTE 6
#define SQL_API_SQLCOLUMNS 40
#define SQL_API_SQLCONNECT 7
#define SQL_API_SQLCOPYDESC 1004
#define SQL_API_SQLDATASOURCES 57
#define SQL_API_SQLDESCRIBECOL 8
#define SQL_API_SQLDISCONNECT 9
#define SQL_API_SQLENDTRAN 1005
#define SQL_API_SQLERROR 10
#define SQL_API_SQLEXECDIRECT 11
#define SQL_API_SQLEXECUTE 12
#define SQL_API_SQLFETCH 13
#define SQL_API_SQLFETCHSCROLL 1021
#define SQL_API_SQLFREECONNECT 14
#define SQL_API_SQLFREEENV 15
#define SQL_API_SQLFREEHANDLE 1006
#define SQL_API_SQLFREESTMT 16
#define SQL_API_SQLGETCONNECTATTR 1007
#define SQL_API_SQLGETCONNECTOPTION 42
#define SQL_API_SQLGETCURSORNAME 17
#define SQL_API_SQLGETDATA 43
#define SQL_API_SQLGETDESCFIELD 1008
#define SQL_API_SQLGETDESCREC 1009
#define SQL_API_SQLGETDIAGFIELD 1010
#define SQL_API_SQLGETDIAGREC 1011
#define SQL_API_SQLGETENVATTR 1012
#define SQL_API_SQLGETFUNCTIONS 44
#define SQL_API_SQLGETINFO 45
#define SQL_API_SQLGETSTMTATTR 1014
#define SQL_API_SQLGETSTMTOPTION 46
#define SQL_API_SQLGETTYPEINFO 47
#define SQL_API_SQLNUMRESULTCOLS 18
#define SQL_API_SQLPARAMDATA 48
#define SQL_API_SQLPREPARE 19
#define SQL_API_SQLPUTDATA 49
#define SQL_API_SQLROWCOUNT 20
#define SQL_API_SQLSETCONNECTATTR 1016
#define SQL_API_SQLSETCONNECTOPTION 50
#define SQL_API_SQLSETCURSORNAME 21
#define SQL_API_SQLSETDESCFIELD 1017
#define SQL_API_SQLSETDESCREC 1018
#define SQL_API_SQLSETENVATTR 1019
#define SQL_API_SQLSETPARAM 22
#define SQL_API_SQLSETSTMTATTR 1020
#define SQL_API_SQLSETSTMTOPTION 51
#define SQL_API_SQLSPECIALCOLUMNS 52
#define SQL_API_SQLSTATISTICS 53
#define SQL_API_SQLTABLES 54
#define SQL_API_SQLTRANSACT 23
#if (ODBCVER >= 0x0380)
#define SQL_API_SQLCANCELHANDLE 1550
#define SQL_API_SQLCOMPLETEASYNC 1551
#endif

/* SQLGetInfo information types */
#define SQL_MAX_DRIVER_CONNECTIONS 0
/* Many information types have a MAX and a MAXIMUM spelling with one number. A switch may list only
   one of each pair, since duplicate case labels do not compile. */
#define SQL_MAXIMUM_DRIVER_CONNECTIONS 0
#define SQL_MAX_CONCURRENT_ACTIVITIES 1
#define SQL_MAXIMUM_CONCURRENT_ACTIVITIES 1
#define SQL_DATA_SOURCE_NAME 2
#define SQL_FETCH_DIRECTION 8
#define SQL_SERVER_NAME 13
#define SQL_SEARCH_PATTERN_ESCAPE 14
#define SQL_DBMS_NAME 17
#define SQL_DBMS_VER 18
#define SQL_ACCESSIBLE_TABLES 19
#define SQL_ACCESSIBLE_PROCEDURES 20
#define SQL_CURSOR_COMMIT_BEHAVIOR 23
#define SQL_DATA_SOURCE_READ_ONLY 25
#define SQL_DEFAULT_TXN_ISOLATION 26
#define SQL_IDENTIFIER_CASE 28
#define SQL_IDENTIFIER_QUOTE_CHAR 29
/* For the maximum-length and maximum-count types a driver answers 0 when there is no limit or the
   limit is unknown, so 0 must not be used as a buffer size. */
#define SQL_MAX_COLUMN_NAME_LEN 30
#define SQL_MAXIMUM_COLUMN_NAME_LENGTH 30
#define SQL_MAX_CURSOR_NAME_LEN 31
#define SQL_MAXIMUM_CURSOR_NAME_LENGTH 31
#define SQL_MAX_SCHEMA_NAME_LEN 32
#define SQL_MAXIMUM_SCHEMA_NAME_LENGTH 32
#define SQL_MAX_CATALOG_NAME_LEN 34
#define SQL_MAXIMUM_CATALOG_NAME_LENGTH 34
#define SQL_MAX_TABLE_NAME_LEN 35
#define SQL_SCROLL_CONCURRENCY 43
#define SQL_TXN_CAPABLE 46
#define SQL_TRANSACTION_CAPABLE 46
#define SQL_USER_NAME 47
#define SQL_TXN_ISOLATION_OPTION 72
#define SQL_TRANSACTION_ISOLATION_OPTION 72
#define SQL_INTEGRITY 73
#define SQL_GETDATA_EXTENSIONS 81
#define SQL_NULL_COLLATION 85
#define SQL_ALTER_TABLE 86
#define SQL_ORDER_BY_COLUMNS_IN_SELECT 90
#define SQL_SPECIAL_CHARACTERS 94
#define SQL_MAX_COLUMNS_IN_GROUP_BY 97
#define SQL_MAXIMUM_COLUMNS_IN_GROUP_BY 97
#define SQL_MAX_COLUMNS_IN_INDEX 98
#define SQL_MAXIMUM_COLUMNS_IN_INDEX 98
#define SQL_MAX_COLUMNS_IN_ORDER_BY 99
#define SQL_MAXIMUM_COLUMNS_IN_ORDER_BY 99
#define SQL_MAX_COLUMNS_IN_SELECT 100
#define SQL_MAXIMUM_COLUMNS_IN_SELECT 100
#define SQL_MAX_COLUMNS_IN_TABLE 101
#define SQL_MAX_INDEX_SIZE 102
#define SQL_MAXIMUM_INDEX_SIZE 102
#define SQL_MAX_ROW_SIZE 104
#define SQL_MAXIMUM_ROW_SIZE 104
#define SQL_MAX_STATEMENT_LEN 105
#define SQL_MAXIMUM_STATEMENT_LENGTH 105
#define SQL_MAX_TABLES_IN_SELECT 106
#define SQL_MAXIMUM_TABLES_IN_SELECT 106
#define SQL_MAX_USER_NAME_LEN 107
#define SQL_MAXIMUM_USER_NAME_LENGTH 107
/* The same number as SQL_OJ_CAPABILITIES in sqlext.h when ODBCVER is at least 0x0300; below that,
   the other name becomes 65003. */
#define SQL_OUTER_JOIN_CAPABILITIES 115
#define SQL_XOPEN_CLI_YEAR 10000
#define SQL_CURSOR_SENSITIVITY 10001
#define SQL_DESCRIBE_PARAMETER 10002
#define SQL_CATALOG_NAME 10003
#define SQL_COLLATION_SEQ 10004
#define SQL_MAX_IDENTIFIER_LEN 10005
#define SQL_MAXIMUM_IDENTIFIER_LENGTH 10005

/* SQL_ALTER_TABLE bitmasks */
#define SQL_AT_ADD_COLUMN 0x00000001L
#define SQL_AT_DROP_COLUMN 0x00000002L
/* The bits are not contiguous here, and sqlext.h continues the same mask from 0x20. Test bits
   singly rather than comparing the whole value. */
#define SQL_AT_ADD_CONSTRAINT 0x00000008L

/* SQL_ASYNC_MODE values */
#define SQL_AM_NONE 0
#define SQL_AM_CONNECTION 1
#define SQL_AM_STATEMENT 2

/* SQL_CURSOR_COMMIT_BEHAVIOR and SQL_CURSOR_ROLLBACK_BEHAVIOR values */
#define SQL_CB_DELETE 0
#define SQL_CB_CLOSE 1
#define SQL_CB_PRESERVE 2

/* SQL_FETCH_DIRECTION bitmasks */
#define SQL_FD_FETCH_NEXT 0x00000001L
#define SQL_FD_FETCH_FIRST 0x00000002L
#define SQL_FD_FETCH_LAST 0x00000004L
#define SQL_FD_FETCH_PRIOR 0x00000008L
#define SQL_FD_FETCH_ABSOLUTE 0x00000010L
#define SQL_FD_FETCH_RELATIVE 0x00000020L

/* SQL_GETDATA_EXTENSIONS bitmasks */
#define SQL_GD_ANY_COLUMN 0x00000001L
/* Without this bit, SQLGetData must be called in ascending column order; without
   SQL_GD_ANY_COLUMN, only for columns after the last bound one. */
#define SQL_GD_ANY_ORDER 0x00000002L

/* SQL_IDENTIFIER_CASE values */
#define SQL_IC_UPPER 1
#define SQL_IC_LOWER 2
/* These are plain values, not bits: 3 does not mean upper and lower combined. */
#define SQL_IC_SENSITIVE 3
#define SQL_IC_MIXED 4

/* SQL_OJ_CAPABILITIES bitmasks */
#define SQL_OJ_LEFT 0x00000001L
#define SQL_OJ_RIGHT 0x00000002L
#define SQL_OJ_FULL 0x00000004L
#define SQL_OJ_NESTED 0x00000008L
#define SQL_OJ_NOT_ORDERED 0x00000010L
#define SQL_OJ_INNER 0x00000020L
#define SQL_OJ_ALL_COMPARISON_OPS 0x00000040L

/* SQL_SCROLL_CONCURRENCY bitmasks */
#define SQL_SCCO_READ_ONLY 0x00000001L
#define SQL_SCCO_LOCK 0x00000002L
#define SQL_SCCO_OPT_ROWVER 0x00000004L
#define SQL_SCCO_OPT_VALUES 0x00000008L

/* SQL_TXN_CAPABLE values */
#define SQL_TC_NONE 0
#define SQL_TC_DML 1
#define SQL_TC_ALL 2
/* DDL inside a transaction commits it, so earlier DML can no longer be rolled back. */
#define SQL_TC_DDL_COMMIT 3
#define SQL_TC_DDL_IGNORE 4

/* SQL_TXN_ISOLATION_OPTION bitmasks */
#define SQL_TXN_READ_UNCOMMITTED 0x00000001L
#define SQL_TRANSACTION_READ_UNCOMMITTED 0x00000001L
#define SQL_TXN_READ_COMMITTED 0x00000002L
#define SQL_TRANSACTION_READ_COMMITTED 0x00000002L
#define SQL_TXN_REPEATABLE_READ 0x00000004L
#define SQL_TRANSACTION_REPEATABLE_READ 0x00000004L
/* Written in decimal, but still the next bit after 0x4, so it can be combined with the other
   levels. SQL_TXN_VERSIONING in sqlext.h takes the bit after it, 0x10. */
#define SQL_TXN_SERIALIZABLE 8
#define SQL_TRANSACTION_SERIALIZABLE 8

/* SQL_NULL_COLLATION values */
#define SQL_NC_HIGH 0
#define SQL_NC_LOW 1

/* Core functions */
SQLRETURN SQL_API SQLAllocConnect(SQLHENV EnvironmentHandle, SQLHDBC *ConnectionHandle);
SQLRETURN SQL_API SQLAllocEnv(SQLHENV *EnvironmentHandle);
/* An environment is allocated from SQL_NULL_HANDLE. SQL_ATTR_ODBC_VERSION must then be set on it
   before a connection can be allocated from it. */
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE *OutputHandle);
SQLRETURN SQL_API SQLAllocStmt(SQLHDBC ConnectionHandle, SQLHSTMT *StatementHandle);
/* The two addresses are stored and written to at each later fetch, so both buffers must stay valid
   until the column is unbound. A null TargetValue unbinds the column. */
SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN *StrLen_or_Ind);
/* Unlike SQLBindParameter in sqlext.h, this takes neither a parameter direction nor a buffer
   length, so it offers no way to bound output data. */
SQLRETURN SQL_API SQLBindParam(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber, SQLSMALLINT ValueType,
                               SQLSMALLINT ParameterType, SQLULEN LengthPrecision, SQLSMALLINT ParameterScale,
                               SQLPOINTER ParameterValue, SQLLEN *StrLen_or_Ind);
SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle);
SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle);
/* Text fields go to CharacterAttribute and numeric ones to NumericAttribute. The latter must point
   to a full SQLLEN, as a smaller variable would be overrun. */
SQLRETURN SQL_API SQLColAttribute(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLUSMALLINT FieldIdentifier,
                                  SQLPOINTER CharacterAttribute, SQLSMALLINT BufferLength, SQLSMALLINT *StringLength,
                                  SQLLEN *NumericAttribute);
SQLRETURN SQL_API SQLColumns(SQLHSTMT StatementHandle, SQLCHAR *CatalogName, SQLSMALLINT NameLength1,
                             SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3,
                             SQLCHAR *ColumnName, SQLSMALLINT NameLength4);
SQLRETURN SQL_API SQLConnect(SQLHDBC ConnectionHandle, SQLCHAR *ServerName, SQLSMALLINT NameLength1, SQLCHAR *UserName,
                             SQLSMALLINT NameLength2, SQLCHAR *Authentication, SQLSMALLINT NameLength3);
SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle);
SQLRETURN SQL_API SQLDataSources(SQLHENV EnvironmentHandle, SQLUSMALLINT Direction, SQLCHAR *ServerName,
                                 SQLSMALLINT BufferLength1, SQLSMALLINT *NameLength1, SQLCHAR *Description,
                                 SQLSMALLINT BufferLength2, SQLSMALLINT *NameLength2);
SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLCHAR *ColumnName,
                                 SQLSMALLINT BufferLength, SQLSMALLINT *NameLength, SQLSMALLINT *DataType,
                                 SQLULEN *ColumnSize, SQLSMALLINT *DecimalDigits, SQLSMALLINT *Nullable);
SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle);
/* With SQL_HANDLE_ENV the completion applies to all connected connections of the environment, with
   SQL_HANDLE_DBC to just one. */
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType);
SQLRETURN SQL_API SQLError(SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle, SQLHSTMT StatementHandle,
                           SQLCHAR *Sqlstate, SQLINTEGER *NativeError, SQLCHAR *MessageText, SQLSMALLINT BufferLength,
                           SQLSMALLINT *TextLength);
SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR *StatementText, SQLINTEGER TextLength);
/* Reads the bound parameter buffers at the time of the call, so a prepared statement can be run
   again with new values. Any cursor left open by the previous run must be closed first. */
SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle);
SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle);
SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation, SQLLEN FetchOffset);
SQLRETURN SQL_API SQLFreeConnect(SQLHDBC ConnectionHandle);
SQLRETURN SQL_API SQLFreeEnv(SQLHENV EnvironmentHandle);
/* Free from the leaves up: statements first, then SQLDisconnect, then the connection and last the
   environment. */
SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle);
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option);
SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                    SQLINTEGER BufferLength, SQLINTEGER *StringLength);
SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC ConnectionHandle, SQLUSMALLINT Option, SQLPOINTER Value);
SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT StatementHandle, SQLCHAR *CursorName, SQLSMALLINT BufferLength,
                                   SQLSMALLINT *NameLength);
/* Long values are read in pieces by repeated calls. A 100-byte text read through a 41-byte buffer
   yields 40, 40 and 20 bytes, each with a terminator; the length reported is what was left before
   the call: 100, 60, 20. A further call returns SQL_NO_DATA. */
SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber, SQLSMALLINT TargetType,
                             SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN *StrLen_or_Ind);
SQLRETURN SQL_API SQLGetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                  SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER *StringLength);
SQLRETURN SQL_API SQLGetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLCHAR *Name,
                                SQLSMALLINT BufferLength, SQLSMALLINT *StringLength, SQLSMALLINT *Type,
                                SQLSMALLINT *SubType, SQLLEN *Length, SQLSMALLINT *Precision, SQLSMALLINT *Scale,
                                SQLSMALLINT *Nullable);
SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                  SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfo, SQLSMALLINT BufferLength,
                                  SQLSMALLINT *StringLength);
/* Reading does not remove records, so a caller counts RecNumber up from 1 until SQL_NO_DATA.
   SQLError, in contrast, discards each record it returns. */
SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLCHAR *Sqlstate,
                                SQLINTEGER *NativeError, SQLCHAR *MessageText, SQLSMALLINT BufferLength,
                                SQLSMALLINT *TextLength);
SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER BufferLength, SQLINTEGER *StringLength);
/* Supported receives one value for a single identifier, but an array for the requests covering all
   functions: SQL_API_ODBC3_ALL_FUNCTIONS needs SQL_API_ODBC3_ALL_FUNCTIONS_SIZE elements. */
SQLRETURN SQL_API SQLGetFunctions(SQLHDBC ConnectionHandle, SQLUSMALLINT FunctionId, SQLUSMALLINT *Supported);
SQLRETURN SQL_API SQLGetInfo(SQLHDBC ConnectionHandle, SQLUSMALLINT InfoType, SQLPOINTER InfoValue,
                             SQLSMALLINT BufferLength, SQLSMALLINT *StringLength);
SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                 SQLINTEGER BufferLength, SQLINTEGER *StringLength);
SQLRETURN SQL_API SQLGetStmtOption(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLPOINTER Value);
SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT StatementHandle, SQLSMALLINT DataType);
SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT *ColumnCount);
SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER *Value);
SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR *StatementText, SQLINTEGER TextLength);
SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind);
/* The count is -1 when the driver cannot tell, which is common after a SELECT, so do not size
   buffers by it. */
SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN *RowCount);
SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC ConnectionHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                    SQLINTEGER StringLength);
SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC ConnectionHandle, SQLUSMALLINT Option, SQLULEN Value);
SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT StatementHandle, SQLCHAR *CursorName, SQLSMALLINT NameLength);
SQLRETURN SQL_API SQLSetDescField(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT FieldIdentifier,
                                  SQLPOINTER Value, SQLINTEGER BufferLength);
/* Length and null indicator have separate addresses here, whereas SQLBindCol uses a single one for
   both. */
SQLRETURN SQL_API SQLSetDescRec(SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLSMALLINT Type, SQLSMALLINT SubType,
                                SQLLEN Length, SQLSMALLINT Precision, SQLSMALLINT Scale, SQLPOINTER Data,
                                SQLLEN *StringLength, SQLLEN *Indicator);
SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV EnvironmentHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                SQLINTEGER StringLength);
SQLRETURN SQL_API SQLSetParam(SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber, SQLSMALLINT ValueType,
                              SQLSMALLINT ParameterType, SQLULEN LengthPrecision, SQLSMALLINT ParameterScale,
                              SQLPOINTER ParameterValue, SQLLEN *StrLen_or_Ind);
SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT StatementHandle, SQLINTEGER Attribute, SQLPOINTER Value,
                                 SQLINTEGER StringLength);
SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT StatementHandle, SQLUSMALLINT Option, SQLULEN Value);
SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT StatementHandle, SQLUSMALLINT IdentifierType, SQLCHAR *CatalogName,
                                    SQLSMALLINT NameLength1, SQLCHAR *SchemaName, SQLSMALLINT NameLength2,
                                    SQLCHAR *TableName, SQLSMALLINT NameLength3, SQLUSMALLINT Scope,
                                    SQLUSMALLINT Nullable);
SQLRETURN SQL_API SQLStatistics(SQLHSTMT StatementHandle, SQLCHAR *CatalogName, SQLSMALLINT NameLength1,
                                SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName,
                                SQLSMALLINT NameLength3, SQLUSMALLINT Unique, SQLUSMALLINT Reserved);
SQLRETURN SQL_API SQLTables(SQLHSTMT StatementHandle, SQLCHAR *CatalogName, SQLSMALLINT NameLength1,
                            SQLCHAR *SchemaName, SQLSMALLINT NameLength2, SQLCHAR *TableName, SQLSMALLINT NameLength3,
                            SQLCHAR *TableType, SQLSMALLINT NameLength4);
SQLRETURN SQL_API SQLTransact(SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle, SQLUSMALLINT CompletionType);

#ifdef __cplusplus
}
#endif

#endif /* __SQL_H */
