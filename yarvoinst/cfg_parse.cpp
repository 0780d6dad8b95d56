// The INI parser: cuts the loaded text into lines and the lines into header,
// key, continuation and comment entries, in place; keeps what it cannot read.
#include "cfg_internal.h"

#include <cstdlib>
#include <cstring>

using namespace yarvo::cfg;

namespace {

bool is_line_end(unsigned char c) { return c == '\n' || c == '\r' || c == 0x1A; }

char *skipwhite(char *s) {
  while (is_blank(static_cast<unsigned char>(*s))) ++s;
  return s;
}

// Cuts trailing white space (wider sense) from s, which may become empty.
void rtrim(char *s) {
  char *e = s + std::strlen(s);
  while (e > s && is_space(static_cast<unsigned char>(e[-1]))) --e;
  *e = '\0';
}

// Passes the run of line-end bytes at pos and counts the line ends in it
// ("\r\n" counts once; 0x1A separates lines but makes no empty line).
char *skip_line_ends(char *pos, char *end, std::size_t &ends) {
  ends = 0;
  for (; pos < end && is_line_end(static_cast<unsigned char>(*pos)); ++pos) {
    if (*pos == '\n' || (*pos == '\r' && (pos + 1 == end || pos[1] != '\n'))) ++ends;
  }
  return pos;
}

// Splits a comment off a key or continuation value: ';' or '#' outside
// quotes, at the start of a key line's value or after a blank, starts it.
char *split_comment(char *value, bool key_line) {
  char quote = 0;
  for (char *s = value; *s; ++s) {
    if (quote) {
      if (*s == quote) quote = 0;
      continue;
    }
    if (*s == '"' || *s == '\'') {
      quote = *s;
      continue;
    }
    if ((*s == ';' || *s == '#') && (s == value ? key_line : is_blank(static_cast<unsigned char>(s[-1])))) {
      *s = '\0';
      rtrim(value);
      return s + 1;
    }
  }
  return nullptr;
}

int store(dm_cfg *p, char *section, char *key, char *value, char *comment) {
  return _yarvodm_cfg_storeentry(p, section, key, value, comment, 0);
}

// A line the parser cannot take apart stays in the image as it stood.
int store_raw(dm_cfg *p, char *line) {
  dm_cfg_entry *e = __yarvodm_cfg_poolalloc(p, 1);
  if (!e) return -1;
  e->raw = line;
  return 0;
}

// Empty lines are kept too, so that a write-back keeps the file's spacing.
int store_blank_lines(dm_cfg *p, std::size_t n) {
  for (; n > 0; --n)
    if (store_raw(p, const_cast<char *>(blank_line)) != 0) return -1;
  return 0;
}

int parse_header(dm_cfg *p, char *line, char *bracket) {
  char *name = skipwhite(bracket + 1);
  char *close = std::strchr(name, ']');
  if (!close) return store_raw(p, line);
  char *name_end = close;
  while (name_end > name && is_space(static_cast<unsigned char>(name_end[-1]))) --name_end;
  if (name_end == name) return store_raw(p, line);
  char *after = skipwhite(close + 1);
  char *comment = nullptr;
  char *whole = nullptr;
  if (*after == ';' || *after == '#') {
    comment = after + 1;
  } else if (*after) {
    // Text after the "]" means nothing to the parser, but it is the user's:
    // keep the whole line to write it back unchanged.
    whole = dup(line);
    if (!whole) return -1;
  }
  *name_end = '\0';
  dm_cfg_entry *e = __yarvodm_cfg_poolalloc(p, 1);
  if (!e) {
    std::free(whole);
    return -1;
  }
  e->section = name;
  e->comment = comment;
  if (whole) {
    e->raw = whole;
    e->owned_mask = OWN_RAW;
  }
  return 0;
}

int parse_key(dm_cfg *p, char *line) {
  char *eq = std::strchr(line, '=');
  if (!eq) return store_raw(p, line);
  *eq = '\0';
  rtrim(line);
  char *value = skipwhite(eq + 1);
  char *comment = split_comment(value, true);
  return store(p, nullptr, line, value, comment);
}

int parse_line(dm_cfg *p, char *line) {
  const bool indented = is_blank(static_cast<unsigned char>(*line));
  char *s = skipwhite(line);
  if (*s == '[') return parse_header(p, line, s);
  if (*s == ';' || *s == '#') return store(p, nullptr, nullptr, nullptr, s + 1);
  if (!indented) return parse_key(p, line);
  char *comment = split_comment(s, false);
  return store(p, nullptr, nullptr, s, comment);
}

// Line by line: each line is ended in place and its trailing blanks cut.
int parse_lines(dm_cfg *p, char *pos, char *end) {
  std::size_t ends;
  pos = skip_line_ends(pos, end, ends);
  if (store_blank_lines(p, ends) != 0) return -1;  // before the first line
  while (pos < end) {
    char *line = pos;
    char *e = line;
    while (e < end && !is_line_end(static_cast<unsigned char>(*e))) ++e;
    pos = skip_line_ends(e, end, ends);
    *e = '\0';  // at the end of the text this is the text's own 0 byte
    while (e > line && is_blank(static_cast<unsigned char>(e[-1]))) *--e = '\0';
    const int rc = e == line ? store_blank_lines(p, 1) : parse_line(p, line);
    // The first line end closes this line; each further one an empty line.
    if (rc != 0 || store_blank_lines(p, ends > 0 ? ends - 1 : 0) != 0) return -1;
  }
  return 0;
}

}  // namespace

int __yarvodm_cfg_parse(dm_cfg *p) {
  if (p->state_flags & IMG_VALID) return 0;
  if (char *text = p->file_text) {
    const std::size_t size = static_cast<std::size_t>(p->text_size);
    const std::size_t len = strnlen(text, size);
    if (len < size) {
      p->raw_tail = text + len;
      p->raw_tail_size = static_cast<int64_t>(size - len);
    }
    // An editor's byte order mark is no part of the first line.
    constexpr char bom[] = "\xEF\xBB\xBF";
    char *start = text;
    if (len >= 3 && std::memcmp(text, bom, 3) == 0) {
      p->has_bom = 1;
      start += 3;
    }
    if (parse_lines(p, start, text + len) != 0) {
      p->changed = 1;
      return -1;
    }
  }
  p->state_flags |= IMG_VALID;
  return 0;
}
