// The browse result of a driver whose width differs from the caller's: the
// driver's own buffer, and the copy into the caller's with its length.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "dm_handles.h"

namespace yarvo::browse {

// A buffer of the driver's width that holds every character the caller's
// buffer of caller_max characters can take: caller_max characters for a
// Unicode driver, caller_max times the longest multibyte character in bytes
// for a narrow one; at least 4096 units (so that a result cut for a small
// caller's buffer is still counted whole) and at most 32767, plus the
// terminator.
class ResultBuffer {
 public:
  // False when out of memory.
  bool make(bool driver_wide, int16_t caller_max);
  void* get() const noexcept { return data_.get(); }
  int16_t capacity() const noexcept { return capacity_; }
  bool wide() const noexcept { return wide_; }
  // Terminates the text inside the capacity (a driver may fill it to the end).
  void terminate() noexcept;

 private:
  struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
  };
  std::unique_ptr<void, FreeDeleter> data_;
  int16_t capacity_ = 0;
  bool wide_ = false;
};

// The length, in the caller's units, of a result whose driver delivered
// the text in buffer and counted driver_length of its own units: the
// delivered text converted, plus what the driver counted beyond it (one
// unit each, the best known of text that never arrived). Saturates at 32767.
int16_t caller_length(const ResultBuffer& buffer, int16_t driver_length);

// Copies the driver's result into the caller's buffer of conn_out_max
// characters (when given), cut and terminated there, and stores its length
// in the caller's units. A copy cut here, of text the driver delivered whole,
// pushes "01004" and makes SQL_SUCCESS SQL_SUCCESS_WITH_INFO; a driver
// that cut its result says so itself. Returns the result code.
int16_t deliver(dm_dbc* dbc, int16_t rc, ResultBuffer& buffer, int16_t driver_length, void* conn_out,
                int16_t conn_out_max, int16_t* conn_out_len_ptr);

}  // namespace yarvo::browse
