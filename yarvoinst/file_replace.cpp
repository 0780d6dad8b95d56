// Replacing a file's whole content safely: temporary file, checked writes,
// sync, then an atomic rename over the original.
#include "file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yarvo {

namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file the path finally names: links followed, so that renaming over it
// keeps the user's link.
std::string resolve(const char *path) {
  struct stat lst;
  if (::lstat(path, &lst) != 0 || !S_ISLNK(lst.st_mode)) return path;
  char real[PATH_MAX];
  if (!::realpath(path, real)) return path;
  return real;
}

bool write_in_place(const char *path, std::string_view text) {
  const int fd = ::open(path, O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = write_all(fd, text);
  return ::close(fd) == 0 && ok;
}

// The whole text through a descriptor open for writing on the file itself.
bool rewrite_through(int fd, std::string_view text) {
  return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && write_all(fd, text) && ::fsync(fd) == 0;
}

// A descriptor that closes itself.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool replace_file(const char *path, std::string_view text) {
  const std::string target = resolve(path);
  struct stat st;
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  if (exists && !S_ISREG(st.st_mode)) return write_in_place(target.c_str(), text);

  // Renaming needs only the directory's permission: the file itself must be
  // writable by the caller, or the write is refused (a read-only file, or
  // another user's file in a directory anyone may write to, stays as it is).
  Fd own;
  if (exists) {
    own.fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (own.fd < 0) return false;
  }
  std::string tmp = target + ".XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  // A directory the caller may not create in: the file, writable, is written
  // in place. (Any other failure, a full disk, keeps the file as it is.)
  if (fd < 0) return own.fd >= 0 && (errno == EACCES || errno == EPERM) && rewrite_through(own.fd, text);
  bool ok = write_all(fd, text);
  if (ok && exists) {
    // Only root can give the file away; for anyone else the owner is already right.
    if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) (void)!::fchown(fd, st.st_uid, st.st_gid);
  }
  ok = ok && ::fchmod(fd, exists ? (st.st_mode & 07777) : 0644) == 0;
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

}  // namespace yarvo
