// The image's life cycle and its entry table: making, loading, emptying and
// freeing an image, appending entries and growing the table.
#include "cfg_internal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yarvo::cfg {

int fail_after = -1;

void *alloc(std::size_t size) {
  if (fail_after >= 0 && fail_after-- == 0) return nullptr;
  return std::malloc(size ? size : 1);
}

char *dup(const char *s) {
  const std::size_t n = std::strlen(s) + 1;
  char *copy = static_cast<char *>(alloc(n));
  if (copy) std::memcpy(copy, s, n);
  return copy;
}

void free_entry(dm_cfg_entry &e) {
  if (e.owned_mask & OWN_SECTION) std::free(e.section);
  if (e.owned_mask & OWN_KEY) std::free(e.key);
  if (e.owned_mask & OWN_VALUE) std::free(e.value);
  if (e.owned_mask & OWN_COMMENT) std::free(e.comment);
  if (e.owned_mask & OWN_RAW) std::free(e.raw);
  e = dm_cfg_entry{};
}

void reset_cursor(dm_cfg *p) {
  p->cursor_index = 0;
  p->cur_section = p->cur_key = p->cur_value = nullptr;
  p->state_flags &= IMG_VALID;
}

}  // namespace yarvo::cfg

using namespace yarvo::cfg;

dm_cfg_entry *__yarvodm_cfg_poolalloc(dm_cfg *p, uint32_t n) {
  const uint64_t need = uint64_t{p->entry_count} + n;
  if (need > UINT32_MAX / 2) return nullptr;
  if (p->entry_capacity < need) {
    const uint64_t cap =
        p->entry_capacity == 0 ? uint64_t{n} + 102 : uint64_t{p->entry_capacity} + p->entry_capacity / 2 + n;
    auto *table = static_cast<dm_cfg_entry *>(alloc(cap * sizeof(dm_cfg_entry)));
    if (!table) return nullptr;
    if (p->entry_count) std::memcpy(table, p->entry_table, p->entry_count * sizeof(dm_cfg_entry));
    std::free(p->entry_table);
    p->entry_table = table;
    p->entry_capacity = static_cast<uint32_t>(cap);
  }
  dm_cfg_entry *first = p->entry_table + p->entry_count;
  std::memset(first, 0, n * sizeof(dm_cfg_entry));
  p->entry_count += n;
  return first;
}

extern "C" int _yarvodm_cfg_storeentry(dm_cfg *p, const char *section, const char *key, const char *value,
                                       const char *comment, int dynamic) {
  if (!p) return -1;
  const char *given[4] = {section, key, value, comment};
  const uint16_t bits[4] = {OWN_SECTION, OWN_KEY, OWN_VALUE, OWN_COMMENT};
  char *str[4] = {};
  uint16_t owned = 0;
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    if (!given[i]) continue;
    if (!dynamic) {
      str[i] = const_cast<char *>(given[i]);
      continue;
    }
    str[i] = dup(given[i]);
    if (!str[i])
      ok = false;
    else
      owned |= bits[i];
  }
  dm_cfg_entry *e = ok ? __yarvodm_cfg_poolalloc(p, 1) : nullptr;
  if (!e) {
    for (int i = 0; i < 4; ++i)
      if (owned & bits[i]) std::free(str[i]);
    return -1;
  }
  e->section = str[0];
  e->key = str[1];
  e->value = str[2];
  e->comment = str[3];
  e->owned_mask = owned;
  return 0;
}

extern "C" int _yarvodm_cfg_freeimage(dm_cfg *p) {
  if (!p) return 0;
  for (uint32_t i = 0; i < p->entry_count; ++i) free_entry(p->entry_table[i]);
  std::free(p->entry_table);
  std::free(p->file_text);
  char *path = p->file_path;
  *p = dm_cfg{};
  p->file_path = path;
  return 0;
}

extern "C" int _yarvodm_cfg_done(dm_cfg *p) {
  if (!p) return 0;
  _yarvodm_cfg_freeimage(p);
  std::free(p->file_path);
  std::free(p);
  return 0;
}

namespace {

// Reads exactly size bytes of path into a new buffer with a 0 byte appended.
char *read_whole(const char *path, int64_t size) {
  if (size < 0 || static_cast<uint64_t>(size) >= SIZE_MAX) return nullptr;
  // O_NONBLOCK keeps a FIFO named as the file from hanging the caller.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  char *buf = static_cast<char *>(alloc(static_cast<std::size_t>(size) + 1));
  int64_t got = 0;
  while (buf && got < size) {
    const ssize_t n = ::read(fd, buf + got, static_cast<std::size_t>(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (!buf || got < size) {
    std::free(buf);
    return nullptr;
  }
  buf[size] = '\0';
  return buf;
}

}  // namespace

extern "C" int _yarvodm_cfg_refresh(dm_cfg *p) {
  if (!p || !p->file_path) return -1;
  struct stat st;
  if (::stat(p->file_path, &st) != 0) return -1;
  if (p->changed) _yarvodm_cfg_freeimage(p);
  if (p->file_text && st.st_size == p->text_size && st.st_mtime == p->text_mtime) return 0;
  char *text = read_whole(p->file_path, st.st_size);
  if (!text) return -1;
  _yarvodm_cfg_freeimage(p);
  p->file_text = text;
  p->text_size = st.st_size;
  p->text_mtime = st.st_mtime;
  if (__yarvodm_cfg_parse(p) != 0) {
    _yarvodm_cfg_freeimage(p);
    return -1;
  }
  return 1;
}

extern "C" int _yarvodm_cfg_init(dm_cfg **pp, const char *path, int doCreate) {
  if (!pp) return -1;
  *pp = nullptr;
  if (!path) return -1;
  if (doCreate && ::access(path, F_OK) != 0) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  auto *p = static_cast<dm_cfg *>(alloc(sizeof(dm_cfg)));
  if (!p) return -1;
  *p = dm_cfg{};
  p->file_path = dup(path);
  if (!p->file_path || _yarvodm_cfg_refresh(p) < 0) {
    _yarvodm_cfg_done(p);
    return -1;
  }
  *pp = p;
  return 0;
}
