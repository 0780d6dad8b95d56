// SQLBrowseConnect and the global mutex: released while the driver's own
// browse runs, on the first call and on a later one, so other threads and
// other connections go on meanwhile; the browsing connection stays busy.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <thread>

#include "browse_test_util.h"

namespace {

using connect_test::Conn;

class BrowseThreaded : public connect_test::ConfigTest {};

TEST_F(BrowseThreaded, OtherCallsRunWhileTheDriverBrowses) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  const SQLHDBC second = c.add();
  for (const char* step : {"DSN=fake", "UID=u;PWD=p"}) {
    SCOPED_TRACE(step);
    drv->block("SQLBrowseConnect");
    SQLRETURN rc = SQL_ERROR;
    std::thread browsing([&] { rc = browse_test::browse(c.hdbc(), step).rc; });
    const bool blocked = drv->wait_blocked("SQLBrowseConnect", 10000) == 1;
    if (blocked) {
      // Calls that need the global mutex finish while the driver holds on.
      SQLHENV other = SQL_NULL_HENV;
      EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &other), SQL_SUCCESS);
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, other), SQL_SUCCESS);
      EXPECT_EQ(browse_test::browse(second, "DSN=nosuch").states, std::vector<std::string>{"IM002"});
      // The connection inside the driver is busy.
      SQLCHAR out[64];
      SQLSMALLINT len = 0;
      EXPECT_EQ(SQLBrowseConnect(c.hdbc(), connect_test::narrow(step), SQL_NTS, out, sizeof out, &len), SQL_ERROR);
      EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_ERROR);
    }
    drv->release("SQLBrowseConnect");
    browsing.join();
    ASSERT_TRUE(blocked) << "the driver's browse never started";
    EXPECT_NE(rc, SQL_ERROR);
  }
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
  EXPECT_EQ(drv->count_calls("SQLBrowseConnect"), 2);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0);
}

}  // namespace
