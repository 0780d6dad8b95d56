// Placeholders for functions that other pieces of the manager own (driver
// binding, connection options, pooling, statements, descriptors and bound
// data). Nothing can create what they would act on yet: no driver can be
// bound, no option recorded, no pool record, statement or descriptor made.
// Each owner moves its function out of this file when it lands.
#include "dm_seams.h"

namespace {
constexpr int16_t kSuccess = 0;
constexpr int16_t kError = -1;
constexpr int16_t kInvalidHandle = -2;
}  // namespace

extern "C" {

int16_t _yarvodm_driverunload(dm_dbc* dbc, int /*version*/) {
  if (dbc == nullptr || dbc->handle_tag != DM_TAG_DBC) return kInvalidHandle;
  return kSuccess;  // no driver is ever bound yet
}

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

// No connection can be connected yet: every information type but the
// manager's versions needs one.
int16_t SQLGetInfo_Internal(dm_dbc* /*dbc*/, uint16_t /*info_type*/, void* /*value*/,
                            int16_t /*buffer_length*/, int16_t* /*string_length*/, char /*width*/) {
  return kError;
}

}  // extern "C"

