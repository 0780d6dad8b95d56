// The entry points of the connection options and attributes, in their plain,
// A and W forms; the workers run with the global mutex released.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_connopt.h"
#include "dm_frame.h"

using namespace yarvo::frame;

extern "C" {

SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam) {
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLSetConnectOption, hdbc, fOption, vParam),
                                  [&] { return _yarvodm_SetConnectOption(hdbc, fOption, vParam, 'A'); });
}

SQLRETURN SQL_API SQLSetConnectOptionA(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam) {
  return SQLSetConnectOption(hdbc, fOption, vParam);
}

SQLRETURN SQL_API SQLSetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLULEN vParam) {
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLSetConnectOptionW, hdbc, fOption, vParam),
                                  [&] { return _yarvodm_SetConnectOption(hdbc, fOption, vParam, 'W'); });
}

SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLGetConnectOption, hdbc, fOption, pvParam),
                                  [&] { return _yarvodm_GetConnectOption(hdbc, fOption, pvParam, 'A'); });
}

SQLRETURN SQL_API SQLGetConnectOptionA(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  return SQLGetConnectOption(hdbc, fOption, pvParam);
}

SQLRETURN SQL_API SQLGetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT fOption, SQLPOINTER pvParam) {
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLGetConnectOptionW, hdbc, fOption, pvParam),
                                  [&] { return _yarvodm_GetConnectOption(hdbc, fOption, pvParam, 'W'); });
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr, SQLINTEGER StringLength) {
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLSetConnectAttr, hdbc, Attribute, ValuePtr, StringLength), [&] {
    return SQLSetConnectAttr_Internal(hdbc, Attribute, ValuePtr, StringLength, 'A');
  });
}

SQLRETURN SQL_API SQLSetConnectAttrA(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValue) {
  return SQLSetConnectAttr(hdbc, fAttribute, rgbValue, cbValue);
}

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValue) {
  return run<kConnectionUnlocked>(hdbc, writer(trace_SQLSetConnectAttrW, hdbc, fAttribute, rgbValue, cbValue),
                                  [&] { return SQLSetConnectAttr_Internal(hdbc, fAttribute, rgbValue, cbValue, 'W'); });
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC hdbc, SQLINTEGER Attribute, SQLPOINTER ValuePtr, SQLINTEGER BufferLength,
                                    SQLINTEGER* StringLengthPtr) {
  return run<kConnectionUnlocked>(
      hdbc, writer(trace_SQLGetConnectAttr, hdbc, Attribute, ValuePtr, BufferLength, StringLengthPtr),
      [&] { return SQLGetConnectAttr_Internal(hdbc, Attribute, ValuePtr, BufferLength, StringLengthPtr, 'A'); });
}

SQLRETURN SQL_API SQLGetConnectAttrA(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax,
                                     SQLINTEGER* pcbValue) {
  return SQLGetConnectAttr(hdbc, fAttribute, rgbValue, cbValueMax, pcbValue);
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC hdbc, SQLINTEGER fAttribute, SQLPOINTER rgbValue, SQLINTEGER cbValueMax,
                                     SQLINTEGER* pcbValue) {
  return run<kConnectionUnlocked>(
      hdbc, writer(trace_SQLGetConnectAttrW, hdbc, fAttribute, rgbValue, cbValueMax, pcbValue),
      [&] { return SQLGetConnectAttr_Internal(hdbc, fAttribute, rgbValue, cbValueMax, pcbValue, 'W'); });
}

}  // extern "C"
