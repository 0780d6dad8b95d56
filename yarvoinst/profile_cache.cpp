// Parsed images of recently read configuration files, reused while the file
// on disk is provably the one that was parsed.
#include "profile_cache.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "cfg_internal.h"
#include "dm_inifile.h"

namespace yarvo::inst {

int cache_settle_seconds = 2;
unsigned long cache_hits = 0;

namespace {

// A handful covers the user and system odbc.ini and odbcinst.ini.
constexpr size_t kSlots = 4;
constexpr size_t kPathSize = 1024;

// What stat tells about a file; equal signatures of a file whose last change
// lies well before the image was loaded mean an unchanged file.
struct Signature {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  bool operator==(const Signature &o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// Only regular files are kept; anything else (/dev/null named as a
// configuration file, say) is read afresh each time.
bool signature_of(const char *path, Signature &sig) {
  struct stat st;
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  sig = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  return true;
}

bool read_uncached(const char *path, ImageReader read, void *context) {
  dm_cfg *image = nullptr;
  if (_yarvodm_cfg_init(&image, path, 0) != 0) return false;
  read(ReadImage{image, nullptr}, context);
  _yarvodm_cfg_done(image);
  return true;
}

// File times come from a coarse clock: a change made within the same tick
// as an earlier one can leave every field of stat as it was. A file whose
// last change (ctime, which every change moves) lies a second or more before
// the moment it was parsed cannot change again without its times moving on.
bool settled(const Signature &sig, const timespec &loaded) {
  return sig.ctime.tv_sec + cache_settle_seconds <= loaded.tv_sec;
}

struct Slot {
  std::string path;
  Signature sig;
  dm_cfg *image = nullptr;
  SectionIndex sections;
  unsigned long long used = 0;  // for choosing the slot to reuse
};

void index_sections(const dm_cfg *image, SectionIndex &sections) {
  sections.clear();
  for (uint32_t i = 0; i < image->entry_count; ++i)
    if (const char *name = image->entry_table[i].section) sections.try_emplace(name, i);
}

struct Cache {
  std::mutex lock;
  std::array<Slot, kSlots> slots;
  unsigned long long clock = 0;

  Slot *find(const char *path) {
    for (auto &s : slots)
      if (s.image != nullptr && s.path == path) return &s;
    return nullptr;
  }
  void drop(Slot &s) {
    _yarvodm_cfg_done(s.image);
    s.image = nullptr;
    s.path.clear();
    s.sections.clear();
  }
  Slot &victim() {
    Slot *oldest = &slots[0];
    for (auto &s : slots) {
      if (s.image == nullptr) return s;
      if (s.used < oldest->used) oldest = &s;
    }
    drop(*oldest);
    return *oldest;
  }
};

Cache &cache() {
  // Never destroyed: a driver may still read its configuration while the
  // process is shutting down.
  static Cache *instance = new Cache;
  return *instance;
}

// The path a file name stands for, as the image search resolves it.
const char *resolve(const char *filename, char *buf) {
  if (filename == nullptr) return nullptr;
  int kind = -1;
  if (std::strstr(filename, "odbc.ini") || std::strstr(filename, "ODBC.INI"))
    kind = YARVO_INI_ODBC;
  else if (std::strstr(filename, "odbcinst.ini") || std::strstr(filename, "ODBCINST.INI"))
    kind = YARVO_INI_ODBCINST;
  if (kind >= 0) return _yarvoadm_getinifile(buf, kPathSize, kind, 0);
  return yarvo::cfg::readable_file(filename) ? filename : nullptr;
}

}  // namespace

std::size_t FoldedHash::operator()(std::string_view s) const {
  std::size_t h = 14695981039346656037ull;  // FNV-1a over the folded bytes
  for (unsigned char c : s) h = (h ^ yarvo::cfg::fold(c)) * 1099511628211ull;
  return h;
}

bool FoldedEqual::operator()(std::string_view a, std::string_view b) const { return yarvo::cfg::equal_nocase(a, b); }

const char *find_value(const ReadImage &r, const char *section, const char *key) {
  if (r.sections == nullptr) {
    if (_yarvodm_cfg_find(r.image, section, key) != 0) return nullptr;
    return r.image->cur_value != nullptr ? r.image->cur_value : "";
  }
  const auto it = r.sections->find(std::string_view(section));
  if (it == r.sections->end()) return nullptr;
  // The keys of the section, up to the next header, as the cursor sees them.
  const dm_cfg *img = r.image;
  for (uint32_t i = it->second + 1; i < img->entry_count; ++i) {
    const dm_cfg_entry &e = img->entry_table[i];
    if (e.section != nullptr) break;
    if (e.key == nullptr || e.value == nullptr) continue;
    const std::string_view stored = yarvo::cfg::quote_stripped(e.key);
    if (!stored.empty() && yarvo::cfg::equal_nocase(stored, key)) return e.value;
  }
  return nullptr;
}

bool with_read_image_raw(const char *filename, ImageReader read, void *context) {
  char buf[kPathSize];
  const char *path = resolve(filename, buf);
  if (path == nullptr) return false;
  Signature before;
  if (!signature_of(path, before)) return read_uncached(path, read, context);

  Cache &c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  if (Slot *s = c.find(path)) {
    if (s->sig == before) {
      s->used = ++c.clock;
      ++cache_hits;
      read(ReadImage{s->image, &s->sections}, context);
      return true;
    }
    c.drop(*s);
  }
  timespec loaded{};
  ::clock_gettime(CLOCK_REALTIME, &loaded);
  dm_cfg *image = nullptr;
  if (_yarvodm_cfg_init(&image, path, 0) != 0) return false;
  read(ReadImage{image, nullptr}, context);
  // Keep the image only when the file did not move while it was loaded and
  // its times would show any later change.
  Signature after;
  if (signature_of(path, after) && after == before && settled(before, loaded)) {
    Slot &s = c.victim();
    s.path = path;
    s.sig = before;
    s.image = image;
    s.used = ++c.clock;
    index_sections(image, s.sections);
  } else {
    _yarvodm_cfg_done(image);
  }
  return true;
}

void forget_image(const char *path) {
  if (path == nullptr) return;
  Cache &c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  if (Slot *s = c.find(path)) c.drop(*s);
}

}  // namespace yarvo::inst
