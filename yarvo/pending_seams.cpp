// Placeholders for functions that other pieces of the manager own (pooling,
// statements, descriptors and bound data). Nothing can create what they would
// act on yet: no pool record, statement or descriptor is made.
// Each owner moves its function out of this file when it lands.
#include "dm_seams.h"

namespace {
constexpr int16_t kError = -1;
constexpr int16_t kInvalidHandle = -2;
}  // namespace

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

int16_t SQLAllocStmt_Internal(dm_dbc* /*dbc*/, void** out) {
  if (out != nullptr) *out = nullptr;
  return kError;
}

int16_t _SQLAllocHandle_DESC(dm_dbc* /*dbc*/, void** out) {
  if (out != nullptr) *out = nullptr;
  return kError;
}

int16_t SQLFreeStmt_Internal(dm_stmt* /*stmt*/, uint16_t /*option*/) { return kError; }

int16_t _SQLFreeHandle_DESC(int16_t /*handle_type*/, dm_desc* /*desc*/) { return kError; }

int16_t _yarvodm_dropstmt(dm_stmt* /*stmt*/) { return kInvalidHandle; }

void _yarvodm_FreeStmtVars(dm_stmt* /*stmt*/) {}

void _yarvodm_ConvBindData(dm_stmt* /*stmt*/) {}

}  // extern "C"

