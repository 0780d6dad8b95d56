// Creating the data sources an installed driver lists: each name checked
// before it is written, and an existing section deleted only to replace it.
#include <new>
#include <string>
#include <string_view>

#include "dm_cfg.h"
#include "dm_install.h"
#include "install_internal.h"

namespace {

namespace inst = yarvo::install;

constexpr char kDataSources[] = "ODBC Data Sources";

bool has_section(dm_cfg* image, const char* name) { return _yarvodm_cfg_find(image, name, nullptr) == 0; }

bool create_one(dm_cfg* dsn_image, dm_cfg* driver_image, const char* driver_path, const std::string& name,
                const char* driver_name) {
  if (!inst::dsn_ok(name)) return false;
  if (_yarvodm_cfg_write(dsn_image, kDataSources, name.c_str(), driver_name) != 0) return false;
  // A data source named like a driver section keeps the section it has: it
  // is not rewritten here, so nothing of it may be lost either.
  if (driver_path == nullptr || has_section(driver_image, name.c_str())) return true;
  if (_yarvodm_cfg_write(dsn_image, name.c_str(), nullptr, nullptr) != 0) return false;
  return _yarvodm_cfg_write(dsn_image, name.c_str(), "Driver", driver_path) == 0;
}

}  // namespace

extern "C" int32_t do_create_dsns(dm_cfg* dsn_image, dm_cfg* driver_image, const char* driver_path,
                                  const char* dsn_list, const char* driver_name) try {
  if (!_yarvodm_cfg_valid(dsn_image) || !_yarvodm_cfg_valid(driver_image) || dsn_list == nullptr ||
      driver_name == nullptr || !inst::value_ok(driver_name) ||
      (driver_path != nullptr && !inst::value_ok(driver_path)))
    return 0;
  std::string_view rest = dsn_list;
  for (;;) {
    const std::size_t comma = rest.find(',');
    const std::string name(rest.substr(0, comma));
    if (!create_one(dsn_image, driver_image, driver_path, name, driver_name)) return 0;
    if (comma == std::string_view::npos) return 1;
    rest.remove_prefix(comma + 1);
  }
} catch (const std::bad_alloc&) {
  return 0;
}
