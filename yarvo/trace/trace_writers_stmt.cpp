// The trace writers of statements: preparing, binding, executing, fetching
// and describing results, each a description of its lines.
#include <sql.h>
#include <sqlext.h>

#include "dm_funcid.h"
#include "trace_args.h"
#include "trace_decode.h"
#include "trace_writer_desc.h"
#include "trace_writers.h"

namespace {

using namespace yarvo::trace::writers;

// Gives _trace_c_type the int64_t parameter form used with coded(). The cast keeps the sign of
// negative codes: SQL_C_WCHAR is -8 and stays -8 as a SQLSMALLINT.
void c_type(int64_t v) { _trace_c_type(static_cast<SQLSMALLINT>(v)); }
// The same adapter form for SQL type codes, which can be negative too: SQL_BIGINT is -5.
void sql_type(int64_t v) { _trace_sql_type(static_cast<SQLSMALLINT>(v)); }
// Adapts the parameter direction, the first of the three codes that dSQLBindParameter decodes in a
// row.
void inout_type(int64_t v) { _trace_inouttype(static_cast<SQLSMALLINT>(v)); }
// Casts to SQLSETPOSIROW and not to SQLSMALLINT, because a row number may be above 32767: row
// 40000 would come out as -25536 in 16 bits.
void setpos_row(int64_t v) { _trace_setpos_irow(static_cast<SQLSETPOSIROW>(v)); }

// One list shared by the five descriptions below, whose functions take nothing but a statement
// handle. If one of them ever needs a second item, it must get a list of its own, or the other
// four would change with it.
constexpr Arg kStatementOnly[] = {handle(SQL_HANDLE_STMT)};
// The same id is given twice because the function has no W form; this holds for the four
// descriptions that follow as well.
constexpr Desc dSQLCancel{en_SQLCancel, en_SQLCancel, kStatementOnly};
constexpr Desc dSQLCloseCursor{en_SQLCloseCursor, en_SQLCloseCursor, kStatementOnly};
constexpr Desc dSQLExecute{en_SQLExecute, en_SQLExecute, kStatementOnly};
constexpr Desc dSQLFetch{en_SQLFetch, en_SQLFetch, kStatementOnly};
constexpr Desc dSQLMoreResults{en_SQLMoreResults, en_SQLMoreResults, kStatementOnly};

// The items must match the arguments of the write calls below in order and in number, counting
// those that cover more than one argument. in_text takes a text and its length; out_text takes a
// buffer, its size and the returned length. ColAttr3 takes the last five arguments of
// SQLColAttribute, and Data the last four of SQLGetData, so that SQLGetData has three items for
// six arguments. A W id as second argument marks the functions that also have a Width::Wide writer
// below.
TRACE_DESC(SQLPrepare, en_SQLPrepareW, handle(SQL_HANDLE_STMT), in_text(true))
TRACE_DESC(SQLExecDirect, en_SQLExecDirectW, handle(SQL_HANDLE_STMT), in_text(true))
TRACE_DESC(SQLSetCursorName, en_SQLSetCursorNameW, handle(SQL_HANDLE_STMT), in_text())
TRACE_DESC(SQLGetCursorName, en_SQLGetCursorNameW, handle(SQL_HANDLE_STMT), out_text(Show::EveryExit, Show::EveryExit))
// Column sizes, keyset sizes and option values are shown at the full width of their ODBC type.
TRACE_DESC(SQLBindParameter, en_SQLBindParameter, handle(SQL_HANDLE_STMT), op(Op::SmallInt), coded(inout_type),
           coded(c_type), coded(sql_type), op(Op::ULen), op(Op::SmallInt), op(Op::Pointer), op(Op::Len), op(Op::LenP))
TRACE_DESC(SQLBindCol, en_SQLBindCol, handle(SQL_HANDLE_STMT), op(Op::USmallInt), coded(c_type), op(Op::Pointer),
           op(Op::Len), op(Op::LenP))
TRACE_DESC(SQLParamOptions, en_SQLParamOptions, handle(SQL_HANDLE_STMT), op(Op::ULen), op(Op::ULenP))
TRACE_DESC(SQLSetScrollOptions, en_SQLSetScrollOptions, handle(SQL_HANDLE_STMT), coded(_trace_scrollopt_type),
           op(Op::Len), op(Op::USmallInt))
TRACE_DESC(SQLParamData, en_SQLParamData, handle(SQL_HANDLE_STMT), op(Op::Pointer))
TRACE_DESC(SQLPutData, en_SQLPutData, handle(SQL_HANDLE_STMT), op(Op::Pointer), op(Op::Len))
TRACE_DESC(SQLNumParams, en_SQLNumParams, handle(SQL_HANDLE_STMT), op(Op::SmallIntP))
TRACE_DESC(SQLNumResultCols, en_SQLNumResultCols, handle(SQL_HANDLE_STMT), op(Op::SmallIntP))
TRACE_DESC(SQLRowCount, en_SQLRowCount, handle(SQL_HANDLE_STMT), op(Op::LenP))
TRACE_DESC(SQLDescribeParam, en_SQLDescribeParam, handle(SQL_HANDLE_STMT), op(Op::USmallInt), op(Op::SqlTypeP),
           op(Op::ULenP), op(Op::SmallIntP), op(Op::SmallIntP))
TRACE_DESC(SQLDescribeCol, en_SQLDescribeColW, handle(SQL_HANDLE_STMT), op(Op::USmallInt), out_text(), op(Op::SqlTypeP),
           op(Op::ULenP), op(Op::SmallIntP), op(Op::DescNull))
TRACE_DESC(SQLColAttribute, en_SQLColAttributeW, handle(SQL_HANDLE_STMT), op(Op::USmallInt), op(Op::ColAttr3))
TRACE_DESC(SQLColAttributes, en_SQLColAttributesW, handle(SQL_HANDLE_STMT), op(Op::USmallInt),
           coded(_trace_colattr2_type), op(Op::Pointer), op(Op::SmallInt), op(Op::SmallIntP), op(Op::LenP))
TRACE_DESC(SQLFetchScroll, en_SQLFetchScroll, handle(SQL_HANDLE_STMT), coded(_trace_fetchtype), op(Op::Len))
TRACE_DESC(SQLExtendedFetch, en_SQLExtendedFetch, handle(SQL_HANDLE_STMT), coded(_trace_fetchtype), op(Op::Len),
           op(Op::ULenP), op(Op::USmallIntP, Show::Never, Show::Never))
TRACE_DESC(SQLGetData, en_SQLGetData, handle(SQL_HANDLE_STMT), op(Op::USmallInt), op(Op::Data))
TRACE_DESC(SQLSetPos, en_SQLSetPos, handle(SQL_HANDLE_STMT), coded(setpos_row), coded(_trace_setpos_oper),
           coded(_trace_setpos_lock))
TRACE_DESC(SQLBulkOperations, en_SQLBulkOperations, handle(SQL_HANDLE_STMT), coded(_trace_setpos_oper))
TRACE_DESC(SQLFreeStmt, en_SQLFreeStmt, handle(SQL_HANDLE_STMT), coded(_trace_freestmt_option))
TRACE_DESC(SQLGetTypeInfo, en_SQLGetTypeInfoW, handle(SQL_HANDLE_STMT), coded(_trace_typeinfo))

TRACE_DESC(SQLSetStmtOption, en_SQLSetStmtOption, handle(SQL_HANDLE_STMT), coded(_trace_stmtopt_type), op(Op::ULen))
TRACE_DESC(SQLGetStmtOption, en_SQLGetStmtOption, handle(SQL_HANDLE_STMT), coded(_trace_stmtopt_type), op(Op::Pointer))
TRACE_DESC(SQLSetStmtAttr, en_SQLSetStmtAttrW, handle(SQL_HANDLE_STMT), coded(_trace_stmtattr_type), op(Op::Pointer),
           op(Op::BufferLen))
TRACE_DESC(SQLGetStmtAttr, en_SQLGetStmtAttrW, handle(SQL_HANDLE_STMT), coded(_trace_stmtattr_type), op(Op::Pointer),
           op(Op::BufferLen), op(Op::IntegerP, Show::Success, Show::EveryExit))

}  // namespace

extern "C" {

// TargetType is decoded through c_type. TargetValue is only an address at this point: binding does
// not fill the buffer, a later fetch does.
void trace_SQLBindCol(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                      SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind) {
  write<dSQLBindCol>(trace_leave, retcode, StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength,
                     StrLen_or_Ind);
}

// The handle is the whole parameter list, so kStatementOnly is enough and the outcome is carried
// by retcode alone.
void trace_SQLCancel(int trace_leave, int retcode, SQLHSTMT StatementHandle) {
  write<dSQLCancel>(trace_leave, retcode, StatementHandle);
}

void trace_SQLCloseCursor(int trace_leave, int retcode, SQLHSTMT StatementHandle) {
  write<dSQLCloseCursor>(trace_leave, retcode, StatementHandle);
}

void trace_SQLColAttribute(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                           SQLUSMALLINT FieldIdentifier, SQLPOINTER CharacterAttribute, SQLSMALLINT BufferLength,
                           SQLSMALLINT* StringLength, SQLLEN* NumericAttribute) {
  // The arguments from FieldIdentifier to NumericAttribute belong to the one ColAttr3 item and
  // must keep this order. They form a group because the field decides whether the answer is in the
  // character buffer or in NumericAttribute.
  write<dSQLColAttribute>(trace_leave, retcode, StatementHandle, ColumnNumber, FieldIdentifier, CharacterAttribute,
                          BufferLength, StringLength, NumericAttribute);
}

void trace_SQLDescribeCol(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                          SQLCHAR* ColumnName, SQLSMALLINT BufferLength, SQLSMALLINT* NameLength, SQLSMALLINT* DataType,
                          SQLULEN* ColumnSize, SQLSMALLINT* DecimalDigits, SQLSMALLINT* Nullable) {
  // ColumnName, BufferLength and NameLength go to out_text() as a group; the four result pointers
  // after them have an item each.
  write<dSQLDescribeCol>(trace_leave, retcode, StatementHandle, ColumnNumber, ColumnName, BufferLength, NameLength,
                         DataType, ColumnSize, DecimalDigits, Nullable);
}

// TextLength is handed on as the caller gave it and may be SQL_NTS, which is -3, so it cannot be
// taken for a byte count without a test.
void trace_SQLExecDirect(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* StatementText,
                         SQLINTEGER TextLength) {
  write<dSQLExecDirect>(trace_leave, retcode, StatementHandle, StatementText, TextLength);
}

// No SQL text is passed, since SQLExecute has none; the text belongs to the earlier prepare call
// on the same handle.
void trace_SQLExecute(int trace_leave, int retcode, SQLHSTMT StatementHandle) {
  write<dSQLExecute>(trace_leave, retcode, StatementHandle);
}

// Fetched values go to buffers bound by earlier calls, so the handle is the only argument there is
// to show.
void trace_SQLFetch(int trace_leave, int retcode, SQLHSTMT StatementHandle) {
  write<dSQLFetch>(trace_leave, retcode, StatementHandle);
}

// FetchOffset is passed for every orientation, although ODBC ignores it for some of them, such as
// SQL_FETCH_NEXT.
void trace_SQLFetchScroll(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation,
                          SQLLEN FetchOffset) {
  write<dSQLFetchScroll>(trace_leave, retcode, StatementHandle, FetchOrientation, FetchOffset);
}

// The option decides whether the call closes a cursor, drops bindings or frees the statement,
// which is why it is decoded and not shown as a plain number.
void trace_SQLFreeStmt(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT Option) {
  write<dSQLFreeStmt>(trace_leave, retcode, StatementHandle, Option);
}

// Both Show settings of this out_text are EveryExit, whereas SQLDescribeCol takes the defaults.
void trace_SQLGetCursorName(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* CursorName,
                            SQLSMALLINT BufferLength, SQLSMALLINT* NameLength) {
  write<dSQLGetCursorName>(trace_leave, retcode, StatementHandle, CursorName, BufferLength, NameLength);
}

void trace_SQLGetData(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ColumnNumber,
                      SQLSMALLINT TargetType, SQLPOINTER TargetValue, SQLLEN BufferLength, SQLLEN* StrLen_or_Ind) {
  // TargetType says how the buffer is to be read, so it goes to the Data item together with the
  // buffer, its length and the indicator.
  write<dSQLGetData>(trace_leave, retcode, StatementHandle, ColumnNumber, TargetType, TargetValue, BufferLength,
                     StrLen_or_Ind);
}

// StringLength has its own Show settings, Success and EveryExit, while the other items of this
// description use the defaults.
void trace_SQLGetStmtAttr(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLINTEGER Attribute,
                          SQLPOINTER Value, SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
  write<dSQLGetStmtAttr>(trace_leave, retcode, StatementHandle, Attribute, Value, BufferLength, StringLength);
}

// The older option call has no buffer length, so Value is a pointer without a known size.
void trace_SQLGetStmtOption(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT Option,
                            SQLPOINTER Value) {
  write<dSQLGetStmtOption>(trace_leave, retcode, StatementHandle, Option, Value);
}

// DataType has a decoder of its own, not the sql_type adapter: besides SQL types, this call
// accepts SQL_ALL_TYPES, which is 0.
void trace_SQLGetTypeInfo(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT DataType) {
  write<dSQLGetTypeInfo>(trace_leave, retcode, StatementHandle, DataType);
}

// The pointer is passed and not the count, because the count does not exist before the driver has
// run.
void trace_SQLNumResultCols(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount) {
  write<dSQLNumResultCols>(trace_leave, retcode, StatementHandle, ColumnCount);
}

// Value is the address of the caller's pointer variable. It is passed as it is, without being read
// here.
void trace_SQLParamData(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLPOINTER* Value) {
  write<dSQLParamData>(trace_leave, retcode, StatementHandle, Value);
}

// Has the same in_text(true) item as SQLExecDirect, so statement text is described alike whether
// it is prepared or run directly.
void trace_SQLPrepare(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* StatementText,
                      SQLINTEGER TextLength) {
  write<dSQLPrepare>(trace_leave, retcode, StatementHandle, StatementText, TextLength);
}

// StrLen_or_Ind comes by value and may be a negative code such as SQL_NULL_DATA, -1, which the
// signed Len item suits.
void trace_SQLPutData(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind) {
  write<dSQLPutData>(trace_leave, retcode, StatementHandle, Data, StrLen_or_Ind);
}

// SQLLEN is signed because drivers report -1 when the number of rows is not known; a ULenP item
// would not fit.
void trace_SQLRowCount(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLLEN* RowCount) {
  write<dSQLRowCount>(trace_leave, retcode, StatementHandle, RowCount);
}

// The name is input here, so in_text() takes two arguments where SQLGetCursorName needs three.
void trace_SQLSetCursorName(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLCHAR* CursorName,
                            SQLSMALLINT NameLength) {
  write<dSQLSetCursorName>(trace_leave, retcode, StatementHandle, CursorName, NameLength);
}

// Depending on the attribute, Value is an address or an integer stored in the pointer, so it must
// not be dereferenced without looking at Attribute first.
void trace_SQLSetStmtAttr(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLINTEGER Attribute,
                          SQLPOINTER Value, SQLINTEGER StringLength) {
  write<dSQLSetStmtAttr>(trace_leave, retcode, StatementHandle, Attribute, Value, StringLength);
}

// Value is an integer passed by value and has the ULen item, unlike the pointer of
// SQLGetStmtOption.
void trace_SQLSetStmtOption(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT Option,
                            SQLULEN Value) {
  write<dSQLSetStmtOption>(trace_leave, retcode, StatementHandle, Option, Value);
}

// Shares _trace_setpos_oper with SQLSetPos, as both functions draw on one numbering of operations:
// SQL_ADD is 4 in either.
void trace_SQLBulkOperations(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT Operation) {
  write<dSQLBulkOperations>(trace_leave, retcode, StatementHandle, Operation);
}

// This older call is described argument by argument, seven items for seven arguments, where
// SQLColAttribute uses a single ColAttr3.
void trace_SQLColAttributes(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType,
                            SQLPOINTER rgbDesc, SQLSMALLINT cbDescMax, SQLSMALLINT* pcbDesc, SQLLEN* pfDesc) {
  write<dSQLColAttributes>(trace_leave, retcode, hstmt, icol, fDescType, rgbDesc, cbDescMax, pcbDesc, pfDesc);
}

// ipar is the one plain input after the handle; the other four arguments are pointers that the
// driver fills.
void trace_SQLDescribeParam(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT* pfSqlType,
                            SQLULEN* pcbParamDef, SQLSMALLINT* pibScale, SQLSMALLINT* pfNullable) {
  write<dSQLDescribeParam>(trace_leave, retcode, hstmt, ipar, pfSqlType, pcbParamDef, pibScale, pfNullable);
}

// rgfRowStatus points to an array with one entry per row, not to a single value. Its item has
// Show::Never for both settings.
void trace_SQLExtendedFetch(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT fFetchType, SQLLEN irow,
                            SQLULEN* pcrow, SQLUSMALLINT* rgfRowStatus) {
  write<dSQLExtendedFetch>(trace_leave, retcode, hstmt, fFetchType, irow, pcrow, rgfRowStatus);
}

// Only retcode tells whether another result follows: SQL_NO_DATA means there is none.
void trace_SQLMoreResults(int trace_leave, int retcode, SQLHSTMT hstmt) {
  write<dSQLMoreResults>(trace_leave, retcode, hstmt);
}

void trace_SQLNumParams(int trace_leave, int retcode, SQLHSTMT hstmt, SQLSMALLINT* pcpar) {
  write<dSQLNumParams>(trace_leave, retcode, hstmt, pcpar);
}

// crow is the number of parameter rows, given by value, while pirow is where the driver reports
// the row it is working on.
void trace_SQLParamOptions(int trace_leave, int retcode, SQLHSTMT hstmt, SQLULEN crow, SQLULEN* pirow) {
  write<dSQLParamOptions>(trace_leave, retcode, hstmt, crow, pirow);
}

// All three arguments after the handle are coded. Row 0 has a meaning of its own in ODBC, the
// whole rowset, so even irow goes through a decoder.
void trace_SQLSetPos(int trace_leave, int retcode, SQLHSTMT hstmt, SQLSETPOSIROW irow, SQLUSMALLINT fOption,
                     SQLUSMALLINT fLock) {
  write<dSQLSetPos>(trace_leave, retcode, hstmt, irow, fOption, fLock);
}

void trace_SQLBindParameter(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType,
                            SQLSMALLINT fCType, SQLSMALLINT fSqlType, SQLULEN cbColDef, SQLSMALLINT ibScale,
                            SQLPOINTER rgbValue, SQLLEN cbValueMax, SQLLEN* pcbValue) {
  // fParamType, fCType and fSqlType are all SQLSMALLINT, so a swap would compile and each code
  // would be named by the wrong decoder.
  write<dSQLBindParameter>(trace_leave, retcode, hstmt, ipar, fParamType, fCType, fSqlType, cbColDef, ibScale, rgbValue,
                           cbValueMax, pcbValue);
}

// crowKeyset is signed because it may hold a negative constant instead of a size, for example
// SQL_SCROLL_DYNAMIC, -2.
void trace_SQLSetScrollOptions(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT fConcurrency,
                               SQLLEN crowKeyset, SQLUSMALLINT crowRowset) {
  write<dSQLSetScrollOptions>(trace_leave, retcode, hstmt, fConcurrency, crowKeyset, crowRowset);
}

void trace_SQLColAttributeW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT iCol, SQLUSMALLINT iField,
                            SQLPOINTER pCharAttr, SQLSMALLINT cbDescMax, SQLSMALLINT* pcbCharAttr, SQLLEN* pNumAttr) {
  // The parameter types equal those of the narrow writer, since pCharAttr is an SQLPOINTER; only
  // Width::Wide says that its text is wide.
  write<dSQLColAttribute, Width::Wide>(trace_leave, retcode, hstmt, iCol, iField, pCharAttr, cbDescMax, pcbCharAttr,
                                       pNumAttr);
}

void trace_SQLColAttributesW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT icol, SQLUSMALLINT fDescType,
                             SQLPOINTER rgbDesc, SQLSMALLINT cbDescMax, SQLSMALLINT* pcbDesc, SQLLEN* pfDesc) {
  // The untyped rgbDesc gives no hint of its character width either, so the width must be named
  // here.
  write<dSQLColAttributes, Width::Wide>(trace_leave, retcode, hstmt, icol, fDescType, rgbDesc, cbDescMax, pcbDesc,
                                        pfDesc);
}

void trace_SQLDescribeColW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLUSMALLINT icol, SQLWCHAR* szColName,
                           SQLSMALLINT cchColNameMax, SQLSMALLINT* pcchColName, SQLSMALLINT* pfSqlType,
                           SQLULEN* pcbColDef, SQLSMALLINT* pibScale, SQLSMALLINT* pfNullable) {
  // cchColNameMax and pcchColName count characters, not bytes, and are passed on without
  // conversion.
  write<dSQLDescribeCol, Width::Wide>(trace_leave, retcode, hstmt, icol, szColName, cchColNameMax, pcchColName,
                                      pfSqlType, pcbColDef, pibScale, pfNullable);
}

// A given TextLength is a number of characters: for ten of them the text takes 10 *
// sizeof(SQLWCHAR) bytes.
void trace_SQLExecDirectW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER TextLength) {
  write<dSQLExecDirect, Width::Wide>(trace_leave, retcode, hstmt, szSqlStr, TextLength);
}

void trace_SQLGetCursorNameW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCursor, SQLSMALLINT cchCursorMax,
                             SQLSMALLINT* pcchCursor) {
  // Takes the EveryExit settings of dSQLGetCursorName along with the rest of the description.
  write<dSQLGetCursorName, Width::Wide>(trace_leave, retcode, hstmt, szCursor, cchCursorMax, pcchCursor);
}

void trace_SQLPrepareW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cchSqlStr) {
  write<dSQLPrepare, Width::Wide>(trace_leave, retcode, hstmt, szSqlStr, cchSqlStr);
}

// cchCursor is a count of characters or SQL_NTS, as in the narrow form.
void trace_SQLSetCursorNameW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLWCHAR* szCursor, SQLSMALLINT cchCursor) {
  write<dSQLSetCursorName, Width::Wide>(trace_leave, retcode, hstmt, szCursor, cchCursor);
}

// No argument is text, so this differs from the narrow writer in the width alone.
void trace_SQLGetTypeInfoW(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLSMALLINT DataType) {
  write<dSQLGetTypeInfo, Width::Wide>(trace_leave, retcode, StatementHandle, DataType);
}

// cbValueMax and pcbValue are byte counts even in the W form, unlike the character counts of the
// cursor name functions.
void trace_SQLGetStmtAttrW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                           SQLINTEGER cbValueMax, SQLINTEGER* pcbValue) {
  write<dSQLGetStmtAttr, Width::Wide>(trace_leave, retcode, hstmt, fAttribute, rgbValue, cbValueMax, pcbValue);
}

// rgbValue may hold an integer here too; Width::Wide matters just for attributes whose value is
// text.
void trace_SQLSetStmtAttrW(int trace_leave, int retcode, SQLHSTMT hstmt, SQLINTEGER fAttribute, SQLPOINTER rgbValue,
                           SQLINTEGER cbValueMax) {
  write<dSQLSetStmtAttr, Width::Wide>(trace_leave, retcode, hstmt, fAttribute, rgbValue, cbValueMax);
}

// SQLSetParam and SQLBindParam are SQLBindParameter calls: their records are
// its records, with the direction and buffer length those calls pass.
void trace_SQLSetParam(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                       SQLSMALLINT ValueType, SQLSMALLINT ParameterType, SQLULEN LengthPrecision,
                       SQLSMALLINT ParameterScale, SQLPOINTER ParameterValue, SQLLEN* StrLen_or_Ind) {
  // ValueType is the C type and ParameterType the SQL type, which is the order SQLBindParameter
  // expects. The direction and the length -1 are constants because SQLSetParam has no such
  // parameters.
  trace_SQLBindParameter(trace_leave, retcode, StatementHandle, ParameterNumber, SQL_PARAM_INPUT_OUTPUT, ValueType,
                         ParameterType, LengthPrecision, ParameterScale, ParameterValue, -1, StrLen_or_Ind);
}

void trace_SQLBindParam(int trace_leave, int retcode, SQLHSTMT StatementHandle, SQLUSMALLINT ParameterNumber,
                        SQLSMALLINT ValueType, SQLSMALLINT ParameterType, SQLULEN LengthPrecision,
                        SQLSMALLINT ParameterScale, SQLPOINTER ParameterValue, SQLLEN* StrLen_or_Ind) {
  // Differs from SQLSetParam in the direction, SQL_PARAM_INPUT, and in the length, 256. The record
  // is written from dSQLBindParameter and so carries that function's id.
  trace_SQLBindParameter(trace_leave, retcode, StatementHandle, ParameterNumber, SQL_PARAM_INPUT, ValueType,
                         ParameterType, LengthPrecision, ParameterScale, ParameterValue, 256, StrLen_or_Ind);
}

}  // extern "C"
