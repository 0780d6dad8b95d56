// The trace file name template: '$$', '$H' home, '$U' login, '$P' process id,
// '$T' local time, '$S' a sequence number; any other escape is dropped.
#include "trace_template.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "trace_core.h"

namespace yarvo::trace {

namespace {

int32_t trace_fname_seq = 0;  // never reset: every '$S' gives a new number

// One inserted value at most: snprintf into this many bytes.
constexpr size_t kValueBuffer = 255;

// The password entry of the real user: home directory or login name.
void passwd_field(bool home, char* out, size_t size) {
  passwd entry{};
  passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) != 0 || found == nullptr) return;
  const char* value = home ? found->pw_dir : found->pw_name;
  if (value != nullptr) snprintf(out, size, "%s", value);
}

// The value of one escape letter into out (empty when it yields nothing);
// false for a letter that is no escape.
bool escape_value(char letter, char* out, size_t size) {
  out[0] = '\0';
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case '$': snprintf(out, size, "$"); return true;
    case 'H':
      if (const char* home = getenv("HOME"); home != nullptr)
        snprintf(out, size, "%s", home);
      else
        passwd_field(true, out, size);
      return true;
    case 'U': passwd_field(false, out, size); return true;
    case 'P': snprintf(out, size, "%ld", static_cast<long>(getpid())); return true;
    case 'T': trace_strftime_now(out, size, "%Y%m%d-%H%M%S"); return true;
    case 'S': snprintf(out, size, "%d", ++trace_fname_seq); return true;
    default: return false;
  }
}

}  // namespace

char* expand_template(const char* name_template) noexcept {
  try {
    std::string result;
    result.reserve(std::strlen(name_template) + 256);
    for (const char* p = name_template; *p != '\0'; ++p) {
      if (*p != '$') {
        result += *p;
        continue;
      }
      if (p[1] == '\0') break;  // a last '$' is dropped
      char value[kValueBuffer];
      if (escape_value(*++p, value, sizeof value)) result += value;
    }
    return strdup(result.c_str());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace yarvo::trace
