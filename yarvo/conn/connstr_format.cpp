// Configuration images back into connect strings: the pairs of one section
// as key=value segments, each written so that it parses back to its own key.
#include "dm_connstr.h"

#include <string_view>

#include "connstr_internal.h"
#include "dm_cfg.h"

namespace yarvo::connstr {

namespace {

// The value as it goes inside braces: each "}" doubled, so that none closes them.
bool append_escaped(Appender& out, std::string_view value) {
  for (std::size_t brace; (brace = value.find('}')) != std::string_view::npos; value.remove_prefix(brace + 1))
    if (!(out.append(value.substr(0, brace + 1)) && out.append("}"))) return false;
  return out.append(value);
}

}  // namespace

bool append_pair(Appender& out, std::string_view key, std::string_view value) {
  // The parser takes the key up to the first "=", so a key cannot hold one.
  if (key.find('=') != std::string_view::npos) return false;
  const std::size_t mark = out.length();
  // As it stands when that already reads back as one segment: a value the
  // parser produced, braces and all, comes back exactly as it was.
  if (!(out.append(key) && out.append("=") && out.append(value))) return false;
  if (whole_segment(out.since(mark))) return true;
  out.drop_since(mark);
  if (!(out.append(key) && out.append("={") && append_escaped(out, value) && out.append("}"))) return false;
  if (whole_segment(out.since(mark))) return true;
  // Braces in the key itself can still swallow the pair: no form reads back.
  out.drop_since(mark);
  return false;
}

}  // namespace yarvo::connstr

extern "C" int _yarvodm_cfg_to_string(dm_cfg* image, const char* section, char* out, size_t size) {
  if (out == nullptr || section == nullptr || _yarvodm_cfg_rewind(image) != 0) return -1;
  yarvo::connstr::Appender text(out, size);
  if (!text.ok()) return -1;
  bool inside = false;
  bool first = true;
  while (_yarvodm_cfg_nextentry(image) == 0) {
    const int kind = image->state_flags & IMG_KIND_MASK;
    if (kind == ENTRY_SECTION) {
      if (inside) break;
      inside = yarvo::connstr::equal_nocase(image->cur_section, section);
      continue;
    }
    if (!inside || kind != ENTRY_KEY) continue;  // continuation lines have no pair
    if ((!first && !text.append(";")) || !yarvo::connstr::append_pair(text, image->cur_key, image->cur_value)) {
      out[0] = '\0';  // never a string cut in the middle of a pair
      return -1;
    }
    first = false;
  }
  return 0;
}
