// What a write-back may replace: never a file the caller may not write itself
// (its own read-only file, another user's file in a directory anyone may
// write to), a writable file in a read-only directory written in place, and
// SAVEFILE never through a symbolic link. Run as root, the writes are made
// by an unprivileged user (nobody) in a child process; otherwise by the
// caller itself, in a child all the same.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "dm_connstr.h"
#include "unprivileged.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::read_file;
using yarvo_test::write_file;

constexpr char kOriginal[] = "[S]\nK = old\n";

bool root() { return yarvo_test::running_as_root(); }

// The user the writes run as.
uid_t writer_uid() { return yarvo_test::unprivileged_uid(); }
gid_t writer_gid() { return yarvo_test::unprivileged_gid(); }

// Runs body in a child process as the writer; its result (true or false) is
// the child's, -1 when the child did not run to its end.
template <typename Body>
int as_writer(Body body) {
  return yarvo_test::as_unprivileged(body);
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

struct stat status_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class WriteSafety : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_EQ(::chmod(home().c_str(), 0755), 0);  // the writer must reach into it
    dir = file("conf");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    path = dir + "/data.ini";
    write_file(path, kOriginal);
  }
  // The directory's and the file's owner and mode.
  void own(const std::string& p, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(p.c_str(), uid, gid), 0);
    ASSERT_EQ(::chmod(p.c_str(), mode), 0);
  }
  int write_key() {
    return as_writer([&] { return SQLWritePrivateProfileString("S", "K", "new", path.c_str()) != FALSE; });
  }
  std::string dir;
  std::string path;
};

TEST_F(WriteSafety, TheWritersOwnReadOnlyFileIsRefused) {
  own(dir, writer_uid(), writer_gid(), 0755);
  own(path, writer_uid(), writer_gid(), 0444);
  EXPECT_EQ(write_key(), 0);
  EXPECT_EQ(read_file(path), kOriginal);
  EXPECT_EQ(status_of(path).st_mode & 07777, 0444u);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"data.ini"});
}

TEST_F(WriteSafety, AFileTheWriterMayNotWriteInAWorldWritableDirectoryIsNotReplaced) {
  // Run as root: root's own 0644 file; otherwise the writer's own 0444 one,
  // the same refusal of a file the directory alone would let it replace.
  own(dir, root() ? 0 : writer_uid(), root() ? 0 : writer_gid(), 0777);
  own(path, root() ? 0 : writer_uid(), root() ? 0 : writer_gid(), root() ? 0644 : 0444);
  const struct stat before = status_of(path);
  EXPECT_EQ(write_key(), 0);
  EXPECT_EQ(read_file(path), kOriginal);
  const struct stat after = status_of(path);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"data.ini"});
}

TEST_F(WriteSafety, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
  own(path, writer_uid(), writer_gid(), 0640);
  own(dir, writer_uid(), writer_gid(), 0555);
  EXPECT_EQ(write_key(), 1);
  EXPECT_EQ(read_file(path), "[S]\nK = new\n");
  EXPECT_EQ(status_of(path).st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"data.ini"});
  ::chmod(dir.c_str(), 0755);
}

TEST_F(WriteSafety, SaveFileNeverWritesThroughASymbolicLink) {
  const std::string target = file("target.ini");
  write_file(target, kOriginal);
  for (const std::string& to : {target, file("missing.ini")}) {
    SCOPED_TRACE(to);
    const std::string link = dir + "/saved.dsn";
    std::filesystem::remove(link);
    ASSERT_EQ(::symlink(to.c_str(), link.c_str()), 0);
    EXPECT_EQ(_yarvodm_cfg_savefile(link.c_str(), "DRIVER=d;UID=u", 0), -1);
    EXPECT_TRUE(S_ISLNK(status_of(link).st_mode));
    EXPECT_EQ(read_file(target), kOriginal);
    EXPECT_FALSE(yarvo_test::file_exists(file("missing.ini")));
  }
}

}  // namespace
