// Small string helpers of the configuration store: the quote stripper used
// when keys are compared, and a search in a list of strings.
#include "cfg_internal.h"
#include "dm_inifile.h"

#include <cstdlib>
#include <cstring>

namespace yarvo::cfg {

std::string_view quote_stripped(std::string_view key) {
  const std::size_t start = key.find_first_not_of("'\"");
  if (start == std::string_view::npos) return {};
  key.remove_prefix(start);
  key = key.substr(0, key.find('\''));
  return key.substr(0, key.find('"'));
}

}  // namespace yarvo::cfg

extern "C" char *_yarvodm_remove_quotes(const char *str) {
  if (!str) return nullptr;
  const std::string_view kept = yarvo::cfg::quote_stripped(str);
  if (kept.empty()) return nullptr;
  char *copy = static_cast<char *>(std::malloc(kept.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, kept.data(), kept.size());
  copy[kept.size()] = '\0';
  return copy;
}

extern "C" const char *_yarvodm_check_for_string(const char *list, const char *pattern, int match) {
  if (!list || !pattern) return nullptr;
  for (const char *s = list; *s; s += std::strlen(s) + 1) {
    if (match ? std::strstr(s, pattern) != nullptr : std::strcmp(s, pattern) == 0) return s;
  }
  return nullptr;
}
