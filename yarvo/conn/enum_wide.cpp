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

// A narrow buffer for one wide buffer, freed with the call. It holds any
// entry whole, so that the decoded text's whole length is known however
// small the wide buffer is.
class NarrowBuffer {
 public:
  NarrowBuffer() = default;
  NarrowBuffer(const NarrowBuffer&) = delete;
  NarrowBuffer& operator=(const NarrowBuffer&) = delete;
  ~NarrowBuffer() { std::free(data_); }

  // False when memory ran short. A negative wide length is passed on as it
  // is, for the worker to refuse.
  bool allocate(SQLSMALLINT wide_length) noexcept {
    if (wide_length < 0) {
      length_ = wide_length;
      return true;
    }
    length_ = kMaxEntryBytes;
    data_ = static_cast<SQLCHAR*>(enum_alloc(static_cast<std::size_t>(kMaxEntryBytes) + 1));
    return data_ != nullptr;
  }
  SQLCHAR* data() const noexcept { return data_; }
  SQLSMALLINT length() const noexcept { return length_; }
  // Decodes the worker's result into the wide buffer (nothing when it is NULL
  // or has no room); the length stored is the whole text's, in characters.
  // True when cut.
  bool decode_into(SQLWCHAR* wide, SQLSMALLINT wide_length, SQLSMALLINT* out_length) const noexcept {
    if (data_ == nullptr) return false;
    data_[kMaxEntryBytes] = '\0';
    const auto cap = wide != nullptr && wide_length > 0 ? static_cast<unsigned long long>(wide_length) : 0ULL;
    SQLSMALLINT chars = 0;
    dm_StrCopyOut2_U8toW(reinterpret_cast<const char*>(data_), wide, cap, &chars);
    if (out_length != nullptr) *out_length = chars;
    return wide != nullptr && (wide_length > 0 ? chars >= wide_length : chars > 0);
  }

 private:
  SQLCHAR* data_ = nullptr;
  SQLSMALLINT length_ = 0;
};

}  // namespace

SQLRETURN wide_call(NarrowWorker worker, SQLHENV henv, SQLUSMALLINT direction, SQLWCHAR* name, SQLSMALLINT name_max,
                    SQLSMALLINT* name_len, SQLWCHAR* text, SQLSMALLINT text_max, SQLSMALLINT* text_len) {
  NarrowBuffer narrow_name, narrow_text;
  if (!narrow_name.allocate(name_max) || !narrow_text.allocate(text_max)) {
    // Ends through the frame like any failure: exit trace, then the mutex released.
    return yarvo::fail(dm_record<dm_genv>(henv), en_S1001);
  }
  SQLSMALLINT ignored = 0;
  SQLRETURN rc = worker(henv, direction, narrow_name.data(), narrow_name.length(), &ignored, narrow_text.data(),
                        narrow_text.length(), &ignored);
  if (yarvo::succeeded(rc)) {
    const bool name_cut = narrow_name.decode_into(name, name_max, name_len);
    const bool text_cut = narrow_text.decode_into(text, text_max, text_len);
    if ((name_cut || text_cut) && rc == SQL_SUCCESS) {
      dm_push_diag(dm_record<dm_genv>(henv), en_01004);
      rc = SQL_SUCCESS_WITH_INFO;
    }
  }
  return rc;
}

}  // namespace yarvo::enumeration
