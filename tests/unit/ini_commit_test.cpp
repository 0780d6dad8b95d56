// Writing an image back: the file is replaced whole or not at all, keeps its
// permission bits and symbolic link, and an unchanged image is not written.
#include "cfg_test_util.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using cfg_test::Image;
using cfg_test::image_of;
using yarvo_test::read_file;
using yarvo_test::write_file;

namespace {

const char *const original = "[a]\nk=1\n[b]\nj=2\n";

// Shows whether a commit left a helper file behind: after each one only odbc.ini may be in the
// directory.
std::set<std::string> names_in(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class CommitTest : public yarvo_test::TempHomeTest {
 protected:
  // Every test starts with the original text on disk and one edit that exists only in the image,
  // so a commit of img has something to write.
  void SetUp() override {
    TempHomeTest::SetUp();
    dir = file("conf");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    path = dir + "/odbc.ini";
    img = image_of(path, original);
    ASSERT_TRUE(img);
    ASSERT_EQ(_yarvodm_cfg_write(img.get(), "a", "k", "a much longer value than before"), 0);
  }
  std::string dir, path;
  Image img;
};

TEST_F(CommitTest, UnchangedImageDoesNotTouchTheFile) {
  // Uneven spacing and extra empty lines would be tidied by a rewrite, so identical bytes show
  // that none took place.
  const std::string odd = "[a]\n  k=1   \n\n\n";
  auto fresh = image_of(path, odd);
  ASSERT_TRUE(fresh);
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  EXPECT_EQ(_yarvodm_cfg_commit(fresh.get()), 0);
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // A commit puts a new file in place of the old one, which would show up as another inode.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(read_file(path), odd);
}

TEST_F(CommitTest, PermissionBitsAreKept) {
  for (mode_t mode : {0600, 0640, 0604, 0664, 0755}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // Each round stores a different value so that the image counts as changed and the commit
    // really writes. The number is the mode in decimal: 0600 becomes "384".
    ASSERT_EQ(_yarvodm_cfg_write(img.get(), "b", "j", std::to_string(mode).c_str()), 0);
    ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_NE(read_file(path).find("j = " + std::to_string(mode)), std::string::npos);
  }
  EXPECT_EQ(names_in(dir), std::set<std::string>{"odbc.ini"});
}

TEST_F(CommitTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  const std::string link = file("link.ini");
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  // This image is read from disk through the link, so the unsaved edit in img is not part of it
  // and k is still 1 below.
  auto via_link = cfg_test::open_image(link);
  ASSERT_TRUE(via_link);
  ASSERT_EQ(_yarvodm_cfg_write(via_link.get(), "b", "new", "x"), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(via_link.get()), 0);
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The new key is three letters long, so j is padded to the same width, and an empty line is put
  // before [b].
  EXPECT_EQ(read_file(path), "[a]\nk = 1\n\n[b]\nj   = 2\nnew = x\n");
}

TEST_F(CommitTest, NoPlaceForTheNewFileLeavesTheOriginal) {
  // The directory moves away and a regular file takes its name: no file can
  // be made beside the original's path.
  const std::string moved = file("moved");
  ASSERT_EQ(::rename(dir.c_str(), moved.c_str()), 0);
  write_file(dir, "not a directory");
  EXPECT_EQ(_yarvodm_cfg_commit(img.get()), -1);
  // The image stays marked as changed after a failure, so the edit is not lost and a later commit
  // can try again.
  EXPECT_EQ(img->changed, 1);
  EXPECT_EQ(read_file(moved + "/odbc.ini"), original);
  EXPECT_EQ(read_file(dir), "not a directory");
  EXPECT_EQ(names_in(moved), std::set<std::string>{"odbc.ini"});
}

TEST_F(CommitTest, DirectoryInPlaceOfTheFileIsNotReplaced) {
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(path));
  // A file inside makes the directory non-empty, so it can be neither replaced nor removed
  // unnoticed.
  write_file(path + "/inside", "kept");
  EXPECT_EQ(_yarvodm_cfg_commit(img.get()), -1);
  EXPECT_EQ(img->changed, 1);
  EXPECT_EQ(read_file(path + "/inside"), "kept");
  EXPECT_EQ(names_in(dir), std::set<std::string>{"odbc.ini"});
}

// A write that fails midway (here the file size limit) must not leave a
// truncated file behind.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Going over the limit raises SIGXFSZ, which would end the process by default. With the signal
    // ignored the write returns an error instead, and that is the case to be tested.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lim = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without privileges.
    lim.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    // The handler comes back after the limit is lifted, so no write can meet the low limit with
    // the default action in force.
    std::signal(SIGXFSZ, old_handler_);
  }
  bool ok() const { return ok_; }

 private:
  struct rlimit old_;
  void (*old_handler_)(int);
  bool ok_ = false;
};

TEST_F(CommitTest, FailedWriteLeavesTheOriginal) {
  {
    // Eight bytes are fewer than the new text needs, so the write stops partway. The limit holds
    // for the whole process, hence the narrow scope.
    FileSizeLimit limit(8);
    ASSERT_TRUE(limit.ok());
    EXPECT_EQ(_yarvodm_cfg_commit(img.get()), -1);
  }
  EXPECT_EQ(img->changed, 1);
  EXPECT_EQ(read_file(path), original);
  EXPECT_EQ(names_in(dir), std::set<std::string>{"odbc.ini"});
  // Once writing works again the same image commits.
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  EXPECT_EQ(img->changed, 0);
  EXPECT_EQ(read_file(path), "[a]\nk = a much longer value than before\n\n[b]\nj = 2\n");
}

TEST_F(CommitTest, MissingFileIsWrittenAnew) {
  ASSERT_EQ(::unlink(path.c_str()), 0);
  ASSERT_EQ(_yarvodm_cfg_commit(img.get()), 0);
  EXPECT_EQ(read_file(path), "[a]\nk = a much longer value than before\n\n[b]\nj = 2\n");
  // The next refresh sees the written file.
  EXPECT_EQ(_yarvodm_cfg_refresh(img.get()), 1);
  ASSERT_EQ(_yarvodm_cfg_find(img.get(), "b", "j"), 0);
  EXPECT_STREQ(img->cur_value, "2");
}

}  // namespace
