// The image's read cursor and lookups: rewinding, stepping from entry to
// entry, and finding a section or a key of a section.
#include "cfg_internal.h"

namespace yarvo::cfg {

// The length check also keeps b[i] in range; two empty texts are equal.
bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool is_header(const dm_cfg_entry &e) { return e.section != nullptr; }

// An entry holding nothing but a comment that is empty or starts with a blank or ';'. "; note"
// counts, "# note" does not.
bool is_rule_comment(const dm_cfg_entry &e) {
  if (!e.comment || e.section || e.key || e.value || e.raw) return false;
  const unsigned char c = static_cast<unsigned char>(e.comment[0]);
  return c == '\0' || is_blank(c) || c == ';';
}

}  // namespace yarvo::cfg

using namespace yarvo::cfg;

extern "C" int _yarvodm_cfg_valid(const dm_cfg *p) { return p && (p->state_flags & IMG_VALID) ? 1 : 0; }

extern "C" int _yarvodm_cfg_rewind(dm_cfg *p) {
  if (!_yarvodm_cfg_valid(p)) return -1;
  // Plain assignment, so the end mark and the entry kind are cleared too.
  p->state_flags = IMG_VALID;
  p->cursor_index = 0;
  p->cur_section = p->cur_key = p->cur_value = nullptr;
  return 0;
}

// Stops at headers and at entries with a value. cur_section stays set while the section's keys are
// read.
extern "C" int _yarvodm_cfg_nextentry(dm_cfg *p) {
  if (!_yarvodm_cfg_valid(p) || (p->state_flags & IMG_AT_END)) return -1;
  p->state_flags &= static_cast<uint16_t>(~IMG_KIND_MASK);
  p->cur_key = p->cur_value = nullptr;
  while (p->cursor_index < p->entry_count) {
    dm_cfg_entry &e = p->entry_table[p->cursor_index++];
    if (e.section) {
      p->cur_section = e.section;
      p->state_flags |= ENTRY_SECTION;
      return 0;
    }
    // Comments, empty lines and keys without a value are passed over.
    if (!e.value) continue;
    p->cur_value = e.value;
    if (e.key) {
      p->cur_key = e.key;
      p->state_flags |= ENTRY_KEY;
    } else {
      p->state_flags |= ENTRY_CONTINUATION;
    }
    return 0;
  }
  // The end is remembered: further calls fail until a rewind.
  p->state_flags |= IMG_AT_END;
  return -1;
}

extern "C" int _yarvodm_cfg_next_section(dm_cfg *p) {
  while (_yarvodm_cfg_nextentry(p) == 0)
    if ((p->state_flags & IMG_KIND_MASK) == ENTRY_SECTION) return 0;
  return -1;
}

// On success the cursor stays on the match, so the caller can read cur_value; on failure the old
// position is lost.
extern "C" int _yarvodm_cfg_find(dm_cfg *p, const char *section, const char *key) {
  if (_yarvodm_cfg_rewind(p) != 0 || !section) return -1;
  bool inside = false;
  while (_yarvodm_cfg_nextentry(p) == 0) {
    const unsigned kind = p->state_flags & IMG_KIND_MASK;
    if (!inside) {
      if (kind != ENTRY_SECTION || !equal_nocase(p->cur_section, section)) continue;
      if (!key) return 0;
      inside = true;
      continue;
    }
    // Only the first section of that name is searched; a later duplicate is not reached.
    if (kind == ENTRY_SECTION) return -1;
    if (kind != ENTRY_KEY) continue;
    const std::string_view stored = quote_stripped(p->cur_key);
    // A stored key that is empty once its quotes are stripped never matches, not even an empty
    // key.
    if (!stored.empty() && equal_nocase(stored, key)) return 0;
  }
  return -1;
}
