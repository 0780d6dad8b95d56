// The published ODBC constants (tests/data/odbc-constants.tsv) by name, for
// tests that check the names a table shows against the values it holds.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace odbc_published {

inline std::map<std::string, long> constants() {
  const char* src = std::getenv("YARVO_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/tests/data/odbc-constants.tsv");
  std::map<std::string, long> out;
  std::string row;
  std::getline(in, row);  // column heads
  while (std::getline(in, row)) {
    std::istringstream fields(row);
    std::string name, value;
    if (std::getline(fields, name, '\t') && std::getline(fields, value)) out[name] = std::stol(value);
  }
  return out;
}

}  // namespace odbc_published
