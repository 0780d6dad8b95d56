// Reading one input line for the test program's prompts: only a final newline
// is removed, and a line that does not fit, or that the wide build could not
// widen in the current locale, is refused whole, never split or emptied.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "yarvotest.h"

bool yt_convertible(const char* text) {
#ifdef YARVO_WIDE
  return std::mbstowcs(nullptr, text, 0) != static_cast<std::size_t>(-1);
#else
  (void)text;
  return true;
#endif
}

LineResult yt_read_line(char* line, std::size_t capacity) {
  char* read = nullptr;
  std::size_t allocated = 0;
  const ssize_t n = getline(&read, &allocated, stdin);
  if (n < 0) {
    std::free(read);
    return LineResult::End;
  }
  std::size_t length = static_cast<std::size_t>(n);
  if (length > 0 && read[length - 1] == '\n') --length;
  if (length + 1 > capacity) {
    std::free(read);
    std::fprintf(stderr, "Input line too long: at most %zu characters are taken; line ignored.\n", capacity - 1);
    return LineResult::Ignored;
  }
  std::memcpy(line, read, length);
  line[length] = '\0';
  std::free(read);
  if (!yt_convertible(line)) {
    std::fprintf(stderr, "Input line cannot be converted in the current locale; line ignored.\n");
    return LineResult::Ignored;
  }
  return LineResult::Ok;
}
