// The trace stream and its switch: naming, starting with the header, stopping
// with the footer, the two emitters, and the continuation past the size limit.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "dm_release.h"
#include "trace_core.h"
#include "trace_template.h"

namespace {

constexpr char kDefaultName[] = "/tmp/odbc.log";
constexpr char kStderrName[] = "stderr";
constexpr char kVersionFormat[] = "%02d.%02d.%04d.%04d";

FILE* trace_fp = nullptr;
int32_t trace_fp_close = 0;  // 1: opened by trace_start, closed by trace_stop
char* trace_fname_template = nullptr;
char* trace_fname = nullptr;      // the expanded name, used by the next start
char* trace_open_name = nullptr;  // the name of the stream being written
timeval starttime{};

void replace(char*& slot, char* value) noexcept {
  free(slot);
  slot = value;
}

// Opens a trace file for writing without following a symbolic link at the
// name and without touching a file of another user; created 0600, and a file
// of the user's own made 0600 when tracing takes it (it will hold SQL text
// and fetched data). A superuser, and every continuation (exclusive), never
// opens an existing file.
FILE* open_trace_file(const char* name, bool exclusive) noexcept {
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (exclusive || geteuid() == 0) flags |= O_EXCL;
  const int fd = open(name, flags, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  const bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
  const bool taken = ours && ((st.st_mode & 07777) == 0600 || fchmod(fd, 0600) == 0);
  if (!taken || fcntl(fd, F_SETFL, O_WRONLY) != 0 || ftruncate(fd, 0) != 0) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
  }
  FILE* fp = fdopen(fd, "w");
  if (fp == nullptr) {
    close(fd);
    return nullptr;
  }
  setvbuf(fp, nullptr, _IOLBF, BUFSIZ);
  return fp;
}

void write_time_line(const char* format, const char* around) {
  char line[200];
  trace_strftime_now(line, sizeof line, format);
  trace_emit(around, line);
}

void write_header() {
  trace_emit("** Yarvo Trace file\n");
  write_time_line("** Trace started on %a %b %d %H:%M:%S %Y", "%s\n");
  char version[64];
  namespace rel = yarvo::release;
  snprintf(version, sizeof version, kVersionFormat, rel::kVersionMajor, rel::kVersionMinor, rel::kVersionBuild,
           rel::kVersionRelease);
  trace_emit("** Driver Manager: %s\n\n", version);
}

bool same_name(const char* a, const char* b) noexcept { return a != nullptr && b != nullptr && strcmp(a, b) == 0; }

// Every file name tracing has opened in this process: a continuation never
// takes one of them again, even when the file is gone.
std::set<std::string>& opened_names() {
  static auto* names = new std::set<std::string>;  // never destroyed: tracing may run until the very end
  return *names;
}

bool opened_before(const std::string& name) { return opened_names().count(name) != 0; }

// Opens the stream into trace_fname (standard error for "stderr"); false when
// it cannot be opened. Nothing is written yet.
bool open_stream(bool exclusive) {
  FILE* fp = nullptr;
  if (strcasecmp(trace_fname, kStderrName) == 0) {
    fp = stderr;
  } else {
    fp = open_trace_file(trace_fname, exclusive);
    if (fp == nullptr) return false;
    trace_fp_close = 1;
  }
  char* open_name = strdup(trace_fname);
  bool remembered = open_name != nullptr;
  if (remembered && fp != stderr) {
    try {
      opened_names().insert(open_name);
    } catch (...) {
      remembered = false;
    }
  }
  if (!remembered) {
    if (trace_fp_close == 1) fclose(fp);
    trace_fp_close = 0;
    free(open_name);
    return false;
  }
  replace(trace_open_name, open_name);
  trace_fp = fp;
  return true;
}

void begin_tracing() REQUIRES(yarvo::global_mutex) {
  write_header();
  ODBCSharedTraceFlag = 1;
}

// After the size limit: the template expanded anew, then (when that names a
// file this process opened before, or one that exists) the same name with the
// first numbered suffix that names neither. Opened exclusively, so that no
// earlier trace is ever truncated. False when no file can be opened; the name
// last tried stays stored as the one the next start would use.
bool continue_in_fresh_file() REQUIRES(yarvo::global_mutex) {
  trace_set_filename(nullptr);
  if (trace_fname == nullptr) return false;
  yarvo::trace::now(&starttime);
  if (strcasecmp(trace_fname, kStderrName) == 0) return open_stream(false);
  try {
    const std::string base(trace_fname);
    constexpr int kTries = 1000;
    for (int i = 0; i <= kTries; ++i) {
      const std::string name = i == 0 ? base : base + "." + std::to_string(i);
      if (opened_before(name)) continue;
      char* copy = strdup(name.c_str());
      if (copy == nullptr) return false;
      replace(trace_fname, copy);
      if (open_stream(true)) return true;
      if (errno != EEXIST) return false;
    }
  } catch (...) {
  }
  return false;
}

// Said once, when the size limit ended tracing and no new file could be had.
void report_stopped(const char* ended) {
  fprintf(stderr, "Yarvo: trace file limit reached in %s and no new trace file could be opened%s%s; tracing stopped\n",
          ended != nullptr ? ended : "(unknown)", trace_fname != nullptr ? " as " : "",
          trace_fname != nullptr ? trace_fname : "");
}

}  // namespace

namespace yarvo::trace {

bool seek_for_test(off_t position) noexcept { return trace_fp != nullptr && fseeko(trace_fp, position, SEEK_SET) == 0; }

// The size check of every record head: only a file that tracing opened itself
// is limited (standard error is never ended).
void check_size_limit() noexcept REQUIRES(yarvo::global_mutex) {
  if (trace_fp == nullptr || trace_fp_close != 1 || ftello(trace_fp) <= TRACE_FILE_SIZE_LIMIT) return;
  trace_emit("\n*** TRACEFILE LIMIT REACHED ***\n");
  char* ended = trace_open_name != nullptr ? strdup(trace_open_name) : nullptr;
  trace_stop();
  if (continue_in_fresh_file()) {
    begin_tracing();
    trace_emit("\n*** TRACEFILE CONTINUED ***\n\n");
  } else {
    report_stopped(ended);
  }
  free(ended);
}

}  // namespace yarvo::trace

extern "C" {

void trace_set_filename(const char* name_template) {
  if (name_template != nullptr) {
    char* copy = strdup(name_template);
    if (copy == nullptr) {
      replace(trace_fname, nullptr);
      return;
    }
    replace(trace_fname_template, copy);
  }
  replace(trace_fname, nullptr);
  if (trace_fname_template != nullptr) trace_fname = yarvo::trace::expand_template(trace_fname_template);
}

// While a stream is open its own name is the one reported, whatever was named since.
char* trace_get_filename(void) {
  const char* name = trace_fp != nullptr && trace_open_name != nullptr ? trace_open_name : trace_fname;
  return name != nullptr ? strdup(name) : nullptr;
}

int trace_start(void) {
  // Starting again into the file being written keeps it and its records.
  if (trace_fp != nullptr && same_name(trace_fname, trace_open_name)) return 1;
  trace_stop();
  yarvo::trace::now(&starttime);
  if (trace_fname == nullptr) {
    trace_fname = strdup(kDefaultName);
    return 0;
  }
  if (!open_stream(false)) return 0;
  begin_tracing();
  return 1;
}

void trace_stop(void) {
  if (trace_fp != nullptr) {
    write_time_line("** Trace finished on %a %b %d %H:%M:%S %Y", "\n%s\n");
    if (trace_fp_close == 1) fclose(trace_fp);
  }
  ODBCSharedTraceFlag = 0;
  trace_fp = nullptr;
  trace_fp_close = 0;
  replace(trace_open_name, nullptr);
}

void trace_emit(const char* format, ...) {
  if (trace_fp == nullptr) {
    ODBCSharedTraceFlag = 0;
    return;
  }
  va_list args;
  va_start(args, format);
  vfprintf(trace_fp, format, args);
  va_end(args);
}

void trace_emitc(int ch) {
  if (trace_fp == nullptr) {
    ODBCSharedTraceFlag = 0;
    return;
  }
  fputc(ch, trace_fp);
}

}  // extern "C"

namespace yarvo::trace {
void elapsed(timeval* out) noexcept {
  timeval tv{};
  now(&tv);
  out->tv_sec = tv.tv_sec - starttime.tv_sec;
  out->tv_usec = tv.tv_usec - starttime.tv_usec;
  if (out->tv_usec < 0) {
    out->tv_sec -= 1;
    out->tv_usec += 1000000;
  }
}
}  // namespace yarvo::trace
