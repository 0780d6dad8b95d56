// Concurrent calls through the driver-call helper: a driver that is not
// thread-safe gets one call at a time under its drv_lock, any other driver
// gets them concurrently.
#include "dm_drvcall.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "drv_test_util.h"

namespace {

namespace drv = yarvo::drv;

constexpr int kThreads = 4;
constexpr int kCallsPerThread = 5;

// Each thread calls SQLExecute on its own (NULL) handle; the fake driver holds
// every call for a while and counts how many are inside it at once.
int most_calls_at_once(int16_t thread_safe) {
  fakedrv::Control fd(drv_test::library("fakedrv3"));
  fd.reset();
  fd.set_call_delay_us(20000);
  drv_test::Bound b("fakedrv3", {.thread_safe = thread_safe});
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      dm_stmt stmt;  // the handle on whose behalf each call is made
      ++ready;
      while (ready.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kCallsPerThread; ++i) {
        const drv::Result r = drv::call<decltype(SQLExecute)>(&b.dbc, &stmt, drv::ids::SQLExecute, nullptr);
        if (r.missing || r.rc != SQL_INVALID_HANDLE || stmt.last_rc != SQL_INVALID_HANDLE) ++wrong;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(fd.count_calls("SQLExecute"), kThreads * kCallsPerThread);
  const int most = fd.max_in_flight();
  fd.reset();
  return most;
}

TEST(DriverLock, SerialisesADriverThatIsNotThreadSafe) { EXPECT_EQ(most_calls_at_once(0), 1); }

TEST(DriverLock, LetsAThreadSafeDriverRunCallsTogether) { EXPECT_GT(most_calls_at_once(1), 1); }

TEST(DriverLock, IsHeldOnlyAroundTheCall) {
  // After a call on a driver that is not thread-safe, the lock is free again.
  drv_test::Bound b("fakedrv3", {.thread_safe = 0});
  dm_stmt stmt;
  EXPECT_EQ(drv::call<decltype(SQLExecute)>(&b.dbc, &stmt, drv::ids::SQLExecute, nullptr), SQL_INVALID_HANDLE);
  ASSERT_EQ(pthread_mutex_trylock(&b.rec->drv_lock), 0);
  pthread_mutex_unlock(&b.rec->drv_lock);
  // dm_drv_lock and dm_drv_unlock take and give back the same lock.
  dm_drv_lock(&b.dbc);
  EXPECT_NE(pthread_mutex_trylock(&b.rec->drv_lock), 0);
  dm_drv_unlock(&b.dbc);
  ASSERT_EQ(pthread_mutex_trylock(&b.rec->drv_lock), 0);
  pthread_mutex_unlock(&b.rec->drv_lock);
}

// A cancel reaches a driver that is not thread-safe while another call holds
// its drv_lock inside the driver; a serialised call would wait for that call.
TEST(DriverLock, CancelGoesPastTheLockOfTheCallItStops) {
  fakedrv::Control fd(drv_test::library("fakedrv3"));
  fd.reset();
  drv_test::Bound b("fakedrv3", {.thread_safe = 0});
  fd.block("SQLExecute");
  dm_stmt running;
  std::thread worker([&] { drv::call<decltype(SQLExecute)>(&b.dbc, &running, drv::ids::SQLExecute, nullptr); });
  ASSERT_NE(fd.wait_blocked("SQLExecute", 5000), 0);
  // The running call holds the driver's lock now.
  EXPECT_NE(pthread_mutex_trylock(&b.rec->drv_lock), 0);

  dm_stmt cancelling;
  void* cancel = drv::lookup(&b.dbc, drv::ids::SQLCancel);
  ASSERT_NE(cancel, nullptr);
  std::atomic<bool> cancelled{false};
  std::thread canceller([&] {
    drv::invoke<decltype(SQLCancel), drv::Locking::Never>(&b.dbc, &cancelling, cancel, nullptr);
    cancelled = true;
  });
  // It returns although the lock is still held (bounded wait: a cancel that
  // waited for the lock would only return after the release below).
  for (int i = 0; i < 500 && !cancelled.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const bool returned_while_locked = cancelled.load();
  fd.release("SQLExecute");
  canceller.join();
  worker.join();
  EXPECT_TRUE(returned_while_locked);
  EXPECT_EQ(fd.count_calls("SQLCancel"), 1);
  ASSERT_EQ(pthread_mutex_trylock(&b.rec->drv_lock), 0);
  pthread_mutex_unlock(&b.rec->drv_lock);
  fd.reset();
}

}  // namespace
