// The installer error stack: the numbers of the failures of the last
// installer call, exported for drivers and applications that inspect it.
// Drivers call the installer from their own threads, so every change is made
// under a private lock with its index checked before the write.
#include "dm_inst.h"

#include <mutex>

extern "C" {
int ierror[YARVO_INST_MAX_ERRORS];
char *errormsg[YARVO_INST_MAX_ERRORS];
std::atomic<short> numerrors{-1};
}

static_assert(sizeof(std::atomic<short>) == sizeof(short) && std::atomic<short>::is_always_lock_free,
              "numerrors keeps the layout of the exported short");

namespace {

std::mutex &stack_lock() {
  static std::mutex m;
  return m;
}

}  // namespace

extern "C" void inst_error_reset(void) {
  const std::lock_guard<std::mutex> held(stack_lock());
  numerrors.store(-1);
}

extern "C" void inst_error_set(int number) {
  const std::lock_guard<std::mutex> held(stack_lock());
  ierror[0] = number;
  errormsg[0] = nullptr;
  numerrors.store(0);
}

extern "C" void inst_error_push(int number) {
  const std::lock_guard<std::mutex> held(stack_lock());
  const short next = static_cast<short>(numerrors.load() + 1);
  if (next < 0 || next >= YARVO_INST_MAX_ERRORS) return;  // full (or a caller's stray value): dropped
  ierror[next] = number;
  errormsg[next] = nullptr;
  numerrors.store(next);
}

extern "C" int inst_error_newest(void) {
  const std::lock_guard<std::mutex> held(stack_lock());
  const short n = numerrors.load();
  return n >= 0 && n < YARVO_INST_MAX_ERRORS ? ierror[n] : 0;
}
