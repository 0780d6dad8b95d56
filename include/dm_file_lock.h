// The advisory lock that every read-modify-write of a configuration file
// holds, so that writers in other processes and threads never lose keys.
#pragma once

namespace yarvo {

// An exclusive flock on the file at path, held until destruction. Writers
// replace files by renaming a new one over them, so the lock is taken on the
// file the path names once the lock is held: a writer that waited on a file
// renamed away meanwhile locks the new one. With follow_links false a
// symbolic link at path is refused. The file must exist.
class FileLock {
 public:
  explicit FileLock(const char* path, bool follow_links = true) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();
  bool held() const noexcept { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace yarvo
