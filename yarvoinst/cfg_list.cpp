// Listing the section names or the keys of one section into a caller's
// buffer as 0-terminated names followed by one more 0 byte.
#include "cfg_internal.h"

#include <cstring>

using namespace yarvo::cfg;

namespace {

// Packs names into buf[0..size); a list that does not fit is cut so that
// it still ends with a terminated name and a final 0 byte inside buf.
class Packer {
 public:
  Packer(char *buf, int32_t size) : buf_(buf), size_(static_cast<std::size_t>(size)) { buf_[0] = '\0'; }

  // False once the list has been cut.
  bool add(const char *name) {
    const std::size_t len = std::strlen(name);
    if (used_ + len + 1 < size_) {  // the name, its terminator and the final 0
      std::memcpy(buf_ + used_, name, len + 1);
      used_ += len + 1;
      return true;
    }
    cut_ = true;
    // The room left before the final 0 takes what it can of the name.
    const std::size_t room = size_ - 1 - used_;
    if (room > 0) {
      std::memcpy(buf_ + used_, name, room - 1);
      buf_[used_ + room - 1] = '\0';
      used_ += room;
    }
    buf_[size_ - 1] = '\0';
    return false;
  }

  int finish() {
    if (!cut_) buf_[used_] = '\0';
    return static_cast<int>(used_);
  }

 private:
  char *buf_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool cut_ = false;
};

}  // namespace

extern "C" int _yarvodm_list_sections(dm_cfg *p, char *buf, int32_t size) {
  if (!buf || size <= 0) return 0;
  Packer list(buf, size);
  if (_yarvodm_cfg_rewind(p) != 0) return list.finish();
  while (_yarvodm_cfg_next_section(p) == 0)
    if (!list.add(p->cur_section)) break;
  return list.finish();
}

extern "C" int _yarvodm_list_entries(dm_cfg *p, const char *section, char *buf, int32_t size) {
  if (!buf || size <= 0) return 0;
  Packer list(buf, size);
  if (!section || _yarvodm_cfg_find(p, section, nullptr) != 0) return list.finish();
  while (_yarvodm_cfg_nextentry(p) == 0) {
    const unsigned kind = p->state_flags & IMG_KIND_MASK;
    if (kind == ENTRY_SECTION) break;
    if (kind == ENTRY_KEY && !list.add(p->cur_key)) break;
  }
  return list.finish();
}
