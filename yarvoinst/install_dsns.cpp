// Creating the data sources an installed driver lists: the whole list checked
// against what the files can hold first, then each name checked before it is
// written, and an existing section deleted only to replace it.
#include <odbcinst.h>

#include <new>
#include <string>
#include <string_view>

#include "dm_cfg.h"
#include "dm_inst.h"
#include "dm_install.h"
#include "install_internal.h"

namespace {

namespace inst = yarvo::install;

constexpr char kDataSources[] = "ODBC Data Sources";

bool has_section(dm_cfg* image, const char* name) { return _yarvodm_cfg_find(image, name, nullptr) == 0; }

// Calls fn with each name of the ","-separated list, in order, until it
// returns false; false when it did.
template <class Fn>
bool each_name(std::string_view list, Fn&& fn) {
  for (;;) {
    const std::size_t comma = list.find(',');
    if (!fn(std::string(list.substr(0, comma)))) return false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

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

namespace yarvo::install {

int dsn_list_error(std::string_view list, const char* driver_name, const char* driver_path) {
  int error = 0;
  each_name(list, [&](const std::string& name) {
    if (!dsn_ok(name)) return false;  // creating the list stops at this name itself
    if (store_section(name))
      error = ODBC_ERROR_INVALID_DSN;
    else
      error = pair_error(kDataSources, name, driver_name);
    if (error == 0 && driver_path != nullptr) error = pair_error(name, "Driver", driver_path);
    return error == 0;
  });
  return error;
}

}  // namespace yarvo::install

extern "C" int32_t do_create_dsns(dm_cfg* dsn_image, dm_cfg* driver_image, const char* driver_path,
                                  const char* dsn_list, const char* driver_name) try {
  inst_error_reset();
  if (!_yarvodm_cfg_valid(dsn_image) || !_yarvodm_cfg_valid(driver_image) || dsn_list == nullptr ||
      driver_name == nullptr || !inst::value_ok(driver_name) ||
      (driver_path != nullptr && !inst::value_ok(driver_path)))
    return 0;
  if (const int error = inst::dsn_list_error(dsn_list, driver_name, driver_path); error != 0) {
    inst_error_push(error);
    return 0;
  }
  return each_name(dsn_list,
                   [&](const std::string& name) {
                     return create_one(dsn_image, driver_image, driver_path, name, driver_name);
                   })
             ? 1
             : 0;
} catch (const std::bad_alloc&) {
  return 0;
}
