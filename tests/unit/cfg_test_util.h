// Helpers for the INI engine tests: an owning image handle, loading an image
// from text, and a compact description of the entries an image holds.
#pragma once

#include "dm_cfg.h"
#include "yarvo_test.h"

#include <memory>
#include <string>
#include <vector>

namespace cfg_test {

struct ImageDone {
  void operator()(dm_cfg *p) const { _yarvodm_cfg_done(p); }
};
using Image = std::unique_ptr<dm_cfg, ImageDone>;

inline Image open_image(const std::string &path, int create = 0) {
  dm_cfg *p = nullptr;
  if (_yarvodm_cfg_init(&p, path.c_str(), create) != 0) return Image();
  return Image(p);
}

// Writes text to path and opens its image.
inline Image image_of(const std::string &path, const std::string &text) {
  yarvo_test::write_file(path, text);
  return open_image(path);
}

// "[name]" header, "key=value" key line, "+value" continuation, ";text"
// comment line, "raw:text" kept line; a comment of another kind is added
// as ";text", a kept header line as " raw:text".
inline std::string describe(const dm_cfg_entry &e) {
  std::string s;
  if (e.section) {
    s = "[" + std::string(e.section) + "]";
  } else if (e.key) {
    s = std::string(e.key) + "=" + (e.value ? e.value : "<null>");
  } else if (e.value) {
    s = "+" + std::string(e.value);
  } else if (e.raw) {
    return "raw:" + std::string(e.raw);
  }
  if (e.comment) s += ";" + std::string(e.comment);
  if (e.section && e.raw) s += " raw:" + std::string(e.raw);
  return s;
}

// An empty line of the file shows as "raw:"; without_blank leaves them out.
inline std::vector<std::string> entries(const dm_cfg *p, bool without_blank = false) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < p->entry_count; ++i) {
    std::string d = describe(p->entry_table[i]);
    if (!(without_blank && d == "raw:")) out.push_back(d);
  }
  return out;
}

}  // namespace cfg_test
