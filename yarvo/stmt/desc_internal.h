// What the descriptor workers share: the one way they call the driver for a
// descriptor, which needs the driver's own handle of it.
#pragma once

#include <utility>

#include "dm_desc.h"
#include "dm_drvcall.h"

namespace yarvo::desc {

namespace drv = yarvo::drv;

// The driver's function of ids (by the width choice) called as Sig with the
// descriptor's driver handle and args, its code in the descriptor's last_rc.
// A descriptor without a driver handle (an implicit one on an ODBC 2 driver)
// is answered "IM001" like a missing entry: the driver is never handed NULL.
template <class Sig, class... Args>
rc_t forward(dm_desc* desc, drv::FuncIds ids, Args&&... args) {
  if (desc->driver_hdesc == nullptr) return drv::missing(desc);
  return drv::call<Sig>(desc->owner_dbc, desc, ids, desc->driver_hdesc, std::forward<Args>(args)...);
}

// A result that reached the caller cut by the manager's own copy although the
// driver fitted it: "01004" and SQL_SUCCESS_WITH_INFO; otherwise rc.
rc_t with_truncation(dm_desc* desc, rc_t rc, bool cut);

}  // namespace yarvo::desc
