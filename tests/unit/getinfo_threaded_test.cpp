// SQLGetInfo and SQLGetFunctions run their driver call without the global
// mutex: other threads go on meanwhile, and the busy connection refuses them.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "getinfo_test_util.h"
#include "yarvo_test.h"

namespace {

using getinfo_test::Connection;
using getinfo_test::states;

// Checks how info calls behave under concurrency, against fake drivers that can be held inside a
// call or slowed down. One test parks a driver call on a worker thread, then probes from outside:
// unrelated handle work must go through while the same connection refuses further calls. The other
// runs several connections of one driver in parallel and reads the driver's own count of
// overlapping calls.
class GetInfoThreads : public yarvo_test::TempHomeTest {};

TEST_F(GetInfoThreads, BlockedDriverCallHoldsOnlyItsConnection) {
  for (const std::string fn : {"SQLGetInfo", "SQLGetFunctions"}) {
    SCOPED_TRACE(fn);
    Connection conn("fakedrv3");
    conn.drv.block(fn.c_str());
    auto first = std::async(std::launch::async, [&] {
      char name[32] = {};
      SQLUSMALLINT supported = 0;
      const SQLRETURN rc = fn == "SQLGetInfo" ? SQLGetInfo(conn.hdbc, SQL_DBMS_NAME, name, sizeof name, nullptr)
                                              : SQLGetFunctions(conn.hdbc, SQL_API_SQLEXECUTE, &supported);
      return std::make_pair(rc, fn == "SQLGetInfo" ? std::string(name) : std::to_string(supported));
    });
    // Waits until the worker is really inside the driver; probing sooner could find the connection
    // idle, and the refusals below would not occur.
    ASSERT_TRUE(conn.drv.wait_blocked(fn.c_str(), 5000));

    // The global mutex is free: another thread allocates and frees an environment.
    auto other = std::async(std::launch::async, [] {
      SQLHENV henv = SQL_NULL_HENV;
      if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) != SQL_SUCCESS) return false;
      return SQLFreeHandle(SQL_HANDLE_ENV, henv) == SQL_SUCCESS;
    });
    EXPECT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(other.get());

    // The connection itself is busy.
    char text[32];
    // 7 is neither answer the function gives for a single identifier (0 or 1), so finding it
    // afterwards proves the refused call wrote nothing.
    SQLUSMALLINT supported = 7;
    EXPECT_EQ(SQLGetInfo(conn.hdbc, SQL_DM_VER, text, sizeof text, nullptr), SQL_ERROR);
    EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLDRIVERS, &supported), SQL_ERROR);
    EXPECT_EQ(supported, 7);

    conn.drv.release(fn.c_str());
    const auto [rc, answer] = first.get();
    EXPECT_EQ(rc, SQL_SUCCESS);
    EXPECT_EQ(answer, fn == "SQLGetInfo" ? "FakeDB" : "1");
    // One record for each of the two refused calls: the second refusal adds to the list instead of
    // emptying it, and the worker's success leaves both in place.
    EXPECT_EQ(states(conn.hdbc), (std::vector<std::string>{"S1010", "S1010"}));
  }
}

TEST_F(GetInfoThreads, ConnectionsOfOneDriverAskItAtOnce) {
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<Connection>> conns;
  for (int i = 0; i < kThreads; ++i) conns.push_back(std::make_unique<Connection>("fakedrv3w"));
  // Each driver call now lasts 20 ms, long enough for the four threads to overlap; the setting is
  // made through one connection's control and put back to 0 at the end.
  conns[0]->drv.set_call_delay_us(20000);
  std::vector<std::thread> threads;
  std::vector<std::string> got(kThreads);
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < 5; ++n) {
        char name[32] = {};
        // An early return leaves the slot empty or with an earlier answer; an empty one fails the
        // comparison after the join.
        if (SQLGetInfo(conns[i]->hdbc, SQL_DBMS_NAME, name, sizeof name, nullptr) != SQL_SUCCESS) return;
        got[i] = name;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(got[i], "FakeDB") << i;
  EXPECT_GT(conns[0]->drv.max_in_flight(), 1);
  conns[0]->drv.set_call_delay_us(0);
}

}  // namespace
