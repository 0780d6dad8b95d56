// The fake drivers under concurrent calls: the in-flight counter that shows
// whether calls overlap, and the latch that holds a call until released or cancelled.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <sql.h>
#include <sqlext.h>

#include "../drivers/fakedrv_control.h"
#include "connect_test_util.h"
#include "yarvo_test.h"

namespace {

using connect_test::narrow;

std::string driver_file(const std::string& variant) { return yarvo_test::driver_path("lib" + variant + ".so"); }

// The stringized name picks the entry point in the loaded library, and decltype takes its
// signature from the ODBC headers. ENTRY(drv, SQLCancel) becomes
// drv.entry<decltype(SQLCancel)>("SQLCancel"), so the call goes through drv and not to a function
// linked into the test.
#define ENTRY(drv, fn) (drv).entry<decltype(fn)>(#fn)

// Gives each test two open connections on one environment, so that one can be used while a call on
// the other is held. The statement belongs to dbcs[0].
class FakeDriverThreads : public ::testing::Test {
 protected:
  FakeDriverThreads() : drv(driver_file("fakedrv3")) {}

  void SetUp() override {
    drv.reset();
    ASSERT_EQ(ENTRY(drv, SQLAllocEnv)(&env), SQL_SUCCESS);
    for (SQLHDBC& dbc : dbcs) {
      ASSERT_EQ(ENTRY(drv, SQLAllocConnect)(env, &dbc), SQL_SUCCESS);
      ASSERT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
    }
    ASSERT_EQ(ENTRY(drv, SQLAllocStmt)(dbcs[0], &stmt), SQL_SUCCESS);
  }

  void TearDown() override {
    // Comes before the disconnects because a test may end with a latch still closed, as
    // CancelEndsAWaitingStatementCall does.
    drv.release(nullptr);
    for (SQLHDBC dbc : dbcs) {
      ENTRY(drv, SQLDisconnect)(dbc);
      ENTRY(drv, SQLFreeConnect)(dbc);
    }
    ENTRY(drv, SQLFreeEnv)(env);
    drv.reset();
  }

  SQLRETURN dbms_name(SQLHDBC dbc) {
    SQLCHAR buf[32];
    return ENTRY(drv, SQLGetInfo)(dbc, SQL_DBMS_NAME, buf, sizeof buf, nullptr);
  }

  fakedrv::Control drv;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbcs[2] = {};
  SQLHSTMT stmt = SQL_NULL_HSTMT;
};

TEST_F(FakeDriverThreads, CountsCallsThatOverlap) {
  drv.reset();
  dbms_name(dbcs[0]);
  dbms_name(dbcs[1]);
  EXPECT_EQ(drv.max_in_flight(), 1);
  // Both calls wait at a latch together, so they are in the driver at once.
  drv.block("SQLGetInfo");
  std::thread a([&] { EXPECT_EQ(dbms_name(dbcs[0]), SQL_SUCCESS); });
  std::thread b([&] { EXPECT_EQ(dbms_name(dbcs[1]), SQL_SUCCESS); });
  // One waiting call may be enough for a true result here, so the loop below goes on until both
  // are inside. Released earlier, the first call could return before the second entered, and the
  // peak would stay at 1.
  ASSERT_TRUE(drv.wait_blocked("SQLGetInfo", 5000));
  while (drv.in_flight() < 2) std::this_thread::yield();
  drv.release("SQLGetInfo");
  a.join();
  b.join();
  EXPECT_EQ(drv.max_in_flight(), 2);
  EXPECT_EQ(drv.in_flight(), 0);
}

TEST_F(FakeDriverThreads, CallDelayKeepsEveryCallInTheDriver) {
  // The delay is in microseconds: 30000 is the 30 ms checked below. Only a lower bound is tested,
  // since a loaded machine can take longer.
  drv.set_call_delay_us(30000);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dbms_name(dbcs[0]), SQL_SUCCESS);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  drv.set_call_delay_us(0);
}

TEST_F(FakeDriverThreads, LatchHoldsACallUntilReleased) {
  drv.block("SQLExecDirect");
  // Starts at the value the test does not expect, so a thread that never stored a result would
  // fail the check. It is read only after join, as the thread writes it unguarded.
  SQLRETURN rc = SQL_ERROR;
  std::thread t([&] { rc = ENTRY(drv, SQLExecDirect)(stmt, narrow("q"), SQL_NTS); });
  ASSERT_TRUE(drv.wait_blocked("SQLExecDirect", 5000));
  // The call is already on record while it waits. The same index is read again after the join,
  // when its return code has changed from running to SQL_SUCCESS.
  const int call = drv.find_call("SQLExecDirect", 0);
  EXPECT_EQ(drv.call_rc(call), FAKEDRV_RC_RUNNING);
  EXPECT_EQ(drv.in_flight(), 1);
  // Other functions go on meanwhile.
  EXPECT_EQ(dbms_name(dbcs[1]), SQL_SUCCESS);
  drv.release("SQLExecDirect");
  t.join();
  EXPECT_EQ(rc, SQL_SUCCESS);
  EXPECT_EQ(drv.call_rc(call), SQL_SUCCESS);
}

TEST_F(FakeDriverThreads, CancelEndsAWaitingStatementCall) {
  drv.block("SQLExecDirect");
  SQLRETURN rc = SQL_SUCCESS;
  std::thread t([&] { rc = ENTRY(drv, SQLExecDirect)(stmt, narrow("q"), SQL_NTS); });
  ASSERT_TRUE(drv.wait_blocked("SQLExecDirect", 5000));
  // The latch is never released in this test, so the join below can return only because the cancel
  // ended the call.
  EXPECT_EQ(ENTRY(drv, SQLCancel)(stmt), SQL_SUCCESS);
  EXPECT_EQ(drv.call_int(drv.find_call("SQLCancel", 0), "*CancelledWaitingCall"), 1);
  t.join();
  EXPECT_EQ(rc, SQL_ERROR);
  SQLCHAR state[6] = {}, msg[64];
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetDiagRec)(SQL_HANDLE_STMT, stmt, 1, state, &native, msg, sizeof msg, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "S1008");  // an ODBC 2 environment
  // The latch is still closed for the next call, and a cancel without a waiting call changes nothing.
  EXPECT_EQ(ENTRY(drv, SQLCancel)(dbcs[0]), SQL_INVALID_HANDLE);
  // In the passing case the whole timeout is spent, hence 20 ms and not 5000.
  EXPECT_FALSE(drv.wait_blocked("SQLExecDirect", 20));
}

}  // namespace
