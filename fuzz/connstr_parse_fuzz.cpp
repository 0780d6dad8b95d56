// Fuzzes the connect-string parser and writer: arbitrary bytes become an
// image; its string must parse back to the same pairs, and an image edited
// with any key and value must either refuse to be written or read back with
// the same keys.
#include "dm_connstr.h"

#include <sql.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<std::string, std::string>;

void check(bool ok, const char *what) {
  if (!ok) {
    __builtin_printf("check failed: %s\n", what);
    std::abort();
  }
}

dm_cfg *parse(const char *text, int length) {
  dm_cfg *image = nullptr;
  check(_yarvodm_cfg_init_str(&image, text, length, 0) == 0, "parse");
  check(_yarvodm_cfg_valid(image), "valid");
  check(image->entry_count >= 1 && image->entry_table[0].section != nullptr &&
            std::strcmp(image->entry_table[0].section, "ODBC") == 0,
        "header first");
  return image;
}

std::vector<Pair> pairs_of(const dm_cfg *image) {
  std::vector<Pair> out;
  for (uint32_t i = 1; i < image->entry_count; ++i) {
    const dm_cfg_entry &e = image->entry_table[i];
    check(e.key != nullptr && e.value != nullptr, "pair");
    out.emplace_back(e.key, e.value);
  }
  return out;
}

// Formats and parses back; false when the writer refused.
bool round_trip(dm_cfg *image, std::size_t size, std::vector<Pair> &back) {
  std::vector<char> out(size + 1, '\x7f');
  const int rc = _yarvodm_cfg_to_string(image, "ODBC", out.data(), size);
  check(out[size] == '\x7f', "stays inside the buffer");
  if (size > 0) check(std::memchr(out.data(), '\0', size) != nullptr, "terminated");
  if (rc != 0) {
    check(size == 0 || out[0] == '\0', "emptied on failure");
    return false;
  }
  dm_cfg *again = parse(out.data(), SQL_NTS);
  back = pairs_of(again);
  _yarvodm_cfg_done(again);
  return true;
}

// A value comes back as it was, or in the braces the writer added, where
// each "}" of it is doubled.
bool same_value(const std::string &before, const std::string &after) {
  if (after == before) return true;
  std::string braced = "{";
  for (char c : before) {
    braced += c;
    if (c == '}') braced += '}';
  }
  return after == braced + "}";
}

void compare(const std::vector<Pair> &before, const std::vector<Pair> &after, bool exact_but_last) {
  check(before.size() == after.size(), "same number of pairs");
  for (std::size_t i = 0; i < before.size(); ++i) {
    check(before[i].first == after[i].first, "same key");
    const bool exact = exact_but_last && i + 1 < before.size();
    check(exact ? before[i].second == after[i].second : same_value(before[i].second, after[i].second), "same value");
  }
}

// Only these pairs have no form that reads back: any value can be braced.
bool unwritable(const Pair &p) { return p.first.find_first_of("=;{}") != std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1 << 16) return 0;
  const char *text = reinterpret_cast<const char *>(data);
  const std::size_t room = 2 * size + 64;  // braces and "DSN=" at most double a string

  // The parser's own pairs always write back; all but a last value left
  // with an open brace come back exactly.
  dm_cfg *image = parse(text, static_cast<int>(size));
  const std::vector<Pair> parsed = pairs_of(image);
  std::vector<Pair> back;
  check(round_trip(image, room, back), "a parsed image writes back");
  compare(parsed, back, true);

  // Too small a buffer fails cleanly.
  if (size > 0) round_trip(image, static_cast<std::size_t>(data[0] % 8), back);

  // The bytes after the first 0 byte (which ends the connect string) give a
  // key and a value to set: key up to the next 0 byte, value after it.
  const std::string_view all(text, size);
  const std::size_t nul = all.find('\0');
  if (nul != std::string_view::npos) {
    const std::string_view rest = all.substr(nul + 1);
    const std::size_t split = rest.find('\0');
    const std::string key(rest.substr(0, split));
    const std::string value(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
    const std::string value_cut(value.c_str());
    if (_yarvodm_cfg_write(image, "ODBC", key.c_str(), value_cut.c_str()) == 0) {
      const std::vector<Pair> edited = pairs_of(image);
      if (round_trip(image, room + key.size() + value.size(), back)) {
        compare(edited, back, false);
      } else {
        bool any = false;
        for (const Pair &p : edited) any = any || unwritable(p);
        check(any, "refused only a pair without a form that reads back");
      }
    }
  }
  _yarvodm_cfg_done(image);
  return 0;
}
