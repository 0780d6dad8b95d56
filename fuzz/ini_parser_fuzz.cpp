// Fuzzes the INI parser, cursor, lists, edits and writer: arbitrary bytes
// become an image; the written text must read back to the same entries and
// write back to the same text.
#include "../yarvoinst/cfg_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool ok, const char *what) {
  if (!ok) {
    __builtin_printf("check failed: %s\n", what);
    std::abort();
  }
}

// An image parsed straight from memory, as the engine parses a loaded file.
dm_cfg *parse(std::string_view text) {
  auto *p = static_cast<dm_cfg *>(std::calloc(1, sizeof(dm_cfg)));
  p->file_text = static_cast<char *>(std::malloc(text.size() + 1));
  std::memcpy(p->file_text, text.data(), text.size());
  p->file_text[text.size()] = '\0';
  p->text_size = static_cast<int64_t>(text.size());
  check(__yarvodm_cfg_parse(p) == 0, "parse");
  check(_yarvodm_cfg_valid(p), "valid");
  return p;
}

std::string format(const dm_cfg *p) {
  std::string out;
  check(__yarvodm_cfg_outputformatted(p, out), "format");
  return out;
}

std::string str(const char *s) { return s ? std::string(s) + '\x01' : std::string("\x02"); }

// The entries but for empty lines, which the writer adds between sections.
std::vector<std::string> describe(const dm_cfg *p) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < p->entry_count; ++i) {
    const dm_cfg_entry &e = p->entry_table[i];
    if (yarvo::cfg::is_blank_line(e)) continue;
    out.push_back(str(e.section) + str(e.key) + str(e.value) + str(e.comment) + str(e.raw));
  }
  return out;
}

// Lists into a buffer of the given size and checks it stays inside.
void list_into(dm_cfg *p, const char *section, int32_t size) {
  std::vector<char> buf(static_cast<std::size_t>(size) + 4, '\x7f');
  const int n =
      section ? _yarvodm_list_entries(p, section, buf.data(), size) : _yarvodm_list_sections(p, buf.data(), size);
  check(n >= 0 && n <= (size > 0 ? size - 1 : 0), "list result");
  for (std::size_t i = static_cast<std::size_t>(size); i < buf.size(); ++i) check(buf[i] == '\x7f', "list overrun");
  if (size > 0) check(std::memchr(buf.data() + n, '\0', size - n) != nullptr, "list ended");
}

void walk(dm_cfg *p, int32_t small) {
  list_into(p, nullptr, 4096);
  list_into(p, nullptr, small);
  std::vector<std::string> sections;
  check(_yarvodm_cfg_rewind(p) == 0, "rewind");
  while (_yarvodm_cfg_next_section(p) == 0) sections.push_back(p->cur_section);
  for (const std::string &s : sections) {
    list_into(p, s.c_str(), small);
    check(_yarvodm_cfg_find(p, s.c_str(), nullptr) == 0, "find section");
    std::vector<std::string> keys;
    while (_yarvodm_cfg_nextentry(p) == 0 && (p->state_flags & IMG_KIND_MASK) != ENTRY_SECTION)
      if ((p->state_flags & IMG_KIND_MASK) == ENTRY_KEY) keys.push_back(p->cur_key);
    for (const std::string &k : keys) (void)_yarvodm_cfg_find(p, s.c_str(), k.c_str());
  }
}

// A continuation line whose value is all cut away (white space that is not
// a blank, then a comment) has no written form of its own: it reads back as
// a comment line.
bool writable_as_is(const dm_cfg *p) {
  for (uint32_t i = 0; i < p->entry_count; ++i) {
    const dm_cfg_entry &e = p->entry_table[i];
    if (!e.section && !e.key && e.value && !*e.value) return false;
  }
  return true;
}

// Text written from an image reads back to the same entries (empty lines
// aside) and writes back to the same text.
void round_trip(const dm_cfg *p) {
  const std::string once = format(p);
  dm_cfg *again = parse(once);
  if (!writable_as_is(p)) {
    check(writable_as_is(again), "written text is writable as it stands");
    round_trip(again);
  } else {
    check(describe(again) == describe(p), "entries survive the round trip");
    check(format(again) == once, "writing is stable");
  }
  _yarvodm_cfg_done(again);
}

// A pair the engine says a file can hold reads back as given, also when it
// is set in a section of this file, among its own keys and comments.
void held_pair_reads_back(std::string_view text, const std::string &section) {
  const std::size_t a = text.find('\x01');
  if (a == std::string_view::npos) return;
  const std::size_t b = text.find('\x01', a + 1);
  const std::string key(text.substr(a + 1, b == std::string_view::npos ? 0 : b - a - 1));
  const std::string value(b == std::string_view::npos ? std::string_view() : text.substr(b + 1));
  const std::string k(key.c_str()), v(value.c_str());  // as C strings reach the engine
  if (_yarvodm_cfg_holds(section.c_str(), k.c_str(), v.c_str()) != 1) return;
  dm_cfg *p = parse(text);
  check(_yarvodm_cfg_write(p, section.c_str(), k.c_str(), v.c_str()) == 0, "set held pair");
  dm_cfg *again = parse(format(p));
  check(_yarvodm_cfg_find(again, section.c_str(), k.c_str()) == 0, "held key found");
  check(std::strcmp(again->cur_value, v.c_str()) == 0, "held value read back");
  _yarvodm_cfg_done(again);
  _yarvodm_cfg_done(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  dm_cfg *p = parse(text);
  walk(p, size ? static_cast<int32_t>(data[0] % 24) : 0);
  round_trip(p);

  // Edits: set a key in the first section, delete its first key, delete the
  // last section; the result must still round-trip.
  std::string first, last, key;
  if (_yarvodm_cfg_rewind(p) == 0 && _yarvodm_cfg_next_section(p) == 0) {
    first = p->cur_section;
    last = first;
    while (_yarvodm_cfg_next_section(p) == 0) last = p->cur_section;
  }
  held_pair_reads_back(text, first.empty() ? std::string("S") : first);
  if (!first.empty()) {
    check(_yarvodm_cfg_write(p, first.c_str(), "fuzz key", "fuzz value") == 0, "set");
    check(_yarvodm_cfg_find(p, first.c_str(), "fuzz key") == 0, "find set key");
    check(std::strcmp(p->cur_value, "fuzz value") == 0, "set value");
    if (_yarvodm_cfg_find(p, first.c_str(), nullptr) == 0) {
      while (_yarvodm_cfg_nextentry(p) == 0 && (p->state_flags & IMG_KIND_MASK) != ENTRY_SECTION)
        if ((p->state_flags & IMG_KIND_MASK) == ENTRY_KEY) {
          key = p->cur_key;
          break;
        }
    }
    if (!key.empty()) check(_yarvodm_cfg_write(p, first.c_str(), key.c_str(), nullptr) == 0, "del");
    check(_yarvodm_cfg_write(p, last.c_str(), nullptr, nullptr) == 0, "delete section");
    walk(p, static_cast<int32_t>(size % 17));
    round_trip(p);
  }
  _yarvodm_cfg_done(p);
  return 0;
}
