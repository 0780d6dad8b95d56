// Installing a driver or a translator from its INF description: the whole
// description is read and checked first, then written into the images.
#include <odbcinst.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dm_cfg.h"
#include "dm_inst.h"
#include "dm_install.h"
#include "install_internal.h"

namespace {

namespace inst = yarvo::install;

struct ImageDone {
  void operator()(dm_cfg* p) const noexcept { _yarvodm_cfg_done(p); }
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

// What the INF says about one component, checked and ready to write.
struct Description {
  std::string library;
  std::optional<std::string> setup;
  Pairs quoted;  // keys of the component's section, their quotes removed
  Pairs extra;   // keys of its "-Keys" section, as they stand
};

// The key lines of a section in order, up to the first entry that is not one.
template <class Fn>
void walk_keys(dm_cfg* image, const std::string& section, Fn&& fn) {
  if (_yarvodm_cfg_find(image, section.c_str(), nullptr) != 0) return;
  while (_yarvodm_cfg_nextentry(image) == 0 && (image->state_flags & IMG_KIND_MASK) == ENTRY_KEY)
    fn(std::string_view(image->cur_key), std::string_view(image->cur_value));
}

// The second field of a key of the component's section; none when the key
// is missing or has no second field.
std::optional<std::string> field_of(dm_cfg* inf, const char* component, const char* key) {
  if (_yarvodm_cfg_find(inf, component, key) != 0) return std::nullopt;
  return inst::second_field(inf->cur_value);
}

// A key written in double quotes around a name, and that name.
std::optional<std::string_view> quoted_name(std::string_view key) {
  if (key.size() < 3 || key.front() != '"' || key.back() != '"') return std::nullopt;
  return key.substr(1, key.size() - 2);
}

bool read_quoted_keys(dm_cfg* inf, const std::string& component, const inst::Kind& kind, Description& d) {
  const std::string library_key = std::string("\"") + kind.library_key + "\"";
  bool ok = true;
  walk_keys(inf, component, [&](std::string_view key, std::string_view value) {
    if (key == library_key || key == "\"Setup\"") return;
    const std::optional<std::string_view> name = quoted_name(key);
    if (!name) return;  // keys without quotes are not the driver's
    std::string v = inst::second_field(value).value_or("");
    if (!inst::name_ok(*name) || !inst::value_ok(v)) ok = false;
    d.quoted.emplace_back(*name, std::move(v));
  });
  return ok;
}

bool read_extra_keys(dm_cfg* inf, const std::string& component, Description& d) {
  bool ok = true;
  walk_keys(inf, component + "-Keys", [&](std::string_view key, std::string_view value) {
    if (key != inst::kCreateDsn && !inst::name_ok(key)) ok = false;
    if (!inst::value_ok(value)) ok = false;
    d.extra.emplace_back(key, value);
  });
  return ok;
}

std::optional<Description> read_description(dm_cfg* inf, const char* component, const inst::Kind& kind, bool driver) {
  if (_yarvodm_cfg_find(inf, kind.list_section, component) != 0) return std::nullopt;
  Description d;
  std::optional<std::string> library = field_of(inf, component, kind.library_key);
  if (!library || !inst::value_ok(*library)) return std::nullopt;
  d.library = std::move(*library);
  if (_yarvodm_cfg_find(inf, component, "Setup") == 0) {
    d.setup = inst::second_field(inf->cur_value);
    if (!d.setup || !inst::value_ok(*d.setup)) return std::nullopt;
  }
  if (!read_quoted_keys(inf, component, kind, d)) return std::nullopt;
  if (driver && !read_extra_keys(inf, component, d)) return std::nullopt;
  return d;
}

// 0 when every pair and data source of the description can be written as it
// stands, else the installer error that refuses it.
int description_error(const char* component, const inst::Kind& kind, const Description& d) {
  int error = inst::pair_error(kind.list_section, component, inst::kInstalled);
  if (error == 0) error = inst::pair_error(component, kind.library_key, d.library);
  if (error == 0 && d.setup) error = inst::pair_error(component, "Setup", *d.setup);
  for (const auto& [key, value] : d.quoted)
    if (error == 0) error = inst::pair_error(component, key, value);
  for (const auto& [key, value] : d.extra)
    if (error == 0)
      error = key == inst::kCreateDsn ? inst::dsn_list_error(value, component, d.library.c_str())
                                      : inst::pair_error(component, key, value);
  return error;
}

bool set(dm_cfg* image, const char* section, const std::string& key, const std::string& value) {
  return _yarvodm_cfg_write(image, section, key.c_str(), value.c_str()) == 0;
}

bool write_description(dm_cfg* driver_image, dm_cfg* dsn_image, const char* component, const inst::Kind& kind,
                       const Description& d) {
  if (_yarvodm_cfg_write(driver_image, component, nullptr, nullptr) != 0) return false;
  if (_yarvodm_cfg_write(driver_image, kind.list_section, component, inst::kInstalled) != 0) return false;
  if (!set(driver_image, component, kind.library_key, d.library)) return false;
  if (d.setup && !set(driver_image, component, "Setup", *d.setup)) return false;
  for (const auto& [key, value] : d.quoted)
    if (!set(driver_image, component, key, value)) return false;
  for (const auto& [key, value] : d.extra) {
    const bool ok = key == inst::kCreateDsn
                        ? do_create_dsns(dsn_image, driver_image, d.library.c_str(), value.c_str(), component) != 0
                        : set(driver_image, component, key, value);
    if (!ok) return false;
  }
  return true;
}

}  // namespace

extern "C" int32_t install_from_ini(dm_cfg* driver_image, dm_cfg* dsn_image, const char* inf_path,
                                    const char* component, int32_t driver_flag) try {
  inst_error_reset();
  if (!_yarvodm_cfg_valid(driver_image) || inf_path == nullptr || component == nullptr || !inst::name_ok(component))
    return 0;
  if (inst::store_section(component)) {
    inst_error_push(ODBC_ERROR_INVALID_NAME);
    return 0;
  }
  const bool driver = driver_flag != 0;
  const inst::Kind kind = inst::kind_of(driver);
  dm_cfg* opened = nullptr;
  if (_yarvodm_cfg_init(&opened, inf_path, 0) != 0) return 0;
  const std::unique_ptr<dm_cfg, ImageDone> inf(opened);
  const std::optional<Description> d = read_description(inf.get(), component, kind, driver);
  if (!d) return 0;
  if (const int error = description_error(component, kind, *d); error != 0) {
    inst_error_push(error);
    return 0;
  }
  return write_description(driver_image, dsn_image, component, kind, *d) ? 1 : 0;
} catch (const std::bad_alloc&) {
  return 0;
}
