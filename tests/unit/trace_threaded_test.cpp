// Tracing from several threads: every record is written whole under the
// global mutex, so the lines of one record are never split by another's.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driverconnect_test_util.h"

namespace {

class TraceThreaded : public connect_test::ConfigTest {};

TEST_F(TraceThreaded, ConcurrentConnectsWriteWholeRecords) {
  const std::string log = file("threads.log");
  write_odbc_ini("[ODBC]\nTrace=1\nTraceFile=" + log + "\n\n" + section("fake", connect_test::library("fakedrv3")));
  auto drv = connect_test::control("fakedrv3");
  constexpr int kThreads = 4, kRounds = 10;
  {
    connect_test::Conn c;
    for (int t = 1; t < kThreads; ++t) c.add();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int r = 0; r < kRounds; ++r) {
          const auto o =
              dconn_test::driver_connect(c.hdbc(t), "DSN=fake;PWD=pw" + std::to_string(t), SQL_DRIVER_NOPROMPT, 100);
          EXPECT_EQ(o.rc, SQL_SUCCESS);
          EXPECT_EQ(SQLDisconnect(c.hdbc(t)), SQL_SUCCESS);
        }
      });
    for (auto& th : threads) th.join();
  }
  const std::string trace = yarvo_test::read_file(log);
  // After each head line come exactly the eight argument lines of the writer
  // (plus box lines), before the next blank line.
  std::istringstream in(trace);
  std::string line;
  int heads = 0, args = 0;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("Application ", 0) == 0 && line.find(" SQLDriverConnect") != std::string::npos) {
      if (inside) {
        EXPECT_EQ(args, 8) << "record " << heads;
      }
      ++heads;
      args = 0;
      inside = true;
    } else if (inside && line.rfind("\t\t", 0) == 0 && line.rfind("\t\t\t\t", 0) != 0) {
      ++args;
    } else if (line.empty() && inside) {
      EXPECT_EQ(args, 8) << "record " << heads;
      inside = false;
    }
  }
  EXPECT_EQ(heads, 2 * kThreads * kRounds);
  EXPECT_EQ(trace.find("PWD=pw"), std::string::npos);
}

}  // namespace
