// SQLAllocHandle, SQLAllocHandleStd and SQLFreeHandle: the ODBC 3 allocation
// and release of every handle type, handed to the per-type workers.
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_frame.h"
#include "dm_handle_workers.h"

namespace {

// The connection behind an input handle when it is one, else NULL.
dm_dbc* input_dbc(SQLHANDLE input) noexcept {
  auto* head = static_cast<dm_head*>(input);
  return head != nullptr && head->handle_tag == DM_TAG_DBC ? static_cast<dm_dbc*>(head) : nullptr;
}

SQLRETURN alloc_handle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* out, int env_version) {
  using namespace yarvo::frame;
  auto trace = writer(trace_SQLAllocHandle, type, input, out);
  if (type == SQL_HANDLE_ENV) {
    return run<kEnvironmentAllocation>(
        nullptr, trace, [&]() REQUIRES(yarvo::global_mutex) { return SQLAllocEnv_Internal(out, env_version); });
  }
  return run<kOtherHandleAllocation>(input, trace, [&] { return SQLAllocHandle_Internal(type, input, out); });
}

}  // namespace

extern "C" SQLRETURN SQLAllocHandle_Internal(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* out) {
  switch (type) {
    case SQL_HANDLE_DBC: {
      auto* head = static_cast<dm_head*>(input);
      if (head == nullptr || head->handle_tag != DM_TAG_ENV) return SQL_INVALID_HANDLE;
      auto* env = static_cast<dm_genv*>(head);
      dm_clear_diag(env);
      if (env->odbc_version == 0) {
        return yarvo::fail(env, en_HY010);  // SQL_ATTR_ODBC_VERSION must be set first
      }
      return SQLAllocConnect_Internal(input, out);
    }
    case SQL_HANDLE_STMT:
    case SQL_HANDLE_DESC: {
      dm_dbc* dbc = input_dbc(input);
      if (dbc == nullptr) return SQL_INVALID_HANDLE;
      dm_clear_diag(dbc);
      return type == SQL_HANDLE_STMT ? SQLAllocStmt_Internal(dbc, out) : _SQLAllocHandle_DESC(dbc, out);
    }
    default: return yarvo::frame::other_handle_type_answer(input);
  }
}

extern "C" SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle) {
  return alloc_handle(HandleType, InputHandle, OutputHandle, 0);
}

extern "C" SQLRETURN SQL_API SQLAllocHandleStd(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle) {
  return alloc_handle(HandleType, InputHandle, OutputHandle, SQL_OV_ODBC3);
}

extern "C" SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle) {
  using namespace yarvo::frame;
  auto trace = writer(trace_SQLFreeHandle, HandleType, Handle);
  switch (HandleType) {
    case SQL_HANDLE_ENV:
      return run<kEnvironmentRelease>(Handle, trace,
                                      [&]() REQUIRES(yarvo::global_mutex) { return SQLFreeEnv_Internal(Handle); });
    case SQL_HANDLE_DBC:
      return run<kConnectionRelease>(Handle, trace,
                                     [&]() REQUIRES(yarvo::global_mutex) { return SQLFreeConnect_Internal(Handle); });
    case SQL_HANDLE_STMT:
      return run<kStatementRelease>(Handle, trace,
                                    [&] { return SQLFreeStmt_Internal(dm_record<dm_stmt>(Handle), SQL_DROP); });
    case SQL_HANDLE_DESC:
      return run<kDescriptorRelease>(Handle, trace,
                                     [&] { return _SQLFreeHandle_DESC(HandleType, dm_record<dm_desc>(Handle)); });
    default: return run<kOtherHandleType>(Handle, no_trace, [&] { return other_handle_type_answer(Handle); });
  }
}
