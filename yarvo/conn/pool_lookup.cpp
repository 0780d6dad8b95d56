// Taking a pooled driver connection over at a connect: the walk of the pool
// with expiry, the keys and options that must match, the retry wait, the
// liveness test and the hand-over.
#include <sql.h>
#include <sqlext.h>

#include <cstring>

#include "dm_diag.h"
#include "dm_driverload.h"
#include "dm_pool.h"
#include "pool_internal.h"

namespace {

namespace pool = yarvo::pool;

// Absent matches only absent; present keys are compared in full.
bool same_key(const char* wanted, const dm_owned_str& kept) {
  if (wanted == nullptr || kept == nullptr) return wanted == nullptr && kept == nullptr;
  return std::strcmp(wanted, kept.get()) == 0;
}

struct Keys {
  const char* dsn;
  const char* uid;
  const char* pwd;
  const char* connstr;
  bool match(const dm_dbc* r) const {
    return same_key(dsn, r->cp_dsn) && same_key(uid, r->cp_uid) && same_key(pwd, r->cp_pwd) &&
           same_key(connstr, r->cp_connstr);
  }
};

// The first free record for the keys. Expired records met on the way are
// dropped; a drop releases the mutex, so the walk starts again from the head
// rather than follow a link read before.
dm_dbc* find_record(dm_dbc* dbc, const Keys& keys) REQUIRES(yarvo::global_mutex) {
  dm_genv* env = dbc->owner_env;
  for (;;) {
    const int64_t now = pool::now();
    dm_dbc* expired = nullptr;
    for (dm_dbc* r = env->pool_list; r != nullptr; r = r->next_in_env) {
      if (r->cp_in_use != 0) continue;
      if (now >= r->cp_expiry) {
        expired = r;
        break;
      }
      if (keys.match(r) && _yarvodm_pool_check_attr_match(dbc, r) != 0) return r;
    }
    if (expired == nullptr) return nullptr;
    _yarvodm_pool_drop_conn(expired, nullptr);
  }
}

// Frees the manager's records pushed on the connection since mark.
void forget_diags_since(dm_dbc* dbc, const dm_sqlerr* mark) {
  while (dbc->diag_list != nullptr && dbc->diag_list != mark)
    dbc->diag_list.reset(_yarvodm_popsqlerr(dbc->diag_list.release()));
}

void refresh_cursor_behaviours(dm_dbc* dbc) {
  _yarvodm_getInfo_init(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &dbc->cb_commit, sizeof dbc->cb_commit, nullptr, 'A');
  _yarvodm_getInfo_init(dbc, SQL_CURSOR_ROLLBACK_BEHAVIOR, &dbc->cb_rollback, sizeof dbc->cb_rollback, nullptr, 'A');
}

// The connection takes the record's live driver connection over: its own
// earlier binding is released first, then the driver connection is brought in
// line with the connection's options. Options that cannot be set give the
// driver connection back, to be discarded: -1.
int take_over(dm_dbc* dbc, dm_dbc* record, bool stale_records) REQUIRES(yarvo::global_mutex) {
  pool::discard_driver_connection(dbc);
  _yarvodm_pool_copy_conn(dbc, record);
  // The driver drops the records of the liveness test at its next call; the
  // cursor behaviours, read as after a fresh connect, are that call.
  if (stale_records) refresh_cursor_behaviours(dbc);
  const dm_sqlerr* mark = dbc->diag_list;
  const int16_t rc = _yarvodm_pool_reset_conn_attrs(dbc, record);
  if (yarvo::succeeded(rc)) return rc == SQL_SUCCESS ? 0 : 1;
  forget_diags_since(dbc, mark);
  _yarvodm_pool_copy_conn(record, dbc);
  pool::discard_driver_connection(record);
  return -1;
}

}  // namespace

extern "C" int _yarvodm_pool_check_attr_match(dm_dbc* dbc, dm_dbc* record) {
  if (dbc->owner_env->cp_match == SQL_CP_STRICT_MATCH && dbc->packet_size != record->packet_size) return 0;
  if (dbc->odbc_cursors != record->odbc_cursors) return 0;
  if (record->current_qualifier != nullptr && dbc->current_qualifier == nullptr) return 0;
  if (record->quiet_mode != 0 && dbc->quiet_mode == 0) return 0;
  return 1;
}

extern "C" int _yarvodm_pool_get_conn(dm_dbc* dbc, const char* dsn, const char* uid, const char* pwd,
                                      const char* connstr) REQUIRES(yarvo::global_mutex) {
  dm_dbc* record = find_record(dbc, Keys{dsn, uid, pwd, connstr});
  if (record == nullptr) return -1;
  dbc->pool_rec = record;
  if (record->cp_retry_wait != 0) {
    if (pool::now() < record->cp_retry_wait) return -1;  // refused; the record stays free
    record->cp_retry_wait = 0;
  }
  record->cp_in_use = 1;
  // A dead driver connection, or none after a failed attempt, is never handed
  // out: the connection connects anew and refreshes the record later.
  bool stale_records = false;
  if (!pool::connected(record) || pool::test_liveness(record, &stale_records) != 0) {
    pool::discard_driver_connection(record);
    return -1;
  }
  return take_over(dbc, record, stale_records);
}
