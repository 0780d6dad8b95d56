// Runs a test again in a child process whose loader finds a chosen build of
// the stand-in prompt library by name, the way the manager opens it.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "prompt_standin.h"

extern char** environ;

namespace yarvo_prompt {

// Set in the child, so the test body runs there instead of spawning again. It
// names a file the child writes to, which shows the parent that its filter
// did select the test.
inline constexpr const char* kChildVar = "YARVO_PROMPT_CHILD";

namespace detail {

inline void mark_child_ran(const char* marker) {
  if (std::FILE* f = std::fopen(marker, "w")) {
    std::fputs("ran\n", f);
    std::fclose(f);
  }
}

inline bool child_ran(const std::string& marker) {
  std::error_code ec;
  return std::filesystem::file_size(marker, ec) > 0 && !ec;
}

}  // namespace detail

// In the test process: runs the current test alone in a child process (this
// program again) whose LD_LIBRARY_PATH starts with the directory of variant
// (kFull or kNarrowOnly; nullptr adds none, so that no build is found in a
// process that has not opened one by path), with the current environment
// otherwise; expects
// the child to pass, and returns false. In the child it returns true at
// once and the test goes on with the real work:
//
//   TEST_F(Connect, PromptCancelled) {
//     env.set(kResultVar, "100");
//     if (!yarvo_prompt::in_child(yarvo_prompt::kFull)) return;
//     ... SQLDriverConnect with SQL_DRIVER_PROMPT ...
//   }
//
// The child sets up its own fixture; whatever the parent set in the
// environment before the call is inherited.
inline bool in_child(const char* variant) {
  if (const char* c = std::getenv(kChildVar); c && *c) {
    detail::mark_child_ran(c);
    return true;
  }

  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  const char* old_path = std::getenv("LD_LIBRARY_PATH");
  // No empty element: the loader would read it as the current directory.
  std::string dirs = variant ? standin_dir(variant) : std::string();
  if (old_path && *old_path) dirs += (dirs.empty() ? "" : ":") + std::string(old_path);
  const std::string path = "LD_LIBRARY_PATH=" + dirs;
  std::string marker = (std::filesystem::temp_directory_path() / "yarvo-prompt-child-XXXXXX").string();
  const int fd = ::mkstemp(marker.data());
  EXPECT_GE(fd, 0) << "cannot create the child's marker file";
  if (fd < 0) return false;
  ::close(fd);
  const std::string child = std::string(kChildVar) + "=" + marker;

  std::vector<char*> envp;
  const std::string child_prefix = std::string(kChildVar) + "=";
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "LD_LIBRARY_PATH=", 16) == 0) continue;
    if (std::strncmp(*e, child_prefix.c_str(), child_prefix.size()) == 0) continue;
    envp.push_back(*e);
  }
  envp.push_back(const_cast<char*>(path.c_str()));
  envp.push_back(const_cast<char*>(child.c_str()));
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};

  pid_t pid = 0;
  const int err = ::posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data());
  EXPECT_EQ(err, 0) << "cannot start the child: " << std::strerror(err);
  int status = 0;
  bool waited = err == 0;
  while (waited && ::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      waited = false;
    }
  }
  const bool ran = detail::child_ran(marker);
  std::remove(marker.c_str());
  if (!waited) return false;
  EXPECT_TRUE(ran) << "the child run selected no test with " << filter;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the child run of " << filter << " failed (its output is above)";
  return false;
}

}  // namespace yarvo_prompt
