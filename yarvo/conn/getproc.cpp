// Lookup of a driver's entry points by function identifier, cached in the
// driver record so each name is looked up at most once after it is found.
#include <atomic>

#include "dm_dll.h"
#include "dm_env.h"
#include "dm_funcid.h"

namespace {

std::atomic<yarvo::drv::LookupFn> g_lookup{&_yarvodm_dllproc};

}  // namespace

namespace yarvo::drv {

LookupFn set_lookup_fn(LookupFn fn) noexcept {
  return g_lookup.exchange(fn != nullptr ? fn : &_yarvodm_dllproc, std::memory_order_relaxed);
}

}  // namespace yarvo::drv

extern "C" void* _yarvodm_getproc(dm_dbc* dbc, int id) {
  if (id < 1 || id >= DM_FUNCID_COUNT || dbc == nullptr) return nullptr;
  dm_env* env = dbc->driver_rec;
  if (env == nullptr) return nullptr;
  std::atomic<void*>& slot = env->proc_table[id];
  void* proc = slot.load(std::memory_order_relaxed);
  if (proc != nullptr) return proc;
  // A name the driver lacks leaves the slot empty and is asked for again.
  proc = g_lookup.load(std::memory_order_relaxed)(env->dll_handle, odbcapi_symtab[id]);
  if (proc != nullptr) slot.store(proc, std::memory_order_relaxed);
  return proc;
}
