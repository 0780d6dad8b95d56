// Widening of columns bound as wide text to a narrow driver after a fetch:
// each row's narrow value becomes wide text inside the application's element.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>

#include "dm_bind.h"

namespace {

constexpr int64_t kWideUnit = static_cast<int64_t>(sizeof(SQLWCHAR));

// A byte count of narrow text as wide bytes, saturating.
int64_t widened_length(int64_t narrow) {
  constexpr int64_t most = std::numeric_limits<int64_t>::max() / kWideUnit;
  return narrow > most ? std::numeric_limits<int64_t>::max() : narrow * kWideUnit;
}

// ASCII text is widened unit by unit, from the end backwards, so that it can be
// moved in place or to a later address (the element of a column-wise array)
// without a copy: each wide unit lands at or after the narrow byte it comes from.
void widen_ascii_backwards(SQLWCHAR* out, const unsigned char* in, size_t n) {
  out[n] = 0;
  for (size_t i = n; i-- > 0;) out[i] = static_cast<SQLWCHAR>(in[i]);
}

// Any other text goes through the locale's conversion from a copy. Stops at
// the first incomplete or invalid sequence (a value the driver cut inside a
// character) and at max_chars. Returns the characters written (terminator not
// counted) and sets *cut when something was left out.
size_t widen_multibyte(SQLWCHAR* out, size_t max_chars, const unsigned char* in, size_t n, bool* cut) {
  constexpr size_t kLocal = 256;
  unsigned char local[kLocal];
  std::unique_ptr<unsigned char[]> heap;
  unsigned char* copy = local;
  if (n > kLocal) {
    heap.reset(new (std::nothrow) unsigned char[n]);
    if (!heap) return static_cast<size_t>(-1);
    copy = heap.get();
  }
  std::memcpy(copy, in, n);
  std::mbstate_t state{};
  size_t pos = 0;
  size_t k = 0;
  while (pos < n && k < max_chars) {
    wchar_t wc = 0;
    const size_t used = std::mbrtowc(&wc, reinterpret_cast<const char*>(copy + pos), n - pos, &state);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0) break;
    out[k++] = static_cast<SQLWCHAR>(wc);
    pos += used;
  }
  if (pos < n) *cut = true;
  out[k] = 0;
  return k;
}

}  // namespace

extern "C" int _yarvodm_bindConv_A2W(void* value, int64_t value_bytes, const void* narrow, int64_t narrow_bytes,
                                     int64_t* indicator) {
  const int64_t told = indicator != nullptr ? *indicator : SQL_NTS;
  if (told == SQL_NULL_DATA) return 0;
  bool cut = told == SQL_NO_TOTAL || (told >= 0 && told >= narrow_bytes);
  const int64_t wide_chars = value != nullptr ? value_bytes / kWideUnit : 0;
  int64_t written = -1;  // wide characters of the widened value; -1: not widened
  if (wide_chars > 0 && narrow_bytes > 0) {
    // The driver was told narrow_bytes (never more than wide_chars): its text
    // and terminator lie within them; an unterminated value is cut before the last.
    const auto* in = static_cast<const unsigned char*>(narrow);
    const int64_t limit = std::min(narrow_bytes, wide_chars) - 1;
    const size_t n = strnlen(reinterpret_cast<const char*>(in), static_cast<size_t>(narrow_bytes));
    size_t len = n;
    if (static_cast<int64_t>(len) > limit) {
      len = static_cast<size_t>(limit);
      cut = true;
    }
    auto* out = static_cast<SQLWCHAR*>(value);
    const bool ascii = std::all_of(in, in + len, [](unsigned char c) { return c < 0x80; });
    if (ascii && static_cast<const void*>(out) >= narrow) {
      widen_ascii_backwards(out, in, len);
      written = static_cast<int64_t>(len);
    } else {
      const size_t k = widen_multibyte(out, static_cast<size_t>(wide_chars - 1), in, len, &cut);
      if (k != static_cast<size_t>(-1)) written = static_cast<int64_t>(k);
    }
  }
  if (value == nullptr) cut = false;  // a length-only binding asks for no data
  if (indicator != nullptr && told >= 0) {
    // A whole value has its exact wide length; a cut one the widened count
    // of the narrow bytes the driver reported.
    *indicator = (written >= 0 && !cut) ? written * kWideUnit : widened_length(told);
  }
  return cut ? 1 : 0;
}

namespace {

// How many of the first `rows` rows the last fetch filled, from the
// rows-fetched count the driver was handed.
uint64_t filled_rows(const dm_stmt* stmt, uint64_t rows) {
  uint64_t n = std::min<uint64_t>(rows, stmt->conv_rows == 0 ? 1 : stmt->conv_rows);
  if (stmt->fetched_count_ptr != nullptr) n = std::min<uint64_t>(n, *static_cast<const SQLULEN*>(stmt->fetched_count_ptr));
  return n;
}

// Whether the row status array marks row i as holding no fetched data.
bool row_unfilled(const dm_stmt* stmt, uint64_t i) {
  if (stmt->row_status_array == nullptr) return false;
  if (stmt->row_status_owned && i >= stmt->dm_row_array_size) return false;
  const SQLUSMALLINT status = static_cast<const SQLUSMALLINT*>(stmt->row_status_array)[i];
  return status == SQL_ROW_NOROW || status == SQL_ROW_ERROR;
}

char* at(void* base, uint64_t offset) { return static_cast<char*>(base) + offset; }

// Widens one column's rows. The driver saw an element of length / 4 bytes, so
// in a column-wise array its row i starts at i * (length / 4) while the
// application's element i starts at i * length: rows are moved from the last
// to the first, so that no row's narrow text is overwritten before it is read.
bool widen_column(const dm_stmt* stmt, const dm_wbind& b, uint64_t rows, uint64_t offset) {
  const int64_t told = b.buffer_length / kWideUnit;
  const uint64_t stride = stmt->bind_stride;
  bool cut = false;
  for (uint64_t i = rows; i-- > 0;) {
    if (row_unfilled(stmt, i)) continue;
    void* value = nullptr;
    const void* narrow = nullptr;
    int64_t* indicator = nullptr;
    if (stride == 0) {
      if (b.data_ptr != nullptr) {
        value = at(b.data_ptr, offset + i * static_cast<uint64_t>(b.buffer_length));
        narrow = at(b.data_ptr, offset + i * static_cast<uint64_t>(told));
      }
      if (b.indicator_ptr != nullptr) indicator = reinterpret_cast<int64_t*>(at(b.indicator_ptr, offset)) + i;
    } else {
      if (b.data_ptr != nullptr) value = at(b.data_ptr, offset + i * stride);
      narrow = value;
      if (b.indicator_ptr != nullptr) indicator = reinterpret_cast<int64_t*>(at(b.indicator_ptr, offset + i * stride));
    }
    if (value == nullptr && indicator == nullptr) continue;
    cut = _yarvodm_bindConv_A2W(value, b.buffer_length, narrow, told, indicator) != 0 || cut;
  }
  return cut;
}

}  // namespace

extern "C" int _yarvodm_ConvBindRows(dm_stmt* stmt, uint64_t rows) {
  if (stmt == nullptr || stmt->wbind_list == nullptr) return 0;
  const uint64_t n = filled_rows(stmt, rows);
  // Bound addresses are relative to the current row bind offset.
  const uint64_t offset = stmt->row_bind_offset_ptr != nullptr ? *stmt->row_bind_offset_ptr : 0;
  bool cut = false;
  for (const dm_wbind* b = stmt->wbind_list; b != nullptr; b = b->next_wbind) {
    cut = widen_column(stmt, *b, n, offset) || cut;
  }
  return cut ? 1 : 0;
}

extern "C" int _yarvodm_ConvBindData(dm_stmt* stmt) {
  return _yarvodm_ConvBindRows(stmt, std::numeric_limits<uint64_t>::max());
}
