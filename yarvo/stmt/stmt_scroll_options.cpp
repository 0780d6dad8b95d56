// SQLSetScrollOptions: passed to an ODBC 2 driver's own function, or carried
// out through the driver's cursor attributes after asking what it supports.
#include <sql.h>
#include <sqlext.h>

#include "../trace/trace_writers.h"
#include "dm_frame.h"
#include "dm_params.h"
#include "dm_stmt_attr.h"
#include "stmt_prep_internal.h"

namespace {

using namespace yarvo::stmtp;

// What a keyset size asks for: the information type that describes the
// concurrency support of that cursor type, and the cursor type itself.
struct CursorKind {
  int64_t keyset;  // the keyset size selecting the row (positive sizes: keyset driven)
  uint16_t info_type;
  uint64_t cursor_type;
};

constexpr CursorKind kCursorKinds[] = {
    {SQL_SCROLL_FORWARD_ONLY, SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CURSOR_FORWARD_ONLY},
    {SQL_SCROLL_STATIC, SQL_STATIC_CURSOR_ATTRIBUTES2, SQL_CURSOR_STATIC},
    {SQL_SCROLL_DYNAMIC, SQL_DYNAMIC_CURSOR_ATTRIBUTES2, SQL_CURSOR_DYNAMIC},
    {SQL_SCROLL_KEYSET_DRIVEN, SQL_KEYSET_CURSOR_ATTRIBUTES2, SQL_CURSOR_KEYSET_DRIVEN},
};

const CursorKind& kind_of(int64_t keyset) noexcept {
  for (const CursorKind& k : kCursorKinds)
    if (k.keyset == keyset) return k;
  return kCursorKinds[3];  // a positive keyset size
}

// The concurrency bit of the cursor-attributes mask, by concurrency 1 to 4.
constexpr uint32_t kConcurrencyBits[] = {SQL_CA2_READ_ONLY_CONCURRENCY, SQL_CA2_LOCK_CONCURRENCY,
                                         SQL_CA2_OPT_ROWVER_CONCURRENCY, SQL_CA2_OPT_VALUES_CONCURRENCY};

bool bad_sizes(int64_t keyset, uint16_t rowset) noexcept {
  if (rowset == 0) return true;
  if (keyset > 0) return keyset < rowset;
  return keyset < SQL_SCROLL_STATIC;  // 0, -1, -2 and -3 are the cursor kinds
}

// The attributes in order. A refusal ends the emulation at once with the
// driver's code; a substituted value is reported once all are set.
rc_t emulate(dm_stmt* stmt, void* set_attr, void* get_info, uint16_t concurrency, int64_t keyset, uint16_t rowset) {
  dm_dbc* dbc = stmt->owner_dbc;
  const CursorKind& kind = kind_of(keyset);
  SQLUINTEGER mask = 0;
  const drv::Result info =
      drv::invoke<decltype(SQLGetInfo)>(dbc, dbc, get_info, dbc->driver_hdbc, kind.info_type, &mask, 0, nullptr);
  if (info.rc != SQL_SUCCESS) return info.rc;
  if ((mask & kConcurrencyBits[concurrency - 1]) == 0) return fail(stmt, en_S1C00);

  struct Setting {
    int32_t attribute;
    uint64_t value;
  };
  const Setting settings[] = {{SQL_ATTR_CURSOR_TYPE, kind.cursor_type},
                              {SQL_ATTR_CONCURRENCY, concurrency},
                              {SQL_ATTR_KEYSET_SIZE, static_cast<uint64_t>(keyset)},
                              {SQL_ROWSET_SIZE, rowset}};
  rc_t result = SQL_SUCCESS;
  for (const Setting& s : settings) {
    if (s.attribute == SQL_ATTR_KEYSET_SIZE && keyset <= 0) continue;
    const drv::Result r = drv::invoke<decltype(SQLSetStmtAttr)>(dbc, stmt, set_attr, stmt->driver_hstmt, s.attribute,
                                                                reinterpret_cast<SQLPOINTER>(s.value), 0);
    if (!r.succeeded()) return r.rc;
    if (s.attribute == SQL_ROWSET_SIZE) yarvo::stmtattr::follow_rowset_size(stmt, r.rc, SQL_ROWSET_SIZE, s.value);
    if (r.rc == SQL_SUCCESS_WITH_INFO) result = SQL_SUCCESS_WITH_INFO;
  }
  return result;
}

}  // namespace

extern "C" int16_t SQLSetScrollOptions_Internal(dm_stmt* stmt, uint16_t concurrency, int64_t keyset_size,
                                                uint16_t rowset_size) {
  if (bad_sizes(keyset_size, rowset_size)) return fail(stmt, en_S1107);
  if (concurrency < SQL_CONCUR_READ_ONLY || concurrency > SQL_CONCUR_VALUES) return fail(stmt, en_S1108);
  dm_dbc* dbc = stmt->owner_dbc;
  const bool both_odbc3 = odbc3_driver(stmt) && drv::app_version(dbc) >= 3;
  if (!both_odbc3) {
    if (void* own = drv::lookup(dbc, drv::exactly(drv::ids::SQLSetScrollOptions.plain))) {
      const drv::Result r = drv::invoke<decltype(SQLSetScrollOptions)>(dbc, stmt, own, stmt->driver_hstmt, concurrency,
                                                                       keyset_size, rowset_size);
      yarvo::stmtattr::follow_rowset_size(stmt, r.rc, SQL_ROWSET_SIZE, rowset_size);
      return r.rc;
    }
  }
  void* set_attr = drv::lookup(dbc, drv::exactly(drv::ids::SQLSetStmtAttr.plain));
  void* get_info = drv::lookup(dbc, drv::exactly(drv::ids::SQLGetInfo.plain));
  if (set_attr == nullptr || get_info == nullptr) return drv::missing(stmt);
  return emulate(stmt, set_attr, get_info, concurrency, keyset_size, rowset_size);
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLSetScrollOptions(SQLHSTMT hstmt, SQLUSMALLINT fConcurrency, SQLLEN crowKeyset,
                                                 SQLUSMALLINT crowRowset) {
  return run<kStatement>(hstmt, writer(trace_SQLSetScrollOptions, hstmt, fConcurrency, crowKeyset, crowRowset), [&] {
    return SQLSetScrollOptions_Internal(dm_record<dm_stmt>(hstmt), fConcurrency, crowKeyset, crowRowset);
  });
}
