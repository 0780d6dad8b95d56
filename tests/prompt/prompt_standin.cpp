// A stand-in for the prompt dialog library: instead of asking a user, it
// answers as the environment tells it (prompt_standin.h) and logs each call.
#include <dm_prompt.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "prompt_log.h"
#include "prompt_standin.h"
#include "prompt_text.h"

namespace prompt_standin {
namespace {

namespace env = yarvo_prompt;

// What the environment asks the dialog to do, read at each call.
struct Answer {
  int result = DM_PROMPT_COMPLETED;
  SQLINTEGER error = env::kDefaultError;
  std::optional<std::string> reply;
  std::optional<std::string> append;
  std::optional<SQLUSMALLINT> config_mode;
  bool overrun = false;
};

std::optional<std::string> read_text(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

// A numeric variable: nullopt when unset or empty; ok turns false when it
// does not hold a whole decimal number within [lo, hi].
std::optional<long> read_number(const char* name, long lo, long hi, bool& ok) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(v, &end, 10);
  if (errno != 0 || *end != '\0' || n < lo || n > hi) {
    ok = false;
    return std::nullopt;
  }
  return n;
}

Answer read_answer() {
  Answer a;
  bool ok = true;
  const auto result = read_number(env::kResultVar, INT32_MIN, INT32_MAX, ok);
  const auto error = read_number(env::kErrorVar, INT32_MIN, INT32_MAX, ok);
  const auto mode = read_number(env::kConfigModeVar, 0, 0xFFFF, ok);
  if (!ok) {
    a.result = env::kBadSetting;
    return a;
  }
  if (result) a.result = static_cast<int>(*result);
  if (error) a.error = static_cast<SQLINTEGER>(*error);
  if (mode) a.config_mode = static_cast<SQLUSMALLINT>(*mode);
  a.reply = read_text(env::kReplyVar);
  a.append = read_text(env::kAppendVar);
  const char* overrun = std::getenv(env::kOverrunVar);
  a.overrun = overrun && std::string_view(overrun) == "1";
  return a;
}

// The text in the buffer: up to its terminator, or the whole capacity.
template <class Char>
std::basic_string_view<Char> received_text(const Char* buf, SQLINTEGER capacity, bool& terminated) {
  terminated = false;
  if (!buf || capacity <= 0) return {};
  const auto cap = static_cast<size_t>(capacity);
  size_t n = 0;
  while (n < cap && buf[n] != Char{}) ++n;
  terminated = n < cap;
  return {buf, n};
}

// Writes text into the buffer without ever passing its capacity: cut and
// terminated, or (overrun) filling every character with no terminator.
template <class Char>
void write_text(Char* buf, SQLINTEGER capacity, std::basic_string_view<Char> text, bool overrun) {
  const auto cap = static_cast<size_t>(capacity);
  const size_t room = overrun ? cap : cap - 1;
  const size_t n = text.size() < room ? text.size() : room;
  for (size_t i = 0; i < n; ++i) buf[i] = text[i];
  if (overrun) {
    for (size_t i = n; i < cap; ++i) buf[i] = static_cast<Char>(env::kOverrunFill);
  } else {
    buf[n] = Char{};
  }
}

template <class Char>
int dialog(const char* entry, SQLHWND hwnd, Char* buf, SQLINTEGER capacity, SQLINTEGER* error_code,
           SQLUSMALLINT completion, SQLUSMALLINT* config_mode) {
  bool terminated = false;
  const std::basic_string_view<Char> received = received_text(buf, capacity, terminated);
  if (const char* log = std::getenv(env::kLogVar); log && *log) {
    const std::string text = to_utf8(received);
    log_call(log, {entry, hwnd, capacity, completion, config_mode, terminated, text});
  }

  const Answer a = read_answer();
  if (buf && capacity > 0 && (a.reply || a.append || a.overrun)) {
    std::basic_string<Char> text = a.reply ? from_utf8<Char>(*a.reply) : std::basic_string<Char>(received);
    if (a.append) text += from_utf8<Char>(*a.append);
    write_text<Char>(buf, capacity, text, a.overrun);
  }
  if (a.config_mode && config_mode) *config_mode = *a.config_mode;
  if (a.result != DM_PROMPT_COMPLETED && a.result != DM_PROMPT_CANCELLED && error_code) {
    *error_code = a.error;
  }
  return a.result;
}

}  // namespace
}  // namespace prompt_standin

#define PROMPT_EXPORT extern "C" __attribute__((visibility("default")))

PROMPT_EXPORT int yarvodm_drvconn_dialbox(SQLHWND hwnd, SQLCHAR* conn_str, SQLINTEGER capacity, SQLINTEGER* error_code,
                                          SQLUSMALLINT completion, SQLUSMALLINT* config_mode) {
  return prompt_standin::dialog(DM_PROMPT_ENTRY_NARROW, hwnd, reinterpret_cast<char*>(conn_str), capacity, error_code,
                                completion, config_mode);
}
static_assert(std::is_same_v<decltype(&yarvodm_drvconn_dialbox), dm_prompt_dialbox_fn>);

// The narrow-only build leaves the wide entry out, as an older dialog
// library would.
#ifndef PROMPT_STANDIN_NARROW_ONLY
PROMPT_EXPORT int yarvodm_drvconn_dialboxw(SQLHWND hwnd, SQLWCHAR* conn_str, SQLINTEGER capacity,
                                           SQLINTEGER* error_code, SQLUSMALLINT completion, SQLUSMALLINT* config_mode) {
  return prompt_standin::dialog(DM_PROMPT_ENTRY_WIDE, hwnd, conn_str, capacity, error_code, completion, config_mode);
}
static_assert(std::is_same_v<decltype(&yarvodm_drvconn_dialboxw), dm_prompt_dialboxw_fn>);
#endif
