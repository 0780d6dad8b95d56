// What tracing does to files as an unprivileged user (nobody in a child
// process when the suite runs as root, else the caller in a child): the
// continuations past the size limit never reopen a file of the run or any
// file that exists, a continuation that cannot be opened is said on standard
// error and read back truthfully, and a file tracing takes is made private.
#include <sql.h>
#include <sqlext.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "handle_test_util.h"
#include "trace_test_util.h"
#include "unprivileged.h"

namespace {

using trace_test::current_name;
using trace_test::kFooter;
using trace_test::kHeader;
using yarvo_test::read_file;

constexpr char kLimitTail[] = "\n*** TRACEFILE LIMIT REACHED ***\n";
constexpr char kContinued[] = "\n*** TRACEFILE CONTINUED ***\n\n";

// Reads at most limit bytes of a file from position on (the traces here are sparse and huge).
std::string read_from(const std::string& name, off_t position, size_t limit = 4096) {
  const int fd = open(name.c_str(), O_RDONLY);
  if (fd < 0) return "(missing)";
  std::string out(limit, '\0');
  const ssize_t n = pread(fd, out.data(), limit, position);
  close(fd);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// One record whose head finds the file past the size limit.
void record_past_the_limit() {
  yarvo::GlobalLock held;
  if (yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT + 1)) _trace_print_function(4, TRACE_PHASE_ENTER, 0);
}

class TraceFileSafety : public trace_test::TraceTest {
 protected:
  void SetUp() override {
    TraceTest::SetUp();
    ASSERT_EQ(chmod(home().c_str(), 0755), 0);  // the unprivileged user must reach into it
    dir = file("traces");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    ASSERT_EQ(chown(dir.c_str(), yarvo_test::unprivileged_uid(), yarvo_test::unprivileged_gid()), 0);
  }
  void TearDown() override {
    chmod(dir.c_str(), 0755);
    for (const auto& e : std::filesystem::directory_iterator(dir)) truncate(e.path().c_str(), 0);
    TraceTest::TearDown();
  }
  // Traces into first and crosses the limit three times in a child (as the
  // unprivileged user, or as the suite's own user, whom an existing file stops
  // when it is root); the names of the four files, "" when tracing stopped.
  std::vector<std::string> four_files(const std::string& first, bool unprivileged) {
    const std::string names_file = first + ".names";
    const int child = yarvo_test::in_child(
        [&] {
          std::string names;
          if (!start(first)) return false;
          for (int i = 0; i < 3; ++i) {
            names += current_name() + "\n";
            record_past_the_limit();
          }
          names += current_name() + "\n";
          const bool on = ODBCSharedTraceFlag == 1;
          stop();
          yarvo_test::write_file(names_file, names);
          return on;
        },
        unprivileged);
    std::vector<std::string> names;
    if (child != 1) return names;
    const std::string all = read_file(names_file);
    for (size_t at = 0, nl; (nl = all.find('\n', at)) != std::string::npos; at = nl + 1)
      names.push_back(all.substr(at, nl - at));
    return names;
  }
  std::string dir;
};

TEST_F(TraceFileSafety, ContinuationsNeverReopenAFileOfTheRun) {
  for (const bool unprivileged : {true, false}) {
    SCOPED_TRACE(unprivileged ? "unprivileged" : "the suite's user");
    const std::string first = dir + (unprivileged ? "/t.log" : "/own.log");
    const std::vector<std::string> names = four_files(first, unprivileged);
    ASSERT_EQ(names.size(), 4u) << "tracing went on in every continuation";
    EXPECT_EQ(names[0], first);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 4u) << "four distinct files";
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      // Each file keeps its header; each ended one still ends with the limit line and its footer.
      EXPECT_EQ(read_from(names[i], 0, sizeof kHeader - 1), kHeader);
      if (i + 1 < names.size()) {
        EXPECT_EQ(read_from(names[i], TRACE_FILE_SIZE_LIMIT + 1), kLimitTail + std::string(kFooter));
      }
      if (i > 0) {
        EXPECT_EQ(read_from(names[i], sizeof kHeader - 1, sizeof kContinued - 1), kContinued);
      }
    }
  }
}

TEST_F(TraceFileSafety, ContinuationNeverOpensAFileThatExists) {
  // A template naming a fixed file, with its own continuations left by an earlier run.
  const std::string first = dir + "/busy.log";
  std::vector<std::string> older = {first + ".1", first + ".2"};
  for (const auto& o : older) yarvo_test::write_file(o, "older trace\n");
  for (const auto& o : older) {
    ASSERT_EQ(chown(o.c_str(), yarvo_test::unprivileged_uid(), yarvo_test::unprivileged_gid()), 0);
  }
  const std::string next_file = dir + "/next";
  const int child = yarvo_test::as_unprivileged([&] {
    if (!start(first)) return false;
    record_past_the_limit();
    yarvo_test::write_file(next_file, current_name());
    const bool on = ODBCSharedTraceFlag == 1;
    stop();
    return on;
  });
  EXPECT_EQ(child, 1);
  for (const auto& o : older) EXPECT_EQ(read_file(o), "older trace\n") << o;
  EXPECT_EQ(read_file(next_file), first + ".3");
}

TEST_F(TraceFileSafety, ContinuationThatCannotBeOpenedIsSaidOnceAndReadBackTruthfully) {
  const std::string first = dir + "/t.log";
  const std::string err_file = file("stderr.txt");
  const std::string answers = file("answers");
  ASSERT_EQ(chmod(home().c_str(), 0777), 0);  // the child writes its answers and its standard error here
  const int child = yarvo_test::as_unprivileged([&] {
    const int fd = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) return false;
    handle_test::EnvDbc h;
    if (SQLSetConnectAttr(h.hdbc, SQL_ATTR_TRACEFILE, const_cast<char*>(first.c_str()), SQL_NTS) != SQL_SUCCESS ||
        SQLSetConnectAttr(h.hdbc, SQL_ATTR_TRACE, reinterpret_cast<SQLPOINTER>(SQL_OPT_TRACE_ON), 0) != SQL_SUCCESS)
      return false;
    if (chmod(dir.c_str(), 0555) != 0) return false;  // no new file can be made beside the first
    {
      yarvo::GlobalLock held;
      if (!yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT + 1)) return false;
    }
    SQLULEN trace = 99;
    char name[1024] = {};
    SQLINTEGER length = 0;
    // The first call's entry record crosses the limit; the later calls find tracing off.
    SQLGetConnectAttr(h.hdbc, SQL_ATTR_TRACE, &trace, 0, nullptr);
    SQLGetConnectAttr(h.hdbc, SQL_ATTR_TRACE, &trace, 0, nullptr);
    SQLGetConnectAttr(h.hdbc, SQL_ATTR_TRACEFILE, name, sizeof name, &length);
    fflush(stderr);
    yarvo_test::write_file(answers, std::to_string(trace) + "\n" + name);
    return true;
  });
  ASSERT_EQ(child, 1);
  const std::string said = read_file(err_file);
  const std::string answer = read_file(answers);
  ASSERT_NE(answer.find('\n'), std::string::npos) << answer;
  const std::string reported_trace = answer.substr(0, answer.find('\n'));
  const std::string reported_name = answer.substr(answer.find('\n') + 1);
  EXPECT_EQ(reported_trace, std::to_string(SQL_OPT_TRACE_OFF)) << "SQL_ATTR_TRACE reads off";
  // The name read back is the one tracing would use next, the one it could not
  // open; never the file that was ended.
  EXPECT_NE(reported_name, first);
  EXPECT_FALSE(yarvo_test::file_exists(reported_name)) << reported_name;
  // Said once, naming the ended file and the one that could not be opened.
  const size_t at = said.find("tracing stopped");
  ASSERT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find("tracing stopped", at + 1), std::string::npos) << "said once: " << said;
  EXPECT_NE(said.find(first), std::string::npos) << said;
  EXPECT_NE(said.find(reported_name), std::string::npos) << said;
  // The ended file keeps its records and its footer.
  EXPECT_EQ(read_from(first, TRACE_FILE_SIZE_LIMIT + 1), kLimitTail + std::string(kFooter));
}

TEST_F(TraceFileSafety, AnExistingFileOfTheUserIsMadePrivate) {
  const mode_t modes[] = {0644, 0666, 0604, 0600, 0700};
  for (const mode_t mode : modes) {
    SCOPED_TRACE(mode);
    const std::string name = dir + "/own-" + std::to_string(mode) + ".log";
    yarvo_test::write_file(name, "an earlier trace\n");
    ASSERT_EQ(chown(name.c_str(), yarvo_test::unprivileged_uid(), yarvo_test::unprivileged_gid()), 0);
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
    const int child = yarvo_test::as_unprivileged([&] {
      const bool started = start(name);
      stop();
      return started;
    });
    EXPECT_EQ(child, 1);
    struct stat st {};
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(read_file(name), std::string(kHeader) + kFooter);
  }
}

}  // namespace
