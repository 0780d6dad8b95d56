// SAVEFILE: a completed connect string saved as the "ODBC" section of a file
// data source, without its password but with the driver to connect with
// again, replacing the file in one step.
#include "dm_connstr.h"

#include <sql.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "connstr_internal.h"
#include "dm_file_lock.h"
#include "dm_inst.h"
#include "dm_profile.h"

namespace {

using yarvo::connstr::is_keyword;

constexpr char kSection[] = "ODBC";
constexpr std::size_t kPathSize = 1024;

struct ImageDone {
  void operator()(dm_cfg* p) const noexcept { _yarvodm_cfg_done(p); }
};
using Image = std::unique_ptr<dm_cfg, ImageDone>;

// Keys the saved file never gets: the password in any spelling a reader
// would still take for it, and the manager's own keywords.
bool left_out(std::string_view key) {
  return yarvo::connstr::is_password_key(key) || is_keyword(key, "DSN") || is_keyword(key, "FILEDSN") ||
         is_keyword(key, "SAVEFILE");
}

// A missing file is created first, empty and readable by its owner alone
// (never through a symbolic link at the path); true tells the caller to
// remove it again if the save fails.
bool create_for_owner(const char* path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The image of the file at path, read while the caller holds its lock.
Image open_file_image(const char* path, const yarvo::FileLock& lock) {
  dm_cfg* image = nullptr;
  if (!lock.held() || _yarvodm_cfg_init(&image, path, 0) != 0) return Image();
  return Image(image);
}

// The first value of key in the string's image, or NULL.
const char* value_of(dm_cfg* image, const char* key) {
  return _yarvodm_cfg_find(image, kSection, key) == 0 ? image->cur_value : nullptr;
}

// The driver a string without one of its own connected with: that of the
// data source it names, as the connect read it. The file loses the DSN, so
// without this it would name neither and could not connect again. Empty
// when the string has a driver, names no data source, or that has none.
std::string driver_to_add(dm_cfg* parsed) {
  const char* driver = value_of(parsed, "DRIVER");
  const char* dsn = value_of(parsed, "DSN");
  if ((driver != nullptr && *driver != '\0') || dsn == nullptr || *dsn == '\0') return {};
  return yarvo::read_data_source(dsn, true).driver;
}

// Sets one pair in the file's image. A pair the file cannot hold as it
// stands (a line break would make a password line of "x\nPWD=secret") fails
// the whole save.
bool put(dm_cfg* file, const char* key, const char* value) {
  return _yarvodm_cfg_holds(kSection, key, value) == 1 && _yarvodm_cfg_write(file, kSection, key, value) == 0;
}

// Copies the pairs to keep into the file's image, with driver (when not
// empty) as its DRIVER in place of any the string has; the file's DSN goes.
bool copy_pairs(dm_cfg* from, dm_cfg* file, const std::string& driver) {
  for (uint32_t before = UINT32_MAX; before != file->entry_count;) {
    before = file->entry_count;
    if (_yarvodm_cfg_write(file, kSection, "DSN", nullptr) != 0) return false;
  }
  if (!driver.empty() && !put(file, "DRIVER", driver.c_str())) return false;
  for (uint32_t i = 0; i < from->entry_count; ++i) {
    const dm_cfg_entry& e = from->entry_table[i];
    if (e.key == nullptr || e.value == nullptr || left_out(e.key)) continue;
    if (!driver.empty() && is_keyword(e.key, "DRIVER")) continue;
    if (!put(file, e.key, e.value)) return false;
  }
  return true;
}

}  // namespace

extern "C" int _yarvodm_cfg_savefile(const char* filedsn, const void* connect_string, int wide) {
  dm_cfg* parsed = nullptr;
  if (_yarvodm_cfg_init_str(&parsed, connect_string, SQL_NTS, wide) != 0) return -1;
  const Image string_image(parsed);
  const std::string driver = driver_to_add(parsed);
  char path[kPathSize];
  if (filedsn == nullptr || _yarvodm_getdsnfile(filedsn, path, sizeof path) == nullptr) return -1;

  const bool created = create_for_owner(path);
  // The lock refuses a symbolic link at the path: the save never writes
  // through one to a file the caller did not name.
  const yarvo::FileLock lock(path, false);
  const Image file = open_file_image(path, lock);
  // One write-back for the whole save: the file holds either its old text or
  // the new one, never a part of the keys.
  const bool saved = file && copy_pairs(string_image.get(), file.get(), driver) && _yarvodm_cfg_commit(file.get()) == 0;
  if (!saved && created) ::unlink(path);
  return saved ? 0 : -1;
}
