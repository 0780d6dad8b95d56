// The enumeration cursors are process-wide: threads that list data sources
// and drivers at once each get whole entries of the one snapshot, never a
// torn or freed one.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

class EnumerationThreads : public yarvo_test::TempHomeTest {};

TEST_F(EnumerationThreads, ConcurrentWalksSeeOnlyWholeEntries) {
  yarvo_test::write_file(file(".odbc.ini"), "[ODBC Data Sources]\nu1=User one\nu2=User two\n");
  yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC Data Sources]\ns1=System one\n");
  yarvo_test::write_file(file(".odbcinst.ini"), "[ODBC Drivers]\nD1=Installed\nD2=Installed\n");
  // Names of both lists, since the even threads walk the data sources and the odd ones the
  // drivers.
  const std::set<std::string> known = {"u1", "u2", "s1", "D1", "D2"};
  handle_test::Env odbc_env;
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        SQLCHAR name[16], text[32];
        SQLWCHAR wname[16];
        // Every seventh call, from the first on, rebuilds the snapshot while other threads are
        // stepping through it; this is where a freed entry could show.
        const SQLUSMALLINT d = i % 7 == 0 ? SQL_FETCH_FIRST : SQL_FETCH_NEXT;
        SQLRETURN rc;
        std::string got;
        if (t % 2 == 0) {
          rc = SQLDataSources(odbc_env.henv, d, name, sizeof name, nullptr, text, sizeof text, nullptr);
          got = reinterpret_cast<const char*>(name);
        } else {
          rc = SQLDriversW(odbc_env.henv, d, wname, 16, nullptr, nullptr, 0, nullptr);
          // The names are plain ASCII, so the cast loses nothing. The buffer is read only after a
          // success, as it is not initialised.
          for (const SQLWCHAR* p = wname; rc == SQL_SUCCESS && *p; ++p) got += static_cast<char>(*p);
        }
        // Expected: the threads share the cursor, so any of them may be the one that meets its
        // end.
        if (rc == SQL_NO_DATA) continue;
        if (rc != SQL_SUCCESS || !known.count(got)) ++bad;
      }
    });
  }
  // The threads use the environment and the counter by reference, so they must end before either
  // is read or destroyed.
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
