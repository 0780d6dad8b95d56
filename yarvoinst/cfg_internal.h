// Internals shared by the INI engine's sources: the parser, table growth,
// the text writer, character classes and the allocation hook for tests.
#pragma once

#include "dm_cfg.h"

#include <cstddef>
#include <string>
#include <string_view>

// Text to entries; does nothing when the image is already valid.
int __yarvodm_cfg_parse(dm_cfg *pconfig);
// Reserves n entries after the used ones (zeroed) and returns the first, or
// NULL with the table unchanged when it cannot grow.
dm_cfg_entry *__yarvodm_cfg_poolalloc(dm_cfg *pconfig, uint32_t n);
// Appends the image's text in the output layout; false when memory runs short.
bool __yarvodm_cfg_outputformatted(const dm_cfg *pconfig, std::string &out);

namespace yarvo::cfg {

// Blank, tab or form feed: the white space skipped inside a line.
inline bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\f'; }
// White space in the wider sense, as cut from the end of names and values.
inline bool is_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
// ASCII comparison without regard to case, the same in every locale.
bool equal_nocase(std::string_view a, std::string_view b);

// The part of a stored key that lookups compare: leading quotes skipped,
// cut at the first ' and then at the first ". Empty when nothing is left.
std::string_view quote_stripped(std::string_view key);

// A comment line whose text is empty or begins with a blank, tab, form
// feed or ';' (such lines travel with the entry or section after them).
bool is_rule_comment(const dm_cfg_entry &e);
// An empty line of the file, kept as a raw entry with empty text.
inline constexpr char blank_line[] = "";
inline bool is_blank_line(const dm_cfg_entry &e) { return !e.section && e.raw && !*e.raw; }
bool is_header(const dm_cfg_entry &e);

// A file that can be opened and read as a configuration file (a directory
// cannot, even for root).
bool readable_file(const char *path);

// Frees the strings an entry owns and clears its fields.
void free_entry(dm_cfg_entry &e);
// Puts the cursor before the first entry.
void reset_cursor(dm_cfg *pconfig);

// Every allocation of the engine goes through these, so that tests can make
// the n-th allocation from now fail (fail_after = n; -1 = never).
void *alloc(std::size_t size);
char *dup(const char *s);
extern int fail_after;

}  // namespace yarvo::cfg
