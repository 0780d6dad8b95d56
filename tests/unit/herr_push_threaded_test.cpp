// Diagnostic pushes made from several threads onto one handle: every push and
// every release of the list runs under the global mutex, so none is lost.
#include <gtest/gtest.h>
#include <sql.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "dm_diag.h"
#include "dm_lock.h"
#include "yarvo_test.h"

namespace {

// Each thread pushes its own number as the error code, so the records can be counted per thread
// afterwards. The total stays below the cap because a full list overwrites its head, which would
// hide a lost push.
TEST(DiagThreads, ConcurrentPushesAreAllKept) {
  dm_head h;
  h.handle_tag = DM_TAG_STMT;
  constexpr int kThreads = 4;
  constexpr int kPushes = 15;  // 60 in all, below the 64-record cap
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&h, t] {
      // The thread number is captured by value because the loop goes on changing it; the handle is
      // shared by reference and outlives the joins. A text goes with every third push, 5 of each
      // 15, so both kinds of push are mixed.
      for (int i = 0; i < kPushes; ++i) dm_push_diag(&h, static_cast<dm_sqlerr_code>(t), i % 3 ? nullptr : "text");
    });
  for (auto& th : threads) th.join();

  ASSERT_EQ(error_rec_count(h.diag_list), kThreads * kPushes);
  int per_thread[kThreads] = {};
  // Starts at 59 and must fall by one per record. Two pushes that read the same head would repeat
  // an index or drop a record.
  int expect_index = kThreads * kPushes - 1;
  for (dm_sqlerr* r = h.diag_list; r; r = r->next_older, --expect_index) {
    EXPECT_EQ(r->err_index, expect_index);
    // The code is used as an index into per_thread just below, so a bad one has to stop the test
    // here.
    ASSERT_GE(r->err_code, 0);
    ASSERT_LT(r->err_code, kThreads);
    ++per_thread[r->err_code];
  }
  for (int n : per_thread) EXPECT_EQ(n, kPushes);
  dm_clear_diag(&h);
  EXPECT_EQ(h.diag_list, nullptr);
}

TEST(DiagThreads, ClearRacesWithPushesWithoutLosingTheList) {
  dm_head h;
  h.handle_tag = DM_TAG_DBC;
  std::thread pusher([&h] {
    // Far more pushes than the cap, so the list may also fill up and have its head replaced
    // between two clears.
    for (int i = 0; i < 2000; ++i) dm_push_diag(&h, en_S1010, "from pusher");
  });
  std::thread clearer([&h] {
    for (int i = 0; i < 200; ++i) dm_clear_diag(&h);
  });
  pusher.join();
  clearer.join();
  {
    yarvo::GlobalLock held;
    const int n = error_rec_count(h.diag_list);
    // How many records remain depends on how the threads interleaved, so only the bounds and the
    // agreement of count and links can be checked.
    EXPECT_GE(n, 0);
    EXPECT_LE(n, DM_MAX_DIAG_RECS);
    int walked = 0;
    for (dm_sqlerr* r = h.diag_list; r; r = r->next_older) ++walked;
    EXPECT_EQ(walked, n);
  }
  dm_clear_diag(&h);
}

// Workers that run with the mutex released push onto a handle that a
// diagnostic call of another thread is reading and emptying.
class DiagApiThreads : public yarvo_test::TempHomeTest {};

TEST_F(DiagApiThreads, ReadersAndPushersShareAConnection) {
  SQLHENV henv = nullptr;
  SQLHDBC hdbc = nullptr;
  ASSERT_EQ(SQLAllocEnv(&henv), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocConnect(henv, &hdbc), SQL_SUCCESS);
  // The connection handle points at its dm_head, which lets the test push onto it directly.
  auto* head = static_cast<dm_head*>(hdbc);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread pusher([&] {
    for (int i = 0; i < 3000; ++i) dm_push_diag(head, i % 2 ? en_S1010 : en_IM003, i % 2 ? nullptr : "loader text");
    // Set after the last push, so the reader keeps reading for as long as records arrive.
    done = true;
  });
  std::thread reader([&] {
    while (!done) {
      SQLCHAR state[6];
      SQLCHAR msg[300];
      SQLSMALLINT len = 0;
      const SQLRETURN rc = SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, 1, state, nullptr, msg, sizeof msg, &len);
      // Only these two codes are pushed, so another state would mean a record was read while it
      // was being changed. An empty list is no error here, since only SQL_SUCCESS is looked at.
      if (rc == SQL_SUCCESS && std::strcmp(reinterpret_cast<char*>(state), "S1010") != 0 &&
          std::strcmp(reinterpret_cast<char*>(state), "IM003") != 0)
        ++bad;
      // SQLError removes the record it returns, so this thread also shrinks the list while the
      // other one extends it.
      SQLError(nullptr, hdbc, nullptr, state, nullptr, msg, sizeof msg, &len);
    }
  });
  pusher.join();
  reader.join();
  EXPECT_EQ(bad.load(), 0);
  SQLINTEGER n = -1;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc, 0, SQL_DIAG_NUMBER, &n, 0, nullptr), SQL_SUCCESS);
  EXPECT_GE(n, 0);
  EXPECT_LE(n, DM_MAX_DIAG_RECS);
  EXPECT_EQ(SQLFreeConnect(hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeEnv(henv), SQL_SUCCESS);
}

}  // namespace
