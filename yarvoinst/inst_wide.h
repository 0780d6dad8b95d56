// Helpers of the installer's wide forms: wide arguments turned into owned
// UTF-8 copies, with the out-of-memory error when a conversion fails.
#pragma once

#include <cstdlib>
#include <memory>

#include <sql.h>

#include "dm_conv.h"

namespace yarvo::inst {

struct FreeDeleter {
  void operator()(void *p) const { std::free(p); }
};
using U8Str = std::unique_ptr<char, FreeDeleter>;

// UTF-8 copy of a wide argument; a NULL argument stays NULL. ok is cleared
// when a non-NULL argument could not be converted.
inline U8Str to_utf8(const wchar_t *w, bool &ok) {
  if (w == nullptr) return nullptr;
  U8Str s(dm_SQL_WtoU8(w, SQL_NTS));
  if (s == nullptr) ok = false;
  return s;
}

}  // namespace yarvo::inst
