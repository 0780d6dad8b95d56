// SQLDriverConnect and the global mutex: released while the driver's own
// connect runs, so other threads go on meanwhile, while the connection itself
// stays busy until the call ends.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <thread>

#include "driverconnect_test_util.h"

namespace {

using connect_test::Conn;

class DriverConnectThreaded : public connect_test::ConfigTest {};

TEST_F(DriverConnectThreaded, OtherCallsRunWhileTheDriverConnects) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  const SQLHDBC second = c.add();
  drv->block("SQLDriverConnect");
  SQLRETURN rc = SQL_ERROR;
  std::thread connecting([&] { rc = dconn_test::driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_NOPROMPT).rc; });
  const bool blocked = drv->wait_blocked("SQLDriverConnect", 10000) == 1;
  if (blocked) {
    // Calls that need the global mutex finish while the driver holds on.
    SQLHENV other = SQL_NULL_HENV;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &other), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, other), SQL_SUCCESS);
    const dconn_test::Outcome refused = dconn_test::driver_connect(second, "DSN=nosuch", SQL_DRIVER_NOPROMPT);
    EXPECT_EQ(refused.states, std::vector<std::string>{"IM002"});
    // The connection in the driver is busy.
    SQLCHAR out[64];
    EXPECT_EQ(SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow("DSN=fake"), SQL_NTS, out, sizeof out, nullptr,
                               SQL_DRIVER_NOPROMPT),
              SQL_ERROR);
  }
  drv->release("SQLDriverConnect");
  connecting.join();
  ASSERT_TRUE(blocked) << "the driver's connect never started";
  EXPECT_EQ(rc, SQL_SUCCESS);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

}  // namespace
