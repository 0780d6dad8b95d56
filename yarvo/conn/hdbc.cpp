// Connection allocation and release (SQLAllocConnect, SQLFreeConnect and
// their workers).
#include <new>

#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_connopt.h"
#include "dm_driverload.h"
#include "dm_frame.h"
#include "dm_handle_workers.h"
#include "dm_list.h"

extern "C" SQLRETURN SQLAllocConnect_Internal(SQLHENV henv, SQLHDBC* phdbc) {
  auto* env = dm_record<dm_genv>(henv);
  if (phdbc == nullptr) return yarvo::fail(env, en_S1009);
  auto* dbc = new (std::nothrow) dm_dbc;
  if (dbc == nullptr) {
    *phdbc = SQL_NULL_HDBC;
    return yarvo::fail(env, en_S1001);
  }
  dbc->owner_env = env;
  dbc->next_in_env = env->dbc_list;
  env->dbc_list = dbc;
  if (env->odbc_version == 0) env->odbc_version = SQL_OV_ODBC2;
  *phdbc = static_cast<dm_head*>(dbc);
  return SQL_SUCCESS;
}

extern "C" SQLRETURN SQLFreeConnect_Internal(SQLHDBC hdbc) REQUIRES(yarvo::global_mutex) {
  auto* head = static_cast<dm_head*>(hdbc);
  if (head == nullptr || head->handle_tag != DM_TAG_DBC) return SQL_INVALID_HANDLE;
  auto* dbc = static_cast<dm_dbc*>(head);
  if (dbc->dbc_state != DBC_ALLOCATED) return yarvo::fail(dbc, en_S1010);
  // A connection not found in its environment's list is left in place.
  if (dbc->owner_env != nullptr) yarvo::unlink(dbc->owner_env->dbc_list, dbc, &dm_dbc::next_in_env);
  _yarvodm_driverunload(dbc, SQL_OV_ODBC3);  // prefer the driver's ODBC 3 release entry
  _yarvodm_drvopt_free(dbc);
  dbc->handle_tag = DM_TAG_RELEASED;
  return SQL_SUCCESS;
}

extern "C" SQLRETURN SQL_API SQLAllocConnect(SQLHENV henv, SQLHDBC* phdbc) {
  using namespace yarvo::frame;
  return run<kConnectionAllocation>(henv, writer(trace_SQLAllocConnect, henv, phdbc),
                                    [&] { return SQLAllocConnect_Internal(henv, phdbc); });
}

extern "C" SQLRETURN SQL_API SQLFreeConnect(SQLHDBC hdbc) {
  using namespace yarvo::frame;
  return run<kConnectionRelease>(hdbc, writer(trace_SQLFreeConnect, hdbc),
                                 [&]() REQUIRES(yarvo::global_mutex) { return SQLFreeConnect_Internal(hdbc); });
}
