// The trace file: the name template, header and footer, the record head, the
// size limit and its continuation, restarts, and how the file is opened.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "trace_test_util.h"

namespace {

using trace_test::current_name;
using trace_test::kFooter;
using trace_test::kHeader;

// Goes through the real entry points under the global lock: naming a template expands it at once,
// and the stored name read back is the result. trace_get_filename hands over a string the caller
// must free, so it is copied into out first. A null result becomes "(null)", because a std::string
// may not be built from a null pointer.
std::string expanded(const char* name_template) {
  yarvo::GlobalLock held;
  trace_set_filename(name_template);
  char* name = trace_get_filename();
  std::string out = name != nullptr ? name : "(null)";
  free(name);
  return out;
}

// A user id without a password entry yields the empty string instead of a null dereference; the $U
// case then expects just "u-". The name is copied out because getpwuid may reuse its storage on
// the next call.
std::string login_name() {
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr ? pw->pw_name : "";
}

// Adds nothing to the base; it only gives these tests their own suite name. The env, file, start,
// stop and capture used below are inherited.
class TraceFile : public trace_test::TraceTest {};

// Escape letters work in either case, "$$" gives one dollar sign, and an unknown letter or a lone
// "$" at the end vanishes together with its dollar: "x$Q" becomes "x" and "end$" becomes "end".
// The two time cases rest on the fixed test clock, whose seconds value 1772600767 is 2026-03-04
// 05:06:07 UTC.
TEST_F(TraceFile, TemplateEscapes) {
  env.set("HOME", "/home/h");
  const std::string pid = std::to_string(getpid());
  const struct {
    const char* in;
    std::string out;
  } cases[] = {
      {"a$$b", "a$b"},
      {"x$h", "x/home/h"},
      {"x$H/y", "x/home/h/y"},
      {"x$Q", "x"},
      {"end$", "end"},
      {"/tmp/t-$P.log", "/tmp/t-" + pid + ".log"},
      {"$p", pid},
      {"u-$U", "u-" + login_name()},
      {"t-$T", "t-20260304-050607"},
      {"t-$t", "t-20260304-050607"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Names the failing template in the output, since all rows share one EXPECT line.
    SCOPED_TRACE(c.in);
    EXPECT_EQ(expanded(c.in), c.out);
  }
}

TEST_F(TraceFile, SequenceEscapeCountsUpAtEveryExpansion) {
  // Other tests in the same process may already have used up numbers, so the first one is read
  // back and the later ones are checked relative to it.
  const std::string first = expanded("/tmp/trace-$S.log");
  ASSERT_EQ(first.rfind("/tmp/trace-", 0), 0u);
  // "/tmp/trace-" is 11 characters long, so the number starts at offset 11; atoi stops at ".log".
  // The assertion before this makes the offset valid.
  const int n = std::atoi(first.c_str() + 11);
  EXPECT_GE(n, 1);
  // The lower-case escape draws from the same counter, so it continues with n + 1 rather than
  // starting a series of its own.
  EXPECT_EQ(expanded("/tmp/trace-$s.log"), "/tmp/trace-" + std::to_string(n + 1) + ".log");
  {
    yarvo::GlobalLock held;
    trace_set_filename(nullptr);  // the stored template expanded anew
  }
  // Still n + 2 after the null call: reading the name back does not expand the template again.
  EXPECT_EQ(current_name(), "/tmp/trace-" + std::to_string(n + 2) + ".log");
}

TEST_F(TraceFile, LongExpansionIsProducedWhole) {
  // Three copies and two slashes make 752 characters, so a fixed buffer of a few hundred bytes for
  // the whole name would show up as a cut result. The limit checked further down applies to one
  // escape, not to the name.
  const std::string home(250, 'h');
  env.set("HOME", home);
  EXPECT_EQ(expanded("$H/$H/$H"), home + "/" + home + "/" + home);
  env.set("HOME", std::string(300, 'x'));
  EXPECT_EQ(expanded("$H"), std::string(254, 'x')) << "one escape inserts at most 254 characters";
}

TEST_F(TraceFile, HeaderRecordHeadsAndFooter) {
  const std::string name = file("t.log");
  // start is called before the lock is taken in the block below; the block holds it for the calls
  // that go straight to the trace functions.
  ASSERT_TRUE(start(name));
  {
    yarvo::GlobalLock held;
    EXPECT_EQ(ODBCSharedTraceFlag, 1);
    // The trace started at 1772600767.250000, so this reading is 1.25 seconds later and the head
    // shows [000001.250000].
    trace_test::g_now = {1772600768, 500000};
    _trace_print_function(4, TRACE_PHASE_ENTER, 0);
    // Seconds differ by 2 and microseconds by 100000 - 250000 = -150000. Borrowing one second
    // gives 1 and 850000, hence [000001.850000]; without the borrow the fraction would be
    // negative.
    trace_test::g_now = {1772600769, 100000};  // microseconds below the start's: a second is borrowed
    _trace_print_function(4, TRACE_PHASE_EXIT, 1);
    // The clock is back at the start's reading when the footer is written.
    trace_test::g_now = {1772600767, 250000};
    trace_stop();
    EXPECT_EQ(ODBCSharedTraceFlag, 0);
  }
  // The whole file is compared, so a stray byte between header, records and footer fails the test
  // too. The file is read after trace_stop, when the footer is in it.
  EXPECT_EQ(yarvo_test::read_file(name),
            std::string(kHeader) +
                "\n[000001.250000]\n"
                "Application     00ABCDEF ENTER SQLDriverConnect\n"
                "\n[000001.850000]\n"
                "Application     00ABCDEF EXIT  SQLDriverConnect with return code 1 (SQL_SUCCESS_WITH_INFO)\n" +
                kFooter);
}

// Only phase 1 prints EXIT and a return code; phases 0 and 2 both print ENTER. A code without a
// name keeps its number and gets "(invalid retcode)". Function numbers outside the known ones,
// negative ones included, must give "UNKNOWN FUNCTION" and not index past the name table.
TEST_F(TraceFile, ReturnCodeNamesAndFallbacks) {
  const struct {
    int id, phase, rc;
    const char* line;
  } cases[] = {
      {3, 1, 0, "EXIT  SQLConnect with return code 0 (SQL_SUCCESS)"},
      {3, 1, 2, "EXIT  SQLConnect with return code 2 (SQL_STILL_EXECUTING)"},
      {3, 1, 99, "EXIT  SQLConnect with return code 99 (SQL_NEED_DATA)"},
      {3, 1, 100, "EXIT  SQLConnect with return code 100 (SQL_NO_DATA_FOUND)"},
      {3, 1, -1, "EXIT  SQLConnect with return code -1 (SQL_ERROR)"},
      {3, 1, -2, "EXIT  SQLConnect with return code -2 (SQL_INVALID_HANDLE)"},
      {3, 1, 3, "EXIT  SQLConnect with return code 3 (invalid retcode)"},
      {78, 2, 0, "ENTER SQLConnectW"},
      {154, 0, 0, "ENTER UNKNOWN FUNCTION"},
      {-1, 0, 0, "ENTER UNKNOWN FUNCTION"},
      {100000, 1, 0, "EXIT  UNKNOWN FUNCTION with return code 0 (SQL_SUCCESS)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // capture yields just what the callable wrote, without the file's header and footer, so one
    // record can be compared exactly.
    EXPECT_EQ(capture([&] { _trace_print_function(c.id, c.phase, c.rc); }),
              std::string("\n[000000.000000]\nApplication     00ABCDEF ") + c.line + "\n");
  }
}

TEST_F(TraceFile, AppNameIsTheFirstColumnCutTo15) {
  {
    yarvo::GlobalLock held;
    // The first 15 characters are "a-very-long-app". The column is 15 wide, which is also why
    // "Application", with 11 characters, is followed by five spaces: four of padding and one
    // separator.
    trace_set_appname("a-very-long-application-name");
  }
  const std::string out = capture([] { _trace_print_function(1, 0, 0); });
  {
    yarvo::GlobalLock held;
    // The application name is set through a global function, not in the fixture object, and other
    // tests expect the column to read "Application". This name must therefore not stay behind.
    trace_set_appname(nullptr);
  }
  EXPECT_EQ(out, "\n[000000.000000]\na-very-long-app 00ABCDEF ENTER SQLAllocEnv\n");
}

TEST_F(TraceFile, EmittersWithoutAStreamTurnTheSwitchOff) {
  yarvo::GlobalLock held;
  // Makes sure that no stream is open. The switch is then set by hand, which gives the state under
  // test: flag on, nothing to write to.
  trace_stop();
  ODBCSharedTraceFlag = 1;
  trace_emit("lost %d\n", 1);
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
  // The first emitter has just cleared the flag, so it is raised again; otherwise the check after
  // trace_emitc would pass without that function doing anything.
  ODBCSharedTraceFlag = 1;
  trace_emitc('x');
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
}

TEST_F(TraceFile, FileIsCreatedPrivate) {
  // With an ordinary mask such as 077, a file created with mode 0666 would also come out as 0600.
  // A zero mask makes the result show the mode the code itself asked for.
  const mode_t old = umask(0);
  const std::string name = file("private.log");
  const bool started = start(name);
  // The mask belongs to the whole process, so it is put back before the assertion, which would
  // leave the test early on failure.
  umask(old);
  ASSERT_TRUE(started);
  struct stat st {};
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The refusal must come from the open itself, before anything is written: start fails, the flag
// stays off and the link's target keeps its content.
TEST_F(TraceFile, SymbolicLinkAtTheNameIsNotFollowed) {
  const std::string target = file("target");
  yarvo_test::write_file(target, "precious\n");
  const std::string link = file("link.log");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(start(link));
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
  EXPECT_EQ(yarvo_test::read_file(target), "precious\n");
  // A dangling link is not followed to create its target either.
  const std::string dangling = file("dangling.log");
  // Opening with O_CREAT through a dangling link would normally create the file it points to, so
  // the missing target needs a check of its own.
  ASSERT_EQ(symlink(file("created-through-link").c_str(), dangling.c_str()), 0);
  EXPECT_FALSE(start(dangling));
  EXPECT_FALSE(yarvo_test::file_exists(file("created-through-link")));
}

TEST_F(TraceFile, ExistingFileOfAnotherUserIsNeverTruncated) {
  const std::string name = file("other.log");
  yarvo_test::write_file(name, "someone else's\n");
  if (geteuid() == 0) {
    ASSERT_EQ(chown(name.c_str(), 4242, 4242), 0);
  }
  EXPECT_FALSE(start(name));
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
  EXPECT_EQ(yarvo_test::read_file(name), "someone else's\n");
}

TEST_F(TraceFile, UnopenableFileLeavesTracingOffAndTheNameStored) {
  const std::string name = file("no-such-dir/t.log");
  // The parent directory does not exist, so the open fails. A failed start must not drop the name:
  // with no stream open, current_name reports the stored one.
  EXPECT_FALSE(start(name));
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
  EXPECT_EQ(current_name(), name);
}

TEST_F(TraceFile, StartingAgainIntoTheSameFileKeepsItsRecords) {
  const std::string name = file("same.log");
  ASSERT_TRUE(start(name));
  {
    yarvo::GlobalLock held;
    _trace_print_function(3, 0, 0);
    // Naming the file that is already open and starting again must go on with the same stream.
    // Reopening it would truncate the ENTER record above or add a second header; the comparison
    // below allows exactly one header and one footer.
    trace_set_filename(name.c_str());  // a second connect naming the same file
    EXPECT_EQ(trace_start(), 1);
    _trace_print_function(3, 1, 0);
  }
  stop();
  EXPECT_EQ(yarvo_test::read_file(name), std::string(kHeader) +
                                             "\n[000000.000000]\nApplication     00ABCDEF ENTER SQLConnect\n"
                                             "\n[000000.000000]\nApplication     00ABCDEF EXIT  SQLConnect with "
                                             "return code 0 (SQL_SUCCESS)\n" +
                                             kFooter);
}

TEST_F(TraceFile, StartingIntoAnotherNameEndsTheFirstFile) {
  const std::string a = file("a.log"), b = file("b.log");
  ASSERT_TRUE(start(a));
  ASSERT_TRUE(start(b));
  // The first file is read while the second is still open: its footer must have been written by
  // the second start, not by a later stop.
  EXPECT_EQ(yarvo_test::read_file(a), std::string(kHeader) + kFooter);
  EXPECT_EQ(current_name(), b);
}

TEST_F(TraceFile, ReportedNameIsTheFileBeingWritten) {
  const std::string a = file("a.log");
  ASSERT_TRUE(start(a));
  {
    yarvo::GlobalLock held;
    trace_set_filename(file("next.log").c_str());
  }
  // While a stream is open the reported name is that of the stream, so the stored name and the
  // reported one can differ until the next stop. Tests that want the name of a continuation file
  // therefore ask before they stop.
  EXPECT_EQ(current_name(), a) << "the open stream is not touched by naming";
  stop();
  EXPECT_EQ(current_name(), file("next.log")) << "and the new name takes effect at the next start";
}

TEST_F(TraceFile, StderrIsTracedAndNeverClosed) {
  const std::string out = file("stderr.txt");
  // Text still buffered for the real standard error must leave before descriptor 2 is redirected,
  // or it would land in the file under test.
  fflush(stderr);
  // Keeps the real standard error reachable, so that descriptor 2 can be restored after the trace
  // has written to the file.
  const int saved = dup(2);
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  dup2(fd, 2);
  close(fd);
  const bool started = start("STDERR");
  {
    yarvo::GlobalLock held;
    // Far past the limit: standard error is never ended or continued.
    EXPECT_TRUE(yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT + 10));
    _trace_print_function(1, 0, 0);
    trace_stop();
  }
  fflush(stderr);
  // Has to be asked before the dup2 below, which makes descriptor 2 valid again and would hide
  // that trace_stop had closed it.
  const bool still_open = fcntl(2, F_GETFD) != -1;
  dup2(saved, 2);
  close(saved);
  // The result of start is kept and asserted only here, after standard error is restored; an
  // earlier exit would leave the rest of the process writing into the test file.
  ASSERT_TRUE(started);
  EXPECT_TRUE(still_open);
  int probe = open(out.c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  // kHeader is an array with its terminating NUL, which is not written to the file, hence the
  // minus one.
  std::string head(sizeof kHeader - 1, '\0');
  ASSERT_EQ(pread(probe, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  EXPECT_EQ(head, kHeader);
  std::string tail(200, '\0');
  // The record starts exactly at the position that was sought to. The 200 bytes asked for are more
  // than the record and footer need, so trailing extra text would be seen as well.
  const ssize_t n = pread(probe, tail.data(), tail.size(), TRACE_FILE_SIZE_LIMIT + 10);
  close(probe);
  ASSERT_GT(n, 0);
  tail.resize(static_cast<size_t>(n));
  EXPECT_EQ(tail, "\n[000000.000000]\nApplication     00ABCDEF ENTER SQLAllocEnv\n" + std::string(kFooter));
  // The file's nominal size is beyond the limit although most of it is a hole; emptying it leaves
  // no huge file behind.
  truncate(out.c_str(), 0);
}

// Reads a file from position on, at most limit bytes (the files here are sparse and huge).
std::string read_from(const std::string& name, off_t position, size_t limit = 1 << 20) {
  const int fd = open(name.c_str(), O_RDONLY);
  // A recognisable text instead of an empty string, so a failed comparison tells a missing file
  // from an empty one.
  if (fd < 0) return "(missing)";
  std::string out;
  char buf[4096];
  // pread leaves the descriptor's own offset alone, so the loop moves position on by what each
  // read returned. It ends at the end of the file (0) and on an error (-1) alike.
  for (ssize_t n; out.size() < limit && (n = pread(fd, buf, sizeof buf, position)) > 0; position += n)
    out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

TEST_F(TraceFile, AtTheLimitNothingHappens) {
  const std::string name = file("limit.log");
  ASSERT_TRUE(start(name));
  {
    yarvo::GlobalLock held;
    // Exactly at the limit is still inside it: the record and the footer go to the same file and
    // no limit line appears. One byte further, as in the next test, the file is ended.
    ASSERT_TRUE(yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT));
    _trace_print_function(1, 0, 0);
  }
  stop();
  EXPECT_EQ(read_from(name, TRACE_FILE_SIZE_LIMIT),
            "\n[000000.000000]\nApplication     00ABCDEF ENTER SQLAllocEnv\n" + std::string(kFooter));
  truncate(name.c_str(), 0);
}

TEST_F(TraceFile, PastTheLimitTheTraceContinuesInADistinctFile) {
  const std::string name = file("limit.log");
  ASSERT_TRUE(start(name));
  {
    yarvo::GlobalLock held;
    // Written near the start of the file, before the jump, to show later that ending the file
    // keeps earlier records.
    _trace_print_function(1, 1, 0);
    ASSERT_TRUE(yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT + 1));
    // The size is checked when a record head is about to be written. The old file is ended and the
    // new one opened first, so the head is not split from its arguments.
    _trace_print_function(4, 0, 0);
    trace_emit("\t\targument line\n");
  }
  // Must be read before stop: afterwards the stored name would be reported, not necessarily that
  // of the file written last.
  const std::string next = current_name();
  stop();
  // The ended file keeps its records and ends with the limit line and the footer.
  const std::string ended_head = read_from(name, 0, 200).substr(0, 200);
  EXPECT_EQ(ended_head.rfind(kHeader, 0), 0u);
  EXPECT_NE(ended_head.find("EXIT  SQLAllocEnv"), std::string::npos);
  EXPECT_EQ(read_from(name, TRACE_FILE_SIZE_LIMIT + 1), "\n*** TRACEFILE LIMIT REACHED ***\n" + std::string(kFooter));
  // The template names no new file: the continuation goes to a distinct one,
  // and the crossing call keeps its head.
  EXPECT_NE(next, name);
  // The template has no escape and expands to the same name again, so a dot and a number are added
  // to get a file of its own.
  EXPECT_EQ(next.rfind(name + ".", 0), 0u) << next;
  EXPECT_EQ(yarvo_test::read_file(next), std::string(kHeader) +
                                             "\n*** TRACEFILE CONTINUED ***\n\n"
                                             "\n[000000.000000]\nApplication     00ABCDEF ENTER SQLDriverConnect\n"
                                             "\t\targument line\n" +
                                             kFooter);
  truncate(name.c_str(), 0);
}

TEST_F(TraceFile, ContinuationPassesOverFilesThatExist) {
  const std::string name = file("busy.log");
  // Whatever numbers earlier continuations of this process took, the next few all exist.
  for (int i = 1; i <= 40; ++i) yarvo_test::write_file(name + "." + std::to_string(i), "older trace\n");
  ASSERT_TRUE(start(name));
  {
    yarvo::GlobalLock held;
    // One byte past the limit, so that the next record head forces a continuation and the search
    // for a free name.
    ASSERT_TRUE(yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT + 1));
    _trace_print_function(4, 0, 0);
  }
  const std::string next = current_name();
  stop();
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
  // The files in the way must be neither truncated nor appended to.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(yarvo_test::read_file(name + "." + std::to_string(i)), "older trace\n");
  EXPECT_EQ(next.rfind(name + ".", 0), 0u);
  // Skips the name and the dot, so "busy.log.41" gives 41. Numbers 1 to 40 are taken, so the first
  // free one must be higher, wherever the process's count stood before.
  EXPECT_GT(std::atoi(next.c_str() + name.size() + 1), 40) << next;
  EXPECT_NE(yarvo_test::read_file(next).find("*** TRACEFILE CONTINUED ***"), std::string::npos);
  truncate(name.c_str(), 0);
}

TEST_F(TraceFile, ContinuationWithASequenceTemplateTakesTheNextNumber) {
  const std::string tmpl = file("seq-$S.log");
  ASSERT_TRUE(start(tmpl));
  // The number is known only after the start, and the name must be read before the file is
  // continued.
  const std::string first = current_name();
  {
    yarvo::GlobalLock held;
    ASSERT_TRUE(yarvo::trace::seek_for_test(TRACE_FILE_SIZE_LIMIT + 1));
    _trace_print_function(4, 0, 0);
  }
  const std::string second = current_name();
  stop();
  const int n = std::atoi(first.c_str() + file("seq-").size());
  // Expanding the template again already gives a new name, so the continuation uses it as it is:
  // number n is followed by n + 1, with no extra suffix.
  EXPECT_EQ(second, file("seq-" + std::to_string(n + 1) + ".log"));
  EXPECT_NE(yarvo_test::read_file(second).find("*** TRACEFILE CONTINUED ***"), std::string::npos);
  // Only the first file was moved past the limit; the second holds a few lines.
  truncate(first.c_str(), 0);
}

TEST_F(TraceFile, GetFilenameReturnsACopy) {
  // expanded takes the lock itself, so it is called before this test takes it.
  const std::string name = expanded("kept.log");
  yarvo::GlobalLock held;
  char* copy = trace_get_filename();
  ASSERT_NE(copy, nullptr);
  // Writing into the returned string must not change the stored name. Were the module's own buffer
  // handed out, the second call would return "Xept.log", and the free would release memory the
  // module still uses.
  copy[0] = 'X';
  free(copy);
  char* again = trace_get_filename();
  EXPECT_STREQ(again, "kept.log");
  free(again);
}

}  // namespace
