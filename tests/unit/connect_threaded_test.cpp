// Threads against a bound driver: a data source with ThreadManager has its
// driver called by one thread at a time, one without it concurrently, and the
// global mutex is free while a driver's connect or disconnect runs.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "connect_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::narrow;
using namespace std::chrono_literals;

class ThreadsTest : public connect_test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    write_odbc_ini(section("managed", connect_test::library("fakedrv3"), "ThreadManager=On\n") +
                   section("free", connect_test::library("fakedrv3")));
    drv = connect_test::control("fakedrv3");
  }
  void TearDown() override { drv->release(nullptr); }

  static SQLRETURN native_sql(SQLHDBC h) {
    SQLCHAR out[64];
    SQLINTEGER length = 0;
    return SQLNativeSql(h, narrow("select 1"), SQL_NTS, out, sizeof out, &length);
  }

  // Two connections of one environment to dsn; the first thread waits inside
  // the driver while the second makes its call. Returns the most calls seen
  // inside the driver at once.
  int overlap(const char* dsn) {
    Conn c;
    c.add();
    EXPECT_EQ(c.connect(dsn, 0), SQL_SUCCESS);
    EXPECT_EQ(c.connect(dsn, 1), SQL_SUCCESS);
    drv->reset();
    drv->block("SQLNativeSql");
    auto first = std::async(std::launch::async, [&] { return native_sql(c.hdbc(0)); });
    EXPECT_EQ(drv->wait_blocked("SQLNativeSql", 5000), 1);
    auto second = std::async(std::launch::async, [&] { return native_sql(c.hdbc(1)); });
    // Give the second call every chance to enter the driver.
    for (int i = 0; i < 200 && drv->in_flight() < 2; ++i) std::this_thread::sleep_for(5ms);
    drv->release("SQLNativeSql");
    EXPECT_EQ(first.get(), SQL_SUCCESS);
    EXPECT_EQ(second.get(), SQL_SUCCESS);
    return drv->max_in_flight();
  }

  std::unique_ptr<fakedrv::Control> drv;
};

TEST_F(ThreadsTest, ThreadManagerSerialisesCallsIntoTheDriver) { EXPECT_EQ(overlap("managed"), 1); }

TEST_F(ThreadsTest, WithoutThreadManagerCallsRunConcurrently) { EXPECT_EQ(overlap("free"), 2); }

TEST_F(ThreadsTest, DriverConnectAndDisconnectRunWithoutTheGlobalMutex) {
  for (const char* func : {"SQLConnect", "SQLDisconnect"}) {
    SCOPED_TRACE(func);
    Conn c;
    const bool disconnecting = std::string(func) == "SQLDisconnect";
    if (disconnecting) {
      ASSERT_EQ(c.connect("managed"), SQL_SUCCESS);
    }
    drv->reset();
    drv->block(func);
    auto busy =
        std::async(std::launch::async, [&] { return disconnecting ? SQLDisconnect(c.hdbc()) : c.connect("managed"); });
    ASSERT_EQ(drv->wait_blocked(func, 5000), 1);
    // Another environment can be made meanwhile, which takes the global mutex.
    auto other = std::async(std::launch::async, [] {
      SQLHENV henv = SQL_NULL_HENV;
      const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv);
      if (rc == SQL_SUCCESS) SQLFreeHandle(SQL_HANDLE_ENV, henv);
      return rc;
    });
    const bool finished = other.wait_for(5s) == std::future_status::ready;
    // The busy connection refuses a second call.
    EXPECT_EQ(native_sql(c.hdbc()), SQL_ERROR);
    drv->release(func);
    EXPECT_TRUE(finished) << "the global mutex was held around the driver's " << func;
    EXPECT_EQ(other.get(), SQL_SUCCESS);
    EXPECT_EQ(busy.get(), SQL_SUCCESS);
  }
}

}  // namespace
