// The trace writers of handles, environment attributes, diagnostics,
// enumeration, connections and their options, each a description of its lines.
#include <sql.h>
#include <sqlext.h>

#include "dm_funcid.h"
#include "trace_args.h"
#include "trace_connstr.h"
#include "trace_decode.h"
#include "trace_writer_desc.h"
#include "trace_writers.h"

namespace {

using namespace yarvo::trace::writers;

// A coded place is given a function for its argument; this adapter takes the value as int64_t and
// narrows it to the SQLSMALLINT used for handle types. A value that began as SQLSMALLINT comes
// back unchanged, negative ones included.
void handle_type(int64_t v) { _trace_handletype(static_cast<SQLSMALLINT>(v)); }
// The cast is unsigned to match fDriverCompletion: 65535 stays 65535 instead of turning into -1.
void driver_completion(int64_t v) { _trace_drvcn_completion(static_cast<SQLUSMALLINT>(v)); }

// A TRACE_DESC gives a function its id and the places of its arguments in call order; the writers
// below pick it as write<d...>. A place may use up several arguments: a typed handle takes type
// and handle, in_text the text and its length, out_text the buffer, its capacity and the returned
// length. SQLDataSources thus covers eight arguments with four places, 1 + 1 + 3 + 3. Places and
// write calls must change together, or later arguments land in the wrong place. A narrow writer
// and its W twin share one description, under the W id.
TRACE_DESC(SQLAllocEnv, en_SQLAllocEnv, handle_out(SQL_HANDLE_ENV))
TRACE_DESC(SQLFreeEnv, en_SQLFreeEnv, handle(SQL_HANDLE_ENV))
TRACE_DESC(SQLAllocConnect, en_SQLAllocConnect, handle(SQL_HANDLE_ENV), handle_out(SQL_HANDLE_DBC))
TRACE_DESC(SQLFreeConnect, en_SQLFreeConnect, handle(SQL_HANDLE_DBC))
TRACE_DESC(SQLAllocHandle, en_SQLAllocHandle, coded(handle_type), handle(0), handle_out(0))
TRACE_DESC(SQLFreeHandle, en_SQLFreeHandle, op(Op::TypedHandle))
TRACE_DESC(SQLSetEnvAttr, en_SQLSetEnvAttr, handle(SQL_HANDLE_ENV), coded(_trace_envattr_type), op(Op::Pointer),
           op(Op::BufferLen))
TRACE_DESC(SQLGetEnvAttr, en_SQLGetEnvAttr, handle(SQL_HANDLE_ENV), coded(_trace_envattr_type), op(Op::Pointer),
           op(Op::BufferLen), op(Op::IntegerP))
TRACE_DESC(SQLAllocStmt, en_SQLAllocStmt, handle(SQL_HANDLE_DBC), handle_out(SQL_HANDLE_STMT))
TRACE_DESC(SQLTransact, en_SQLTransact, handle(SQL_HANDLE_ENV), handle(SQL_HANDLE_DBC), coded(_trace_tran_completion))
TRACE_DESC(SQLEndTran, en_SQLEndTran, op(Op::TypedHandle), coded(_trace_tran_completion))

// Diagnostics: the W writers show some places on every exit where the narrow ones do on success.
TRACE_DESC(SQLError, en_SQLErrorW, handle(SQL_HANDLE_ENV), handle(SQL_HANDLE_DBC), handle(SQL_HANDLE_STMT),
           op(Op::SqlState), op(Op::IntegerP, Show::Success, Show::EveryExit), out_text())
TRACE_DESC(SQLGetDiagRec, en_SQLGetDiagRecW, op(Op::TypedHandle), op(Op::SmallInt), op(Op::SqlState), op(Op::IntegerP),
           out_text(Show::EveryExit, Show::Success))
TRACE_DESC(SQLGetDiagField, en_SQLGetDiagFieldW, op(Op::TypedHandle), op(Op::SmallInt), coded(_trace_diag_type),
           op(Op::Pointer), op(Op::BufferLen), op(Op::SmallIntP, Show::Success, Show::EveryExit))

TRACE_DESC(SQLDataSources, en_SQLDataSourcesW, handle(SQL_HANDLE_ENV), coded(_trace_direction),
           out_text(Show::Success, Show::EveryExit), out_text())
TRACE_DESC(SQLDrivers, en_SQLDriversW, handle(SQL_HANDLE_ENV), coded(_trace_direction), out_text(), out_text())

TRACE_DESC(SQLSetConnectOption, en_SQLSetConnectOptionW, handle(SQL_HANDLE_DBC), coded(_trace_connopt_type),
           op(Op::ULen))
TRACE_DESC(SQLGetConnectOption, en_SQLGetConnectOptionW, handle(SQL_HANDLE_DBC), coded(_trace_connopt_type),
           op(Op::Pointer))
TRACE_DESC(SQLSetConnectAttr, en_SQLSetConnectAttrW, handle(SQL_HANDLE_DBC), coded(_trace_connattr_type),
           op(Op::Pointer), op(Op::BufferLen))
TRACE_DESC(SQLGetConnectAttr, en_SQLGetConnectAttrW, handle(SQL_HANDLE_DBC), coded(_trace_connattr_type),
           op(Op::Pointer), op(Op::BufferLen), op(Op::IntegerP))
TRACE_DESC(SQLGetFunctions, en_SQLGetFunctions, handle(SQL_HANDLE_DBC), op(Op::FuncResult))

TRACE_DESC(SQLConnect, en_SQLConnectW, handle(SQL_HANDLE_DBC), in_text(), in_text(), op(Op::Password))
TRACE_DESC(SQLDisconnect, en_SQLDisconnect, handle(SQL_HANDLE_DBC))
TRACE_DESC(SQLNativeSql, en_SQLNativeSqlW, handle(SQL_HANDLE_DBC), in_text(true), op(Op::NativeSqlOut))
TRACE_DESC(SQLBrowseConnect, en_SQLBrowseConnectW, handle(SQL_HANDLE_DBC), op(Op::ConnStrIn), op(Op::ConnStrOut))
TRACE_DESC(SQLDriverConnect, en_SQLDriverConnectW, handle(SQL_HANDLE_DBC), op(Op::Pointer), op(Op::ConnStrIn),
           op(Op::ConnStrOut), coded(driver_completion))

}  // namespace

extern "C" {

// trace_leave and retcode come before the described places, so phenv is the first place of
// dSQLAllocEnv. It is the address of a handle rather than a handle, hence handle_out.
void trace_SQLAllocEnv(int trace_leave, int retcode, SQLHENV* phenv) {
  write<dSQLAllocEnv>(trace_leave, retcode, phenv);
}

void trace_SQLFreeEnv(int trace_leave, int retcode, SQLHENV henv) { write<dSQLFreeEnv>(trace_leave, retcode, henv); }

// The environment goes in and the connection comes back through phdbc. ODBC fills *phdbc during
// the call, so before the call it holds whatever the caller left there.
void trace_SQLAllocConnect(int trace_leave, int retcode, SQLHENV henv, SQLHDBC* phdbc) {
  write<dSQLAllocConnect>(trace_leave, retcode, henv, phdbc);
}

void trace_SQLFreeConnect(int trace_leave, int retcode, SQLHDBC hdbc) {
  write<dSQLFreeConnect>(trace_leave, retcode, hdbc);
}

// HandleType names the kind of handle to create, not the kind of InputHandle: with SQL_HANDLE_DBC
// the input is an environment, with SQL_HANDLE_STMT it is a connection. Neither kind is fixed when
// the description is built, so both handle places are given 0, which is none of the ODBC handle
// types.
void trace_SQLAllocHandle(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE InputHandle,
                          SQLHANDLE* OutputHandle) {
  write<dSQLAllocHandle>(trace_leave, retcode, HandleType, InputHandle, OutputHandle);
}

// Type and handle fill a single TypedHandle place, so they must stay next to each other and in
// this order. Here the type does describe the handle beside it, unlike in SQLAllocHandle.
void trace_SQLFreeHandle(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle) {
  write<dSQLFreeHandle>(trace_leave, retcode, HandleType, Handle);
}

// Value can be a number carried in the pointer itself: for SQL_ATTR_ODBC_VERSION the caller passes
// SQL_OV_ODBC3 cast to a pointer, that is 3. It must not be taken for an address without looking
// at Attribute.
void trace_SQLSetEnvAttr(int trace_leave, int retcode, SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                         SQLINTEGER StringLength) {
  write<dSQLSetEnvAttr>(trace_leave, retcode, henv, Attribute, Value, StringLength);
}

// On a get, Value is the address of the caller's buffer and the length comes back through a
// pointer, so the description has one place more than the set, an IntegerP for StringLength.
void trace_SQLGetEnvAttr(int trace_leave, int retcode, SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                         SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
  write<dSQLGetEnvAttr>(trace_leave, retcode, henv, Attribute, Value, BufferLength, StringLength);
}

// The three handles are separate places with fixed types, since SQLError has no argument that
// names a handle type. The last three arguments form the one out_text place for the message.
void trace_SQLError(int trace_leave, int retcode, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* szSqlState,
                    SQLINTEGER* pfNativeError, SQLCHAR* szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                    SQLSMALLINT* pcbErrorMsg) {
  write<dSQLError>(trace_leave, retcode, henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg, cbErrorMsgMax,
                   pcbErrorMsg);
}

// Width::Wide tells write that the state and the message are SQLWCHAR text; the narrow writer
// leaves the argument out and gets the default. The description is the same for both, so a change
// to it shows in both traces.
void trace_SQLErrorW(int trace_leave, int retcode, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR* szSqlState,
                     SQLINTEGER* pfNativeError, SQLWCHAR* szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                     SQLSMALLINT* pcbErrorMsg) {
  write<dSQLError, Width::Wide>(trace_leave, retcode, henv, hdbc, hstmt, szSqlState, pfNativeError, szErrorMsg,
                                cbErrorMsgMax, pcbErrorMsg);
}

// One typed handle stands where SQLError has three handles, and RecNumber follows it as a SmallInt
// place. HandleType and Handle are one place, so RecNumber is the second place although it is the
// third described argument.
void trace_SQLGetDiagRec(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                         SQLCHAR* Sqlstate, SQLINTEGER* NativeErrorPtr, SQLCHAR* MessageText, SQLSMALLINT BufferLength,
                         SQLSMALLINT* TextLengthPtr) {
  write<dSQLGetDiagRec>(trace_leave, retcode, HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr, MessageText,
                        BufferLength, TextLengthPtr);
}

// ODBC counts BufferLength and the returned length in characters here, while SQLGetDiagFieldW
// counts them in bytes. The two lengths cannot be treated alike.
void trace_SQLGetDiagRecW(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                          SQLWCHAR* Sqlstate, SQLINTEGER* NativeErrorPtr, SQLWCHAR* MessageText,
                          SQLSMALLINT BufferLength, SQLSMALLINT* TextLengthPtr) {
  write<dSQLGetDiagRec, Width::Wide>(trace_leave, retcode, HandleType, Handle, RecNumber, Sqlstate, NativeErrorPtr,
                                     MessageText, BufferLength, TextLengthPtr);
}

// What DiagInfoPtr points at depends on DiagIdentifier: text for SQL_DIAG_SQLSTATE, an SQLINTEGER
// for SQL_DIAG_NATIVE. The description therefore has a plain pointer, a buffer length and a
// SmallIntP instead of one out_text place.
void trace_SQLGetDiagField(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                           SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                           SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr) {
  write<dSQLGetDiagField>(trace_leave, retcode, HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr,
                          BufferLength, StringLengthPtr);
}

// The parameter types are the same as in the narrow writer, so the compiler would not notice a
// missing Width::Wide. The same holds for the connect option and connect attribute pairs.
void trace_SQLGetDiagFieldW(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                            SQLSMALLINT RecNumber, SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr,
                            SQLSMALLINT BufferLength, SQLSMALLINT* StringLengthPtr) {
  write<dSQLGetDiagField, Width::Wide>(trace_leave, retcode, HandleType, Handle, RecNumber, DiagIdentifier, DiagInfoPtr,
                                       BufferLength, StringLengthPtr);
}

// Each text brings its buffer, capacity and length pointer in that order, and the two groups
// follow one another. Swapping arguments between the groups would still compile, because their
// types match.
void trace_SQLDataSources(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDSN,
                          SQLSMALLINT cbDSNMax, SQLSMALLINT* pcbDSN, SQLCHAR* szDescription,
                          SQLSMALLINT cbDescriptionMax, SQLSMALLINT* pcbDescription) {
  write<dSQLDataSources>(trace_leave, retcode, henv, fDirection, szDSN, cbDSNMax, pcbDSN, szDescription,
                         cbDescriptionMax, pcbDescription);
}

// The two texts do not follow the same rule for when they are shown: the place for the DSN is
// given its own Show values, the one for the description takes the defaults.
void trace_SQLDataSourcesW(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR* szDSN,
                           SQLSMALLINT cchDSNMax, SQLSMALLINT* pcchDSN, SQLWCHAR* wszDescription,
                           SQLSMALLINT cchDescriptionMax, SQLSMALLINT* pcchDescription) {
  write<dSQLDataSources, Width::Wide>(trace_leave, retcode, henv, fDirection, szDSN, cchDSNMax, pcchDSN, wszDescription,
                                      cchDescriptionMax, pcchDescription);
}

// The arguments have the same shape as those of SQLDataSources, but here both texts take the
// default Show values, so the two descriptions are not interchangeable.
void trace_SQLDrivers(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDriverDesc,
                      SQLSMALLINT cbDriverDescMax, SQLSMALLINT* pcbDriverDesc, SQLCHAR* szDriverAttributes,
                      SQLSMALLINT cbDrvrAttrMax, SQLSMALLINT* pcbDrvrAttr) {
  write<dSQLDrivers>(trace_leave, retcode, henv, fDirection, szDriverDesc, cbDriverDescMax, pcbDriverDesc,
                     szDriverAttributes, cbDrvrAttrMax, pcbDrvrAttr);
}

void trace_SQLDriversW(int trace_leave, int retcode, SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR* szDriverDesc,
                       SQLSMALLINT cchDriverDescMax, SQLSMALLINT* pcchDriverDesc, SQLWCHAR* szDriverAttributes,
                       SQLSMALLINT cchDrvrAttrMax, SQLSMALLINT* pcchDrvrAttr) {
  write<dSQLDrivers, Width::Wide>(trace_leave, retcode, henv, fDirection, szDriverDesc, cchDriverDescMax,
                                  pcchDriverDesc, szDriverAttributes, cchDrvrAttrMax, pcchDrvrAttr);
}

// vParam is an SQLULEN passed by value. For a string option such as SQL_OPT_TRACEFILE it carries
// the address of the text, so the number alone does not tell which it is; fOption does. Option
// numbers are decoded by _trace_connopt_type, attribute numbers by _trace_connattr_type.
void trace_SQLSetConnectOption(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam) {
  write<dSQLSetConnectOption>(trace_leave, retcode, hdbc, fOption, vParam);
}

void trace_SQLSetConnectOptionW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam) {
  write<dSQLSetConnectOption, Width::Wide>(trace_leave, retcode, hdbc, fOption, vParam);
}

// This ODBC 2 call has neither a buffer capacity nor a returned length, so nothing in the
// arguments says how much pvParam can hold, and the description ends with the pointer.
void trace_SQLGetConnectOption(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  write<dSQLGetConnectOption>(trace_leave, retcode, hdbc, fOption, pvParam);
}

void trace_SQLGetConnectOptionW(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  write<dSQLGetConnectOption, Width::Wide>(trace_leave, retcode, hdbc, fOption, pvParam);
}

// StringLength is signed because it may be a code instead of a length, for example SQL_NTS (-3)
// for text ended by a null. ValuePtr may likewise be an integer value rather than an address,
// depending on Attribute.
void trace_SQLSetConnectAttr(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                             SQLINTEGER StringLength) {
  write<dSQLSetConnectAttr>(trace_leave, retcode, hdbc, Attribute, ValuePtr, StringLength);
}

void trace_SQLSetConnectAttrW(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                              SQLINTEGER StringLength) {
  write<dSQLSetConnectAttr, Width::Wide>(trace_leave, retcode, hdbc, Attribute, ValuePtr, StringLength);
}

// BufferLength is what the caller offers and *StringLengthPtr what the call reports back; the
// first is passed by value, the second needs the IntegerP place.
void trace_SQLGetConnectAttr(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                             SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr) {
  write<dSQLGetConnectAttr>(trace_leave, retcode, hdbc, Attribute, ValuePtr, BufferLength, StringLengthPtr);
}

void trace_SQLGetConnectAttrW(int trace_leave, int retcode, SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr,
                              SQLINTEGER BufferLength, SQLINTEGER* StringLengthPtr) {
  write<dSQLGetConnectAttr, Width::Wide>(trace_leave, retcode, hdbc, Attribute, ValuePtr, BufferLength,
                                         StringLengthPtr);
}

// Both arguments go to one FuncResult place because fFunction decides what pfExists points at: a
// single SQLUSMALLINT for one function, an array of 100 for SQL_API_ALL_FUNCTIONS, or a bitmap of
// 250 elements for SQL_API_ODBC3_ALL_FUNCTIONS.
void trace_SQLGetFunctions(int trace_leave, int retcode, SQLHDBC hdbc, SQLUSMALLINT fFunction, SQLUSMALLINT* pfExists) {
  write<dSQLGetFunctions>(trace_leave, retcode, hdbc, fFunction, pfExists);
}

// The authentication string and its length go to the Password place, while the DSN and the user ID
// are in_text. Keep it so when editing the description: as in_text the password would be handled
// like any other text.
void trace_SQLConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR* szDSN, SQLSMALLINT cbDSN, SQLCHAR* szUID,
                      SQLSMALLINT cbUID, SQLCHAR* szAuthStr, SQLSMALLINT cbAuthStr) {
  write<dSQLConnect>(trace_leave, retcode, hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr);
}

void trace_SQLConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR* szDSN, SQLSMALLINT cbDSN, SQLWCHAR* szUID,
                       SQLSMALLINT cbUID, SQLWCHAR* szAuthStr, SQLSMALLINT cbAuthStr) {
  write<dSQLConnect, Width::Wide>(trace_leave, retcode, hdbc, szDSN, cbDSN, szUID, cbUID, szAuthStr, cbAuthStr);
}

void trace_SQLDisconnect(int trace_leave, int retcode, SQLHDBC hdbc) {
  write<dSQLDisconnect>(trace_leave, retcode, hdbc);
}

// The lengths are SQLINTEGER, where the DSN and user ID of SQLConnect have SQLSMALLINT ones. This
// is the one description that passes true to in_text, and the result has its own place,
// NativeSqlOut, instead of out_text. Reading *pcbSqlStr as an SQLSMALLINT would take only part of
// the value.
void trace_SQLNativeSql(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn,
                        SQLCHAR* szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr) {
  write<dSQLNativeSql>(trace_leave, retcode, hdbc, szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax, pcbSqlStr);
}

void trace_SQLNativeSqlW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR* szSqlStrIn, SQLINTEGER cbSqlStrIn,
                         SQLWCHAR* szSqlStr, SQLINTEGER cbSqlStrMax, SQLINTEGER* pcbSqlStr) {
  write<dSQLNativeSql, Width::Wide>(trace_leave, retcode, hdbc, szSqlStrIn, cbSqlStrIn, szSqlStr, cbSqlStrMax,
                                    pcbSqlStr);
}

void trace_SQLAllocStmt(int trace_leave, int retcode, SQLHDBC ConnectionHandle, SQLHSTMT* StatementHandle) {
  write<dSQLAllocStmt>(trace_leave, retcode, ConnectionHandle, StatementHandle);
}

// The typed handle says whether one connection or a whole environment is ended, so a single pair
// replaces the two handles of SQLTransact.
void trace_SQLEndTran(int trace_leave, int retcode, SQLSMALLINT HandleType, SQLHANDLE Handle,
                      SQLSMALLINT CompletionType) {
  write<dSQLEndTran>(trace_leave, retcode, HandleType, Handle, CompletionType);
}

// CompletionType is unsigned here and signed in SQLEndTran, yet both use _trace_tran_completion;
// SQL_COMMIT (0) and SQL_ROLLBACK (1) have the same value in either type.
void trace_SQLTransact(int trace_leave, int retcode, SQLHENV EnvironmentHandle, SQLHDBC ConnectionHandle,
                       SQLUSMALLINT CompletionType) {
  write<dSQLTransact>(trace_leave, retcode, EnvironmentHandle, ConnectionHandle, CompletionType);
}

// An ODBC connection string may hold a PWD keyword. Both strings go to the connection string
// places, not to in_text and out_text, and that must be kept when the description changes.
void trace_SQLBrowseConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLCHAR* szConnStrIn, SQLSMALLINT cchConnStrIn,
                            SQLCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax, SQLSMALLINT* pcchConnStrOut) {
  write<dSQLBrowseConnect>(trace_leave, retcode, hdbc, szConnStrIn, cchConnStrIn, szConnStrOut, cchConnStrOutMax,
                           pcchConnStrOut);
}

void trace_SQLBrowseConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLWCHAR* szConnStrIn,
                             SQLSMALLINT cchConnStrIn, SQLWCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                             SQLSMALLINT* pcchConnStrOut) {
  write<dSQLBrowseConnect, Width::Wide>(trace_leave, retcode, hdbc, szConnStrIn, cchConnStrIn, szConnStrOut,
                                        cchConnStrOutMax, pcchConnStrOut);
}

// fDriverCompletion comes last in the call, after the three arguments of the output string, so its
// coded place must also be last. hwnd is described as a bare pointer.
void trace_SQLDriverConnect(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn,
                            SQLSMALLINT cbConnStrIn, SQLCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                            SQLSMALLINT* pcbConnStrOut, SQLUSMALLINT fDriverCompletion) {
  write<dSQLDriverConnect>(trace_leave, retcode, hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax,
                           pcbConnStrOut, fDriverCompletion);
}

void trace_SQLDriverConnectW(int trace_leave, int retcode, SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR* szConnStrIn,
                             SQLSMALLINT cchConnStrIn, SQLWCHAR* szConnStrOut, SQLSMALLINT cchConnStrOutMax,
                             SQLSMALLINT* pcchConnStrOut, SQLUSMALLINT fDriverCompletion) {
  write<dSQLDriverConnect, Width::Wide>(trace_leave, retcode, hdbc, hwnd, szConnStrIn, cchConnStrIn, szConnStrOut,
                                        cchConnStrOutMax, pcchConnStrOut, fDriverCompletion);
}

// SQLAllocHandleStd is traced as SQLAllocHandle.
void trace_SQLAllocHandleStd(int trace_leave, int retcode, SQLSMALLINT fHandleType, SQLHANDLE hInput,
                             SQLHANDLE* phOutput) {
  // Forwarding to the other writer means the trace carries the id en_SQLAllocHandle, and a change
  // to dSQLAllocHandle reaches both functions.
  trace_SQLAllocHandle(trace_leave, retcode, fHandleType, hInput, phOutput);
}

}  // extern "C"
