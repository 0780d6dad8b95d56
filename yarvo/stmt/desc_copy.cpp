// SQLCopyDesc: the driver copies one descriptor into another, both of which
// must be descriptors of connections bound to the same driver library.
#include <sql.h>

#include "../trace/trace_writers.h"
#include "desc_internal.h"
#include "dm_diag.h"
#include "dm_env.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_widebuf.h"

namespace {

namespace desc = yarvo::desc;
namespace drv = yarvo::drv;
using yarvo::rc_t;

const void* library_of(const dm_dbc* dbc) {
  return dbc != nullptr && dbc->driver_rec != nullptr ? dbc->driver_rec->dll_handle : nullptr;
}

// What the target is: a valid descriptor, or not one (SQL_INVALID_HANDLE);
// and whether the source's driver can be handed its driver handle.
struct Target {
  bool valid = false;
  bool same_driver = false;
  void* driver_hdesc = nullptr;
  dm_desc* desc = nullptr;
};

// Under the global mutex, since descriptors and connections are freed under it.
Target target_of_locked(const dm_desc* source, void* handle) {
  auto* head = static_cast<dm_head*>(handle);
  if (head == nullptr || head->handle_tag != DM_TAG_DESC) return {};
  auto* target = static_cast<dm_desc*>(head);
  if (target->owner_dbc == nullptr) return {};
  const void* lib = library_of(source->owner_dbc);
  return Target{true, lib != nullptr && lib == library_of(target->owner_dbc), target->driver_hdesc, target};
}

}  // namespace

extern "C" int16_t SQLCopyDesc_Internal(dm_desc* source, void* target_handle) {
  Target target;
  {
    yarvo::GlobalLock held;
    target = target_of_locked(source, target_handle);
  }
  if (!target.valid) return SQL_INVALID_HANDLE;
  // Another driver's handle means nothing to the source's driver: refused
  // rather than handed over.
  if (!target.same_driver) return yarvo::fail(source, en_HYC00);
  if (target.driver_hdesc == nullptr) return drv::missing(source);
  const rc_t rc = desc::forward<decltype(SQLCopyDesc)>(source, drv::ids::SQLCopyDesc, target.driver_hdesc);
  if (yarvo::succeeded(rc)) _yarvodm_DescCopied(source, target.desc);
  return rc;
}

using namespace yarvo::frame;

extern "C" SQLRETURN SQL_API SQLCopyDesc(SQLHDESC SourceDescHandle, SQLHDESC TargetDescHandle) {
  return run<kDescriptor>(SourceDescHandle, writer(trace_SQLCopyDesc, SourceDescHandle, TargetDescHandle),
                          [&] { return SQLCopyDesc_Internal(dm_record<dm_desc>(SourceDescHandle), TargetDescHandle); });
}
