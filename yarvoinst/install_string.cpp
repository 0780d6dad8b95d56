// Installing a driver or a translator from an attribute list: the list is
// checked whole first, then its keys are written in order.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "dm_cfg.h"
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

}  // namespace

extern "C" int32_t install_from_string(dm_cfg* driver_image, dm_cfg* dsn_image, const char* attributes,
                                       int32_t driver_flag) try {
  if (!_yarvodm_cfg_valid(driver_image) || attributes == nullptr || !inst::name_ok(attributes)) return 0;
  const bool driver = driver_flag != 0;
  const inst::Kind kind = inst::kind_of(driver);
  const char* component = attributes;
  std::vector<Attribute> list;
  if (!split_attributes(component + std::strlen(component) + 1, list)) return 0;

  if (_yarvodm_cfg_write(driver_image, component, nullptr, nullptr) != 0) return 0;
  if (_yarvodm_cfg_write(driver_image, kind.list_section, component, inst::kInstalled) != 0) return 0;
  const std::string* library = nullptr;
  for (const Attribute& a : list) {
    if (a.key == kind.library_key) library = &a.value;
    if (driver && a.key == inst::kCreateDsn) {
      const char* path = library != nullptr ? library->c_str() : nullptr;
      if (do_create_dsns(dsn_image, driver_image, path, a.value.c_str(), component) == 0) return 0;
    } else if (_yarvodm_cfg_write(driver_image, component, a.key.c_str(), a.value.c_str()) != 0) {
      return 0;
    }
  }
  return library != nullptr ? 1 : 0;
} catch (const std::bad_alloc&) {
  return 0;
}
