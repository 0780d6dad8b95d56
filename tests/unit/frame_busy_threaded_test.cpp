// The entry frame's busy flag across threads: a call on a handle whose other
// call is inside its worker is refused with "S1010", cancel sees the flag,
// and the diagnostic list stays consistent while both threads work on it.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "dm_diag.h"
#include "dm_frame.h"
#include "dm_lock.h"

namespace {

using namespace yarvo::frame;

// A connection with one statement and one explicit descriptor, made by hand:
// the frame only looks at handle_tag, owner_dbc, in_call and the diagnostics.
struct Handles {
  dm_dbc dbc;
  dm_stmt stmt;
  dm_desc desc;
  Handles() {
    stmt.owner_dbc = &dbc;
    desc.owner_dbc = &dbc;
  }
  ~Handles() {
    dm_clear_diag(&dbc);
    dm_clear_diag(&stmt);
    dm_clear_diag(&desc);
  }
};

std::vector<std::string> states_of(dm_head* h) {
  yarvo::GlobalLock held;
  std::vector<std::string> out;
  for (int i = 0; i < error_rec_count(h->diag_list); ++i)
    out.emplace_back(_yarvodm_getsqlstate(get_nth_error(h->diag_list, i), sqlerrmsg_tab));
  return out;
}

template <class R>
int busy_flag(R* rec) {
  yarvo::GlobalLock held;
  return rec->in_call;
}

// Runs a call of variant V on h in a second thread whose worker blocks until
// released; while it is inside, a second call on the same handle is made.
template <Variant V, class R>
void expect_second_call_refused(R* rec) {
  std::latch entered(1), release(1);
  rc_t first = kInvalidHandle;
  std::thread running([&] {
    first = run<V>(static_cast<dm_head*>(rec), no_trace, [&]() -> rc_t {
      entered.count_down();
      release.wait();
      return kSuccessWithInfo;
    });
  });
  entered.wait();

  bool second_worker_ran = false;
  const rc_t second = run<V>(static_cast<dm_head*>(rec), no_trace, [&]() -> rc_t {
    second_worker_ran = true;
    return kSuccess;
  });
  EXPECT_EQ(second, kError);
  EXPECT_FALSE(second_worker_ran);
  EXPECT_EQ(states_of(rec), std::vector<std::string>{"S1010"});
  EXPECT_EQ(busy_flag(rec), 1) << "the refused call must leave the other call's flag set";

  release.count_down();
  running.join();
  EXPECT_EQ(first, kSuccessWithInfo) << "the running call completes normally";
  EXPECT_EQ(busy_flag(rec), 0);

  // The next call owns the handle again, and starts from an empty list.
  EXPECT_EQ(run<V>(static_cast<dm_head*>(rec), no_trace, [] { return kSuccess; }), kSuccess);
  EXPECT_TRUE(states_of(rec).empty());
}

TEST(FrameBusy, StatementCallRefusedWhileAnotherIsInItsWorker) {
  Handles h;
  expect_second_call_refused<kStatement>(&h.stmt);
}

TEST(FrameBusy, FetchCallRefusedWhileAnotherIsInItsWorker) {
  Handles h;
  expect_second_call_refused<kFetch>(&h.stmt);
}

TEST(FrameBusy, ConnectionCallRefusedWhileAnotherIsInItsWorker) {
  Handles h;
  expect_second_call_refused<kConnectionUnlocked>(&h.dbc);
}

TEST(FrameBusy, DescriptorCallRefusedWhileAnotherIsInItsWorker) {
  Handles h;
  expect_second_call_refused<kDescriptor>(&h.desc);
}

TEST(FrameBusy, CancelSeesTheRunningCallAndLeavesItsFlag) {
  Handles h;
  dm_push_diag(&h.stmt, en_S1000);
  std::latch entered(1), release(1);
  std::thread running([&] {
    run<kStatement>(static_cast<dm_head*>(&h.stmt), no_trace, [&]() -> rc_t {
      entered.count_down();
      release.wait();
      return kSuccess;
    });
  });
  entered.wait();

  int seen = -1;
  const rc_t rc = run<kCancel>(static_cast<dm_head*>(&h.stmt), no_trace, [&](int busy) -> rc_t {
    seen = busy;
    return kSuccess;
  });
  EXPECT_EQ(rc, kSuccess);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(busy_flag(&h.stmt), 1);

  release.count_down();
  running.join();
  EXPECT_EQ(busy_flag(&h.stmt), 0);
  run<kCancel>(static_cast<dm_head*>(&h.stmt), no_trace, [&](int busy) -> rc_t {
    seen = busy;
    return kSuccess;
  });
  EXPECT_EQ(seen, 0);
}

// While one call's worker pushes diagnostics with the mutex released, other
// threads' refused calls push "S1010" and cancels empty the list. Every push
// and release takes the global mutex, so the list is never torn (the
// ThreadSanitizer run reports any access outside it).
TEST(FrameBusy, DiagnosticsStayConsistentWhileAWorkerRuns) {
  Handles h;
  constexpr int kRounds = 500;
  std::latch entered(1);
  std::atomic<bool> stop{false};  // relaxed: it must not order the list accesses
  std::thread running([&] {
    run<kStatement>(static_cast<dm_head*>(&h.stmt), no_trace, [&]() -> rc_t {
      entered.count_down();
      while (!stop.load(std::memory_order_relaxed)) dm_push_diag(&h.stmt, en_S1000);
      return kSuccess;
    });
  });
  entered.wait();

  std::atomic<int> refused{0}, cancels_saw_busy{0};
  std::thread refuser([&] {
    for (int i = 0; i < kRounds; ++i)
      if (run<kStatement>(static_cast<dm_head*>(&h.stmt), no_trace, [] { return kSuccess; }) == kError) ++refused;
  });
  std::thread canceller([&] {
    for (int i = 0; i < kRounds; ++i)
      run<kCancel>(static_cast<dm_head*>(&h.stmt), no_trace, [&](int busy) -> rc_t {
        if (busy) ++cancels_saw_busy;
        return kSuccess;
      });
  });
  refuser.join();
  canceller.join();
  EXPECT_EQ(refused.load(), kRounds);
  EXPECT_EQ(cancels_saw_busy.load(), kRounds);
  {
    yarvo::GlobalLock held;
    const int n = error_rec_count(h.stmt.diag_list);
    int walked = 0;
    for (dm_sqlerr* r = h.stmt.diag_list; r != nullptr; r = r->next_older) ++walked;
    EXPECT_EQ(walked, n);
    EXPECT_LE(n, DM_MAX_DIAG_RECS);
  }
  stop.store(true, std::memory_order_relaxed);
  running.join();
  EXPECT_EQ(busy_flag(&h.stmt), 0);
}

}  // namespace
