// The record of columns bound as wide text to a narrow driver kept in step
// with SQLSetDescField, SQLSetDescRec and SQLCopyDesc: the nodes of an
// application row descriptor updated or dropped, the driver's records pointed
// at the manager's buffers or given back the application's, and the
// statement's copies of the header fields that size a fetch. Reading such a
// record back answers the application's binding, not the manager's buffer.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "dm_bind.h"
#include "dm_drvcall.h"
#include "dm_exec.h"
#include "dm_lock.h"
#include "dm_widebuf.h"

namespace {

namespace drv = yarvo::drv;
namespace wb = yarvo::wbuf;

void* as_pointer(int64_t v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); }

// One field of the driver's record, set by the manager (the application's
// descriptor keeps its own diagnostics and return code).
void set_field(dm_desc* d, int16_t record, int16_t field, void* value) {
  if (d->driver_hdesc == nullptr) return;
  drv::call<decltype(SQLSetDescField), drv::Missing::Quiet>(d->owner_dbc, nullptr, drv::ids::SQLSetDescField,
                                                            d->driver_hdesc, record, field, value, 0);
}

// The driver's record told narrow text in the node's buffer (the data
// pointer last: setting it binds the record).
void point_driver_at(dm_desc* d, const dm_wbind& b, bool set_type) {
  const auto rec = static_cast<int16_t>(b.column_number);
  if (set_type) set_field(d, rec, SQL_DESC_TYPE, as_pointer(SQL_C_CHAR));
  set_field(d, rec, SQL_DESC_OCTET_LENGTH, as_pointer(b.narrow.room));
  set_field(d, rec, SQL_DESC_OCTET_LENGTH_PTR, wb::driver_lengths(b.narrow));
  set_field(d, rec, SQL_DESC_INDICATOR_PTR, wb::driver_lengths(b.narrow));
  if (b.narrow.has_data) set_field(d, rec, SQL_DESC_DATA_PTR, wb::driver_data(b.narrow));
}

// The driver's record given the application's own buffers and length, so
// that it no longer reaches the manager's buffer.
void give_back(dm_desc* d, const dm_wbind& b, bool data_too) {
  const auto rec = static_cast<int16_t>(b.column_number);
  set_field(d, rec, SQL_DESC_OCTET_LENGTH, as_pointer(b.buffer_length));
  set_field(d, rec, SQL_DESC_OCTET_LENGTH_PTR, b.indicator_ptr);
  set_field(d, rec, SQL_DESC_INDICATOR_PTR, b.indicator_ptr);
  if (data_too) set_field(d, rec, SQL_DESC_DATA_PTR, b.data_ptr);
}

using wb::free_node;

// The column's node in the descriptor's list; the caller holds the global mutex.
const dm_wbind* find_locked(const dm_desc* d, int16_t record) REQUIRES(yarvo::global_mutex) {
  const dm_wbind* b = d->wbind_list;
  while (b != nullptr && b->column_number != static_cast<uint16_t>(record)) b = b->next_wbind;
  return b;
}

// Takes the column's node out of the descriptor's list; NULL when it has none.
dm_wbind* take(dm_desc* d, uint16_t column) EXCLUDES(yarvo::global_mutex) {
  yarvo::GlobalLock held;
  for (dm_wbind** p = &d->wbind_list; *p != nullptr; p = &(*p)->next_wbind) {
    if ((*p)->column_number == column) {
      dm_wbind* node = *p;
      *p = node->next_wbind;
      node->next_wbind = nullptr;
      return node;
    }
  }
  return nullptr;
}

// Appends a node to the descriptor's list (one taken out before, or a new one).
void put(dm_desc* d, dm_wbind* node) EXCLUDES(yarvo::global_mutex) {
  yarvo::GlobalLock held;
  dm_wbind** p = &d->wbind_list;
  while (*p != nullptr) p = &(*p)->next_wbind;
  *p = node;
}

// Gives the node a buffer for its element size, like the one it had, and the
// driver's record points at it; false when out of memory (the old one stays).
bool new_buffer(dm_desc* d, dm_wbind& b, bool set_type) {
  dm_wbuf fresh;
  if (!wb::make_like(fresh, b.narrow, b.buffer_length, b.data_ptr != nullptr, b.indicator_ptr != nullptr)) return false;
  std::swap(b.narrow, fresh);
  point_driver_at(d, b, set_type);
  wb::release(fresh);
  return true;
}

// The statements whose fetches this application row descriptor sizes: the
// owner of an implicit one, those that have an explicit one in force.
template <class Visit>
void each_user(dm_desc* d, Visit&& visit) EXCLUDES(yarvo::global_mutex) {
  if (d->owner_stmt != nullptr) {
    if (d->owner_stmt->implicit_desc[0] == d && d->owner_stmt->explicit_desc[0] == nullptr) visit(*d->owner_stmt);
    return;
  }
  yarvo::GlobalLock held;
  for (dm_stmt* s = d->owner_dbc->stmt_list; s != nullptr; s = s->next_in_dbc)
    if (s->explicit_desc[0] == d) visit(*s);
}

// Header fields: the row count and statuses of an implementation row
// descriptor, the rowset of an application row descriptor, the columns kept.
void header_set(dm_desc* d, int16_t field, void* value) EXCLUDES(yarvo::global_mutex) {
  const auto number = reinterpret_cast<uintptr_t>(value);
  dm_stmt* owner = d->owner_stmt;
  if (owner != nullptr && owner->implicit_desc[2] == d) {
    if (field == SQL_DESC_ROWS_PROCESSED_PTR) {
      owner->fetched_count_ptr = value;
      if (owner->exec != nullptr) owner->exec->own_rows_given = false;
    } else if (field == SQL_DESC_ARRAY_STATUS_PTR && !owner->row_status_array.owned()) {
      owner->row_status_array.lend(value);
    }
    return;
  }
  switch (field) {
    case SQL_DESC_ARRAY_SIZE: each_user(d, [&](dm_stmt& s) { s.conv_rows = static_cast<uint32_t>(number); }); break;
    case SQL_DESC_BIND_TYPE: each_user(d, [&](dm_stmt& s) { s.bind_stride = static_cast<uint32_t>(number); }); break;
    case SQL_DESC_BIND_OFFSET_PTR:
      each_user(d, [&](dm_stmt& s) { s.row_bind_offset_ptr = static_cast<SQLULEN*>(value); });
      break;
    case SQL_DESC_COUNT: {
      // Records past the new count are gone in the driver.
      dm_wbind* gone = nullptr;
      {
        yarvo::GlobalLock held;
        for (dm_wbind** p = &d->wbind_list; *p != nullptr;) {
          dm_wbind* node = *p;
          if (node->column_number > number) {
            *p = node->next_wbind;
            node->next_wbind = gone;
            gone = node;
          } else {
            p = &node->next_wbind;
          }
        }
      }
      while (gone != nullptr) {
        dm_wbind* next = gone->next_wbind;
        free_node(gone);
        gone = next;
      }
      break;
    }
    default: break;
  }
}

bool narrow_driver(const dm_desc* d) { return !drv::unicode(d->owner_dbc); }

}  // namespace

extern "C" void _yarvodm_DescFieldSet(dm_desc* d, int16_t record, int16_t field, void* value)
    EXCLUDES(yarvo::global_mutex) {
  if (record == 0) return header_set(d, field, value);
  if (record < 0 || !narrow_driver(d)) return;
  switch (field) {
    case SQL_DESC_DATA_PTR:
    case SQL_DESC_INDICATOR_PTR:
    case SQL_DESC_OCTET_LENGTH_PTR:
    case SQL_DESC_OCTET_LENGTH:
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE: break;
    default: return;
  }
  dm_wbind* node = take(d, static_cast<uint16_t>(record));
  if (node == nullptr) return;
  const auto number = reinterpret_cast<intptr_t>(value);
  bool keep = true;
  switch (field) {
    case SQL_DESC_DATA_PTR:
      // A NULL data pointer unbinds the column.
      keep = value != nullptr;
      if (!keep) give_back(d, *node, false);
      node->data_ptr = value;
      break;
    case SQL_DESC_INDICATOR_PTR:
    case SQL_DESC_OCTET_LENGTH_PTR:
      // Without a place of the application's the driver is given none either.
      node->indicator_ptr = static_cast<int64_t*>(value);
      node->narrow.has_lengths = value != nullptr;
      break;
    case SQL_DESC_OCTET_LENGTH: node->buffer_length = number; break;
    default:
      // Bound as another type now: the driver fills the application's buffers.
      keep = number == SQL_C_WCHAR;
      if (!keep) give_back(d, *node, true);
      break;
  }
  if (!keep) return free_node(node);
  const bool typed = field == SQL_DESC_TYPE || field == SQL_DESC_CONCISE_TYPE;
  if (field == SQL_DESC_OCTET_LENGTH || (field == SQL_DESC_DATA_PTR && !node->narrow.has_data)) {
    if (!new_buffer(d, *node, typed)) {
      give_back(d, *node, true);
      return free_node(node);
    }
  } else {
    point_driver_at(d, *node, typed);
  }
  put(d, node);
}

extern "C" void _yarvodm_DescRecSet(dm_desc* d, int16_t record, int16_t type, int64_t length, void* data,
                                    int64_t* string_length, int64_t* indicator) {
  if (record <= 0 || !narrow_driver(d)) return;
  dm_wbind* node = take(d, static_cast<uint16_t>(record));
  // The driver's record holds the application's buffers now.
  if (type != SQL_C_WCHAR || (data == nullptr && string_length == nullptr && indicator == nullptr))
    return free_node(node);
  if (node == nullptr) {
    node = new (std::nothrow) dm_wbind;
    if (node == nullptr) return;
    node->column_number = static_cast<uint16_t>(record);
    if (d->owner_stmt != nullptr) wb::make(node->narrow, d->owner_stmt, 0, false, false);
  }
  node->data_ptr = data;
  node->buffer_length = length;
  node->indicator_ptr = string_length != nullptr ? string_length : indicator;
  if (!new_buffer(d, *node, true)) return free_node(node);
  put(d, node);
}

extern "C" void _yarvodm_DescCopied(dm_desc* source, dm_desc* target) EXCLUDES(yarvo::global_mutex) {
  if (!narrow_driver(target)) return;
  std::vector<dm_wbind> copies;
  try {
    yarvo::GlobalLock held;
    for (const dm_wbind* b = source->wbind_list; b != nullptr; b = b->next_wbind) copies.push_back(*b);
  } catch (const std::bad_alloc&) {
    copies.clear();
  }
  // The target's records are the source's now: each column bound as wide
  // text gets a buffer of the target's own, which its driver record points at.
  dm_wbind* list = nullptr;
  dm_wbind** tail = &list;
  for (const dm_wbind& c : copies) {
    auto* node = new (std::nothrow) dm_wbind(c);
    if (node != nullptr) {
      node->next_wbind = nullptr;
      node->narrow = dm_wbuf{};
      if (!wb::make_like(node->narrow, c.narrow, c.buffer_length, c.narrow.has_data, c.narrow.has_lengths)) {
        delete node;
        node = nullptr;
      }
    }
    if (node == nullptr) {
      give_back(target, c, true);
      continue;
    }
    point_driver_at(target, *node, false);
    *tail = node;
    tail = &node->next_wbind;
  }
  dm_wbind* old = nullptr;
  {
    yarvo::GlobalLock held;
    old = target->wbind_list;
    target->wbind_list = list;
  }
  while (old != nullptr) {
    dm_wbind* next = old->next_wbind;
    free_node(old);
    old = next;
  }
}

extern "C" void _yarvodm_DescFieldGot(dm_desc* d, int16_t record, int16_t field, void* value)
    EXCLUDES(yarvo::global_mutex) {
  if (value == nullptr) return;
  dm_stmt* owner = d->owner_stmt;
  if (record == 0 && field == SQL_DESC_ROWS_PROCESSED_PTR && owner != nullptr && owner->implicit_desc[2] == d &&
      owner->exec != nullptr && owner->exec->own_rows_given) {
    std::memcpy(value, &owner->fetched_count_ptr, sizeof(void*));
    return;
  }
  if (record <= 0 || !narrow_driver(d)) return;
  yarvo::GlobalLock held;
  const dm_wbind* b = find_locked(d, record);
  if (b == nullptr) return;
  const SQLSMALLINT wide_type = SQL_C_WCHAR;
  const SQLLEN length = static_cast<SQLLEN>(b->buffer_length);
  switch (field) {
    case SQL_DESC_DATA_PTR: std::memcpy(value, &b->data_ptr, sizeof(void*)); break;
    case SQL_DESC_INDICATOR_PTR:
    case SQL_DESC_OCTET_LENGTH_PTR: std::memcpy(value, &b->indicator_ptr, sizeof(void*)); break;
    case SQL_DESC_OCTET_LENGTH: std::memcpy(value, &length, sizeof length); break;
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE: std::memcpy(value, &wide_type, sizeof wide_type); break;
    default: break;
  }
}

extern "C" void _yarvodm_DescRecGot(dm_desc* d, int16_t record, int16_t* type, int64_t* length)
    EXCLUDES(yarvo::global_mutex) {
  if (record <= 0 || !narrow_driver(d)) return;
  yarvo::GlobalLock held;
  const dm_wbind* b = find_locked(d, record);
  if (b == nullptr) return;
  if (type != nullptr) *type = SQL_C_WCHAR;
  if (length != nullptr) *length = b->buffer_length;
}
