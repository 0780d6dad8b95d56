// Checks that keep installation from writing a name or value that would
// break the INI file, and the field split of INF values.
#include "install_internal.h"

#include <string>

#include "dm_inst.h"

namespace yarvo::install {

Kind kind_of(bool driver) {
  return driver ? Kind{"ODBC Drivers", "Driver"} : Kind{"ODBC Translators", "Translator"};
}

bool name_ok(std::string_view name) {
  if (name.empty() || name.front() == '#') return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '[' || c == ']' || c == '=' || c == ';') return false;
  }
  return true;
}

bool value_ok(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

bool dsn_ok(std::string_view name) { return name_ok(name) && ValidDSN(std::string(name).c_str()); }

std::optional<std::string> second_field(std::string_view value) {
  const std::size_t first = value.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = value.find(',', first + 1);
  if (second == std::string_view::npos || second == first + 1) return std::nullopt;
  return std::string(value.substr(first + 1, second - first - 1));
}

}  // namespace yarvo::install
