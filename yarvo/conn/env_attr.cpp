// Environment attributes (SQLSetEnvAttr, SQLGetEnvAttr), answered by the
// manager itself, and the process-wide pooling mode.
#include <cstdint>

#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_frame.h"
#include "dm_handle_workers.h"

#ifndef SQL_ATTR_DM_WCHAR_SIZE
#define SQL_ATTR_DM_WCHAR_SIZE 1056
#endif

namespace {

// The accepted values, as the 32-bit integers they arrive as.
constexpr int32_t kOdbc2 = SQL_OV_ODBC2, kOdbc3 = SQL_OV_ODBC3;
constexpr int32_t kPoolingOff = SQL_CP_OFF, kPoolingPerDriver = SQL_CP_ONE_PER_DRIVER,
                  kPoolingPerEnv = SQL_CP_ONE_PER_HENV;
constexpr int32_t kStrictMatch = SQL_CP_STRICT_MATCH, kRelaxedMatch = SQL_CP_RELAXED_MATCH;
constexpr SQLINTEGER kWideCharSize = sizeof(wchar_t);  // bytes of one wide character

using yarvo::fail;

// The 32-bit value passed in the pointer-sized argument.
int32_t value_of(SQLPOINTER value) noexcept { return static_cast<int32_t>(reinterpret_cast<intptr_t>(value)); }

}  // namespace

extern "C" SQLRETURN SQLSetEnvAttr_Internal(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                                            SQLINTEGER /*StringLength*/) {
  auto* head = static_cast<dm_head*>(henv);
  // The pooling mode is process-wide: no environment is needed, but one that
  // is given must be valid. Every other attribute comes here through the
  // environment frame, which has checked the handle.
  if (head != nullptr && head->handle_tag != DM_TAG_ENV) return SQL_INVALID_HANDLE;
  auto* env = static_cast<dm_genv*>(head);
  if (env != nullptr && env->dbc_list != nullptr) return fail(env, en_HY010);

  const int32_t v = value_of(Value);
  switch (Attribute) {
    case SQL_ATTR_ODBC_VERSION:
      if (v != kOdbc2 && v != kOdbc3) return fail(env, en_HY024);
      env->odbc_version = v;
      return SQL_SUCCESS;
    case SQL_ATTR_CONNECTION_POOLING:
      if (v != kPoolingOff && v != kPoolingPerDriver && v != kPoolingPerEnv) return fail(env, en_HY024);
      _yarvodm_attr_connection_pooling = v;
      return SQL_SUCCESS;
    case SQL_ATTR_CP_MATCH:
      if (v != kStrictMatch && v != kRelaxedMatch) return fail(env, en_HY024);
      env->cp_match = v;
      return SQL_SUCCESS;
    case SQL_ATTR_OUTPUT_NTS:
      if (v == SQL_TRUE) return SQL_SUCCESS;  // output strings are always terminated
      return fail(env, v == SQL_FALSE ? en_HYC00 : en_HY024);
    default:  // SQL_ATTR_DM_WCHAR_SIZE is read-only
      return fail(env, en_HY092);
  }
}

extern "C" SQLRETURN SQLGetEnvAttr_Internal(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                                            SQLINTEGER /*BufferLength*/, SQLINTEGER* /*StringLength*/) {
  SQLINTEGER answer;
  switch (Attribute) {
    case SQL_ATTR_CONNECTION_POOLING:  // the handle is not used
      answer = _yarvodm_attr_connection_pooling;
      break;
    case SQL_ATTR_ODBC_VERSION: answer = dm_record<dm_genv>(henv)->odbc_version; break;
    case SQL_ATTR_CP_MATCH: answer = dm_record<dm_genv>(henv)->cp_match; break;
    case SQL_ATTR_OUTPUT_NTS: answer = SQL_TRUE; break;
    case SQL_ATTR_DM_WCHAR_SIZE: answer = kWideCharSize; break;
    default: return fail(dm_record<dm_genv>(henv), en_HY092);
  }
  if (Value != nullptr) *static_cast<SQLINTEGER*>(Value) = answer;
  return SQL_SUCCESS;
}

extern "C" SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                                           SQLINTEGER StringLength) {
  using namespace yarvo::frame;
  auto trace = writer(trace_SQLSetEnvAttr, henv, Attribute, Value, StringLength);
  auto worker = [&] { return SQLSetEnvAttr_Internal(henv, Attribute, Value, StringLength); };
  if (Attribute == SQL_ATTR_CONNECTION_POOLING) return run<kEnvironmentPooling>(henv, trace, worker);
  return run<kEnvironment>(henv, trace, worker);
}

extern "C" SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV henv, SQLINTEGER Attribute, SQLPOINTER Value,
                                           SQLINTEGER BufferLength, SQLINTEGER* StringLength) {
  using namespace yarvo::frame;
  auto trace = writer(trace_SQLGetEnvAttr, henv, Attribute, Value, BufferLength, StringLength);
  auto worker = [&] { return SQLGetEnvAttr_Internal(henv, Attribute, Value, BufferLength, StringLength); };
  if (Attribute == SQL_ATTR_CONNECTION_POOLING) return run<kEnvironmentPooling>(henv, trace, worker);
  return run<kEnvironment>(henv, trace, worker);
}
