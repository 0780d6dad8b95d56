// Helpers for the installer API tests: the error stack as a list, and the
// paths of the user and system configuration files of a TempHomeTest.
#pragma once

#include <odbcinst.h>

#include <string>
#include <vector>

#include "dm_inst.h"

namespace yarvo_test {

// The installer error numbers now on the stack, oldest first.
inline std::vector<int> installer_errors() {
  std::vector<int> out;
  for (int i = 0; i <= numerrors; ++i) out.push_back(static_cast<int>(ierror[i]));
  return out;
}

// Result of a narrow profile read: the returned length and the text.
struct ProfileRead {
  int result;
  std::string text;
};

inline ProfileRead get_profile(const char *section, const char *key, const char *def, const char *file = nullptr,
                               int size = 256) {
  std::vector<char> buf(static_cast<size_t>(size > 0 ? size : 0) + 8, '#');
  buf.back() = '\0';
  const int r = SQLGetPrivateProfileString(section, key, def, buf.data(), size, file);
  return {r, std::string(buf.data())};
}

// Splits a list of 0-terminated names (ended by an empty name) into names.
inline std::vector<std::string> split_list(const char *p, size_t size) {
  std::vector<std::string> names;
  const char *end = p + size;
  while (p < end && *p != '\0') {
    const char *q = p;
    while (q < end && *q != '\0') ++q;
    std::string name(p, q);
    p = q + 1;
    names.push_back(name);
  }
  return names;
}

}  // namespace yarvo_test
