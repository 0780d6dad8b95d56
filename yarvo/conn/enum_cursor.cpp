// The enumeration cursors' walk: a first direction reads the user and system
// lists into a sorted snapshot, SQL_FETCH_NEXT returns one entry per call.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dm_diag.h"
#include "dm_handles.h"
#include "enum_internal.h"

namespace yarvo {

namespace {
std::atomic<EnumAllocFn> g_alloc{nullptr};
}  // namespace

EnumAllocFn set_enum_allocator(EnumAllocFn fn) noexcept { return g_alloc.exchange(fn); }

void* enum_alloc(std::size_t size) noexcept {
  const EnumAllocFn fn = g_alloc.load();
  return fn != nullptr ? fn(size) : std::malloc(size);
}

}  // namespace yarvo

namespace yarvo::enumeration {

namespace {

constexpr int kListSize = 4096;   // the key list of one pass
constexpr int kValueSize = 1024;  // one name's value

char* copy_of(const char* s) noexcept {
  const std::size_t n = std::strlen(s) + 1;
  auto* copy = static_cast<char*>(enum_alloc(n));
  if (copy != nullptr) std::memcpy(copy, s, n);
  return copy;
}

void free_snapshot(dm_enum_cursor& c) noexcept {
  if (c.snapshot != nullptr) {
    for (int32_t i = 0; i < DM_ENUM_MAX_ENTRIES; ++i) {
      std::free(c.snapshot[i].name);
      std::free(c.snapshot[i].text);
    }
    std::free(c.snapshot);
  }
  c.snapshot = nullptr;
}

bool taken_by_user(const dm_enum_cursor& c, int32_t user_count, const char* name) noexcept {
  for (int32_t i = 0; i < user_count; ++i)
    if (std::strcmp(c.snapshot[i].name, name) == 0) return true;
  return false;
}

// One pass over the section in one configuration mode. skip_user_names: the
// system pass of SQL_FETCH_FIRST, which lists a name the user pass took only
// once. False once the snapshot is full.
bool read_pass(dm_enum_cursor& c, const Source& src, UWORD mode, int32_t skip_user_names) {
  char list[kListSize];
  SQLSetConfigMode(mode);
  const int length = SQLGetPrivateProfileString(src.section, nullptr, "", list, sizeof list, src.file);
  const char* end = list + std::clamp(length, 0, kListSize);
  // A list that filled the buffer may end in a cut name, which names nothing.
  const bool cut = length >= kListSize - 1;
  for (const char* p = list; p < end && *p != '\0';) {
    const std::size_t n = strnlen(p, static_cast<std::size_t>(end - p));
    if (n == static_cast<std::size_t>(end - p)) break;  // no terminator left inside the buffer
    const char* name = p;
    p += n + 1;
    if (cut && (p >= end || *p == '\0')) break;
    if (skip_user_names > 0 && taken_by_user(c, skip_user_names, name)) continue;
    if (c.count >= DM_ENUM_MAX_ENTRIES) return false;
    char value[kValueSize];
    SQLSetConfigMode(mode);
    SQLGetPrivateProfileString(src.section, name, "", value, sizeof value, src.file);
    if (!src.takes(value)) continue;
    dm_enum_entry& e = c.snapshot[c.count];
    e.name = copy_of(name);
    e.text = copy_of(value);
    if (e.name == nullptr || e.text == nullptr) {  // an entry that cannot be copied is not taken
      std::free(e.name);
      std::free(e.text);
      e = dm_enum_entry{};
      continue;
    }
    ++c.count;
  }
  return true;
}

bool rebuild(dm_enum_cursor& c, const Source& src, SQLUSMALLINT direction) noexcept {
  c.position = 0;
  c.count = 0;
  free_snapshot(c);
  c.snapshot = static_cast<dm_enum_entry*>(enum_alloc(DM_ENUM_MAX_ENTRIES * sizeof(dm_enum_entry)));
  if (c.snapshot == nullptr) return false;
  std::memset(c.snapshot, 0, DM_ENUM_MAX_ENTRIES * sizeof(dm_enum_entry));
  const bool user = direction != SQL_FETCH_FIRST_SYSTEM;
  const bool system = direction == SQL_FETCH_FIRST || direction == SQL_FETCH_FIRST_SYSTEM;
  bool room = true;
  if (user) room = read_pass(c, src, ODBC_USER_DSN, 0);
  if (system && room) read_pass(c, src, ODBC_SYSTEM_DSN, direction == SQL_FETCH_FIRST ? c.count : 0);
  if (c.count >= 2) {
    // Stable, so that names equal but for case keep the user's first.
    std::stable_sort(c.snapshot, c.snapshot + c.count,
                     [](const dm_enum_entry& a, const dm_enum_entry& b) { return SectSorter(&a, &b) < 0; });
  }
  return true;
}

// Copies as much as fits, always terminated; a NULL buffer or a length of 0
// receives nothing. The length stored is the whole text's. True when cut.
bool copy_out(const char* s, SQLCHAR* buf, SQLSMALLINT max, SQLSMALLINT* len) noexcept {
  const std::size_t full = std::strlen(s);
  if (len != nullptr) *len = static_cast<SQLSMALLINT>(std::min<std::size_t>(full, SHRT_MAX));
  if (buf == nullptr) return false;
  if (max <= 0) return full > 0;
  const std::size_t n = std::min(full, static_cast<std::size_t>(max) - 1);
  std::memcpy(buf, s, n);
  buf[n] = '\0';
  return n < full;
}

bool first_direction(SQLUSMALLINT d) noexcept {
  return d == SQL_FETCH_FIRST || d == SQL_FETCH_FIRST_USER || d == SQL_FETCH_FIRST_SYSTEM;
}

}  // namespace

SQLRETURN fetch(dm_enum_cursor& cursor, const Source& source, SQLHENV henv, SQLUSMALLINT direction, SQLCHAR* name,
                SQLSMALLINT name_max, SQLSMALLINT* name_len, SQLCHAR* text, SQLSMALLINT text_max,
                SQLSMALLINT* text_len) {
  auto* env = dm_record<dm_genv>(henv);
  if (name_max < 0 || text_max < 0) return yarvo::fail(env, en_S1090);
  const bool accepted = direction == SQL_FETCH_NEXT || direction == SQL_FETCH_FIRST ||
                        (source.user_system_directions && first_direction(direction));
  if (!accepted) return yarvo::fail(env, en_S1103);
  if ((cursor.position < 0 || first_direction(direction)) && !rebuild(cursor, source, direction))
    return yarvo::fail(env, en_S1011);
  if (cursor.position < cursor.count) {
    const dm_enum_entry& e = cursor.snapshot[cursor.position++];
    const bool name_cut = copy_out(e.name, name, name_max, name_len);
    const bool text_cut = copy_out(e.text, text, text_max, text_len);
    if (!name_cut && !text_cut) return SQL_SUCCESS;
    dm_push_diag(env, en_01004);
    return SQL_SUCCESS_WITH_INFO;
  }
  // The next SQL_FETCH_NEXT starts again on the same snapshot.
  cursor.position = 0;
  return SQL_NO_DATA_FOUND;
}

}  // namespace yarvo::enumeration
