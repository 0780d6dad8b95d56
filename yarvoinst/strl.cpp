// Bounded copy and append of narrow strings: the destination is never
// overrun and is terminated whenever it has room for a terminator.
#include "dm_conv.h"

#include <cstring>

extern "C" size_t _yarvodm_strlcpy(char *dst, const char *src, size_t size) {
  const size_t len = std::strlen(src);
  if (size != 0) {
    const size_t n = len < size - 1 ? len : size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
  }
  return len;
}

extern "C" size_t _yarvodm_strlcat(char *dst, const char *src, size_t size) {
  const size_t slen = std::strlen(src);
  const void *end = size != 0 ? std::memchr(dst, '\0', size) : nullptr;
  if (end == nullptr) return size + slen;
  const size_t dlen = static_cast<const char *>(end) - dst;
  const size_t room = size - 1 - dlen;
  const size_t n = slen < room ? slen : room;
  std::memcpy(dst + dlen, src, n);
  dst[dlen + n] = '\0';
  return dlen + slen;
}
