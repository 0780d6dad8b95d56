// Replacing a file's whole content so that readers see either the old or
// the new text, never a mix or a truncated file.
#pragma once

#include <string_view>

namespace yarvo {

// Writes text to a temporary file beside path, syncs it, gives it path's
// permission bits (and owner, where allowed) and renames it over path. A
// symbolic link is followed, so the link stays and its target is replaced.
// An existing file that the caller may not write itself is refused; one in a
// directory that cannot take the temporary file is written in place.
// On failure path is untouched, the temporary file is gone, and false is
// returned. A path that exists but is no regular file (a device, a FIFO) is
// written in place, since renaming over it would replace the node itself;
// a directory is refused.
bool replace_file(const char *path, std::string_view text);

}  // namespace yarvo
