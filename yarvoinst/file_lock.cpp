// Locking a configuration file for one read-modify-write: flock on the file
// the path names, checked again once held because writers rename over it.
#include "dm_file_lock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yarvo {

namespace {

// Whether path still names the open file (not one renamed over it meanwhile).
bool still_named(int fd, const char* path, bool follow_links) {
  struct stat held, named;
  if (::fstat(fd, &held) != 0) return false;
  const int rc = follow_links ? ::stat(path, &named) : ::lstat(path, &named);
  return rc == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

FileLock::FileLock(const char* path, bool follow_links) noexcept {
  // flock, not fcntl: a fcntl lock would go with the first close of any
  // other descriptor of the file in this process (the engine's own reads).
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow_links ? 0 : O_NOFOLLOW);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int fd = ::open(path, flags);
    if (fd < 0) return;
    int rc;
    do rc = ::flock(fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    // A file system without locks (or a file that takes none) is written
    // as before, unlocked, rather than not at all.
    const bool lockless = rc != 0 && (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP);
    if ((rc == 0 || lockless) && still_named(fd, path, follow_links)) {
      fd_ = fd;
      return;
    }
    ::close(fd);
    if (rc != 0 && !lockless) return;
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the lock
}

}  // namespace yarvo
