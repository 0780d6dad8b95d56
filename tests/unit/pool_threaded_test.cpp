// Two threads connecting and disconnecting on one pooling environment while
// the pool's clock jumps past the expiry, so that lookups drop records (the
// global mutex released around the driver's disconnect) as others walk,
// take and give back records.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "connect_test_util.h"
#include "pool_test_util.h"

namespace {

using pool_test::connect;

class PoolThreadedTest : public pool_test::PoolTest {
 protected:
  pool_test::ProcessPooling pooling;
  pool_test::MovedClock clock;
};

TEST_F(PoolThreadedTest, TwoThreadsShareThePoolOfOneEnvironment) {
  constexpr int kRounds = 300;
  const int live_before = drv->live_handles(SQL_HANDLE_DBC);
  drv->set_call_delay_us(20);  // widens the windows with the mutex released
  std::atomic<int> failures{0};
  std::atomic<int64_t> offset{0};
  {
    connect_test::Conn c;
    c.add();
    auto run = [&](size_t which) {
      SQLHDBC h = c.hdbc(which);
      for (int i = 0; i < kRounds; ++i) {
        const char* user = (i / 3) % 2 == 0 ? "a" : "b";
        if (connect(h, "pooled", user) != SQL_SUCCESS) ++failures;
        if (SQLDisconnect(h) != SQL_SUCCESS) ++failures;
        if (which == 0 && i % 25 == 24) clock.at(offset += 61);  // every record expires
      }
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_LE(pool_test::records(c.henv).size(), 4u) << "two connections, two user names";
    EXPECT_LT(drv->count_calls("SQLConnect"), kRounds) << "most connects took a pooled connection";
    EXPECT_EQ(drv->count_calls("SQLConnect"), drv->count_calls("SQLDisconnect") +
                                                   static_cast<int>(pool_test::records(c.henv).size()));
  }
  drv->set_call_delay_us(0);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), live_before) << "every driver connection was released";
}

}  // namespace
