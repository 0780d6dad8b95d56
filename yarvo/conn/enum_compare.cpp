// The order of the enumeration snapshots: names compared without regard to
// case, byte by byte, the same in every locale.
#include "dm_enum.h"

namespace {

unsigned char upper(unsigned char c) noexcept { return c >= 'a' && c <= 'z' ? c - 32 : c; }

}  // namespace

extern "C" int stricmp(const char* s1, const char* s2) {
  const auto* a = reinterpret_cast<const unsigned char*>(s1);
  const auto* b = reinterpret_cast<const unsigned char*>(s2);
  for (;; ++a, ++b) {
    const int d = upper(*a) - upper(*b);
    if (d != 0 || *a == '\0') return d;
  }
}

extern "C" int SectSorter(const void* p1, const void* p2) {
  return stricmp(static_cast<const dm_enum_entry*>(p1)->name, static_cast<const dm_enum_entry*>(p2)->name);
}
