// Whether a pooled driver connection is still alive: the driver's
// dead-connection attribute, and the driver's probe statement when one is
// configured.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>

#include "dm_drvcall.h"
#include "dm_exec.h"
#include "dm_pool.h"
#include "dm_result.h"
#include "dm_stmt_handles.h"
#include "pool_internal.h"

namespace {

namespace drv = yarvo::drv;

constexpr SQLINTEGER kConnectionDead = SQL_ATTR_CONNECTION_DEAD;

using yarvo::succeeded;

// Room for a driver that writes the value as SQLULEN although the attribute
// is 32-bit; the answer is read from its first 32 bits either way.
struct DeadAnswer {
  uint64_t room = 0;
  bool dead() const { return static_cast<uint32_t>(room) == SQL_CD_TRUE; }
};

// The attribute through SQLGetConnectAttr, then SQLGetConnectOption; -1 when
// neither entry answered with success.
int ask_driver(dm_dbc* record) {
  if (void* get = drv::lookup(record, drv::ids::SQLGetConnectAttr)) {
    DeadAnswer a;
    const drv::Result r = drv::invoke<decltype(SQLGetConnectAttr)>(record, record, get, record->driver_hdbc,
                                                                   kConnectionDead, &a.room, 0, nullptr);
    if (r.succeeded()) return a.dead() ? 1 : 0;
  }
  if (void* get = drv::lookup(record, drv::ids::SQLGetConnectOption)) {
    DeadAnswer a;
    const drv::Result r = drv::invoke<decltype(SQLGetConnectOption)>(
        record, record, get, record->driver_hdbc, static_cast<SQLUSMALLINT>(kConnectionDead), &a.room);
    if (r.succeeded()) return a.dead() ? 1 : 0;
  }
  return -1;
}

// The probe on its statement: the execution, the count of result columns and
// a fetch to the end. The workers are called directly, since the caller
// already holds the global mutex; these statement workers otherwise run
// without it, and on these paths take it only to push a diagnostic, which
// asks first whether this thread holds it. SQL_SUCCESS when all went well
// (the end of the rows included), else the first code that was not a success.
int16_t run_probe(dm_stmt* stmt, const char* text) REQUIRES(yarvo::global_mutex) {
  int16_t rc = SQLExecDirect_Internal(stmt, text, SQL_NTS, 'A');
  if (!succeeded(rc)) return rc;
  int16_t columns = 0;
  rc = _yarvodm_NumResultCols(stmt, &columns);
  if (!succeeded(rc)) return rc;
  if (columns == 0) return SQL_SUCCESS;
  do rc = SQLFetch_Internal(stmt);
  while (succeeded(rc));
  return rc == SQL_NO_DATA_FOUND ? SQL_SUCCESS : rc;
}

}  // namespace

extern "C" int16_t _yarvodm_pool_exec_cpprobe(dm_dbc* record, const char* statement) REQUIRES(yarvo::global_mutex) {
  void* handle = nullptr;
  int16_t rc = SQLAllocStmt_Internal(record, &handle);
  if (!succeeded(rc) || handle == nullptr) return succeeded(rc) ? SQL_ERROR : rc;
  auto* stmt = dm_record<dm_stmt>(handle);
  rc = run_probe(stmt, statement);
  // The probe's statement is destroyed at once: it never becomes one of the
  // statements of the connection that takes the driver connection over.
  SQLFreeStmt_Internal(stmt, SQL_DROP);
  _yarvodm_dropstmt(stmt);
  return rc;
}

int yarvo::pool::test_liveness(dm_dbc* record, bool* left_records) REQUIRES(yarvo::global_mutex) {
  int dead = ask_driver(record);
  // A driver call that did not end in plain success may have left records on
  // the driver connection; so may a probe.
  bool noisy = record->last_rc != SQL_SUCCESS;
  // A configured probe runs whatever the attribute said: a driver may answer
  // "alive" for a connection whose server end has gone.
  const char* probe = record->cp_probe.get();
  if (dead != 1 && probe != nullptr && probe[0] != '\0') {
    noisy = true;
    dead = succeeded(_yarvodm_pool_exec_cpprobe(record, probe)) ? 0 : 1;
  }
  // What the test left on the record belongs to no application handle.
  dm_clear_diag(record);
  if (left_records != nullptr) *left_records = noisy;
  return dead == 1 ? 1 : 0;
}

extern "C" int _yarvodm_pool_conn_dead(dm_dbc* record) REQUIRES(yarvo::global_mutex) {
  return yarvo::pool::test_liveness(record, nullptr);
}
