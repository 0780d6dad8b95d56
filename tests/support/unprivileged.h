// Running a piece of a test as an unprivileged user: as nobody in a child
// process when the suite runs as root (whom file permissions do not stop),
// else as the caller itself, in a child all the same.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace yarvo_test {

inline constexpr uid_t kNobody = 65534;

inline bool running_as_root() { return ::geteuid() == 0; }

// The user and group the child runs as.
inline uid_t unprivileged_uid() { return running_as_root() ? kNobody : ::geteuid(); }
inline gid_t unprivileged_gid() { return running_as_root() ? kNobody : ::getegid(); }

// Runs body (returning bool) in a child process, as nobody when drop is set
// and the suite runs as root; its result (1 true, 0 false) is the child's, -1
// when the child did not run to its end.
template <typename Body>
int in_child(Body body, bool drop = false) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (drop && running_as_root() && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(3);
    ::_exit(body() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
  return WEXITSTATUS(status);
}

// The same as the unprivileged user.
template <typename Body>
int as_unprivileged(Body body) {
  return in_child(body, true);
}

}  // namespace yarvo_test
