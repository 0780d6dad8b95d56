// Placeholders for functions that other pieces of the manager own (pooling,
// statements, descriptors and bound data). Nothing can create what they would
// act on yet: no statement or descriptor is made.
// Each owner moves its function out of this file when it lands.
#include "dm_seams.h"

namespace {
constexpr int16_t kError = -1;
constexpr int16_t kInvalidHandle = -2;
}  // namespace

extern "C" {

// The pool probe's statement work, once execution and fetching exist:
//   rc = SQLExecDirect_Internal(stmt, text, SQL_NTS, 'A');
//   then _yarvodm_NumResultCols(stmt, &columns); with columns, SQLFetch_Internal
//   until it stops succeeding (SQL_NO_DATA_FOUND there is success); the first
//   other code is the result.
// Until then the probe cannot tell, and counts as failed: the pooled driver
// connection is treated as dead and connected anew.
int16_t _yarvodm_pool_probe_statement(dm_stmt* /*stmt*/, const char* /*text*/) { return kError; }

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

