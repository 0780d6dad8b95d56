// Connect strings into configuration images: the "ODBC" section with one key
// entry per pair, cut in place in the image's own copy of the string.
#include "dm_connstr.h"

#include <sql.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "connstr_internal.h"
#include "dm_conv.h"

namespace {

constexpr char kSection[] = "ODBC";
constexpr char kDsnKey[] = "DSN";

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};
using OwnedText = std::unique_ptr<char, FreeDeleter>;

// A terminated copy of exactly length bytes (a 0 byte inside still ends it).
char* copy_bytes(const char* text, std::size_t length) {
  auto* copy = static_cast<char*>(std::malloc(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Stores the pairs of the text at p (the image's own copy), cutting it in place.
bool store_pairs(dm_cfg* image, char* p) {
  bool first = true;
  while (*p != '\0') {
    char* end = const_cast<char*>(yarvo::connstr::segment_end(p));
    const bool last = *end == '\0';
    *end = '\0';
    if (char* eq = std::strchr(p, '='); eq != nullptr) {
      *eq = '\0';
      if (_yarvodm_cfg_storeentry(image, nullptr, p, eq + 1, nullptr, 0) != 0) return false;
    } else if (first) {
      // A leading name alone is the data source; later ones mean nothing.
      if (_yarvodm_cfg_storeentry(image, nullptr, kDsnKey, p, nullptr, 0) != 0) return false;
    }
    first = false;
    if (last) break;
    p = end + 1;
  }
  return true;
}

}  // namespace

extern "C" int _yarvodm_cfg_parse_str_Internal(dm_cfg* image, const char* text) {
  if (image == nullptr) return -1;
  _yarvodm_cfg_freeimage(image);
  if (text == nullptr) return 0;
  image->file_text = copy_bytes(text, std::strlen(text));
  if (image->file_text == nullptr || _yarvodm_cfg_storeentry(image, kSection, nullptr, nullptr, nullptr, 0) != 0 ||
      !store_pairs(image, image->file_text)) {
    _yarvodm_cfg_freeimage(image);  // no half image for a caller to look into
    return -1;
  }
  image->state_flags = IMG_VALID;
  image->changed = 1;
  return 0;
}

extern "C" int _yarvodm_cfg_parse_str(dm_cfg* image, const void* text, int length, int wide) {
  if (image == nullptr) return -1;
  OwnedText converted;
  const char* narrow = "";  // what a missing or unconvertible text reads as
  if (text != nullptr && wide) {
    converted.reset(dm_SQL_WtoU8(static_cast<const wchar_t*>(text), length < 0 ? SQL_NTS : length));
    if (converted) narrow = converted.get();
  } else if (text != nullptr && length >= 0) {
    converted.reset(copy_bytes(static_cast<const char*>(text), static_cast<std::size_t>(length)));
    if (!converted) return -1;
    narrow = converted.get();
  } else if (text != nullptr) {
    narrow = static_cast<const char*>(text);
  }
  return _yarvodm_cfg_parse_str_Internal(image, narrow);
}

extern "C" int _yarvodm_cfg_init_str(dm_cfg** image_out, const void* text, int length, int wide) {
  if (image_out == nullptr) return -1;
  *image_out = nullptr;
  auto* image = static_cast<dm_cfg*>(std::calloc(1, sizeof(dm_cfg)));
  if (image == nullptr) return -1;
  if (_yarvodm_cfg_parse_str(image, text, length, wide) != 0) {
    _yarvodm_cfg_done(image);
    return -1;
  }
  *image_out = image;
  return 0;
}
