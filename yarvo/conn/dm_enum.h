// Data-source and driver enumeration: the workers behind SQLDataSources and
// SQLDrivers, and the process-wide cursors they walk.
#pragma once

#include <sql.h>

#include <cstddef>
#include <cstdint>

// One enumeration cursor, shared by every environment and thread of the
// process. The snapshot holds at most 512 entries, each a name and its text
// (data sources: the driver description; drivers: "Installed" as written),
// all owned copies; a rebuild frees the previous one.
struct dm_enum_entry {
  char* name;
  char* text;
};
inline constexpr int32_t DM_ENUM_MAX_ENTRIES = 512;
struct dm_enum_cursor {
  int32_t position;         // entry the next call returns; -1 until the first snapshot
  int32_t count;            // entries in the snapshot
  dm_enum_entry* snapshot;  // DM_ENUM_MAX_ENTRIES zeroed slots once built
};

extern "C" {
// Case-blind comparison: each byte upper-cased (ASCII), the first difference
// decides, a string that ends first sorts first.
int stricmp(const char* s1, const char* s2);
// Sort comparison of two snapshot entries (dm_enum_entry) by name with stricmp.
int SectSorter(const void* p1, const void* p2);

// The workers: narrow buffers, lengths in bytes; run under the global mutex
// on an environment the frame has checked. The text comes back as the
// configuration files hold it (UTF-8), cut to fit and terminated; a cut is
// not reported.
SQLRETURN SQLDataSources_Internal(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDSN, SQLSMALLINT cbDSNMax,
                                  SQLSMALLINT* pcbDSN, SQLCHAR* szDescription, SQLSMALLINT cbDescriptionMax,
                                  SQLSMALLINT* pcbDescription);
SQLRETURN SQLDrivers_Internal(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDriverDesc, SQLSMALLINT cbDriverDescMax,
                              SQLSMALLINT* pcbDriverDesc, SQLCHAR* szDriverAttributes, SQLSMALLINT cbDrvrAttrMax,
                              SQLSMALLINT* pcbDrvrAttr);
}

namespace yarvo {
// Allocator of the snapshots, their strings and the narrow buffers of the
// wide forms; tests swap it to make an allocation fail.
using EnumAllocFn = void* (*)(std::size_t);
// Installs fn (NULL restores malloc) and returns the previous one.
EnumAllocFn set_enum_allocator(EnumAllocFn fn) noexcept;
void* enum_alloc(std::size_t size) noexcept;
}  // namespace yarvo
