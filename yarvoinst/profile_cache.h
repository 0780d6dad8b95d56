// Parsed images of configuration files kept between profile reads, so that
// a read of a large odbc.ini does not load and parse the whole file again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dm_cfg.h"

namespace yarvo::inst {

// Section names compared as the engine compares them: ASCII letters
// without regard to case.
struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const;
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
// Header name to the index of the first header of that name.
using SectionIndex = std::unordered_map<std::string, uint32_t, FoldedHash, FoldedEqual>;

// An image to read from, with the index of its sections when it is kept.
struct ReadImage {
  dm_cfg *image;
  const SectionIndex *sections;  // NULL: look up through the engine
};

// The value of key in the first section of that name, found as
// _yarvodm_cfg_find finds it; NULL when there is none.
const char *find_value(const ReadImage &r, const char *section, const char *key);

// Runs read(image) on an up-to-date parsed image of the file that filename
// names (a name holding "odbc.ini" or "odbcinst.ini" is located by the path
// search of the current wSystemDSN; any other name is a path). Returns false,
// without calling read, when the file cannot be opened. The image must only
// be read: later reads may share it.
template <typename Fn>
bool with_read_image(const char *filename, Fn &&read);

// How long (seconds) a file must have been left alone before its image is
// kept; tests lower it to reach the kept images at once.
extern int cache_settle_seconds;
// Reads answered from a kept image, for tests.
extern unsigned long cache_hits;

// Forgets any kept image of the file at path (after the process wrote it).
void forget_image(const char *path);

// Implementation detail of with_read_image.
using ImageReader = void (*)(const ReadImage &image, void *context);
bool with_read_image_raw(const char *filename, ImageReader read, void *context);

template <typename Fn>
bool with_read_image(const char *filename, Fn &&read) {
  return with_read_image_raw(
      filename, [](const ReadImage &image, void *context) { (*static_cast<Fn *>(context))(image); }, &read);
}

}  // namespace yarvo::inst
