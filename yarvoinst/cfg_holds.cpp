// Whether a file can hold a key as given: the pair is laid out as the writer
// lays it out and parsed back, so writer and parser can never disagree.
#include "cfg_internal.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// An image without a file, freed with everything it owns.
struct LooseImage {
  dm_cfg image{};
  LooseImage() { image.state_flags = IMG_VALID; }
  LooseImage(const LooseImage &) = delete;
  LooseImage &operator=(const LooseImage &) = delete;
  ~LooseImage() { _yarvodm_cfg_freeimage(&image); }
};

// 1 laid out, 0 the engine cannot even store the pair, -1 out of memory.
int laid_out(const char *section, const char *key, const char *value, std::string &text) {
  LooseImage one;
  if (_yarvodm_cfg_write(&one.image, section, key, value) != 0) return -1;
  return __yarvodm_cfg_outputformatted(&one.image, text) ? 1 : -1;
}

// 1 the text holds exactly that pair, 0 it does not, -1 out of memory.
int reads_back(const std::string &text, const char *section, const char *key, const char *value) {
  LooseImage back;
  back.image.state_flags = 0;
  back.image.file_text = yarvo::cfg::dup(text.c_str());
  if (back.image.file_text == nullptr) return -1;
  back.image.text_size = static_cast<int64_t>(text.size());
  if (__yarvodm_cfg_parse(&back.image) != 0) return -1;
  const dm_cfg &p = back.image;
  if (p.entry_count != 2 || p.entry_table[0].section == nullptr ||
      std::strcmp(p.entry_table[0].section, section) != 0 || p.entry_table[1].comment != nullptr)
    return 0;
  return _yarvodm_cfg_find(&back.image, section, key) == 0 && p.cur_value != nullptr &&
         std::strcmp(p.cur_value, value) == 0;
}

}  // namespace

extern "C" int _yarvodm_cfg_holds(const char *section, const char *key, const char *value) {
  if (section == nullptr || key == nullptr || value == nullptr) return 0;
  try {
    std::string text;
    const int laid = laid_out(section, key, value, text);
    return laid == 1 ? reads_back(text, section, key, value) : laid;
  } catch (const std::bad_alloc &) {
    return -1;
  }
}
