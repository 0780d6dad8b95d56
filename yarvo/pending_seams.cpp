// Placeholders for functions that other pieces of the manager own (pooling).
// Nothing can create what they would act on yet: no pool record is made.
// Each owner moves its function out of this file when it lands.
#include <sql.h>

#include "dm_seams.h"

extern "C" {

// The pool probe's statement work, once execution and fetching exist:
//   rc = SQLExecDirect_Internal(stmt, text, SQL_NTS, 'A');
//   then _yarvodm_NumResultCols(stmt, &columns); with columns, SQLFetch_Internal
//   until it stops succeeding (SQL_NO_DATA_FOUND there is success); the first
//   other code is the result.
// Until then the probe cannot tell, and counts as failed: the pooled driver
// connection is treated as dead and connected anew.
int16_t _yarvodm_pool_probe_statement(dm_stmt* /*stmt*/, const char* /*text*/) { return SQL_ERROR; }

}  // extern "C"

