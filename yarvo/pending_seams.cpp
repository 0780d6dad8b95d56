// Placeholders for functions that other pieces of the manager own (pooling).
// Nothing can create what they would act on yet: no pool record is made.
// Each owner moves its function out of this file when it lands.
#include "dm_seams.h"

extern "C" {

// No pool yet: never a pooled connection to take, every connection refused,
// no retry wait.
int _yarvodm_pool_get_conn(dm_dbc* /*dbc*/, const char* /*dsn*/, const char* /*uid*/, const char* /*pwd*/,
                           const char* /*connstr*/) {
  return -1;
}

int _yarvodm_pool_put_conn(dm_dbc* /*dbc*/) { return -1; }

int64_t _yarvodm_pool_set_retry_wait(dm_dbc* /*dbc*/) { return 0; }

void _yarvodm_pool_drop_conn(dm_dbc* record, dm_dbc* previous) {
  // No pool record is ever made yet; unlink anyway so a release loop ends.
  if (record == nullptr || record->owner_env == nullptr) return;
  if (previous != nullptr) previous->next_in_env = record->next_in_env;
  else record->owner_env->pool_list = record->next_in_env;
}

}  // extern "C"

