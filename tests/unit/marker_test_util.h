// The marker library of the injection tests: a library whose loading leaves
// a file behind, and that file, which must never appear.
#pragma once

#include <string>

#include "yarvo_test.h"

namespace marker_test {

// Points YARVO_MARKER_FILE into dir for the guard's lifetime.
class Marker {
 public:
  Marker(yarvo_test::EnvGuard& env, const std::string& dir) : file_(dir + "/loaded.marker") {
    env.set("YARVO_MARKER_FILE", file_);
  }
  bool left() const { return yarvo_test::file_exists(file_); }
  static std::string library() { return yarvo_test::driver_path("libyarvomarker.so"); }

 private:
  std::string file_;
};

}  // namespace marker_test
