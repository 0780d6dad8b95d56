// Connection options set from several threads at once, each on its own
// connection: the workers run without the global mutex but name the trace
// file and read it back under it, and each connection keeps its own records.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dm_connopt.h"
#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

// Six threads each drive their own connection through the same chain of option calls and count the
// rounds in which a step fails or reads back a wrong value. The trace file name is shared, so a
// thread may read a name that another thread has just set; the login timeout and the driver option
// belong to one connection and must match exactly. The records are inspected only after all
// workers have joined.
class ConnOptionsThreads : public yarvo_test::TempHomeTest {};

TEST_F(ConnOptionsThreads, ParallelConnectionsNameTheTraceFileAndKeepTheirOwnOptions) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 200;
  handle_test::Env odbc_env;
  ASSERT_NE(odbc_env.henv, nullptr);
  std::vector<SQLHDBC> dbcs(kThreads, SQL_NULL_HDBC);
  std::vector<std::string> names;
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(SQLAllocConnect(odbc_env.henv, &dbcs[t]), SQL_SUCCESS);
    names.push_back(file("trace-" + std::to_string(t) + ".log"));
  }
  const std::set<std::string> known(names.begin(), names.end());

  // Sized before the workers start, so each thread increments only its own slot and needs no lock.
  std::vector<int> failures(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      SQLHDBC hdbc = dbcs[t];
      for (int round = 0; round < kRounds; ++round) {
        char name[SQL_MAX_OPTION_STRING_LENGTH + 1] = {};
        SQLULEN timeout = 0;
        const std::string option = "round=" + std::to_string(round);
        // The chain stops at the first failing step, so a round adds at most one failure. Thread 2
        // in round 5 sets timeout 2005; rounds stay below 1000, so no two threads share a value.
        const bool ok =
            SQLSetConnectOption(hdbc, SQL_OPT_TRACEFILE, reinterpret_cast<SQLULEN>(names[t].c_str())) == SQL_SUCCESS &&
            SQLGetConnectOption(hdbc, SQL_OPT_TRACEFILE, name) == SQL_SUCCESS && known.count(name) == 1 &&
            SQLSetConnectOption(hdbc, SQL_OPT_TRACE, SQL_OPT_TRACE_OFF) == SQL_SUCCESS &&
            SQLSetConnectOption(hdbc, SQL_LOGIN_TIMEOUT, static_cast<SQLULEN>(t * 1000 + round)) == SQL_SUCCESS &&
            SQLGetConnectOption(hdbc, SQL_LOGIN_TIMEOUT, &timeout) == SQL_SUCCESS &&
            timeout == static_cast<SQLULEN>(t * 1000 + round) &&
            SQLSetConnectOption(hdbc, 1051, reinterpret_cast<SQLULEN>(option.c_str())) == SQL_SUCCESS;
        if (!ok) ++failures[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();

  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(failures[t], 0);
    const dm_drvopt* rec = dm_record<dm_dbc>(dbcs[t])->drvopt_list;
    ASSERT_NE(rec, nullptr);
    // Each round replaces the same record, leaving one node with the last text, "round=199".
    EXPECT_EQ(rec->next, nullptr);
    EXPECT_STREQ(static_cast<const char*>(rec->value), ("round=" + std::to_string(kRounds - 1)).c_str());
    EXPECT_EQ(SQLFreeConnect(dbcs[t]), SQL_SUCCESS);
  }
}

}  // namespace
