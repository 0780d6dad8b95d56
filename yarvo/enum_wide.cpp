// The wide forms of the enumerations: the worker runs on narrow buffers of
// four bytes per wide character, and its UTF-8 results are decoded.
#include <sql.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_handles.h"
#include "enum_internal.h"

namespace yarvo::enumeration {

namespace {

// A narrow buffer for one wide buffer, freed with the call.
class NarrowBuffer {
 public:
  NarrowBuffer() = default;
  NarrowBuffer(const NarrowBuffer&) = delete;
  NarrowBuffer& operator=(const NarrowBuffer&) = delete;
  ~NarrowBuffer() { std::free(data_); }

  // The narrow length the worker sees for a wide length: a negative one as
  // it is (the worker refuses it), otherwise 4 bytes per character, held
  // within the worker's signed 16-bit lengths.
  static SQLSMALLINT narrow_length(SQLSMALLINT wide_length) noexcept {
    if (wide_length < 0) return wide_length;
    return static_cast<SQLSMALLINT>(std::min<int32_t>(int32_t{wide_length} * 4, INT16_MAX));
  }
  // False when memory ran short; a buffer is needed only for a wide buffer
  // that can receive something.
  bool allocate(const SQLWCHAR* wide, SQLSMALLINT wide_length) noexcept {
    length_ = narrow_length(wide_length);
    if (wide == nullptr || wide_length <= 0) return true;
    data_ = static_cast<SQLCHAR*>(enum_alloc(static_cast<std::size_t>(length_) + 1));
    return data_ != nullptr;
  }
  SQLCHAR* data() const noexcept { return data_; }
  SQLSMALLINT length() const noexcept { return length_; }
  // Decodes the worker's result into the wide buffer; the length stored is in characters.
  void decode_into(SQLWCHAR* wide, SQLSMALLINT wide_length, SQLSMALLINT* out_length) const noexcept {
    if (data_ == nullptr) return;
    dm_StrCopyOut2_U8toW(reinterpret_cast<const char*>(data_), wide,
                         static_cast<unsigned long long>(wide_length), out_length);
  }

 private:
  SQLCHAR* data_ = nullptr;
  SQLSMALLINT length_ = 0;
};

}  // namespace

SQLRETURN wide_call(NarrowWorker worker, SQLHENV henv, SQLUSMALLINT direction, SQLWCHAR* name,
                    SQLSMALLINT name_max, SQLSMALLINT* name_len, SQLWCHAR* text, SQLSMALLINT text_max,
                    SQLSMALLINT* text_len) {
  NarrowBuffer narrow_name, narrow_text;
  if (!narrow_name.allocate(name, name_max) || !narrow_text.allocate(text, text_max)) {
    // Ends through the frame like any failure: exit trace, then the mutex released.
    dm_push_diag(dm_record<dm_genv>(henv), en_S1001);
    return SQL_ERROR;
  }
  const SQLRETURN rc = worker(henv, direction, narrow_name.data(), narrow_name.length(), name_len,
                              narrow_text.data(), narrow_text.length(), text_len);
  if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    narrow_name.decode_into(name, name_max, name_len);
    narrow_text.decode_into(text, text_max, text_len);
  }
  return rc;
}

}  // namespace yarvo::enumeration
