// The user/system file selector: wSystemDSN as the exported 16-bit variable,
// and the choice of the running profile call of each thread.
#include "file_selector.h"

#include <atomic>

#include "dm_inifile.h"

extern "C" {
std::atomic<unsigned short> wSystemDSN{0};
}

static_assert(sizeof(std::atomic<unsigned short>) == sizeof(unsigned short) &&
                  std::atomic<unsigned short>::is_always_lock_free,
              "wSystemDSN keeps the layout of the exported unsigned short");

namespace {

constexpr int kNoChoice = -1;
// The selector of this thread's running profile call, or kNoChoice.
thread_local int thread_choice = kNoChoice;

}  // namespace

namespace yarvo::cfg {

void select_files(unsigned short system) noexcept {
  thread_choice = system;
  wSystemDSN = system;
}

void end_file_choice() noexcept {
  thread_choice = kNoChoice;
  wSystemDSN = 0;
}

unsigned short file_selector() noexcept {
  return thread_choice != kNoChoice ? static_cast<unsigned short>(thread_choice) : wSystemDSN.load();
}

}  // namespace yarvo::cfg
