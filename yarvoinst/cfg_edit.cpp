// Editing an image: setting a key, deleting a key or a whole section. Every
// edit takes what it needs first, so a failed edit leaves the image as it was.
#include "cfg_internal.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace yarvo::cfg;

namespace {

struct FreeDeleter {
  void operator()(char *s) const { std::free(s); }
};
using OwnedStr = std::unique_ptr<char, FreeDeleter>;

constexpr uint32_t npos = UINT32_MAX;

uint32_t find_header(const dm_cfg *p, const char *section) {
  for (uint32_t i = 0; i < p->entry_count; ++i) {
    const dm_cfg_entry &e = p->entry_table[i];
    if (e.section && equal_nocase(e.section, section)) return i;
  }
  return npos;
}

// Index of the next header after header, or entry_count.
uint32_t section_end(const dm_cfg *p, uint32_t header) {
  uint32_t i = header + 1;
  while (i < p->entry_count && !is_header(p->entry_table[i])) ++i;
  return i;
}

// First key of the section equal to key without regard to case, or npos.
uint32_t find_key(const dm_cfg *p, uint32_t header, uint32_t end, const char *key) {
  for (uint32_t i = header + 1; i < end; ++i) {
    const dm_cfg_entry &e = p->entry_table[i];
    if (e.key && equal_nocase(e.key, key)) return i;
  }
  return npos;
}

void erase(dm_cfg *p, uint32_t from, uint32_t to) {
  for (uint32_t i = from; i < to; ++i) free_entry(p->entry_table[i]);
  std::memmove(p->entry_table + from, p->entry_table + to, (p->entry_count - to) * sizeof(dm_cfg_entry));
  p->entry_count -= to - from;
  p->changed = 1;
}

int append_section(dm_cfg *p, const char *section, const char *key, const char *value) {
  OwnedStr s(dup(section)), k(dup(key)), v(dup(value));
  if (!s || !k || !v) return -1;
  dm_cfg_entry *e = __yarvodm_cfg_poolalloc(p, 2);
  if (!e) return -1;
  e[0].section = s.release();
  e[0].owned_mask = OWN_SECTION;
  e[1].key = k.release();
  e[1].value = v.release();
  e[1].owned_mask = OWN_KEY | OWN_VALUE;
  p->changed = 1;
  return 0;
}

int insert_key(dm_cfg *p, uint32_t at, const char *key, const char *value) {
  OwnedStr k(dup(key)), v(dup(value));
  if (!k || !v || !__yarvodm_cfg_poolalloc(p, 1)) return -1;
  dm_cfg_entry *table = p->entry_table;
  std::memmove(table + at + 1, table + at, (p->entry_count - 1 - at) * sizeof(dm_cfg_entry));
  table[at] = dm_cfg_entry{};
  table[at].key = k.release();
  table[at].value = v.release();
  table[at].owned_mask = OWN_KEY | OWN_VALUE;
  p->changed = 1;
  return 0;
}

int replace_value(dm_cfg *p, dm_cfg_entry &e, const char *value) {
  char *v = dup(value);
  if (!v) return -1;
  if (e.owned_mask & OWN_VALUE) std::free(e.value);
  e.value = v;
  e.owned_mask |= OWN_VALUE;
  p->changed = 1;
  return 0;
}

// Going back from index at (never reaching floor), the first line of
// the block of rule comments directly before it; empty lines inside the
// block belong to it, empty lines above it do not.
uint32_t comment_block_start(const dm_cfg *p, uint32_t at, uint32_t floor) {
  uint32_t from = at;
  for (uint32_t j = at; j > floor + 1; --j) {
    const dm_cfg_entry &e = p->entry_table[j - 1];
    if (is_rule_comment(e))
      from = j - 1;
    else if (!is_blank_line(e))
      break;
  }
  return from;
}

void delete_key(dm_cfg *p, uint32_t header, uint32_t at) { erase(p, comment_block_start(p, at, header), at + 1); }

void delete_section(dm_cfg *p, uint32_t header) {
  // Comments just before the next section belong to it and stay.
  const uint32_t end = section_end(p, header);
  const uint32_t to = comment_block_start(p, end, header);
  // Comments and empty lines just before the header go with the section.
  uint32_t from = header;
  while (from > 0 && (is_rule_comment(p->entry_table[from - 1]) || is_blank_line(p->entry_table[from - 1]))) --from;
  erase(p, from, to);
}

int edit(dm_cfg *p, const char *section, const char *key, const char *value) {
  const uint32_t header = find_header(p, section);
  if (header == npos) return key && value ? append_section(p, section, key, value) : 0;
  if (!key) {
    delete_section(p, header);
    return 0;
  }
  const uint32_t end = section_end(p, header);
  const uint32_t at = find_key(p, header, end, key);
  if (!value) {
    if (at != npos) delete_key(p, header, at);
    return 0;
  }
  if (at != npos) return replace_value(p, p->entry_table[at], value);
  // A new key goes after the section's last line, not after the empty
  // lines that set the next section apart.
  uint32_t insert_at = end;
  while (insert_at - 1 > header && is_blank_line(p->entry_table[insert_at - 1])) --insert_at;
  return insert_key(p, insert_at, key, value);
}

}  // namespace

extern "C" int _yarvodm_cfg_write(dm_cfg *p, const char *section, const char *key, const char *value) {
  if (!_yarvodm_cfg_valid(p) || !section) return -1;
  if (edit(p, section, key, value) != 0) return -1;
  // The cursor's strings may point at what the edit freed.
  reset_cursor(p);
  return 0;
}
