// Pool records: handing a driver connection between a connection and its
// record, giving it back at a disconnect, retry waits and dropping a record.
#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <new>

#include "connopt_internal.h"
#include "dm_connect.h"
#include "dm_diag.h"
#include "dm_driverload.h"
#include "dm_handle_workers.h"
#include "dm_pool.h"
#include "dm_profile.h"
#include "dm_stmt_handles.h"
#include "dm_transact.h"
#include "pool_internal.h"

namespace {

namespace pool = yarvo::pool;

constexpr int kRetryWaitSize = 1024;

// Takes the record out of its environment's pool_list.
void unlink_record(dm_dbc* record) noexcept {
  for (dm_dbc** link = &record->owner_env->pool_list; *link != nullptr; link = &(*link)->next_in_env) {
    if (*link == record) {
      *link = record->next_in_env;
      record->next_in_env = nullptr;
      return;
    }
  }
}

// A new empty record at the head of the environment's pool_list, with the
// connection's pool timeout and keys.
dm_dbc* new_record(dm_dbc* dbc) {
  auto* record = new (std::nothrow) dm_dbc;
  if (record == nullptr) return nullptr;
  dm_genv* env = dbc->owner_env;
  record->owner_env = env;
  record->cp_timeout = dbc->cp_timeout;
  record->cp_dsn = std::move(dbc->cp_dsn);
  record->cp_uid = std::move(dbc->cp_uid);
  record->cp_pwd = std::move(dbc->cp_pwd);
  record->cp_connstr = std::move(dbc->cp_connstr);
  record->next_in_env = env->pool_list;
  env->pool_list = record;
  return record;
}

// The record remembers the options in force on the driver connection it
// receives: the connection's recorded ones, which it keeps itself.
void copy_options(dm_dbc* record, const dm_dbc* dbc, dm_owned_str qualifier) {
  record->access_mode = dbc->access_mode;
  record->autocommit = dbc->autocommit;
  record->login_timeout = dbc->login_timeout;
  record->odbc_cursors = dbc->odbc_cursors;
  record->packet_size = dbc->packet_size;
  record->quiet_mode = dbc->quiet_mode;
  record->txn_isolation = dbc->txn_isolation;
  record->current_qualifier = std::move(qualifier);
  record->current_qualifier_wa = dbc->current_qualifier_wa;
}

// Drops the statements and explicit descriptors of a connection while its
// driver connection is still its own. The driver connection stays open in the
// pool, so each driver handle is released on it first; else it would outlive
// its record, and the next user would find it there.
void drop_handles(dm_dbc* dbc) REQUIRES(yarvo::global_mutex) {
  for (dm_stmt* s = dbc->stmt_list; s != nullptr;) {
    dm_stmt* next = s->next_in_dbc;
    SQLFreeStmt_Internal(s, SQL_DROP);
    _yarvodm_dropstmt(s);
    s = next;
  }
  yarvo::stmt::retire_explicit_descs(dbc, true);
}

// Whether the driver connection may be handed to another user: none of its
// work is left open (a manual-commit connection is rolled back), and it
// carries no attribute that the hand-over could not bring back.
bool fit_for_pool(dm_dbc* dbc) {
  if (dbc->cp_untracked_attr != 0) return false;
  if (dbc->autocommit == SQL_AUTOCOMMIT_ON) return true;
  const int16_t rc = _yarvodm_transact(dbc, SQL_ROLLBACK);
  return yarvo::succeeded(rc);
}

// The connection lets go of the record it held.
void release_record(dm_dbc* dbc, dm_dbc* record) {
  dbc->pool_rec = nullptr;
  record->pool_rec = nullptr;
  record->cp_in_use = 0;
}

}  // namespace

void yarvo::pool::discard_driver_connection(dm_dbc* holder) REQUIRES(yarvo::global_mutex) {
  if (holder->driver_rec == nullptr) return;
  // A stand-in takes the driver connection, so that neither the disconnect
  // nor the release touches what the holder keeps.
  dm_dbc gone;
  gone.owner_env = holder->owner_env;
  _yarvodm_pool_copy_conn(&gone, holder);
  const bool released = !connected(&gone) || _yarvodm_finish_disconnect(&gone, 1) == SQL_SUCCESS;
  if (released) _yarvodm_driverunload(&gone, SQL_OV_ODBC3);
  dm_clear_diag(&gone);
}

extern "C" void _yarvodm_pool_copy_conn(dm_dbc* target, dm_dbc* source) {
  target->driver_hdbc = source->driver_hdbc;
  target->driver_rec = source->driver_rec;
  target->dbc_state = source->dbc_state;
  target->cb_commit = source->cb_commit;
  target->cb_rollback = source->cb_rollback;
  target->cp_probe = std::move(source->cp_probe);
  source->driver_hdbc = nullptr;
  source->driver_rec = nullptr;
  source->dbc_state = DBC_ALLOCATED;
}

extern "C" int _yarvodm_pool_put_conn(dm_dbc* dbc) REQUIRES(yarvo::global_mutex) {
  dm_dbc* record = dbc->pool_rec;
  if (record != nullptr && record->cp_in_use == 0) {
    // The record's retry wait refused this attempt: it was never this
    // connection's to give back.
    dbc->pool_rec = nullptr;
    return 0;
  }
  const bool giving = pool::connected(dbc);
  if (giving && !fit_for_pool(dbc)) {
    // The driver disconnects instead; a record this connection held is free
    // again, without a driver connection, and connects anew when taken.
    if (record != nullptr) release_record(dbc, record);
    return -1;
  }
  dm_owned_str qualifier;
  if (giving && dbc->current_qualifier != nullptr) {
    qualifier.reset(
        static_cast<char*>(yarvo::connopt::copy_string(dbc->current_qualifier.get(), -1, dbc->current_qualifier_wa)));
    if (qualifier == nullptr) {
      // The driver disconnects instead; a record this connection held is
      // free again, without a driver connection.
      if (record != nullptr) release_record(dbc, record);
      return -1;
    }
  }
  if (record == nullptr) {
    if (!giving) return -1;  // nothing to keep
    record = new_record(dbc);
    if (record == nullptr) return -1;
  }
  if (dbc->cp_retry_wait != 0) {
    record->cp_retry_wait = dbc->cp_retry_wait;
    dbc->cp_retry_wait = 0;
  }
  if (giving) {
    if (record->driver_rec != nullptr) pool::discard_driver_connection(record);  // never overwritten
    drop_handles(dbc);
    _yarvodm_pool_copy_conn(record, dbc);
    copy_options(record, dbc, std::move(qualifier));
    if (record->cp_retry_wait == 0) record->cp_expiry = pool::now() + record->cp_timeout;
  }
  // A failed attempt gives back no driver connection: the connection keeps
  // its own binding and the record only its keys and retry wait.
  dbc->cp_dsn.reset();
  dbc->cp_uid.reset();
  dbc->cp_pwd.reset();
  dbc->cp_connstr.reset();
  release_record(dbc, record);
  return 0;
}

extern "C" int64_t _yarvodm_pool_set_retry_wait(dm_dbc* dbc) {
  const dm_dbc* record = dbc->pool_rec;
  if (record != nullptr && record->cp_in_use == 0) return record->cp_retry_wait;
  char value[kRetryWaitSize] = {};
  const int64_t wait =
      yarvo::read_profile("ODBC Connection Pooling", "Retry Wait", value, sizeof value, "odbcinst.ini") > 0
          ? std::atoi(value)
          : 0;
  dbc->cp_retry_wait = pool::now() + wait;
  return dbc->cp_retry_wait;
}

void yarvo::pool::after_attempt(dm_dbc* dbc, int16_t rc) REQUIRES(yarvo::global_mutex) {
  if (yarvo::succeeded(rc) || dbc->pool_rec == nullptr) return;
  _yarvodm_pool_set_retry_wait(dbc);
  _yarvodm_pool_put_conn(dbc);
}

extern "C" void _yarvodm_pool_drop_conn(dm_dbc* record, dm_dbc* /*previous*/) REQUIRES(yarvo::global_mutex) {
  // Found by its own link: a walk that released the mutex may hold a stale
  // previous record.
  unlink_record(record);
  if (pool::connected(record)) _yarvodm_finish_disconnect(record, 1);
  // A driver connection whose disconnect failed stays unreleased; the record
  // goes all the same.
  SQLFreeConnect_Internal(static_cast<dm_head*>(record));
  dm_free_dbc_record(record);
}
