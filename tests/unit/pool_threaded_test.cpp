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
    EXPECT_EQ(drv->count_calls("SQLConnect"),
              drv->count_calls("SQLDisconnect") + static_cast<int>(pool_test::records(c.henv).size()));
  }
  drv->set_call_delay_us(0);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), live_before) << "every driver connection was released";
}

// A lookup that drops an expired record waits in the driver's disconnect
// with the mutex released; meanwhile another connect drops and frees the
// record that the first walk had passed over just before. The first walk
// must start again from the head, not go on from that freed record.
TEST_F(PoolThreadedTest, WalkRestartsFromTheHeadAfterADrop) {
  connect_test::Conn c;
  for (int i = 0; i < 4; ++i) c.add();
  // "old": pooled at 0, expires at 60.
  ASSERT_EQ(connect(c.hdbc(0), "pooled", "old"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc(0)), SQL_SUCCESS);
  // "new": pooled at 50 (expires at 110), then its driver connection dies and
  // the fresh connect fails: a record without a driver connection, in front.
  clock.at(50);
  ASSERT_EQ(connect(c.hdbc(1), "pooled", "new"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc(1)), SQL_SUCCESS);
  clock.at(55);
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_TRUE);
  drv->script_rc("SQLConnect", SQL_ERROR);
  ASSERT_EQ(connect(c.hdbc(1), "pooled", "new"), SQL_ERROR);
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_FALSE);
  drv->script_rc("SQLConnect", SQL_SUCCESS);
  ASSERT_EQ(pool_test::records(c.henv).size(), 2u);
  ASSERT_FALSE(pool_test::records(c.henv)[0].has_driver_connection);

  clock.at(70);
  drv->block("SQLDisconnect");
  SQLRETURN first_rc = SQL_ERROR;
  std::thread first([&] { first_rc = connect(c.hdbc(2), "pooled", "third"); });
  ASSERT_EQ(drv->wait_blocked("SQLDisconnect", 5000), 1) << "the walk passed \"new\" and drops \"old\"";
  clock.at(200);
  EXPECT_EQ(connect(c.hdbc(3), "pooled", "fourth"), SQL_SUCCESS) << "drops and frees \"new\" meanwhile";
  drv->release("SQLDisconnect");
  first.join();
  EXPECT_EQ(first_rc, SQL_SUCCESS);
  EXPECT_TRUE(pool_test::records(c.henv).empty());
  EXPECT_EQ(drv->count_calls("SQLConnect"), 5) << drv->call_names();
}

}  // namespace
