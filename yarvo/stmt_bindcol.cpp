// SQLBindCol and the statement's list of columns bound as wide text to a
// narrow driver; the valid C data types that binding and fetching accept.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_state.h"
#include "dm_typecodes.h"
#include "trace/trace_writers.h"

namespace {

namespace drv = yarvo::drv;

constexpr int16_t kValidCTypes[] = {
    SQL_C_UTINYINT, SQL_C_UBIGINT, SQL_C_STINYINT, SQL_C_SBIGINT, SQL_C_ULONG,     SQL_C_USHORT,
    SQL_C_SLONG,    SQL_C_SSHORT,  SQL_C_GUID,     SQL_C_WCHAR,   SQL_C_BIT,       SQL_C_TINYINT,
    SQL_C_BINARY,   SQL_C_CHAR,    SQL_C_NUMERIC,  SQL_C_LONG,    SQL_C_SHORT,     SQL_C_FLOAT,
    SQL_C_DOUBLE,   SQL_C_DATE,    SQL_C_TIME,     SQL_C_TIMESTAMP, SQL_C_TYPE_DATE, SQL_C_TYPE_TIME,
    SQL_C_TYPE_TIMESTAMP, SQL_C_DEFAULT,
};

int16_t fail(dm_stmt* stmt, int code) {
  dm_push_diag(stmt, code);
  return SQL_ERROR;
}

}  // namespace

bool _yarvodm_valid_c_type(int16_t code) noexcept {
  if (code >= SQL_C_INTERVAL_YEAR && code <= SQL_C_INTERVAL_MINUTE_TO_SECOND) return true;
  return std::find(std::begin(kValidCTypes), std::end(kValidCTypes), code) != std::end(kValidCTypes);
}

namespace {

// The link that holds the column's node, or the list's NULL end when the
// column has none (where a new node is appended).
dm_wbind** link_of(dm_stmt* stmt, uint16_t column) {
  dm_wbind** p = &stmt->wbind_list;
  while (*p != nullptr && (*p)->column_number != column) p = &(*p)->next_wbind;
  return p;
}

// Stores binding in the node at *link, or in `fresh` linked there.
void store(dm_wbind** link, const dm_wbind& binding, dm_wbind* fresh) {
  dm_wbind* node = *link != nullptr ? *link : fresh;
  dm_wbind* next = *link != nullptr ? (*link)->next_wbind : nullptr;
  *node = binding;
  node->next_wbind = next;
  *link = node;
}

}  // namespace

extern "C" int _yarvodm_BindColumn(dm_stmt* stmt, const dm_wbind* binding) {
  dm_wbind** link = link_of(stmt, binding->column_number);
  dm_wbind* fresh = nullptr;
  if (*link == nullptr) {
    fresh = new (std::nothrow) dm_wbind;
    if (fresh == nullptr) return -1;
  }
  store(link, *binding, fresh);
  return 0;
}

extern "C" int _yarvodm_UnBindColumn(dm_stmt* stmt, uint16_t column) {
  dm_wbind** link = link_of(stmt, column);
  if (dm_wbind* gone = *link) {
    *link = gone->next_wbind;
    delete gone;
  }
  return 0;
}

extern "C" void _yarvodm_RemoveBind(dm_stmt* stmt) {
  while (dm_wbind* b = stmt->wbind_list) {
    stmt->wbind_list = b->next_wbind;
    delete b;
  }
}

extern "C" int16_t SQLBindCol_Internal(dm_stmt* stmt, uint16_t column, int16_t type, void* data, int64_t length,
                                       int64_t* indicator) {
  if (!_yarvodm_valid_c_type(type)) return fail(stmt, en_S1003);
  if (length < 0) return fail(stmt, en_S1090);
  if (yarvo::stmt::check(stmt, en_SQLBindCol) != SQL_SUCCESS) return SQL_ERROR;
  dm_dbc* dbc = stmt->owner_dbc;
  const int16_t mapped = _yarvodm_map_c_type(type, drv::driver_version(dbc));
  void* entry = drv::lookup(dbc, drv::ids::SQLBindCol);
  if (entry == nullptr) return fail(stmt, en_IM001);

  // Wide text for a narrow driver: the driver fills the same buffer as narrow
  // text, told a quarter of its length, and the fetch widens it in place.
  const bool widen = column != 0 && !drv::unicode(dbc) && mapped == SQL_C_WCHAR;
  const bool record = widen && (data != nullptr || indicator != nullptr);
  // The node is made before the driver call, so that a binding the manager
  // could not convert is never left with the driver.
  dm_wbind** link = link_of(stmt, column);
  std::unique_ptr<dm_wbind> fresh;
  if (record && *link == nullptr) {
    fresh.reset(new (std::nothrow) dm_wbind);
    if (!fresh) return fail(stmt, en_S1001);
  }
  const drv::Result r =
      widen ? drv::invoke<decltype(SQLBindCol)>(dbc, stmt, entry, stmt->driver_hstmt, column,
                                                static_cast<SQLSMALLINT>(SQL_C_CHAR), data,
                                                static_cast<SQLLEN>(length / 4), reinterpret_cast<SQLLEN*>(indicator))
            : drv::invoke<decltype(SQLBindCol)>(dbc, stmt, entry, stmt->driver_hstmt, column, mapped, data,
                                                static_cast<SQLLEN>(length), reinterpret_cast<SQLLEN*>(indicator));
  if (!r.succeeded() || column == 0) return r.rc;
  if (record) {
    dm_wbind binding;
    binding.column_number = column;
    binding.c_type = SQL_C_WCHAR;
    binding.data_ptr = data;
    binding.buffer_length = length;
    binding.indicator_ptr = indicator;
    store(link, binding, fresh.release());
  } else {
    _yarvodm_UnBindColumn(stmt, column);
  }
  return r.rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLBindCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value,
                                        SQLLEN length, SQLLEN* indicator) {
  return run<kStatement>(hstmt, writer(trace_SQLBindCol, hstmt, column, type, value, length, indicator), [&] {
    return SQLBindCol_Internal(dm_record<dm_stmt>(hstmt), column, type, value, length,
                               reinterpret_cast<int64_t*>(indicator));
  });
}
