// Locating the user and system odbc.ini and odbcinst.ini: environment
// variables, the home directory, and the built-in system paths.
#include "cfg_internal.h"
#include "dm_inifile.h"
#include "file_selector.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yarvo::cfg {

bool readable_file(const char *path) {
  struct stat st;
  return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && ::access(path, R_OK) == 0;
}

}  // namespace yarvo::cfg

namespace {

struct IniKind {
  const char *base;       // "/odbc.ini": the shortest path the buffer must hold
  const char *user_var;   // names the user file
  const char *home_name;  // the user file in the home directory
  const char *sys_var;    // names the system file
  const char *sys_path;   // the system file otherwise
};

constexpr IniKind kinds[2] = {
    {"/odbc.ini", "ODBCINI", ".odbc.ini", "SYSODBCINI", "/usr/local/etc/odbc.ini"},
    {"/odbcinst.ini", "ODBCINSTINI", ".odbcinst.ini", "SYSODBCINSTINI", "/usr/local/etc/odbcinst.ini"},
};

// Copies path into buf; false when it would be cut.
bool put(char *buf, int size, const char *path) {
  const std::size_t len = std::strlen(path);
  if (len >= static_cast<std::size_t>(size)) return false;
  std::memcpy(buf, path, len + 1);
  return true;
}

bool create_empty(const char *path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::string home_directory() {
  if (const char *home = std::getenv("HOME")) return home;
  long n = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> scratch(n > 0 ? static_cast<std::size_t>(n) : 16384);
  struct passwd pw, *found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, scratch.data(), scratch.size(), &found) != 0 || !found || !found->pw_dir) return {};
  return found->pw_dir;
}

enum class Named { found, absent, too_long };

// The file an environment variable names: found when it is readable or,
// with doCreate, could be created.
Named named_by(const char *var, char *buf, int size, int doCreate) {
  const char *value = std::getenv(var);
  if (!value) return Named::absent;
  if (!put(buf, size, value)) return Named::too_long;
  if (yarvo::cfg::readable_file(buf)) return Named::found;
  if (doCreate && create_empty(buf)) return Named::found;
  return Named::absent;
}

}  // namespace

extern "C" char *_yarvoadm_getinifile(char *buf, int size, int bIsInst, int doCreate) {
  const IniKind &k = kinds[bIsInst ? 1 : 0];
  if (!buf || size < static_cast<int>(std::strlen(k.base)) + 1) return nullptr;

  if (yarvo::cfg::file_selector() == 0) {
    if (const Named n = named_by(k.user_var, buf, size, doCreate); n != Named::absent) {
      return n == Named::found ? buf : nullptr;
    }
    const std::string home = home_directory();
    if (!home.empty() || std::getenv("HOME")) {
      const std::string path = home + "/" + k.home_name;
      if (!put(buf, size, path.c_str())) return nullptr;
      if (doCreate || yarvo::cfg::readable_file(buf)) return buf;
    }
    // The system odbc.ini is only read as such, never behind the user's.
    if (!bIsInst) return nullptr;
  }

  if (const Named n = named_by(k.sys_var, buf, size, doCreate); n != Named::absent) {
    return n == Named::found ? buf : nullptr;
  }
  return put(buf, size, k.sys_path) ? buf : nullptr;
}
