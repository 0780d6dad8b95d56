// The writer's layout: entries turned back into text, keys of a section
// aligned on their "=", one empty line before each section but the first.
#include "cfg_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

using namespace yarvo::cfg;

namespace {

// Longest key from the entry after a header up to the next header.
std::size_t key_width(const dm_cfg *p, uint32_t header) {
  std::size_t width = 0;
  for (uint32_t i = header + 1; i < p->entry_count && !is_header(p->entry_table[i]); ++i) {
    const dm_cfg_entry &e = p->entry_table[i];
    if (e.key && e.value) width = std::max(width, std::strlen(e.key));
  }
  return width;
}

// True when a header follows entry i before any entry with a key or value:
// the comment block at i then introduces that header.
bool introduces_section(const dm_cfg *p, uint32_t i) {
  for (uint32_t j = i + 1; j < p->entry_count; ++j) {
    const dm_cfg_entry &e = p->entry_table[j];
    if (e.section) return true;
    if (e.key || e.value) return false;
  }
  return false;
}

void append_comment(std::string &out, const char *comment) {
  if (!comment) return;
  out += "\t;";
  out += comment;
}

}  // namespace

bool __yarvodm_cfg_outputformatted(const dm_cfg *p, std::string &out) try {
  bool in_section = false;
  std::size_t width = 0;
  static constexpr char kBom[] = "\xEF\xBB\xBF";
  if (p->has_bom) out += kBom;
  const std::size_t text_start = out.size();
  for (uint32_t i = 0; i < p->entry_count; ++i) {
    const dm_cfg_entry &e = p->entry_table[i];
    // The file's own empty line already separates what follows.
    const bool after_blank = i > 0 && is_blank_line(p->entry_table[i - 1]);
    if (e.section) {
      if (in_section && !after_blank) out += '\n';
      if (e.raw) {
        out += e.raw;
      } else {
        out += '[';
        out += e.section;
        out += ']';
        append_comment(out, e.comment);
      }
      width = key_width(p, i);
      in_section = true;
    } else if (e.value && e.key) {
      if (*e.key == '\0') {
        // Padding would indent the line, and an indented line reads back
        // as a continuation of the key before it.
        out += "= ";
      } else {
        out += e.key;
        if (width) out.append(width - std::min(width, std::strlen(e.key)), ' ');
        out += " = ";
      }
      out += e.value;
      append_comment(out, e.comment);
    } else if (e.value) {
      out += "  ";
      out += e.value;
      append_comment(out, e.comment);
    } else if (e.raw) {
      out += e.raw;
    } else if (e.comment) {
      if (in_section && is_rule_comment(e) && introduces_section(p, i)) {
        if (!after_blank) out += '\n';
        in_section = false;
      }
      out += ';';
      out += e.comment;
    } else {
      continue;  // an entry left without anything to write
    }
    out += '\n';
  }
  if (p->raw_tail && p->raw_tail_size > 0) out.append(p->raw_tail, static_cast<std::size_t>(p->raw_tail_size));
  // A first line that itself begins with a byte order mark would lose it to
  // the parser when read back: a mark in front keeps the line whole.
  if (!p->has_bom && out.compare(text_start, 3, kBom) == 0) out.insert(text_start, kBom);
  return true;
} catch (const std::bad_alloc &) {
  return false;
}
