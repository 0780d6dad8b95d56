// The fake driver variant's name: the one source compiled per variant, so
// that variants which export the same groups of entry points share the rest.
#include "fakedrv_state.h"

#ifndef FAKEDRV_VARIANT
#define FAKEDRV_VARIANT "fakedrv"
#endif

namespace fd {
const char* variant_name() { return FAKEDRV_VARIANT; }
}  // namespace fd
