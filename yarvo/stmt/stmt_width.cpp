// Statement text arguments and results across widths, through the
// statement's scratch slots.
#include "dm_stmt_width.h"

#include "dm_conv.h"
#include "dm_scratch.h"

namespace yarvo::stmt {

SlotIn::SlotIn(dm_stmt* stmt, int slot, char width, const void* text, int32_t length) noexcept
    : text_(const_cast<void*>(text)), length_(length) {
  const bool driver_wide = drv::unicode(stmt->owner_dbc);
  if (text == nullptr || !drv::width_mismatch(width, driver_wide)) return;
  text_ = driver_wide
              ? static_cast<void*>(_yarvodm_conv_var_A2W(stmt, slot, static_cast<const char*>(text), length))
              : static_cast<void*>(_yarvodm_conv_var_W2A(stmt, slot, static_cast<const wchar_t*>(text), length));
  length_ = SQL_NTS;
  ok_ = text_ != nullptr;
}

rc_t release(dm_stmt* stmt, rc_t rc) noexcept {
  if (rc != SQL_STILL_EXECUTING && stmt->pending_call == 0) _yarvodm_FreeStmtVars(stmt);
  return rc;
}

}  // namespace yarvo::stmt
