// The stand-in prompt dialog library of the tests: how a test chooses its
// answer through the environment, what it logs, and where its builds live.
#pragma once

#include <cstdlib>
#include <string>

// Two builds of one source, both with the file name and SONAME
// libyarvoadm.so.2, each in its own directory under the build tree:
//   tests/prompt/full/         both entries, yarvodm_drvconn_dialbox and
//                              yarvodm_drvconn_dialboxw
//   tests/prompt/narrow-only/  yarvodm_drvconn_dialbox only
// The manager opens the library by name, so a test picks a build through
// LD_LIBRARY_PATH, which the loader reads only at process start: run such a
// test in a child process (prompt_child.h). A process that has loaded a build
// by path also answers a later open by name with it (the SONAME matches), so
// keep opening by path out of processes that test the manager.
//
// Every variable is read afresh at each call, since the library stays loaded.
//
// YARVO_PROMPT_RESULT       the result to return: 0 (completed, the default
//                           when unset or empty), 100 (cancelled) or any other
//                           decimal number (failure).
// YARVO_PROMPT_ERROR        the error code stored through error_code when the
//                           result is a failure; default 53, the row of
//                           "IM008" "Dialog failed". With result 0 or 100 the
//                           error code is left untouched.
// YARVO_PROMPT_REPLY        when set (also empty), replaces the buffer's text.
// YARVO_PROMPT_APPEND       when set, appended to the text (to the reply when
//                           both are set, else to the string received).
//                           Both are UTF-8; the wide entry decodes them, with
//                           U+FFFD for invalid bytes. The text is cut to
//                           capacity - 1 characters and terminated. The buffer
//                           is written whatever the result, so a test can show
//                           that the manager ignores it after a cancel or a
//                           failure; with neither variable set (and no
//                           overrun) the buffer is left untouched.
// YARVO_PROMPT_CONFIG_MODE  when set, the configuration mode stored through
//                           config_mode (0 to 65535), whatever the result.
// YARVO_PROMPT_OVERRUN=1    writes the whole capacity with no terminator: the
//                           text (reply, append or the string received), cut
//                           to the capacity, then ';' up to the last
//                           character. Since empty segments of a connect
//                           string are ignored, the keys read back are those
//                           of the text once the manager terminates the
//                           buffer inside its capacity.
// YARVO_PROMPT_LOG=path     appends one line per call (one write, so lines of
//                           concurrent calls do not mix):
//   entry=NAME hwnd=0xHEX capacity=N completion=N config_mode=N terminated=0|1 connstr=TEXT
//                           NAME is the entry called; config_mode is the value
//                           received, "-" for a null pointer; terminated says
//                           whether the buffer held a terminator within its
//                           capacity; TEXT is the string received (up to the
//                           terminator or the capacity) in UTF-8 (the wide
//                           entry encodes it, U+FFFD for characters that are
//                           not Unicode), with a backslash, newline, carriage
//                           return and tab written as a backslash followed by
//                           a backslash, n, r or t. A log that cannot be
//                           opened is skipped.
//
// The numeric variables count as unset when empty. One that does not hold a
// whole decimal number in its range makes the call fail without touching the
// buffer or the mode: result -1, error code 53. Null pointers and a capacity
// of 0 or below are accepted: nothing is read or written through them.
namespace yarvo_prompt {

inline constexpr const char* kResultVar = "YARVO_PROMPT_RESULT";
inline constexpr const char* kErrorVar = "YARVO_PROMPT_ERROR";
inline constexpr const char* kReplyVar = "YARVO_PROMPT_REPLY";
inline constexpr const char* kAppendVar = "YARVO_PROMPT_APPEND";
inline constexpr const char* kConfigModeVar = "YARVO_PROMPT_CONFIG_MODE";
inline constexpr const char* kOverrunVar = "YARVO_PROMPT_OVERRUN";
inline constexpr const char* kLogVar = "YARVO_PROMPT_LOG";

// "IM008" "Dialog failed": stored on failure when YARVO_PROMPT_ERROR is unset,
// and with the -1 of an unusable variable.
inline constexpr int kDefaultError = 53;
inline constexpr int kBadSetting = -1;
inline constexpr char kOverrunFill = ';';

// The builds, by directory name.
inline constexpr const char* kFull = "full";
inline constexpr const char* kNarrowOnly = "narrow-only";

// The directory of a build (YARVO_BINARY_DIR is set by the tests' main).
inline std::string standin_dir(const char* variant) {
  const char* bin = std::getenv("YARVO_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/tests/prompt/" + variant;
}

inline std::string standin_path(const char* variant) { return standin_dir(variant) + "/libyarvoadm.so.2"; }

}  // namespace yarvo_prompt
