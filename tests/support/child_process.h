// Running a program as a child process: its standard input given, its
// standard output and error captured, its exit status reported.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace yarvo_test {

struct ChildResult {
  int status = -1;       // exit status, or 128 + the signal that ended it
  std::string out, err;  // what it wrote to standard output and standard error
};

// Runs program with args, feeding input on standard input. The child gets this
// process's environment with env applied on top (an empty value unsets the
// variable). A child still running after timeout_seconds is killed.
ChildResult run_child(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                      const std::map<std::string, std::string>& env = {}, int timeout_seconds = 60);

}  // namespace yarvo_test
