// SQLBindCol and the row descriptors' lists of columns bound as wide text to a
// narrow driver; the valid C data types that binding and fetching accept.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

#include "../trace/trace_writers.h"
#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_stmt_state.h"
#include "dm_typecodes.h"
#include "dm_widebuf.h"

namespace {

namespace drv = yarvo::drv;

constexpr int16_t kValidCTypes[] = {
    SQL_C_UTINYINT,       SQL_C_UBIGINT, SQL_C_STINYINT, SQL_C_SBIGINT,   SQL_C_ULONG,     SQL_C_USHORT,
    SQL_C_SLONG,          SQL_C_SSHORT,  SQL_C_GUID,     SQL_C_WCHAR,     SQL_C_BIT,       SQL_C_TINYINT,
    SQL_C_BINARY,         SQL_C_CHAR,    SQL_C_NUMERIC,  SQL_C_LONG,      SQL_C_SHORT,     SQL_C_FLOAT,
    SQL_C_DOUBLE,         SQL_C_DATE,    SQL_C_TIME,     SQL_C_TIMESTAMP, SQL_C_TYPE_DATE, SQL_C_TYPE_TIME,
    SQL_C_TYPE_TIMESTAMP, SQL_C_DEFAULT,
};

// The same set as a table by code: fetching checks the type on every call.
constexpr int kLowestCType = *std::min_element(std::begin(kValidCTypes), std::end(kValidCTypes));
constexpr int kHighestCType = *std::max_element(std::begin(kValidCTypes), std::end(kValidCTypes));
constexpr auto kValidCTypeTable = [] {
  std::array<bool, kHighestCType - kLowestCType + 1> table{};
  for (const int16_t code : kValidCTypes) table[static_cast<size_t>(code - kLowestCType)] = true;
  return table;
}();

using yarvo::fail;

}  // namespace

bool _yarvodm_valid_c_type(int16_t code) noexcept {
  if (code >= SQL_C_INTERVAL_YEAR && code <= SQL_C_INTERVAL_MINUTE_TO_SECOND) return true;
  if (code < kLowestCType || code > kHighestCType) return false;
  return kValidCTypeTable[static_cast<size_t>(code - kLowestCType)];
}

namespace {

// The list of the application row descriptor in force. Under the global
// mutex: an explicit descriptor may be shared and released by other threads.
dm_wbind** ard_list_locked(dm_stmt* stmt) REQUIRES(yarvo::global_mutex) {
  dm_desc* ard = stmt->explicit_desc[0] != nullptr ? stmt->explicit_desc[0] : stmt->implicit_desc[0];
  return ard != nullptr ? &ard->wbind_list : nullptr;
}

// The link that holds the column's node, or the list's NULL end when the
// column has none (where a new node is appended).
dm_wbind** link_of(dm_wbind** list, uint16_t column) {
  dm_wbind** p = list;
  while (*p != nullptr && (*p)->column_number != column) p = &(*p)->next_wbind;
  return p;
}

// Stores binding in the column's node of the list in force, or in `fresh`
// appended there; `fresh` is kept when unused. The buffer the node held
// before is handed back in *old, to be released once the lock is left. False
// when the column has no node and no fresh one was given.
bool store_locked(dm_stmt* stmt, const dm_wbind& binding, std::unique_ptr<dm_wbind>& fresh, dm_wbuf* old)
    REQUIRES(yarvo::global_mutex) {
  dm_wbind** list = ard_list_locked(stmt);
  if (list == nullptr) return false;
  dm_wbind** link = link_of(list, binding.column_number);
  if (*link == nullptr && !fresh) return false;
  dm_wbind* node = *link != nullptr ? *link : fresh.release();
  dm_wbind* next = node->next_wbind;
  if (*link == node) *old = node->narrow;
  *node = binding;
  node->next_wbind = *link == node ? next : nullptr;
  *link = node;
  return true;
}

// store_locked under the global mutex; the node's old buffer released after it.
bool store(dm_stmt* stmt, const dm_wbind& binding, std::unique_ptr<dm_wbind>& fresh) EXCLUDES(yarvo::global_mutex) {
  dm_wbuf old;
  bool stored = false;
  {
    yarvo::GlobalLock held;
    stored = store_locked(stmt, binding, fresh, &old);
  }
  yarvo::wbuf::release(old);
  return stored;
}

// Whether the list in force lacks a node for the column (a new one is needed).
bool needs_node(dm_stmt* stmt, uint16_t column) EXCLUDES(yarvo::global_mutex) {
  yarvo::GlobalLock held;
  dm_wbind** list = ard_list_locked(stmt);
  return list != nullptr && *link_of(list, column) == nullptr;
}

void free_list(dm_wbind*& list) {
  while (dm_wbind* b = list) {
    list = b->next_wbind;
    yarvo::wbuf::free_node(b);
  }
}

}  // namespace

extern "C" int _yarvodm_BindColumn(dm_stmt* stmt, const dm_wbind* binding) {
  std::unique_ptr<dm_wbind> fresh;
  if (needs_node(stmt, binding->column_number)) {
    fresh.reset(new (std::nothrow) dm_wbind);
    if (!fresh) return -1;
  }
  return store(stmt, *binding, fresh) ? 0 : -1;
}

extern "C" int _yarvodm_UnBindColumn(dm_stmt* stmt, uint16_t column) EXCLUDES(yarvo::global_mutex) {
  dm_wbind* gone = nullptr;
  {
    yarvo::GlobalLock held;
    dm_wbind** list = ard_list_locked(stmt);
    if (list == nullptr) return 0;
    dm_wbind** link = link_of(list, column);
    gone = *link;
    if (gone != nullptr) *link = gone->next_wbind;
  }
  yarvo::wbuf::free_node(gone);
  return 0;
}

extern "C" void _yarvodm_RemoveBind(dm_stmt* stmt) EXCLUDES(yarvo::global_mutex) {
  dm_wbind* gone = nullptr;
  {
    yarvo::GlobalLock held;
    if (dm_wbind** list = ard_list_locked(stmt)) std::swap(gone, *list);
  }
  free_list(gone);
}

extern "C" void _yarvodm_FreeDescBinds(dm_desc* desc) { free_list(desc->wbind_list); }

extern "C" int16_t SQLBindCol_Internal(dm_stmt* stmt, uint16_t column, int16_t type, void* data, int64_t length,
                                       int64_t* indicator) {
  if (!_yarvodm_valid_c_type(type)) return fail(stmt, en_S1003);
  if (length < 0) return fail(stmt, en_S1090);
  if (yarvo::stmt::check(stmt, en_SQLBindCol) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const int16_t mapped = _yarvodm_map_c_type(type, drv::driver_version(dbc));
  void* entry = drv::lookup(dbc, drv::ids::SQLBindCol);
  if (entry == nullptr) return fail(stmt, en_IM001);

  // Wide text for a narrow driver: the driver fills a narrow buffer of the
  // manager's, and the fetch widens it into the application's element.
  const bool widen = column != 0 && !drv::unicode(dbc) && mapped == SQL_C_WCHAR;
  const bool record = widen && (data != nullptr || indicator != nullptr);
  if (!record) {
    const drv::Result r = drv::invoke<decltype(SQLBindCol)>(
        dbc, stmt, entry, stmt->driver_hstmt, column, static_cast<SQLSMALLINT>(widen ? SQL_C_CHAR : mapped), data,
        static_cast<SQLLEN>(length), reinterpret_cast<SQLLEN*>(indicator));
    if (r.succeeded() && column != 0) _yarvodm_UnBindColumn(stmt, column);
    return r.rc;
  }
  // The node and its buffer are made before the driver call, so that a
  // binding the manager could not convert is never left with the driver.
  std::unique_ptr<dm_wbind> fresh;
  if (needs_node(stmt, column)) {
    fresh.reset(new (std::nothrow) dm_wbind);
    if (!fresh) return fail(stmt, en_S1001);
  }
  dm_wbind binding;
  binding.column_number = column;
  binding.c_type = SQL_C_WCHAR;
  binding.data_ptr = data;
  binding.buffer_length = length;
  binding.indicator_ptr = indicator;
  if (!yarvo::wbuf::make(binding.narrow, stmt, length, data != nullptr, indicator != nullptr))
    return fail(stmt, en_S1001);
  const int16_t rc = yarvo::wbuf::bind_column(stmt, column, binding.narrow);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    yarvo::wbuf::release(binding.narrow);
    return rc;
  }
  // Another statement sharing the descriptor may have dropped the column's
  // node meanwhile; one is made then, or the column stays unrecorded.
  if (!fresh && needs_node(stmt, column)) fresh.reset(new (std::nothrow) dm_wbind);
  if (!store(stmt, binding, fresh)) {
    // Out of memory: the column is unbound rather than left on a buffer that goes.
    drv::invoke<decltype(SQLBindCol)>(dbc, stmt, entry, stmt->driver_hstmt, column,
                                      static_cast<SQLSMALLINT>(SQL_C_CHAR), nullptr, SQLLEN{0}, nullptr);
    yarvo::wbuf::release(binding.narrow);
  }
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLBindCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                        SQLLEN length, SQLLEN* indicator) {
  return run<kStatement>(hstmt, writer(trace_SQLBindCol, hstmt, column, type, value, length, indicator), [&] {
    return SQLBindCol_Internal(dm_record<dm_stmt>(hstmt), column, type, value, length,
                               reinterpret_cast<int64_t*>(indicator));
  });
}
