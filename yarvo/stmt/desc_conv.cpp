// The width conversions of the descriptor functions: where their buffers and
// copies come from, and how a cut is reported.
#include <sql.h>

#include <cstddef>
#include <cstdlib>

#include "desc_internal.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_stmt_handles.h"
#include "dm_width.h"

namespace yarvo::desc {

void* buffer(std::size_t bytes) noexcept { return yarvo::stmt::alloc_fails() ? nullptr : std::calloc(bytes, 1); }

void* converted_copy(const void* text, int32_t length, bool to_wide) noexcept {
  if (yarvo::stmt::alloc_fails()) return nullptr;
  if (to_wide) return dm_SQL_A2W(static_cast<const char*>(text), length);
  return dm_SQL_W2A(static_cast<const wchar_t*>(text), length);
}

rc_t with_truncation(dm_desc* desc, rc_t rc, bool cut) {
  if (!cut || rc != SQL_SUCCESS) return rc;
  dm_push_diag(desc, en_01004);
  return SQL_SUCCESS_WITH_INFO;
}

}  // namespace yarvo::desc
