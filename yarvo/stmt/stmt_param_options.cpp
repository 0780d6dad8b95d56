// SQLParamOptions: the number of parameter rows, passed to an ODBC 2 entry or
// set as the driver's ODBC 3 parameter-set attributes.
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_frame.h"
#include "dm_params.h"
#include "dm_stmt_attr.h"
#include "dm_version_rules.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;

// The driver's ODBC 3 attributes in place of SQLParamOptions. The rows are
// recorded once the driver took the parameter-set size, as the driver holds
// it after a substitution, even when the rows-processed pointer is refused.
rc_t set_as_attributes(dm_stmt* stmt, void* set_attr, uint64_t row_count, SQLULEN* rows_processed) {
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Result size = drv::invoke<decltype(SQLSetStmtAttr)>(
      dbc, stmt, set_attr, stmt->driver_hstmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(row_count), 0);
  if (!size.succeeded()) return size.rc;
  stmt->paramset_rows = static_cast<uint32_t>(row_count);
  if (size.rc == SQL_SUCCESS_WITH_INFO) {
    uint64_t held = 0;
    if (yarvo::stmtattr::read_back(stmt, SQL_ATTR_PARAMSET_SIZE, &held))
      stmt->paramset_rows = static_cast<uint32_t>(held);
  }
  const drv::Result processed =
      drv::invoke<decltype(SQLSetStmtAttr)>(dbc, stmt, set_attr, stmt->driver_hstmt, SQL_ATTR_PARAMS_PROCESSED_PTR,
                                            static_cast<SQLPOINTER>(rows_processed), 0);
  return processed.rc == SQL_SUCCESS ? size.rc : processed.rc;
}

}  // namespace

extern "C" int16_t SQLParamOptions_Internal(dm_stmt* stmt, uint64_t row_count, SQLULEN* rows_processed) {
  if (row_count == 0) return fail(stmt, en_S1107);
  if (st::check(stmt, en_SQLParamOptions) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc2_preference, drv::exactly(drv::ids::SQLParamOptions.plain),
                                    drv::exactly(drv::ids::SQLSetStmtAttr.plain));
  if (e.pick == dm_entry::odbc3) return set_as_attributes(stmt, e.proc, row_count, rows_processed);
  if (e.pick == dm_entry::none) return drv::missing(stmt);
  const drv::Result r =
      drv::invoke<decltype(SQLParamOptions)>(dbc, stmt, e.proc, stmt->driver_hstmt, row_count, rows_processed);
  // Rows the driver refused are not recorded.
  if (r.succeeded()) stmt->paramset_rows = static_cast<uint32_t>(row_count);
  return r.rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLParamOptions(SQLHSTMT hstmt, SQLULEN crow, SQLULEN* pirow) {
  return run<kStatement>(hstmt, writer(trace_SQLParamOptions, hstmt, crow, pirow),
                         [&] { return SQLParamOptions_Internal(dm_record<dm_stmt>(hstmt), crow, pirow); });
}
