// The trace writers of descriptors: copying, fields and records, each a
// description of its lines.
#include <sql.h>
#include <sqlext.h>

#include "dm_funcid.h"
#include "trace_args.h"
#include "trace_decode.h"
#include "trace_writer_desc.h"
#include "trace_writers.h"

namespace {

using namespace yarvo::trace::writers;

// Each TRACE_DESC here yields the constant that write takes as a template argument, with a d put
// before the name: SQLCopyDesc gives dSQLCopyDesc. The id after the name is that of the W form
// where there is one, and the plain id where there is none, as for SQLSetDescRec. The items then
// follow the parameter order of the function, and one item can cover several parameters. In
// SQLGetDescRec, out_text() takes name, buffer length and returned length, and TypeAndSubtype
// takes two pointers, so eight items match eleven arguments.
TRACE_DESC(SQLCopyDesc, en_SQLCopyDesc, handle(SQL_HANDLE_DESC), handle(SQL_HANDLE_DESC))
TRACE_DESC(SQLGetDescField, en_SQLGetDescFieldW, handle(SQL_HANDLE_DESC), op(Op::SmallInt),
           coded(_trace_descfield_type), op(Op::Pointer), op(Op::BufferLen), op(Op::IntegerP))
TRACE_DESC(SQLSetDescField, en_SQLSetDescFieldW, handle(SQL_HANDLE_DESC), op(Op::SmallInt),
           coded(_trace_descfield_type), op(Op::Pointer), op(Op::BufferLen))
TRACE_DESC(SQLGetDescRec, en_SQLGetDescRecW, handle(SQL_HANDLE_DESC), op(Op::SmallInt), out_text(),
           op(Op::TypeAndSubtype), op(Op::LenP), op(Op::SmallIntP), op(Op::SmallIntP), op(Op::DescNull))
TRACE_DESC(SQLSetDescRec, en_SQLSetDescRec, handle(SQL_HANDLE_DESC), op(Op::SmallInt), op(Op::SmallInt),
           op(Op::SmallInt), op(Op::Len), op(Op::SmallInt), op(Op::SmallInt), op(Op::Pointer), op(Op::LenP),
           op(Op::LenP))

}  // namespace

extern "C" {

// Source goes before target. Both are SQLHDESC, so the compiler would not notice a swap and the
// record would show the copy in the wrong direction.
void trace_SQLCopyDesc(int trace_leave, int retcode, SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle) {
  write<dSQLCopyDesc>(trace_leave, retcode, SourceDescHandle, TargetDescHandle);
}

// Value is passed on as a bare pointer because the type of what it points at depends on
// FieldIdentifier.
void trace_SQLGetDescField(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                           SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength,
                           SQLINTEGER* StringLength) {
  write<dSQLGetDescField>(trace_leave, retcode, DescriptorHandle, RecNumber, FieldIdentifier, Value, BufferLength,
                          StringLength);
}

void trace_SQLGetDescRec(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber, SQLCHAR* Name,
                         SQLSMALLINT BufferLength, SQLSMALLINT* StringLength, SQLSMALLINT* Type, SQLSMALLINT* SubType,
                         SQLLEN* Length, SQLSMALLINT* Precision, SQLSMALLINT* Scale, SQLSMALLINT* Nullable) {
  // Type and SubType must stay side by side, since the single TypeAndSubtype item takes both.
  write<dSQLGetDescRec>(trace_leave, retcode, DescriptorHandle, RecNumber, Name, BufferLength, StringLength, Type,
                        SubType, Length, Precision, Scale, Nullable);
}

// The value goes to the driver here, so there is no returned length and the description has one
// item fewer than that of SQLGetDescField.
void trace_SQLSetDescField(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                           SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength) {
  write<dSQLSetDescField>(trace_leave, retcode, DescriptorHandle, RecNumber, FieldIdentifier, Value, BufferLength);
}

void trace_SQLSetDescRec(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                         SQLSMALLINT Type, SQLSMALLINT SubType, SQLLEN Length, SQLSMALLINT Precision, SQLSMALLINT Scale,
                         SQLPOINTER Data, SQLLEN* StringLength, SQLLEN* Indicator) {
  // Type and SubType are plain input values with a SmallInt item each, unlike the joined pointers
  // of SQLGetDescRec.
  write<dSQLSetDescRec>(trace_leave, retcode, DescriptorHandle, RecNumber, Type, SubType, Length, Precision, Scale,
                        Data, StringLength, Indicator);
}

void trace_SQLSetDescFieldW(int trace_leave, int retcode, SQLHDESC DescriptorHandle, SQLSMALLINT RecNumber,
                            SQLSMALLINT FieldIdentifier, SQLPOINTER Value, SQLINTEGER BufferLength) {
  // Narrow and wide writers share one description, so an edit to dSQLSetDescField changes the
  // records of both.
  write<dSQLSetDescField, Width::Wide>(trace_leave, retcode, DescriptorHandle, RecNumber, FieldIdentifier, Value,
                                       BufferLength);
}

void trace_SQLGetDescFieldW(int trace_leave, int retcode, SQLHDESC hdesc, SQLSMALLINT iRecord, SQLSMALLINT iField,
                            SQLPOINTER rgbValue, SQLINTEGER cbBufferLength, SQLINTEGER* StringLength) {
  write<dSQLGetDescField, Width::Wide>(trace_leave, retcode, hdesc, iRecord, iField, rgbValue, cbBufferLength,
                                       StringLength);
}

// In ODBC cchNameMax counts characters, while the buffer length of the field functions counts
// bytes; both are passed on unconverted.
void trace_SQLGetDescRecW(int trace_leave, int retcode, SQLHDESC hdesc, SQLSMALLINT iRecord, SQLWCHAR* szName,
                          SQLSMALLINT cchNameMax, SQLSMALLINT* pcchName, SQLSMALLINT* pfType, SQLSMALLINT* pfSubType,
                          SQLLEN* pLength, SQLSMALLINT* pPrecision, SQLSMALLINT* pScale, SQLSMALLINT* pNullable) {
  write<dSQLGetDescRec, Width::Wide>(trace_leave, retcode, hdesc, iRecord, szName, cchNameMax, pcchName, pfType,
                                     pfSubType, pLength, pPrecision, pScale, pNullable);
}

}  // extern "C"
