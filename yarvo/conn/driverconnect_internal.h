// The pieces of SQLDriverConnect that stand on their own: the prompt dialog
// and the output string written into the caller's buffer.
#pragma once

#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "dm_handles.h"
#include "dm_lock.h"
#include "dm_prompt.h"

namespace yarvo::dconn {

inline constexpr char kWideCall = 'W';

// A connect string in the caller's width: narrow bytes or wide characters,
// length in those units or SQL_NTS.
struct Text {
  const void* text = nullptr;
  int16_t length = SQL_NTS;
};

// The 8192 bytes that hold a merged file data source string or the dialog's
// string, in the caller's width.
struct StringBuffer {
  alignas(SQLWCHAR) char bytes[DM_PROMPT_BUFFER_BYTES];
  char* narrow() noexcept { return bytes; }
  SQLWCHAR* wide() noexcept { return reinterpret_cast<SQLWCHAR*>(bytes); }
  void* get() noexcept { return bytes; }
};

// Units of a terminated text in the caller's width.
std::size_t text_length(const void* text, char wa) noexcept;

// What became of a prompt: no library, so no dialog; the buffer holds the
// completed string; the user cancelled; the dialog failed (its diagnostic is
// pushed).
enum class Prompt : uint8_t { Skipped, Completed, Cancelled, Failed };

// Shows the dialog of the prompt library with the current string, with the
// global mutex released around it. config_mode holds the mode at the start
// of the connect and receives the one the dialog hands back when it
// completed. buffer receives the completed string, terminated inside the
// dialog's capacity.
Prompt run_prompt(dm_dbc* dbc, SQLHWND hwnd, Text current, char wa, uint16_t completion, uint16_t& config_mode,
                  StringBuffer& buffer) REQUIRES(yarvo::global_mutex);

// ";FILEDSN=name" and ";SAVEFILE=name" in the caller's width, made before the
// driver is called, so that nothing can fail once it has connected.
class Suffix {
 public:
  // False when out of memory. Names are narrow, UTF-8 for a 'W' call.
  bool make(char wa, const char* filedsn, const char* savefile);
  const std::string& narrow() const noexcept { return narrow_; }
  const SQLWCHAR* wide() const noexcept { return wide_.get(); }

 private:
  struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
  };
  std::string narrow_;
  std::unique_ptr<SQLWCHAR, FreeDeleter> wide_;
};

// Makes the caller's buffer hold a terminated string inside max units (a
// driver may fill it to the end).
void terminate_within(void* out, int16_t max, char wa) noexcept;

// Appends the suffix to the completed string in the caller's buffer (cut to
// max units, terminated) and stores the whole string's length, the cut part
// included: bytes for an 'A' call, characters for a 'W' call. completed: the
// completed string's whole length in those units; a buffer holding less of
// it gets no suffix. True when the caller's buffer holds less than the whole
// string.
bool append_suffix(void* out, int16_t max, int16_t* out_len, char wa, const Suffix& suffix,
                   std::size_t completed) noexcept;

// A pooled connection's answer: the input string copied into the caller's
// buffer, cut and terminated, with its whole length by the same rule. True
// when it was cut.
bool copy_input(Text in, void* out, int16_t max, int16_t* out_len, char wa) noexcept;

// Copies a completed string that the driver wrote into a buffer of the
// manager's (terminated, in the driver's width) into the caller's buffer of
// max units in the caller's width (none when NULL or max is 0), cut and
// terminated. Returns the string's whole length in the caller's units.
std::size_t copy_completed(const void* completed, bool driver_wide, void* out, int16_t max, char wa) noexcept;

}  // namespace yarvo::dconn
