// Copying the manager's own diagnostic records into the caller's buffers, and
// finding the records behind the handles the diagnostic functions are given.
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "dm_conv.h"
#include "herr_internal.h"

namespace yarvo::diag {

dm_head* valid_handle(void* handle, int32_t tag) {
  auto* h = static_cast<dm_head*>(handle);
  if (h == nullptr || h->handle_tag != tag) return nullptr;
  if (tag == DM_TAG_STMT && static_cast<dm_stmt*>(h)->owner_dbc == nullptr) return nullptr;
  if (tag == DM_TAG_DESC && static_cast<dm_desc*>(h)->owner_dbc == nullptr) return nullptr;
  return h;
}

dm_dbc* connection_of(dm_head* h) {
  switch (h->handle_tag) {
    case DM_TAG_DBC: return static_cast<dm_dbc*>(h);
    case DM_TAG_STMT: return static_cast<dm_stmt*>(h)->owner_dbc;
    case DM_TAG_DESC: return static_cast<dm_desc*>(h)->owner_dbc;
    default: return nullptr;
  }
}

void* driver_handle_of(dm_head* h) {
  switch (h->handle_tag) {
    case DM_TAG_DBC: return static_cast<dm_dbc*>(h)->driver_hdbc;
    case DM_TAG_STMT: return static_cast<dm_stmt*>(h)->driver_hstmt;
    case DM_TAG_DESC: return static_cast<dm_desc*>(h)->driver_hdesc;
    default: return nullptr;
  }
}

namespace {

// Stores a 16-bit length; texts here are far below its range, but a long
// loader message must not wrap into a negative length.
SQLSMALLINT short_len(std::size_t n) { return n > 32767 ? 32767 : static_cast<SQLSMALLINT>(n); }

void put_state(const char* state, SQLPOINTER buf, char width) {
  if (buf == nullptr) return;
  if (state == nullptr) state = "";
  if (width == kWide) {
    dm_StrCopyOut2_A2W(state, static_cast<wchar_t*>(buf), kStateUnits, nullptr);
  } else {
    _yarvodm_strlcpy(static_cast<char*>(buf), state, kStateUnits);
  }
}

}  // namespace

SQLRETURN put_manager_record(const dm_sqlerr* rec, SQLPOINTER state, SQLINTEGER* native, SQLPOINTER msg,
                             SQLSMALLINT cb_max, SQLSMALLINT* pcb, char width) {
  if (msg != nullptr && cb_max < 0) return SQL_ERROR;
  put_state(_yarvodm_getsqlstate(rec, sqlerrmsg_tab), state, width);
  if (native != nullptr) *native = 0;
  const char* text = _yarvodm_getsqlerrmsg(rec, sqlerrmsg_tab);
  char full[256];
  const int formed = std::snprintf(full, sizeof full, "%s%s", sqlerrhd, text ? text : "");
  const int len = formed < 0 ? 0 : (formed < static_cast<int>(sizeof full) ? formed : 255);
  // The length is the whole message's, whatever the buffer holds of it.
  if (pcb != nullptr) *pcb = static_cast<SQLSMALLINT>(len);
  if (msg == nullptr || cb_max == 0) return SQL_SUCCESS;
  // Only a message shorter than cb_max - 1 counts as whole (an exact fit reports a cut).
  const SQLRETURN rc = len < cb_max - 1 ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
  if (width == kWide) {
    dm_StrCopyOut2_A2W(full, static_cast<wchar_t*>(msg), cb_max, nullptr);
  } else {
    const int stored = len < cb_max - 1 ? len : cb_max - 1;
    std::memcpy(msg, full, static_cast<std::size_t>(stored));
    static_cast<char*>(msg)[stored] = '\0';
  }
  return rc;
}

void copy_text_out(const void* src, bool src_wide, SQLPOINTER dst, char width, SQLSMALLINT cap, SQLSMALLINT* len) {
  const bool dst_wide = width == kWide;
  if (src_wide && !dst_wide) {
    dm_StrCopyOut2_W2A(static_cast<const wchar_t*>(src), static_cast<char*>(dst), cap, len);
  } else if (!src_wide && dst_wide) {
    dm_StrCopyOut2_A2W(static_cast<const char*>(src), static_cast<wchar_t*>(dst), cap, len);
  } else if (!src_wide) {
    const auto* s = static_cast<const char*>(src);
    const std::size_t full = std::strlen(s);
    if (len != nullptr) *len = short_len(full);
    if (dst != nullptr && cap > 0) _yarvodm_strlcpy(static_cast<char*>(dst), s, static_cast<std::size_t>(cap));
  } else {
    const auto* s = static_cast<const wchar_t*>(src);
    const std::size_t full = std::wcslen(s);
    if (len != nullptr) *len = short_len(full);
    if (dst != nullptr && cap > 0) {
      const std::size_t n = full < static_cast<std::size_t>(cap) ? full : static_cast<std::size_t>(cap) - 1;
      std::wmemcpy(static_cast<wchar_t*>(dst), s, n);
      static_cast<wchar_t*>(dst)[n] = L'\0';
    }
  }
}

SQLRETURN put_field_string(const char* s, SQLPOINTER dst, SQLSMALLINT cap, SQLSMALLINT* len, char width) {
  copy_text_out(s ? s : "", false, dst, width, cap, len);
  return SQL_SUCCESS;
}

}  // namespace yarvo::diag
