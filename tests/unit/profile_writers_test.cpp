// Writers in separate processes editing one configuration file at the same
// time: each read-modify-write holds the file's lock and re-reads under it,
// so no writer loses another's keys.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dm_connstr.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::get_profile;

class ConcurrentWriters : public yarvo_test::TempHomeTest {};

constexpr int kWriters = 4;
constexpr int kKeys = 100;

std::string key_of(int writer, int k) { return "w" + std::to_string(writer) + "k" + std::to_string(k); }

// Runs body(i) in kWriters child processes at once; true when all exited 0.
template <typename Body>
bool in_processes(Body body) {
  std::vector<pid_t> children;
  int go[2];
  if (::pipe(go) != 0) return false;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)!::read(go[0], &c, 1);  // all start together
      ::_exit(body(i) ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);  // the start signal: end of file for every child
  bool all = true;
  for (pid_t pid : children) {
    int status = 0;
    all = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
  }
  return all;
}

TEST_F(ConcurrentWriters, EveryKeyOfEveryWriterSurvives) {
  const std::string ini = file("shared.ini");
  yarvo_test::write_file(ini, "[Shared]\nKept = yes\n");
  ASSERT_TRUE(in_processes([&](int writer) {
    for (int k = 0; k < kKeys; ++k) {
      const std::string key = key_of(writer, k);
      // Half the writers work in their own section, half in the shared one.
      const std::string section = writer % 2 ? "Shared" : "Own" + std::to_string(writer);
      if (!SQLWritePrivateProfileString(section.c_str(), key.c_str(), "v", ini.c_str())) return false;
    }
    return true;
  })) << "a write failed";
  int found = 0;
  for (int writer = 0; writer < kWriters; ++writer)
    for (int k = 0; k < kKeys; ++k) {
      const std::string section = writer % 2 ? "Shared" : "Own" + std::to_string(writer);
      found += get_profile(section.c_str(), key_of(writer, k).c_str(), "", ini.c_str()).text == "v";
    }
  EXPECT_EQ(found, kWriters * kKeys);
  EXPECT_EQ(get_profile("Shared", "Kept", "", ini.c_str()).text, "yes");
}

TEST_F(ConcurrentWriters, SavesToOneFileDataSourceKeepEachOthersKeys) {
  env.set("FILEDSNPATH", home());
  ASSERT_TRUE(in_processes([&](int writer) {
    for (int k = 0; k < kKeys / 4; ++k) {
      const std::string text = "DRIVER=d;" + key_of(writer, k) + "=v";
      if (_yarvodm_cfg_savefile("shared", text.c_str(), 0) != 0) return false;
    }
    return true;
  }));
  int found = 0;
  for (int writer = 0; writer < kWriters; ++writer)
    for (int k = 0; k < kKeys / 4; ++k) {
      char value[16] = "";
      SQLReadFileDSN("shared", "ODBC", key_of(writer, k).c_str(), value, sizeof value, nullptr);
      found += std::string(value) == "v";
    }
  EXPECT_EQ(found, kWriters * kKeys / 4);
}

}  // namespace
