// Writing a changed image back to its file in the output layout; the file
// is replaced only once the whole new text is safely written.
#include "cfg_internal.h"
#include "file_replace.h"

#include <new>
#include <string>

extern "C" int _yarvodm_cfg_commit(dm_cfg *p) {
  if (!_yarvodm_cfg_valid(p) || !p->file_path) return -1;
  if (!p->changed) return 0;
  try {
    std::string text;
    if (!__yarvodm_cfg_outputformatted(p, text)) return -1;
    if (!yarvo::replace_file(p->file_path, text)) return -1;
  } catch (const std::bad_alloc &) {
    return -1;
  }
  p->changed = 0;
  return 0;
}
