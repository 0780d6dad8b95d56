// Scripting a fake driver from the environment, for tests that run a program
// as a child process and so cannot reach the control functions themselves.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fakedrv_control.h"

namespace {

std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) fields.push_back(field);
  return fields;
}

// One line of FAKEDRV_SCRIPT, fields separated by tabs:
//   rc FUNC CODE | once FUNC CODE | diag FUNC SQLSTATE NATIVE MESSAGE | result SQL TABLE |
//   text FUNC TEXT
// (SQL "*" scripts the result of every other statement).
void apply(const std::vector<std::string>& f) {
  if (f.size() == 3 && f[0] == "rc") fakedrv_script_rc(f[1].c_str(), std::atoi(f[2].c_str()));
  if (f.size() == 3 && f[0] == "once") fakedrv_script_rc_once(f[1].c_str(), std::atoi(f[2].c_str()));
  if (f.size() == 5 && f[0] == "diag")
    fakedrv_push_diag(f[1].c_str(), f[2].c_str(), std::atoi(f[3].c_str()), f[4].c_str());
  if (f.size() == 3 && f[0] == "text") fakedrv_script_text(f[1].c_str(), f[2].c_str());
  if (f.size() == 3 && f[0] == "result") fakedrv_set_result(f[1] == "*" ? nullptr : f[1].c_str(), f[2].c_str());
}

__attribute__((constructor)) void script_from_environment() {
  const char* script = std::getenv("FAKEDRV_SCRIPT");
  if (script == nullptr) return;
  for (const std::string& line : split(script, '\n')) apply(split(line, '\t'));
}

}  // namespace
