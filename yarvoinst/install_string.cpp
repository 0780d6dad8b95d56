// Installing a driver or a translator from an attribute list: the list is
// checked whole first, then its keys are written in order.
#include <odbcinst.h>

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dm_cfg.h"
#include "dm_inst.h"
#include "dm_install.h"
#include "install_internal.h"

namespace {

namespace inst = yarvo::install;

struct Attribute {
  std::string key;
  std::string value;
};

// The strings after the first, split at their first "="; false for a string
// without one, or a key or value that cannot be written.
bool split_attributes(const char* p, std::vector<Attribute>& out) {
  for (; *p != '\0'; p += std::strlen(p) + 1) {
    const std::string_view s = p;
    const std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return false;
    Attribute a{std::string(s.substr(0, eq)), std::string(s.substr(eq + 1))};
    if (!inst::name_ok(a.key) || !inst::value_ok(a.value)) return false;
    out.push_back(std::move(a));
  }
  return true;
}

// The library path in force at each attribute: the last "Driver" (or
// "Translator") up to and including it.
template <class Fn>
bool each_with_library(const std::vector<Attribute>& list, const inst::Kind& kind, Fn&& fn) {
  const std::string* library = nullptr;
  for (const Attribute& a : list) {
    if (a.key == kind.library_key) library = &a.value;
    if (!fn(a, library != nullptr ? library->c_str() : nullptr)) return false;
  }
  return true;
}

// 0 when the component and every pair and data source of the list can be
// written as they stand, else the installer error that refuses the list.
int list_error(const char* component, const inst::Kind& kind, bool driver, const std::vector<Attribute>& list) {
  if (inst::store_section(component)) return ODBC_ERROR_INVALID_NAME;
  int error = inst::pair_error(kind.list_section, component, inst::kInstalled);
  if (error != 0) return error;
  each_with_library(list, kind, [&](const Attribute& a, const char* library) {
    error = driver && a.key == inst::kCreateDsn ? inst::dsn_list_error(a.value, component, library)
                                                : inst::pair_error(component, a.key, a.value);
    return error == 0;
  });
  return error;
}

}  // namespace

extern "C" int32_t install_from_string(dm_cfg* driver_image, dm_cfg* dsn_image, const char* attributes,
                                       int32_t driver_flag) try {
  inst_error_reset();
  if (!_yarvodm_cfg_valid(driver_image) || attributes == nullptr || !inst::name_ok(attributes)) return 0;
  const bool driver = driver_flag != 0;
  const inst::Kind kind = inst::kind_of(driver);
  const char* component = attributes;
  std::vector<Attribute> list;
  if (!split_attributes(component + std::strlen(component) + 1, list)) return 0;
  if (const int error = list_error(component, kind, driver, list); error != 0) {
    inst_error_push(error);
    return 0;
  }

  if (_yarvodm_cfg_write(driver_image, component, nullptr, nullptr) != 0) return 0;
  if (_yarvodm_cfg_write(driver_image, kind.list_section, component, inst::kInstalled) != 0) return 0;
  bool named = false;
  const bool written = each_with_library(list, kind, [&](const Attribute& a, const char* library) {
    named = library != nullptr;
    if (driver && a.key == inst::kCreateDsn)
      return do_create_dsns(dsn_image, driver_image, library, a.value.c_str(), component) != 0;
    return _yarvodm_cfg_write(driver_image, component, a.key.c_str(), a.value.c_str()) == 0;
  });
  return written && named ? 1 : 0;
} catch (const std::bad_alloc&) {
  return 0;
}
