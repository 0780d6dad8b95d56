// Checks that keep installation from writing a name or value that would
// break the INI file or replace one of the store's own sections, and the
// field split of INF values.
#include "install_internal.h"

#include <odbcinst.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "cfg_internal.h"
#include "dm_cfg.h"
#include "dm_inst.h"

namespace yarvo::install {

// Screens installer input before it is stored. name_ok and value_ok look only at characters,
// dsn_ok adds ValidDSN, and pair_error asks the engine whether a pair survives writing and reading
// back, returning an error code for the caller to push.
Kind kind_of(bool driver) { return driver ? Kind{"ODBC Drivers", "Driver"} : Kind{"ODBC Translators", "Translator"}; }

bool name_ok(std::string_view name) {
  if (name.empty() || name.front() == '#') return false;
  for (const char ch : name) {
    // Where plain char is signed, bytes from 0x80 up would be negative and fail the c < 0x20 test,
    // refusing UTF-8 names.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f || c == '[' || c == ']' || c == '=' || c == ';') return false;
  }
  return true;
}

bool value_ok(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

// name_ok runs first, so no embedded 0 byte can cut short the terminated copy ValidDSN gets.
bool dsn_ok(std::string_view name) { return name_ok(name) && ValidDSN(std::string(name).c_str()); }

namespace {

constexpr const char* kStoreSections[] = {"ODBC", "ODBC Data Sources", "ODBC Drivers", "ODBC Translators",
                                          "ODBC Connection Pooling"};

}  // namespace

bool store_section(std::string_view name) {
  return std::any_of(std::begin(kStoreSections), std::end(kStoreSections),
                     [name](const char* own) { return yarvo::cfg::equal_nocase(name, own); });
}

int pair_error(const std::string& section, const std::string& key, const std::string& value) {
  switch (_yarvodm_cfg_holds(section.c_str(), key.c_str(), value.c_str())) {
    case 1: return 0;
    case 0: return ODBC_ERROR_INVALID_KEYWORD_VALUE;
    // A negative answer means memory ran out, as WritePrivateProfileString also reads it.
    default: return ODBC_ERROR_OUT_OF_MEM;
  }
}

std::optional<std::string> second_field(std::string_view value) {
  const std::size_t first = value.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = value.find(',', first + 1);
  // "a,b,c" has commas at 1 and 3 and gives "b"; "a,b" and "a,,c" give none. Blanks around the
  // field are kept.
  if (second == std::string_view::npos || second == first + 1) return std::nullopt;
  return std::string(value.substr(first + 1, second - first - 1));
}

}  // namespace yarvo::install
