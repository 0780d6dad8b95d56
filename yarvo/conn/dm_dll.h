// The process-wide list of opened driver libraries, one record per path, and
// the loader calls that open, look up, close and mark them.
#pragma once

#include <cstdint>
#include <string>

#include "dm_lock.h"

struct dm_dll {
  std::string path;            // owned copy of the path given to the loader, compared byte for byte
  void* dll_handle = nullptr;  // the loader's handle; empty when the open failed or the library was closed
  int32_t open_count = 0;      // opens not yet matched by a close
  int32_t unload_safe = 0;     // 1 once a binding marked the library safe to close; never cleared
  dm_dll* next = nullptr;
};

// Touched only under yarvodm_global_lock (driver binding, the prompt dialog).
extern "C" {
// Newest first; a record is never removed and lives until the process ends.
extern dm_dll* pRoot GUARDED_BY(yarvo::global_mutex);

// The library handle for path, opened now or counted once more; NULL when the
// loader fails (the failure is not counted as an open).
void* _yarvodm_dllopen(const char* path) REQUIRES(yarvo::global_mutex);
// The address of name in the library, or NULL.
void* _yarvodm_dllproc(void* handle, const char* name);
// Drops one open of the library with that handle, unloading it at the last
// one when it was marked safe to close; -1 when no record has the handle.
int _yarvodm_dllclose(void* handle) REQUIRES(yarvo::global_mutex);
// The loader's text for its last failure.
const char* _yarvodm_dllerror(void);
// Marks the library with that handle safe to close.
void _yarvodm_safe_unload(void* handle) REQUIRES(yarvo::global_mutex);
}
