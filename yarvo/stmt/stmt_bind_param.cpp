// SQLBindParameter with its older form SQLSetParam and its newer form
// SQLBindParam: the argument checks, the record kept and the driver's binding.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../trace/trace_writers.h"
#include "dm_bind.h"
#include "dm_frame.h"
#include "dm_params.h"
#include "dm_typecodes.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;

// The driver's SQLBindParameter whenever it has one; its SQLBindParam only in
// its place, and never for an ODBC 2 application on an ODBC 2 driver, which
// cannot have it.
constexpr dm_entry bind_entry_rule(int32_t app, int32_t driver, bool has_bind_parameter, bool has_bind_param) {
  if (has_bind_parameter) return dm_entry::odbc2;
  if (app == 2 && driver == 2) return dm_entry::none;
  return has_bind_param ? dm_entry::odbc3 : dm_entry::none;
}

bool valid_param_type(int16_t type) noexcept {
  return type == SQL_PARAM_INPUT || type == SQL_PARAM_INPUT_OUTPUT || type == SQL_PARAM_OUTPUT;
}

// The record of a binding, with what the driver is told. Wide text for a
// narrow driver is told SQL_C_CHAR from its C type alone (never from what the
// indicator holds now: it may change before the execution); a parameter the
// driver writes into is told a quarter of its length until each execution
// binds it to the manager's narrow copy, so that the driver never writes
// past the application's buffer.
dm_param make_record(const dm_stmt* stmt, uint16_t number, int16_t param_type, int16_t c_type, int16_t sql_type,
                     uint64_t column_size, int16_t decimal_digits, void* data, int64_t buffer_length,
                     SQLLEN* length_ind) {
  const int version = drv::driver_version(stmt->owner_dbc);
  dm_param p;
  p.param_number = number;
  p.c_type = p.bound_c_type = _yarvodm_map_c_type(c_type, version);
  p.sql_type = sql_type;
  p.column_size = column_size;
  p.decimal_digits = decimal_digits;
  p.data_ptr = data;
  p.length_ptr = p.indicator_ptr = length_ind;
  p.buffer_length = buffer_length;
  p.param_type = param_type;
  p.driver_c_type = p.c_type;
  p.driver_buffer_length = buffer_length;
  if (p.c_type == SQL_C_WCHAR && !drv::unicode(stmt->owner_dbc)) {
    p.driver_c_type = SQL_C_CHAR;
    if (param_type != SQL_PARAM_INPUT && buffer_length > 0) p.driver_buffer_length = buffer_length / 4;
  }
  // A length that is not positive (SQLSetParam's -1) gives no stride but that
  // of a fixed-length type.
  p.element_size = buffer_length > 0 ? static_cast<uint64_t>(buffer_length) : yarvo::params::fixed_c_size(p.c_type);
  return p;
}

}  // namespace

namespace yarvo::params {

int16_t bind_in_driver(dm_stmt* stmt, const dm_param& p, void* data, int64_t buffer_length, SQLLEN* indicator) {
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Chosen e = drv::choose(dbc, bind_entry_rule, drv::exactly(drv::ids::SQLBindParameter.plain),
                                    drv::exactly(drv::ids::SQLBindParam.plain));
  const int16_t sql_type = _yarvodm_map_sql_type(p.sql_type, drv::driver_version(dbc));
  if (e.pick == dm_entry::odbc2)
    return drv::invoke<decltype(SQLBindParameter)>(dbc, stmt, e.proc, stmt->driver_hstmt, p.param_number, p.param_type,
                                                   p.driver_c_type, sql_type, p.column_size, p.decimal_digits, data,
                                                   buffer_length, indicator);
  // SQLBindParam has no place for the parameter type: it binds inputs only.
  if (e.pick == dm_entry::odbc3 && p.param_type == SQL_PARAM_INPUT)
    return drv::invoke<decltype(SQLBindParam)>(dbc, stmt, e.proc, stmt->driver_hstmt, p.param_number, p.driver_c_type,
                                               sql_type, p.column_size, p.decimal_digits, data, indicator);
  return drv::missing(stmt);
}

}  // namespace yarvo::params

namespace {

rc_t bind_in_driver(dm_stmt* stmt, const dm_param& p) {
  return yarvo::params::bind_in_driver(stmt, p, p.data_ptr, p.driver_buffer_length, p.length_ptr);
}

}  // namespace

extern "C" int16_t SQLBindParameter_Internal(dm_stmt* stmt, uint16_t number, int16_t param_type, int16_t c_type,
                                             int16_t sql_type, uint64_t column_size, int16_t decimal_digits, void* data,
                                             int64_t buffer_length, SQLLEN* length_ind) {
  if (number == 0) return fail(stmt, en_S1093);
  if (data == nullptr && length_ind == nullptr && param_type != SQL_PARAM_OUTPUT) return fail(stmt, en_S1009);
  if (!valid_param_type(param_type)) return fail(stmt, en_S1105);
  if (!_yarvodm_valid_c_type(c_type)) return fail(stmt, en_S1003);
  if (st::check(stmt, en_SQLBindParameter) != SQL_SUCCESS) return SQL_ERROR;
  if (number > DM_MAX_PARAMS) return fail(stmt, en_S1093);
  // Nothing is bound when the array cannot hold the record.
  if (!yarvo::params::reserve(stmt, number)) return fail(stmt, en_S1001);

  const dm_param p = make_record(stmt, number, param_type, c_type, sql_type, column_size, decimal_digits, data,
                                 buffer_length, length_ind);
  const rc_t rc = bind_in_driver(stmt, p);
  // A binding the driver refused is not kept: the driver still has the old one.
  if (yarvo::succeeded(rc)) stmt->params[number - 1] = p;
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fParamType,
                                              SQLSMALLINT fCType, SQLSMALLINT fSqlType, SQLULEN cbColDef,
                                              SQLSMALLINT ibScale, SQLPOINTER rgbValue, SQLLEN cbValueMax,
                                              SQLLEN* pcbValue) {
  return run<kStatement>(hstmt,
                         writer(trace_SQLBindParameter, hstmt, ipar, fParamType, fCType, fSqlType, cbColDef, ibScale,
                                rgbValue, cbValueMax, pcbValue),
                         [&] {
                           return SQLBindParameter_Internal(dm_record<dm_stmt>(hstmt), ipar, fParamType, fCType,
                                                            fSqlType, cbColDef, ibScale, rgbValue, cbValueMax,
                                                            pcbValue);
                         });
}

extern "C" SQLRETURN SQL_API SQLSetParam(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fCType, SQLSMALLINT fSqlType,
                                         SQLULEN cbParamDef, SQLSMALLINT ibScale, SQLPOINTER rgbValue,
                                         SQLLEN* pcbValue) {
  return SQLBindParameter(hstmt, ipar, SQL_PARAM_INPUT_OUTPUT, fCType, fSqlType, cbParamDef, ibScale, rgbValue,
                          SQL_SETPARAM_VALUE_MAX, pcbValue);
}

extern "C" SQLRETURN SQL_API SQLBindParam(SQLHSTMT hstmt, SQLUSMALLINT ipar, SQLSMALLINT fCType, SQLSMALLINT fSqlType,
                                          SQLULEN cbParamDef, SQLSMALLINT ibScale, SQLPOINTER rgbValue,
                                          SQLLEN* pcbValue) {
  return SQLBindParameter(hstmt, ipar, SQL_PARAM_INPUT, fCType, fSqlType, cbParamDef, ibScale, rgbValue, 256, pcbValue);
}
