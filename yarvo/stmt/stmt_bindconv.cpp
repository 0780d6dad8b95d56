// Widening of columns bound as wide text to a narrow driver after a fetch:
// each filled row's narrow value in the manager's buffer becomes wide text
// inside the application's element.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>

#include "dm_bind.h"
#include "dm_exec.h"
#include "dm_lock.h"
#include "dm_widebuf.h"

namespace {

constexpr int64_t kWideUnit = static_cast<int64_t>(sizeof(SQLWCHAR));

// A byte count of narrow text as wide bytes, saturating.
int64_t widened_length(int64_t narrow) {
  constexpr int64_t most = std::numeric_limits<int64_t>::max() / kWideUnit;
  return narrow > most ? std::numeric_limits<int64_t>::max() : narrow * kWideUnit;
}

// What decoding a narrow value came to: its characters (all of them, also
// those past the element) and the bytes they took.
struct Decoded {
  size_t chars = 0;
  size_t bytes = 0;
};

// Decodes the n bytes of narrow text at in, writing at most max_out wide
// characters to out. ASCII text is copied unit by unit; any other text goes
// through the locale's conversion, which stops at the first incomplete or
// invalid sequence (a value the driver cut inside a character).
Decoded decode(SQLWCHAR* out, size_t max_out, const unsigned char* in, size_t n) {
  if (std::all_of(in, in + n, [](unsigned char c) { return c < 0x80; })) {
    const size_t k = std::min(n, max_out);
    for (size_t i = 0; i < k; ++i) out[i] = static_cast<SQLWCHAR>(in[i]);
    return Decoded{n, n};
  }
  std::mbstate_t state{};
  Decoded d;
  while (d.bytes < n) {
    wchar_t wc = 0;
    const size_t used = std::mbrtowc(&wc, reinterpret_cast<const char*>(in + d.bytes), n - d.bytes, &state);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0) break;
    if (d.chars < max_out) out[d.chars] = static_cast<SQLWCHAR>(wc);
    ++d.chars;
    d.bytes += used;
  }
  return d;
}

}  // namespace

extern "C" int64_t _yarvodm_narrow_room(int64_t value_bytes) {
  const int64_t chars = value_bytes > 0 ? value_bytes / kWideUnit : 0;
  const auto longest = static_cast<int64_t>(MB_CUR_MAX);
  constexpr int64_t most = std::numeric_limits<int32_t>::max();
  return chars >= (most - 1) / longest ? most : chars * longest + 1;
}

extern "C" int _yarvodm_bindConv_A2W(void* value, int64_t value_bytes, const void* narrow, int64_t narrow_bytes,
                                     int64_t told, int64_t* indicator) {
  if (told == SQL_NULL_DATA) {
    if (indicator != nullptr) *indicator = SQL_NULL_DATA;
    return 0;
  }
  const auto* in = static_cast<const unsigned char*>(narrow);
  const size_t avail = in != nullptr && narrow_bytes > 0
                           ? strnlen(reinterpret_cast<const char*>(in), static_cast<size_t>(narrow_bytes))
                           : 0;
  // Room for the characters before the terminator.
  const int64_t wide_chars = value != nullptr ? value_bytes / kWideUnit : 0;
  const size_t max_out = wide_chars > 0 ? static_cast<size_t>(wide_chars - 1) : 0;
  auto* out = static_cast<SQLWCHAR*>(value);
  const Decoded d = decode(out, out != nullptr ? max_out : 0, in, avail);
  if (wide_chars > 0) out[std::min(d.chars, max_out)] = 0;
  // Whether the driver had more than its buffer held, or held text the locale cannot read.
  const bool driver_cut = told == SQL_NO_TOTAL || (told >= 0 && static_cast<uint64_t>(told) > avail) || d.bytes < avail;
  if (indicator != nullptr) {
    if (!driver_cut) {
      *indicator = static_cast<int64_t>(d.chars) * kWideUnit;
    } else if (told == SQL_NO_TOTAL) {
      *indicator = SQL_NO_TOTAL;
    } else {
      // The characters read, and at most one for each byte not read.
      const int64_t rest = told > static_cast<int64_t>(d.bytes) ? told - static_cast<int64_t>(d.bytes) : 0;
      *indicator = widened_length(static_cast<int64_t>(d.chars) + rest);
    }
  }
  if (value == nullptr) return 0;  // a length-only binding asks for no data
  return wide_chars == 0 || d.chars > max_out || driver_cut ? 1 : 0;
}

namespace {

// The rows the last fetch filled, and the statuses that mark rows among them
// that hold no data: from the places the driver wrote, the application's or
// the manager's.
struct Filled {
  uint64_t rows = 0;
  const SQLUSMALLINT* status = nullptr;
};

Filled filled_rows(const dm_stmt* stmt, uint64_t rows) {
  Filled f;
  f.rows = std::min<uint64_t>(rows, yarvo::wbuf::rows_needed(stmt));
  const SQLULEN* count = nullptr;
  const dm_exec_state* ex = stmt->exec.get();
  if (ex != nullptr && ex->ext_places) {
    count = ex->ext_rows;
    f.status = ex->ext_status;
  } else {
    count = static_cast<const SQLULEN*>(stmt->fetched_count_ptr);
    if (count == nullptr && ex != nullptr && ex->own_rows_given) count = &ex->rows_fetched;
    if (!stmt->row_status_array.owned()) f.status = static_cast<const SQLUSMALLINT*>(stmt->row_status_array.get());
  }
  if (count != nullptr) f.rows = std::min<uint64_t>(f.rows, *count);
  if (ex != nullptr && ex->one_row) f.rows = std::min<uint64_t>(f.rows, 1);
  return f;
}

bool holds_no_row(const Filled& f, uint64_t i) {
  return f.status != nullptr && (f.status[i] == SQL_ROW_NOROW || f.status[i] == SQL_ROW_ERROR);
}

char* at(void* base, uint64_t offset) { return static_cast<char*>(base) + offset; }

// Widens one column's filled rows from the manager's buffer into the
// application's elements and indicators.
bool widen_column(const dm_stmt* stmt, const dm_wbind& b, const Filled& f, uint64_t first, uint64_t offset) {
  const dm_wbuf& nb = b.narrow;
  if (nb.data == nullptr) return false;
  const uint64_t stride = stmt->bind_stride;
  const uint64_t step = stride != 0 ? stride : static_cast<uint64_t>(b.buffer_length);
  const uint64_t ind_step = stride != 0 ? stride : sizeof(int64_t);
  const uint64_t rows = std::min(f.rows, nb.rows);
  bool cut = false;
  for (uint64_t i = first; i < rows; ++i) {
    if (holds_no_row(f, i)) continue;
    // Without lengths the driver left a terminated value (a NULL one is its to report).
    int64_t told = SQL_NTS;
    if (nb.has_lengths) std::memcpy(&told, nb.length_at(i), sizeof told);
    void* value = b.data_ptr != nullptr ? at(b.data_ptr, offset + i * step) : nullptr;
    auto* indicator =
        b.indicator_ptr != nullptr ? reinterpret_cast<int64_t*>(at(b.indicator_ptr, offset + i * ind_step)) : nullptr;
    const void* narrow = nb.has_data ? nb.element(i) : nullptr;
    cut = _yarvodm_bindConv_A2W(value, b.buffer_length, narrow, nb.room, told, indicator) != 0 || cut;
  }
  return cut;
}

}  // namespace

namespace {

// Only the bindings of the row descriptor in force were written by the fetch:
// those of a descriptor put out of force stay as the application left them.
int widen_rows(dm_stmt* stmt, uint64_t first, const Filled& f) {
  if (stmt == nullptr || !_yarvodm_may_widen(stmt)) return 0;
  // Bound addresses are relative to the current row bind offset.
  const uint64_t offset = stmt->row_bind_offset_ptr != nullptr ? *stmt->row_bind_offset_ptr : 0;
  bool cut = false;
  _yarvodm_ForEachWideBind(stmt, [&](const dm_wbind& b) { cut = widen_column(stmt, b, f, first, offset) || cut; });
  return cut ? 1 : 0;
}

}  // namespace

extern "C" int _yarvodm_ConvBindRows(dm_stmt* stmt, uint64_t rows) {
  if (stmt == nullptr || !_yarvodm_may_widen(stmt)) return 0;
  return widen_rows(stmt, 0, filled_rows(stmt, rows));
}

extern "C" int _yarvodm_WidenRows(dm_stmt* stmt, uint64_t first, uint64_t count) {
  if (stmt == nullptr || !_yarvodm_may_widen(stmt)) return 0;
  Filled f = filled_rows(stmt, std::numeric_limits<uint64_t>::max());
  f.rows = std::min(first + count, yarvo::wbuf::rows_needed(stmt));
  return widen_rows(stmt, first, f);
}

extern "C" int _yarvodm_ConvBindData(dm_stmt* stmt) {
  return _yarvodm_ConvBindRows(stmt, std::numeric_limits<uint64_t>::max());
}
