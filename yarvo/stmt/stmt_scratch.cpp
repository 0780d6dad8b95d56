// The scratch slots of a statement: converted copies of string arguments
// kept for the call (and for an asynchronous call until it completes).
#include "dm_scratch.h"

#include <sql.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "dm_conv.h"

namespace {

dm_scratch* slot_of(dm_stmt* stmt, int slot) {
  if (stmt == nullptr || slot < 0 || slot >= DM_SCRATCH_SLOTS) return nullptr;
  return &stmt->scratch[slot];
}

void empty(dm_scratch* s) {
  std::free(s->slot_buffer);
  s->slot_buffer = nullptr;
  s->slot_size = 0;
}

// The slot's buffer grown to size bytes, or NULL. A pending call keeps its
// buffers: they are neither freed nor replaced until it completes.
void* sized(dm_stmt* stmt, dm_scratch* s, size_t size) {
  if (size > UINT32_MAX) return nullptr;
  if (s->slot_buffer != nullptr && s->slot_size >= size) return s->slot_buffer;
  if (stmt->pending_call != 0 && s->slot_buffer != nullptr) return nullptr;
  empty(s);
  s->slot_buffer = std::malloc(size);
  if (s->slot_buffer != nullptr) s->slot_size = static_cast<uint32_t>(size);
  return s->slot_buffer;
}

// The length of a text argument: its own for SQL_NTS, else the one given
// (negative lengths other than SQL_NTS give -1).
template <class CH>
int64_t text_length(const CH* text, int32_t length) {
  if (length == SQL_NTS) {
    if constexpr (sizeof(CH) == 1)
      return static_cast<int64_t>(std::strlen(text));
    else
      return static_cast<int64_t>(std::wcslen(text));
  }
  return length < 0 ? -1 : length;
}

// A converted copy of text in the slot: `units(n)` output units of OUT for n
// input units, filled by `convert(text, n, out, capacity)`, which returns the
// units written; a terminator follows them.
template <class OUT, class IN, class Units, class Convert>
OUT* converted(dm_stmt* stmt, int slot, const IN* text, int32_t length, Units units, Convert convert) {
  dm_scratch* s = slot_of(stmt, slot);
  if (s == nullptr) return nullptr;
  stmt->scratch_used = 1;
  if (text == nullptr) {
    if (stmt->pending_call == 0) empty(s);
    return nullptr;
  }
  const int64_t n = text_length(text, length);
  if (n < 0) return nullptr;
  const size_t capacity = units(static_cast<size_t>(n));
  auto* out = static_cast<OUT*>(sized(stmt, s, (capacity + 1) * sizeof(OUT)));
  if (out == nullptr) return nullptr;
  out[convert(text, static_cast<size_t>(n), out, capacity)] = OUT{0};
  return out;
}

}  // namespace

extern "C" wchar_t* _yarvodm_conv_var_A2W(dm_stmt* stmt, int slot, const char* text, int32_t length) {
  // n bytes decode to at most n characters, and no byte past n is read.
  return converted<wchar_t>(
      stmt, slot, text, length, [](size_t n) { return n; }, dm_widen_n);
}

extern "C" char* _yarvodm_conv_var_W2A(dm_stmt* stmt, int slot, const wchar_t* text, int32_t length) {
  // Each character may take the locale's longest encoding.
  return converted<char>(
      stmt, slot, text, length, [](size_t n) { return n * MB_CUR_MAX; }, dm_narrow_n);
}

extern "C" void* _yarvodm_alloc_var(dm_stmt* stmt, int slot, uint32_t size) {
  dm_scratch* s = slot_of(stmt, slot);
  if (s == nullptr) return nullptr;
  stmt->scratch_used = 1;
  if (size == 0) {
    if (stmt->pending_call == 0) empty(s);
    return nullptr;
  }
  return sized(stmt, s, size);
}

extern "C" void _yarvodm_FreeStmtVars(dm_stmt* stmt) {
  if (stmt == nullptr) return;
  for (dm_scratch& s : stmt->scratch) empty(&s);
  stmt->scratch_used = 0;
}

extern "C" void _yarvodm_FreeStmtParams(dm_stmt* stmt) {
  if (stmt == nullptr) return;
  stmt->params.reset();
  stmt->params_capacity = 0;
}
