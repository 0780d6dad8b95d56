// What a statement keeps between its execution and fetch calls: made on first
// use, released with the statement, and the text conversions those calls share.
#include <sqltypes.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <new>

#include "dm_exec.h"

// Keeps one execution state per statement in stmt->exec, built on first request and the same
// object afterwards, and converts text between SQLWCHAR and the locale's multibyte encoding.
// Allocation is nothrow, so null means out of memory and callers test for it. The conversions
// touch no statement.
extern "C" dm_exec_state* _yarvodm_ExecState(dm_stmt* stmt) {
  if (stmt->exec == nullptr) stmt->exec.reset(new (std::nothrow) dm_exec_state);
  return stmt->exec.get();
}

extern "C" void _yarvodm_FreeExecState(dm_stmt* stmt) { stmt->exec.reset(); }

void dm_exec_deleter::operator()(dm_exec_state* ex) const noexcept { delete ex; }

extern "C" void _yarvodm_ForgetGetData(dm_stmt* stmt) {
  if (stmt->exec != nullptr) stmt->exec->getdata_column = 0;
}

namespace yarvo::exec {

size_t narrow_into(char* out, size_t capacity, const SQLWCHAR* in, size_t n) noexcept {
  if (capacity == 0) return 0;
  std::mbstate_t state{};
  size_t pos = 0;
  for (size_t i = 0; i < n && in[i] != 0; ++i) {
    char one[MB_LEN_MAX];
    size_t k = std::wcrtomb(one, static_cast<wchar_t>(in[i]), &state);
    if (k == static_cast<size_t>(-1)) {
      // A character the locale cannot spell.
      one[0] = '?';
      k = 1;
      state = std::mbstate_t{};
    }
    // A character goes in whole or not at all, with one byte kept for the terminator: at capacity
    // 4, two 2-byte characters give 2 + 2 > 3, so only the first is written and 2 is returned.
    if (pos + k > capacity - 1) break;
    std::memcpy(out + pos, one, k);
    pos += k;
  }
  out[pos] = 0;
  return pos;
}

void widen_append(std::vector<SQLWCHAR>& out, const char* in, size_t n) {
  std::mbstate_t state{};
  size_t pos = 0;
  while (pos < n) {
    const auto c = static_cast<unsigned char>(in[pos]);
    if (c < 0x80) {
      out.push_back(c);
      ++pos;
      continue;
    }
    wchar_t wc = 0;
    const size_t used = std::mbrtowc(&wc, in + pos, n - pos, &state);
    // Invalid, cut-off or zero-length results each consume one byte, so the loop always advances.
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || used == 0) {
      out.push_back(0xFFFD);
      state = std::mbstate_t{};
      ++pos;
      continue;
    }
    out.push_back(static_cast<SQLWCHAR>(wc));
    pos += used;
  }
}

}  // namespace yarvo::exec
