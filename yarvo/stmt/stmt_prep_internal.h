// Helpers shared by the workers of prepare, cursor names, parameter binding,
// statement options and attributes: refusals and the driver's version.
#pragma once

#include <sql.h>

#include <cstdint>

#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_handles.h"
#include "dm_stmt_state.h"

namespace yarvo::stmtp {

namespace drv = yarvo::drv;
namespace st = yarvo::stmt;
using rc_t = int16_t;

// Pushes code on the statement and gives SQL_ERROR.
inline rc_t fail(dm_stmt* stmt, int code) {
  dm_push_diag(stmt, code);
  return SQL_ERROR;
}

inline bool ok(rc_t rc) noexcept { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Whether the statement's driver is an ODBC 3 driver.
inline bool odbc3_driver(const dm_stmt* stmt) noexcept { return drv::driver_version(stmt->owner_dbc) >= 3; }

}  // namespace yarvo::stmtp
