// FILEDSN: merging the "ODBC" section of a file data source into the image
// of a connect string, and the string to connect with that results.
#include "dm_connstr.h"

#include <odbcinst.h>
#include <sql.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "connstr_internal.h"
#include "dm_conv.h"

namespace {

using yarvo::connstr::equal_nocase;

constexpr char kSection[] = "ODBC";
constexpr char kDriver[] = "DRIVER";
constexpr WORD kDriverSize = 1024;  // the file's DRIVER and the one kept aside
constexpr WORD kListSize = 1024;    // the file's key list
constexpr WORD kValueSize = 8192;   // one value of the file, as long as a whole merged string

// The value of the image's first key of that name, or NULL.
const char* image_value(dm_cfg* image, const char* key) {
  return _yarvodm_cfg_find(image, kSection, key) == 0 ? image->cur_value : nullptr;
}

// Deletes every key of that name: a repeated DSN or FILEDSN must not survive.
bool delete_all(dm_cfg* image, const char* key) {
  for (uint32_t before = UINT32_MAX; before != image->entry_count;) {
    before = image->entry_count;
    if (_yarvodm_cfg_write(image, kSection, key, nullptr) != 0) return false;
  }
  return true;
}

// The file's keys: the list comes back as names each followed by ";".
std::vector<std::string> file_keys(const char* filedsn, bool& ok) {
  char list[kListSize];
  std::vector<std::string> keys;
  ok = SQLReadFileDSN(filedsn, kSection, nullptr, list, sizeof list, nullptr) != FALSE;
  if (!ok) return keys;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view name = rest.substr(0, end);
    // An empty key cannot be asked for: an empty name reads the key list.
    if (!name.empty()) keys.emplace_back(name);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return keys;
}

// Takes the file's keys into the image; the file's values override the
// string's when file_wins, DRIVER excepted, else they only fill gaps.
bool take_file_keys(dm_cfg* image, const char* filedsn, bool file_wins) {
  bool ok = false;
  const std::vector<std::string> keys = file_keys(filedsn, ok);
  if (!ok) return false;
  std::vector<char> value(kValueSize);
  for (const std::string& key : keys) {
    const bool take = (file_wins && !equal_nocase(key, kDriver)) || image_value(image, key.c_str()) == nullptr;
    if (!take) continue;
    if (!SQLReadFileDSN(filedsn, kSection, key.c_str(), value.data(), kValueSize, nullptr)) return false;
    if (_yarvodm_cfg_write(image, kSection, key.c_str(), value.data()) != 0) return false;
  }
  return true;
}

// "DRIVER=" driver ";" and the other pairs, narrow.
bool format_merged(dm_cfg* image, const std::string& driver, char* out, std::size_t size) {
  yarvo::connstr::Appender text(out, size);
  if (!yarvo::connstr::append_pair(text, kDriver, driver) || !text.append(";")) return false;
  const std::size_t used = text.length();
  return _yarvodm_cfg_to_string(image, kSection, out + used, size - used) == 0;
}

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

// The narrow result decoded into a wide buffer of size bytes; a result that
// does not fit fails like a narrow one: a cut string would connect with
// other settings than the caller's.
bool widen_into(const char* narrow, wchar_t* out, std::size_t size) {
  const std::size_t chars = size / sizeof(wchar_t);
  if (chars == 0) return false;
  std::unique_ptr<wchar_t, FreeDeleter> wide(dm_SQL_U8toW(narrow, SQL_NTS));
  if (!wide) return false;
  const std::size_t length = std::wcslen(wide.get());
  if (length >= chars) return false;
  std::wmemcpy(out, wide.get(), length + 1);
  return true;
}

}  // namespace

extern "C" int _yarvodm_cfg_merge_filedsn(dm_cfg* image, const char* filedsn, void* out, size_t size, int wide) {
  if (!_yarvodm_cfg_valid(image) || filedsn == nullptr || out == nullptr) return -1;
  if (size < (wide ? sizeof(wchar_t) : 1)) return -1;  // not even room for the terminator
  // Whatever fails on the way, the caller never finds a part of a string.
  if (wide)
    *static_cast<wchar_t*>(out) = L'\0';
  else
    *static_cast<char*>(out) = '\0';
  try {
    // A file without a driver of its own, or with the string's, only fills gaps.
    char file_driver[kDriverSize] = "";
    SQLReadFileDSN(filedsn, kSection, kDriver, file_driver, sizeof file_driver, nullptr);
    const char* string_driver = image_value(image, kDriver);
    const bool file_wins =
        file_driver[0] != '\0' && !(string_driver != nullptr && equal_nocase(string_driver, file_driver));

    if (!delete_all(image, "DSN") || !take_file_keys(image, filedsn, file_wins) || !delete_all(image, "FILEDSN"))
      return -1;

    char kept[kDriverSize] = "";
    if (const char* v = image_value(image, kDriver); v != nullptr) _yarvodm_strlcpy(kept, v, sizeof kept);
    const std::string driver(kept);
    if (!delete_all(image, kDriver)) return -1;

    bool formatted;
    if (wide) {
      std::vector<char> narrow(size);
      formatted = format_merged(image, driver, narrow.data(), size) &&
                  widen_into(narrow.data(), static_cast<wchar_t*>(out), size);
    } else {
      formatted = format_merged(image, driver, static_cast<char*>(out), size);
    }
    if (!driver.empty() && _yarvodm_cfg_write(image, kSection, kDriver, driver.c_str()) != 0) formatted = false;
    if (formatted) return 0;
    if (wide)
      *static_cast<wchar_t*>(out) = L'\0';
    else
      *static_cast<char*>(out) = '\0';
    return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}
