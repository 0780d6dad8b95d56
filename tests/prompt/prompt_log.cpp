// Writes the stand-in prompt library's call log, one line per call in a
// single append, so lines of concurrent calls stay whole.
#include "prompt_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

namespace prompt_standin {
namespace {

// Keeps each record on one line whatever the connect string holds.
void append_escaped(std::string& line, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': line += "\\\\"; break;
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\t': line += "\\t"; break;
      default: line += c;
    }
  }
}

std::string format_line(const CallRecord& call) {
  char head[256];
  char mode[16] = "-";
  if (call.config_mode) std::snprintf(mode, sizeof mode, "%u", unsigned{*call.config_mode});
  std::snprintf(head, sizeof head,
                "entry=%s hwnd=0x%" PRIxPTR
                " capacity=%d completion=%u config_mode=%s "
                "terminated=%d connstr=",
                call.entry, reinterpret_cast<uintptr_t>(call.hwnd), int{call.capacity}, unsigned{call.completion}, mode,
                call.terminated ? 1 : 0);
  std::string line = head;
  append_escaped(line, call.connstr_utf8);
  line += '\n';
  return line;
}

}  // namespace

void log_call(const char* path, const CallRecord& call) {
  const std::string line = format_line(call);
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace prompt_standin
