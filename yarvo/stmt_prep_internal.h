// Helpers shared by the workers of prepare, cursor names, parameter binding,
// statement options and attributes: refusals and the statement states they test.
#pragma once

#include <sql.h>

#include <cstdint>

#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_handles.h"

namespace yarvo::stmtp {

namespace drv = yarvo::drv;
using rc_t = int16_t;

// Pushes code on the statement and gives SQL_ERROR.
inline rc_t fail(dm_stmt* stmt, int code) {
  dm_push_diag(stmt, code);
  return SQL_ERROR;
}

inline dm_dbc* dbc_of(const dm_stmt* stmt) noexcept { return stmt->owner_dbc; }

// The statement states and cursor phases these workers test.
enum : int32_t {
  kAllocated = 0,
  kPrepared = 1,
  kExecutedUnchecked = 2,
  kExecutedNoResult = 3,
  kCursorOpen = 4,
  kFetched = 5,
  kExtFetched = 6,
  kNeedData = 7,
  kMustPut = 8,
  kCanPut = 9,
};
enum : int32_t { kCpNone = 0, kCpNamed = 1 };

constexpr bool in_data_at_exec(int32_t state) noexcept { return state >= kNeedData && state <= kCanPut; }

// Whether the statement is in a data-at-execution state or has a call pending:
// the refusal ("S1010") of most functions that record no asynchronous call.
inline bool busy_sequence(const dm_stmt* stmt) noexcept {
  return in_data_at_exec(stmt->stmt_state) || stmt->pending_call != 0;
}

// The driver's ODBC version as these workers read it: 3 or 2.
inline int driver_version(const dm_stmt* stmt) noexcept { return drv::driver_version(stmt->owner_dbc); }
inline bool odbc3_driver(const dm_stmt* stmt) noexcept { return driver_version(stmt) >= 3; }

}  // namespace yarvo::stmtp
