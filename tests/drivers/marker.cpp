// A library that is no driver and only leaves a mark: loading it creates the
// file that YARVO_MARKER_FILE names, so a test sees whether anything loaded it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

__attribute__((constructor)) void leave_mark() {
  const char* path = std::getenv("YARVO_MARKER_FILE");
  if (path == nullptr) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace
