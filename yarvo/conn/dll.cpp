// The process-wide list of driver libraries: each path is opened once and
// counted, and unloaded only when its last open ends and it was marked safe.
#include "dm_dll.h"

#include <dlfcn.h>

#include <new>

extern "C" {
dm_dll* pRoot = nullptr;
}

namespace {

dm_dll* find_by_path(const char* path) REQUIRES(yarvo::global_mutex) {
  for (dm_dll* rec = pRoot; rec; rec = rec->next) {
    if (rec->path == path) return rec;
  }
  return nullptr;
}

// No record matches an empty handle: a failed open leaves one behind, and
// closing "nothing" must not count against it.
dm_dll* find_by_handle(void* handle) REQUIRES(yarvo::global_mutex) {
  if (!handle) return nullptr;
  for (dm_dll* rec = pRoot; rec; rec = rec->next) {
    if (rec->dll_handle == handle) return rec;
  }
  return nullptr;
}

}  // namespace

extern "C" {

void* _yarvodm_dllopen(const char* path) {
  if (!path) return nullptr;
  dm_dll* rec = find_by_path(path);
  if (!rec) {
    rec = new (std::nothrow) dm_dll;
    if (!rec) return nullptr;
    try {
      rec->path = path;
    } catch (const std::bad_alloc&) {
      delete rec;
      return nullptr;
    }
    rec->next = pRoot;
    pRoot = rec;
  }
  if (!rec->dll_handle) rec->dll_handle = dlopen(path, RTLD_NOW);
  // Only an open that yields a handle is counted: a failed one has no handle
  // that any close could ever match.
  if (rec->dll_handle) ++rec->open_count;
  return rec->dll_handle;
}

void* _yarvodm_dllproc(void* handle, const char* name) {
  if (!handle || !name) return nullptr;
  return dlsym(handle, name);
}

int _yarvodm_dllclose(void* handle) {
  dm_dll* rec = find_by_handle(handle);
  if (!rec) return -1;
  --rec->open_count;
  if (rec->open_count == 0 && rec->unload_safe) {
    dlclose(rec->dll_handle);
    rec->dll_handle = nullptr;
  }
  return 0;
}

const char* _yarvodm_dllerror(void) { return dlerror(); }

void _yarvodm_safe_unload(void* handle) {
  if (dm_dll* rec = find_by_handle(handle)) rec->unload_safe = 1;
}

}  // extern "C"
