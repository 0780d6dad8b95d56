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
using yarvo::fail;
using yarvo::rc_t;

// Whether the statement's driver is an ODBC 3 driver.
inline bool odbc3_driver(const dm_stmt* stmt) noexcept { return drv::driver_version(stmt->owner_dbc) >= 3; }

}  // namespace yarvo::stmtp
