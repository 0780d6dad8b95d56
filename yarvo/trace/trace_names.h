// Name tables of coded values as data, and the one lookup that gives a
// value's name or the table's fallback text.
#pragma once

#include <cstddef>

namespace yarvo::trace {

struct ValueName {
  long value;
  const char* name;
};

template <size_t N>
inline const char* name_of(const ValueName (&table)[N], long value, const char* fallback) noexcept {
  for (const ValueName& entry : table)
    if (entry.value == value) return entry.name;
  return fallback;
}

}  // namespace yarvo::trace
