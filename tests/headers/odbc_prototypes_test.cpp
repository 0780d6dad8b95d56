// Checks that the headers declare every function of the driver API (in its
// plain, A and W forms) and of the installer API, and the exact signatures of
// the functions whose arguments are 64-bit lengths or row numbers.
#include <dm_aforms.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <type_traits>

namespace {

// Unevaluated use only: this program does not link the functions.
#define X(name) static_assert(std::is_function_v<decltype(name)>, #name);
// The 153 functions the manager binds in drivers, by function identifier.
X(SQLAllocEnv)
X(SQLAllocConnect)
X(SQLConnect)
X(SQLDriverConnect)
X(SQLBrowseConnect)
X(SQLDataSources)
X(SQLDrivers)
X(SQLGetInfo)
X(SQLGetFunctions)
X(SQLGetTypeInfo)
X(SQLSetConnectOption)
X(SQLGetConnectOption)
X(SQLSetStmtOption)
X(SQLGetStmtOption)
X(SQLAllocStmt)
X(SQLPrepare)
X(SQLBindParameter)
X(SQLParamOptions)
X(SQLGetCursorName)
X(SQLSetCursorName)
X(SQLSetScrollOptions)
X(SQLSetParam)
X(SQLExecute)
X(SQLExecDirect)
X(SQLNativeSql)
X(SQLDescribeParam)
X(SQLNumParams)
X(SQLParamData)
X(SQLPutData)
X(SQLRowCount)
X(SQLNumResultCols)
X(SQLDescribeCol)
X(SQLColAttributes)
X(SQLBindCol)
X(SQLFetch)
X(SQLExtendedFetch)
X(SQLGetData)
X(SQLSetPos)
X(SQLMoreResults)
X(SQLError)
X(SQLColumnPrivileges)
X(SQLColumns)
X(SQLForeignKeys)
X(SQLPrimaryKeys)
X(SQLProcedureColumns)
X(SQLProcedures)
X(SQLSpecialColumns)
X(SQLStatistics)
X(SQLTablePrivileges)
X(SQLTables)
X(SQLFreeStmt)
X(SQLCancel)
X(SQLTransact)
X(SQLDisconnect)
X(SQLFreeConnect)
X(SQLFreeEnv)
X(SQLAllocHandle)
X(SQLBindParam)
X(SQLBulkOperations)
X(SQLCloseCursor)
X(SQLColAttribute)
X(SQLCopyDesc)
X(SQLEndTran)
X(SQLFetchScroll)
X(SQLFreeHandle)
X(SQLGetConnectAttr)
X(SQLGetDescField)
X(SQLGetDescRec)
X(SQLGetDiagField)
X(SQLGetDiagRec)
X(SQLGetEnvAttr)
X(SQLGetStmtAttr)
X(SQLSetConnectAttr)
X(SQLSetDescField)
X(SQLSetDescRec)
X(SQLSetEnvAttr)
X(SQLSetStmtAttr)
X(SQLConnectW)
X(SQLDriverConnectW)
X(SQLBrowseConnectW)
X(SQLDataSourcesW)
X(SQLDriversW)
X(SQLGetInfoW)
X(SQLGetTypeInfoW)
X(SQLSetConnectOptionW)
X(SQLGetConnectOptionW)
X(SQLPrepareW)
X(SQLGetCursorNameW)
X(SQLSetCursorNameW)
X(SQLExecDirectW)
X(SQLNativeSqlW)
X(SQLDescribeColW)
X(SQLColAttributesW)
X(SQLErrorW)
X(SQLColumnPrivilegesW)
X(SQLColumnsW)
X(SQLForeignKeysW)
X(SQLPrimaryKeysW)
X(SQLProcedureColumnsW)
X(SQLProceduresW)
X(SQLSpecialColumnsW)
X(SQLStatisticsW)
X(SQLTablePrivilegesW)
X(SQLTablesW)
X(SQLColAttributeW)
X(SQLGetConnectAttrW)
X(SQLGetDescFieldW)
X(SQLGetDescRecW)
X(SQLGetDiagFieldW)
X(SQLGetDiagRecW)
X(SQLGetStmtAttrW)
X(SQLSetConnectAttrW)
X(SQLSetDescFieldW)
X(SQLSetStmtAttrW)
X(SQLSetStmtOptionA)
X(SQLGetStmtOptionA)
X(SQLConnectA)
X(SQLDriverConnectA)
X(SQLBrowseConnectA)
X(SQLDataSourcesA)
X(SQLDriversA)
X(SQLGetInfoA)
X(SQLGetTypeInfoA)
X(SQLSetConnectOptionA)
X(SQLGetConnectOptionA)
X(SQLPrepareA)
X(SQLGetCursorNameA)
X(SQLSetCursorNameA)
X(SQLExecDirectA)
X(SQLNativeSqlA)
X(SQLDescribeColA)
X(SQLColAttributesA)
X(SQLErrorA)
X(SQLColumnPrivilegesA)
X(SQLColumnsA)
X(SQLForeignKeysA)
X(SQLPrimaryKeysA)
X(SQLProcedureColumnsA)
X(SQLProceduresA)
X(SQLSpecialColumnsA)
X(SQLStatisticsA)
X(SQLTablePrivilegesA)
X(SQLTablesA)
X(SQLColAttributeA)
X(SQLGetConnectAttrA)
X(SQLGetDescFieldA)
X(SQLGetDescRecA)
X(SQLGetDiagFieldA)
X(SQLGetDiagRecA)
X(SQLGetStmtAttrA)
X(SQLSetConnectAttrA)
X(SQLSetDescFieldA)
X(SQLSetStmtAttrA)
// SQLAllocHandle for ODBC 3 applications.
X(SQLAllocHandleStd)
// Installer API: profile strings, configuration mode, file data sources.
X(SQLGetPrivateProfileString)
X(SQLWritePrivateProfileString)
X(SQLGetConfigMode)
X(SQLSetConfigMode)
X(SQLGetKeywordValue)
X(SQLSetKeywordValue)
X(SQLReadFileDSN)
X(SQLWriteFileDSN)
X(SQLValidDSN)
X(SQLGetPrivateProfileStringW)
X(SQLWritePrivateProfileStringW)
X(SQLGetKeywordValueW)
X(SQLSetKeywordValueW)
X(SQLReadFileDSNW)
X(SQLWriteFileDSNW)
X(SQLValidDSNW)
// Installer API: installation and setup.
X(SQLInstallDriverEx)
X(SQLInstallDriverManager)
X(SQLRemoveDriver)
X(SQLConfigDataSource)
X(SQLWriteDSNToIni)
X(SQLRemoveDSNFromIni)
X(SQLInstallTranslatorEx)
X(SQLRemoveTranslator)
X(SQLConfigDriver)
X(SQLGetInstalledDrivers)
X(SQLCreateDataSource)
X(SQLManageDataSources)
X(SQLGetTranslator)
X(SQLRemoveDriverManager)
X(SQLInstallODBC)
X(SQLInstallDriver)
X(SQLInstallTranslator)
#undef X

template <typename F, typename Expected>
constexpr bool same_signature = std::is_same_v<F, Expected>;

// The comparison covers the return type and every parameter exactly, with no conversions allowed.
// On a 64-bit platform a 32-bit integer in place of SQLLEN therefore stops the build. That matters
// most for the last argument: the driver writes a full SQLLEN through it, and would overrun a
// narrower variable of the caller.
static_assert(
    same_signature<decltype(SQLBindCol), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)>);
// The argument types equal those of SQLBindCol, but here the buffer and the length are filled
// during the call itself, not by a later fetch.
static_assert(
    same_signature<decltype(SQLGetData), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)>);
// The length is signed because it also carries negative markers such as SQL_NULL_DATA.
static_assert(same_signature<decltype(SQLPutData), SQLRETURN(SQLHSTMT, SQLPOINTER, SQLLEN)>);
// The count is signed, since a driver may answer -1 when the number of rows is not known.
static_assert(same_signature<decltype(SQLRowCount), SQLRETURN(SQLHSTMT, SQLLEN*)>);
// The offset is signed: a relative fetch with -1 moves back by one row.
static_assert(same_signature<decltype(SQLFetchScroll), SQLRETURN(SQLHSTMT, SQLSMALLINT, SQLLEN)>);
// The row offset is signed and passed by value, while the number of rows fetched comes back
// through an unsigned SQLULEN pointer. The status array stays at 16 bits per row.
static_assert(
    same_signature<decltype(SQLExtendedFetch), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)>);
// The row number has a type name of its own, SQLSETPOSIROW, and the check holds the declaration to
// it. Row 0 addresses the whole rowset.
static_assert(same_signature<decltype(SQLSetPos), SQLRETURN(SQLHSTMT, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)>);
// Two outputs of different width stand side by side: the length of a text attribute is 16 bits
// wide, a numeric attribute is a full SQLLEN.
static_assert(same_signature<decltype(SQLColAttribute), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER,
                                                                  SQLSMALLINT, SQLSMALLINT*, SQLLEN*)>);
// Compared with the function checked just above, so its spelled-out signature holds for this one
// too.
static_assert(same_signature<decltype(SQLColAttributes), decltype(SQLColAttribute)>);
// The W form can share the signature because the text buffer is an untyped SQLPOINTER. A function
// that takes SQLCHAR pointers, such as SQLDescribeCol, has a W form with different types.
static_assert(same_signature<decltype(SQLColAttributeW), decltype(SQLColAttribute)>);
// Among the 16-bit outputs only the column size is an SQLULEN, so a caller has to supply the wider
// variable in just that place.
static_assert(
    same_signature<decltype(SQLDescribeCol), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*,
                                                       SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)>);
// As with columns, the size is the one wide output; there is no name buffer, because parameters
// are described without a name.
static_assert(same_signature<decltype(SQLDescribeParam),
                             SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)>);
// Three of the ten arguments have pointer-sized integer types: the column size, the buffer length
// and the length pointer's target.
static_assert(
    same_signature<decltype(SQLBindParameter), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                                         SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)>);
// Eight arguments against the ten of SQLBindParameter: the input/output type and the buffer length
// are absent, so the two calls are not interchangeable.
static_assert(same_signature<decltype(SQLBindParam), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT,
                                                               SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN*)>);
static_assert(same_signature<decltype(SQLSetParam), decltype(SQLBindParam)>);
// The number of parameter sets goes in by value, and the driver reports its progress through the
// pointer, both at full SQLULEN width.
static_assert(same_signature<decltype(SQLParamOptions), SQLRETURN(SQLHSTMT, SQLULEN, SQLULEN*)>);
// The keyset size is signed because negative constants such as SQL_SCROLL_DYNAMIC are passed in
// the same argument.
static_assert(same_signature<decltype(SQLSetScrollOptions), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLUSMALLINT)>);
// The value may be a number or, for text options, a pointer cast to an integer, so it must be as
// wide as a pointer.
static_assert(same_signature<decltype(SQLSetConnectOption), SQLRETURN(SQLHDBC, SQLUSMALLINT, SQLULEN)>);
static_assert(same_signature<decltype(SQLSetStmtOption), SQLRETURN(SQLHSTMT, SQLUSMALLINT, SQLULEN)>);
// This and the next check tie the A forms to the plain ones, so that setter and getter cannot
// drift apart from them.
static_assert(same_signature<decltype(SQLSetStmtOptionA), decltype(SQLSetStmtOption)>);
static_assert(same_signature<decltype(SQLGetStmtOptionA), decltype(SQLGetStmtOption)>);
// The value is an integer even when it carries a text pointer, so the wide form needs no different
// type.
static_assert(same_signature<decltype(SQLSetConnectOptionW), decltype(SQLSetConnectOption)>);
// Of the seven output pointers only the length is an SQLLEN; the others are 16 bits wide.
static_assert(same_signature<decltype(SQLGetDescRec),
                             SQLRETURN(SQLHDESC, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*,
                                       SQLSMALLINT*, SQLLEN*, SQLSMALLINT*, SQLSMALLINT*, SQLSMALLINT*)>);
// The length goes in by value, while the last two arguments are separate pointers for the data
// length and the null indicator, each to a full SQLLEN.
static_assert(
    same_signature<decltype(SQLSetDescRec), SQLRETURN(SQLHDESC, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLLEN,
                                                      SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN*, SQLLEN*)>);
// Equal signatures let one name replace the other in a call without touching the arguments.
static_assert(same_signature<decltype(SQLAllocHandleStd), decltype(SQLAllocHandle)>);
// The A forms take the plain forms' arguments.
static_assert(same_signature<decltype(SQLConnectA), decltype(SQLConnect)>);
static_assert(same_signature<decltype(SQLDriverConnectA), decltype(SQLDriverConnect)>);
// The plain form is spelled out above, so this check fixes the exact types of the A form as well.
static_assert(same_signature<decltype(SQLColAttributeA), decltype(SQLColAttribute)>);
// No signature is written out for SQLGetDiagRec in these checks, so this one shows only that the
// two forms agree, whatever their types are.
static_assert(same_signature<decltype(SQLGetDiagRecA), decltype(SQLGetDiagRec)>);
static_assert(same_signature<decltype(SQLSetStmtAttrA), decltype(SQLSetStmtAttr)>);
static_assert(same_signature<decltype(SQLDescribeColA), decltype(SQLDescribeCol)>);
// Installer calls with 16-bit sizes and modes.
static_assert(same_signature<decltype(SQLReadFileDSN), BOOL(LPCSTR, LPCSTR, LPCSTR, LPSTR, WORD, WORD*)>);
// The mode comes back through a 16-bit pointer, so a caller's variable must be a UWORD, not an
// int.
static_assert(same_signature<decltype(SQLGetConfigMode), BOOL(UWORD*)>);
static_assert(same_signature<decltype(SQLSetConfigMode), BOOL(UWORD)>);
// Here both the buffer size and the returned count are plain int, unlike the WORD sizes of
// SQLReadFileDSN.
static_assert(same_signature<decltype(SQLGetPrivateProfileString), int(LPCSTR, LPCSTR, LPCSTR, LPSTR, int, LPCSTR)>);
// The strings change to wide types, while the size and the result remain int.
static_assert(
    same_signature<decltype(SQLGetPrivateProfileStringW), int(LPCWSTR, LPCWSTR, LPCWSTR, LPWSTR, int, LPCWSTR)>);

}  // namespace
