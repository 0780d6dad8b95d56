// A shared library under the installer library's usual name, for drivers that
// open "libodbcinst.so.2" by name instead of binding the program's symbols.
// Every function forwards to the program's own exported installer API.
#include <dlfcn.h>
#include <odbcinst.h>

#include <type_traits>

namespace {

// Where this library is mapped, to tell its own definitions from the program's.
void* own_base() noexcept {
  static void* base = [] {
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&own_base), &info) != 0 ? info.dli_fbase : nullptr;
  }();
  return base;
}

// The program's definition of a function this library also exports. The name
// binds to the first definition in the process, the program's when it carries
// the manager; NULL when that is this library's own (no program API to reach).
template <auto Self>
auto program_entry(const char* name) noexcept {
  using Fn = decltype(Self);
  static Fn entry = [name] {
    auto* found = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
    Dl_info info{};
    if (found == nullptr || dladdr(reinterpret_cast<void*>(found), &info) == 0) return Fn{};
    return info.dli_fbase == own_base() ? Fn{} : found;
  }();
  return entry;
}

// Calls the program's function, or answers `absent` when there is none.
template <auto Self, class R, class... A>
R forward(const char* name, R absent, A... args) noexcept {
  auto* fn = program_entry<Self>(name);
  return fn != nullptr ? fn(args...) : absent;
}

}  // namespace

#define YARVO_FORWARD(ret, absent, name, params, args) \
  extern "C" ret INSTAPI name params { return forward<&name>(#name, static_cast<ret>(absent), args); }

#define P(...) (__VA_ARGS__)
#define A(...) __VA_ARGS__

YARVO_FORWARD(int, 0, SQLGetPrivateProfileString,
              P(LPCSTR section, LPCSTR entry, LPCSTR dflt, LPSTR buf, int size, LPCSTR file),
              A(section, entry, dflt, buf, size, file))
YARVO_FORWARD(int, 0, SQLGetPrivateProfileStringW,
              P(LPCWSTR section, LPCWSTR entry, LPCWSTR dflt, LPWSTR buf, int size, LPCWSTR file),
              A(section, entry, dflt, buf, size, file))
YARVO_FORWARD(BOOL, FALSE, SQLWritePrivateProfileString, P(LPCSTR section, LPCSTR entry, LPCSTR value, LPCSTR file),
              A(section, entry, value, file))
YARVO_FORWARD(BOOL, FALSE, SQLWritePrivateProfileStringW,
              P(LPCWSTR section, LPCWSTR entry, LPCWSTR value, LPCWSTR file), A(section, entry, value, file))
YARVO_FORWARD(BOOL, FALSE, SQLGetConfigMode, P(UWORD* mode), A(mode))
YARVO_FORWARD(BOOL, FALSE, SQLSetConfigMode, P(UWORD mode), A(mode))
YARVO_FORWARD(BOOL, FALSE, SQLValidDSN, P(LPCSTR dsn), A(dsn))
YARVO_FORWARD(BOOL, FALSE, SQLValidDSNW, P(LPCWSTR dsn), A(dsn))
YARVO_FORWARD(BOOL, FALSE, SQLReadFileDSN, P(LPCSTR file, LPCSTR app, LPCSTR key, LPSTR buf, WORD size, WORD* out),
              A(file, app, key, buf, size, out))
YARVO_FORWARD(BOOL, FALSE, SQLReadFileDSNW, P(LPCWSTR file, LPCWSTR app, LPCWSTR key, LPWSTR buf, WORD size, WORD* out),
              A(file, app, key, buf, size, out))
YARVO_FORWARD(BOOL, FALSE, SQLWriteFileDSN, P(LPCSTR file, LPCSTR app, LPCSTR key, LPCSTR value),
              A(file, app, key, value))
YARVO_FORWARD(BOOL, FALSE, SQLWriteFileDSNW, P(LPCWSTR file, LPCWSTR app, LPCWSTR key, LPCWSTR value),
              A(file, app, key, value))
YARVO_FORWARD(BOOL, FALSE, SQLGetKeywordValue, P(LPCSTR section, LPCSTR entry, LPSTR buf, int size, int* out),
              A(section, entry, buf, size, out))
YARVO_FORWARD(BOOL, FALSE, SQLGetKeywordValueW, P(LPCWSTR section, LPCWSTR entry, LPWSTR buf, int size, int* out),
              A(section, entry, buf, size, out))
YARVO_FORWARD(BOOL, FALSE, SQLSetKeywordValue, P(LPCSTR section, LPCSTR entry, LPCSTR value), A(section, entry, value))
YARVO_FORWARD(BOOL, FALSE, SQLSetKeywordValueW, P(LPCWSTR section, LPCWSTR entry, LPCWSTR value),
              A(section, entry, value))
