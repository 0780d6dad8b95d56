// What the installation sources share: the names of the two kinds of
// component, the checks of names and values, and the fields of INF values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace yarvo::install {

// The sections and keys that differ between a driver and a translator.
struct Kind {
  const char* list_section;  // "ODBC Drivers" or "ODBC Translators"
  const char* library_key;   // "Driver" or "Translator"
};
Kind kind_of(bool driver);

inline constexpr char kInstalled[] = "Installed";
inline constexpr char kCreateDsn[] = "CreateDSN";

// A name that can stand as a section header or a key in an INI file: not
// empty, no line break or other control character, none of "[]=;", and
// not beginning with '#' (the reader would take it for a comment).
bool name_ok(std::string_view name);
// A value that stays on its line: no line break.
bool value_ok(std::string_view value);
// A data-source name: a name_ok one that ValidDSN accepts too.
bool dsn_ok(std::string_view name);

// One of the sections the store keeps for itself ("ODBC", "ODBC Data
// Sources", "ODBC Drivers", "ODBC Translators", "ODBC Connection Pooling"),
// compared as the engine compares section names. A component or a data
// source of that name would replace the section.
bool store_section(std::string_view name);
// 0 when the pair reads back from a file exactly as written (the check the
// profile writes make), else the installer error that refuses it.
int pair_error(const std::string& section, const std::string& key, const std::string& value);
// 0 when every data source of the ","-separated list, up to the first name
// dsn_ok refuses (where creating the list stops), can be written for the
// driver (its entry in "ODBC Data Sources" and, with a library path, its
// section's "Driver"), else the installer error that refuses the list.
int dsn_list_error(std::string_view list, const char* driver_name, const char* driver_path);

// The second field of a ","-separated value: the text between its first and
// second ",", none when there are fewer commas or nothing between them.
std::optional<std::string> second_field(std::string_view value);

}  // namespace yarvo::install
