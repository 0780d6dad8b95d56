// Tests of the diagnostic lists and the error table: order, the 64-record cap,
// owned texts, out-of-memory pushes and the SQLSTATE lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "dm_diag.h"
#include "dm_lock.h"

namespace {

// Frees a list on every way out of a test.
struct ListGuard {
  dm_sqlerr* list = nullptr;
  // Frees whatever head is stored when the test ends, so each push and pop must write its result
  // back into list. A null list is fine, which lets a test end with nothing left.
  ~ListGuard() { _yarvodm_freesqlerrlist(list); }
};

// Refuses every request whatever its size, so a push fails at the first allocation it asks for.
void* failing_alloc(std::size_t) { return nullptr; }

// Swaps in an allocator that always fails, for one scope.
struct FailingAllocator {
  // Installing the failing allocator and remembering the previous one is a single step here. The
  // destructor then restores it even if an ASSERT leaves the scope early, so later tests can
  // allocate again.
  yarvo::DiagAllocFn saved = yarvo::set_diag_allocator(failing_alloc);
  ~FailingAllocator() { yarvo::set_diag_allocator(saved); }
};

// The list is linked from newest to oldest while err_index counts from the oldest. With three
// pushes the head is en_IM001 with index 2 and the tail is en_S1010 with index 0, so err_index is
// also the position in codes.
TEST(DiagList, PushesRunNewestFirstWithIndexesFromOldest) {
  ListGuard g;
  const int codes[] = {en_S1010, en_S1009, en_IM001};
  for (int c : codes) g.list = _yarvodm_pushsqlerr(g.list, c, nullptr);

  ASSERT_EQ(error_rec_count(g.list), 3);
  EXPECT_EQ(g.list->err_code, en_IM001);
  EXPECT_EQ(g.list->err_index, 2);
  int expect_index = 2;
  for (dm_sqlerr* r = g.list; r; r = r->next_older, --expect_index) {
    EXPECT_EQ(r->err_index, expect_index);
    EXPECT_EQ(r->err_code, codes[expect_index]);
  }
  // The countdown passes 2, 1 and 0 and ends at -1 only if exactly three records were linked.
  EXPECT_EQ(expect_index, -1);
  // get_nth_error counts from the oldest record, against the direction of the links: 0 gives
  // en_S1010, the tail of the list.
  for (int n = 0; n < 3; ++n) {
    ASSERT_NE(get_nth_error(g.list, n), nullptr);
    EXPECT_EQ(get_nth_error(g.list, n)->err_code, codes[n]);
  }
  // One past the newest, a negative position and an empty list all give null instead of a record.
  EXPECT_EQ(get_nth_error(g.list, 3), nullptr);
  EXPECT_EQ(get_nth_error(g.list, -1), nullptr);
  EXPECT_EQ(get_nth_error(nullptr, 0), nullptr);
  EXPECT_EQ(error_rec_count(nullptr), 0);
}

TEST(DiagList, PopRemovesNewestAndHandlesNull) {
  ListGuard g;
  g.list = _yarvodm_pushsqlerr(g.list, en_S1010, nullptr);
  g.list = _yarvodm_pushsqlerr(g.list, en_IM001, nullptr);
  // The pop frees the head and returns the next older record, so the old pointer must not be used
  // again.
  g.list = _yarvodm_popsqlerr(g.list);
  ASSERT_NE(g.list, nullptr);
  EXPECT_EQ(g.list->err_code, en_S1010);
  EXPECT_EQ(error_rec_count(g.list), 1);
  // Popping the only record gives null, and popping or freeing null is allowed too.
  g.list = _yarvodm_popsqlerr(g.list);
  EXPECT_EQ(g.list, nullptr);
  EXPECT_EQ(_yarvodm_popsqlerr(nullptr), nullptr);
  _yarvodm_freesqlerrlist(nullptr);
}

TEST(DiagList, SeventyPushesKeepSixtyFourAndTheLastCode) {
  // Alternate plain and texted pushes, so both ways of overwriting the full head run.
  ListGuard g;
  // The loop number is used as the code. Pushes 0 to 63 fill the list, and 64 to 69 each overwrite
  // the head in place. Odd numbers carry a text, so the last push, 69, leaves one on the head.
  for (int i = 0; i < 70; ++i) {
    const std::string text = "push " + std::to_string(i);
    g.list = _yarvodm_pushsqlerr(g.list, i, i % 2 ? text.c_str() : nullptr);
  }
  ASSERT_EQ(error_rec_count(g.list), DM_MAX_DIAG_RECS);
  EXPECT_EQ(g.list->err_index, 63);
  EXPECT_EQ(g.list->err_code, 69);
  ASSERT_NE(g.list->err_text, nullptr);
  EXPECT_STREQ(g.list->err_text, "push 69");
  // Only the head slot, index 63, was reused, so the record below it still has the code of its own
  // push.
  EXPECT_EQ(get_nth_error(g.list, 62)->err_code, 62);
  EXPECT_EQ(get_nth_error(g.list, 0)->err_code, 0);
  // Counting by the links checks that the chain really has the length error_rec_count reports.
  int n = 0;
  for (dm_sqlerr* r = g.list; r; r = r->next_older) ++n;
  EXPECT_EQ(n, 64);

  // A plain push onto the full list drops the head's own text.
  g.list = _yarvodm_pushsqlerr(g.list, en_S1010, nullptr);
  // With no text of its own left, the record takes its message from the table again.
  EXPECT_EQ(g.list->err_code, en_S1010);
  EXPECT_EQ(g.list->err_text, nullptr);
  EXPECT_STREQ(_yarvodm_getsqlerrmsg(g.list, sqlerrmsg_tab), "Function sequence error");
}

TEST(DiagList, TextIsAnOwnedCopy) {
  // The loader's message is overwritten by its next call; the record must not see that.
  ListGuard g;
  char loader_msg[64];
  std::strcpy(loader_msg, "libdrv.so: cannot open shared object file");
  g.list = _yarvodm_pushsqlerr(g.list, en_IM003, loader_msg);
  // Covers every byte the message occupied, so a record that had kept the pointer would now read
  // as a run of x.
  std::memset(loader_msg, 'x', sizeof loader_msg - 1);
  ASSERT_NE(g.list->err_text, nullptr);
  EXPECT_NE(g.list->err_text, loader_msg);
  EXPECT_STREQ(_yarvodm_getsqlerrmsg(g.list, sqlerrmsg_tab), "libdrv.so: cannot open shared object file");

  // Same on a full list, where the head is replaced in place.
  for (int i = 0; i < 70; ++i) g.list = _yarvodm_pushsqlerr(g.list, en_S1000, nullptr);
  // The seventy pushes above filled the list, so the next push has to replace the head and must
  // copy its text there as well.
  std::strcpy(loader_msg, "second message");
  g.list = _yarvodm_pushsqlerr(g.list, en_IM003, loader_msg);
  std::strcpy(loader_msg, "clobbered");
  EXPECT_STREQ(g.list->err_text, "second message");
}

// A push that cannot get memory returns the list it was given. Callers assign the result straight
// back to their head, so a null return would lose all the earlier records.
TEST(DiagList, OutOfMemoryKeepsTheListItHad) {
  ListGuard g;
  g.list = _yarvodm_pushsqlerr(g.list, en_S1010, nullptr);
  g.list = _yarvodm_pushsqlerr(g.list, en_S1009, "own text");
  dm_sqlerr* before = g.list;
  {
    FailingAllocator fail;
    g.list = _yarvodm_pushsqlerr(g.list, en_IM001, nullptr);
    EXPECT_EQ(g.list, before);
    // A push with a text fails in the same way: neither a record without its text nor a changed
    // head may appear.
    g.list = _yarvodm_pushsqlerr(g.list, en_IM003, "loader text");
    EXPECT_EQ(g.list, before);
    // Onto an empty list the result stays empty.
    EXPECT_EQ(_yarvodm_pushsqlerr(nullptr, en_S1001, nullptr), nullptr);
  }
  ASSERT_EQ(error_rec_count(g.list), 2);
  EXPECT_EQ(g.list->err_code, en_S1009);
  EXPECT_STREQ(g.list->err_text, "own text");
  EXPECT_EQ(g.list->next_older->err_code, en_S1010);

  // A full list whose head cannot be replaced keeps its head as it was.
  for (int i = 0; i < 70; ++i) g.list = _yarvodm_pushsqlerr(g.list, en_S1000, nullptr);
  before = g.list;
  {
    FailingAllocator fail;
    // On a full list the head would be overwritten, so its old contents may go only once the new
    // text has been obtained. Otherwise the failure would damage a record that was already there.
    g.list = _yarvodm_pushsqlerr(g.list, en_IM003, "loader text");
  }
  EXPECT_EQ(g.list, before);
  EXPECT_EQ(g.list->err_code, en_S1000);
  EXPECT_EQ(error_rec_count(g.list), 64);
}

TEST(DiagTable, RowsSitAtTheirCodeAndEndWithTheTerminator) {
  std::set<std::string> states;
  // Codes serve as row numbers, so a row out of place would give another error's state and
  // message.
  for (int i = 0; i < en_sqlerr_end; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sqlerrmsg_tab[i].code, i);
    ASSERT_NE(sqlerrmsg_tab[i].sqlstate, nullptr);
    ASSERT_NE(sqlerrmsg_tab[i].msg, nullptr);
    EXPECT_EQ(std::strlen(sqlerrmsg_tab[i].sqlstate), 5u);
    states.insert(sqlerrmsg_tab[i].sqlstate);
  }
  // All 102 rows have different states. Since en_HY009 and en_S1009 both read back as HY009 in the
  // test below, that change is made by the lookup and not in the table.
  EXPECT_EQ(states.size(), 102u);
  // The terminator has a code of its own but null strings, so a lookup of 102 gives null and not a
  // text.
  EXPECT_EQ(sqlerrmsg_tab[102].code, 102);
  EXPECT_EQ(sqlerrmsg_tab[102].sqlstate, nullptr);
  EXPECT_EQ(sqlerrmsg_tab[102].msg, nullptr);
  EXPECT_STREQ(sqlerrhd, "[Yarvo][Driver Manager]");
}

struct Row {
  int code;
  const char* state;
  const char* msg;
};

TEST(DiagTable, ReadsBackStateAndMessage) {
  const Row rows[] = {
      {en_00000, "00000", ""},
      {en_01S00, "01S00", "Invalid connection string attribute"},
      {en_3C000, "3C000", "Duplicate cursor name"},
      {en_HY001, "HY001", "Memory allocation error"},
      {en_HY009, "HY009", "Invalid use of null pointer"},
      {en_S1009, "HY009", "Invalid argument value"},  // read back under the ODBC 3 state
      {en_HY092, "HY092", "Invalid attribute/option identifier"},
      {en_IM001, "IM001", "Driver does not support this function"},
      {en_IM002, "IM002", "Data source name not found and no default driver specified. Driver could not be loaded"},
      {en_IM004, "IM004", "Driver's SQLAllocEnv() failed"},
      {en_IM015, "IM015", "Corrupt file data source"},
      {en_S1001, "S1001", "Memory allocation failure"},
      {en_S1010, "S1010", "Function sequence error"},
      {en_S1090, "S1090", "Invalid string or buffer length"},
      {en_S1T00, "S1T00", "Timeout expired"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // The record is on the stack and in no list, so nothing has to free it. Its null text makes
    // the message come from the table.
    dm_sqlerr rec{r.code, 0, nullptr, nullptr};
    EXPECT_STREQ(_yarvodm_getsqlstate(&rec, sqlerrmsg_tab), r.state);
    EXPECT_STREQ(_yarvodm_getsqlerrmsg(&rec, sqlerrmsg_tab), r.msg);
  }
  // Pins some numbers, because a row added in the middle of the table would shift every code after
  // it.
  EXPECT_EQ(en_S1010, 75);
  EXPECT_EQ(en_S1009, 74);
  EXPECT_EQ(en_S1001, 69);
  EXPECT_EQ(en_HY092, 43);
  EXPECT_EQ(en_IM001, 46);
}

TEST(DiagTable, UnknownCodesAndNullRecords) {
  // One code below the table, the terminator itself and two beyond it: none of them may be used to
  // read a row.
  for (int code : {-1, 102, 103, 1000}) {
    dm_sqlerr rec{code, 0, nullptr, nullptr};
    EXPECT_EQ(_yarvodm_getsqlstate(&rec, sqlerrmsg_tab), nullptr) << code;
    EXPECT_EQ(_yarvodm_getsqlerrmsg(&rec, sqlerrmsg_tab), nullptr) << code;
  }
  EXPECT_EQ(_yarvodm_getsqlstate(nullptr, sqlerrmsg_tab), nullptr);
  EXPECT_EQ(_yarvodm_getsqlerrmsg(nullptr, sqlerrmsg_tab), nullptr);
  // A record's own text wins over the table, which has "Function sequence error" for this code.
  char own[] = "own";
  dm_sqlerr rec{en_S1010, 0, own, nullptr};
  EXPECT_STREQ(_yarvodm_getsqlerrmsg(&rec, sqlerrmsg_tab), "own");
}

// dm_push_diag and dm_clear_diag are called both with the mutex free and with the caller holding
// it. They must take it only in the first case and leave it as they found it in both.
TEST(DiagHandle, PushAndClearWorkWithAndWithoutTheMutex) {
  dm_head h;
  h.handle_tag = DM_TAG_STMT;
  dm_push_diag(&h, en_S1010);  // takes the mutex itself
  {
    yarvo::GlobalLock held;
    dm_push_diag(&h, en_IM003, "text");  // already held: must not take it again
  }
  ASSERT_EQ(error_rec_count(h.diag_list), 2);
  EXPECT_STREQ(h.diag_list->err_text, "text");
  // Neither the push that took the mutex itself nor the one made under the guard may leave it
  // marked as held.
  EXPECT_FALSE(yarvo::global_lock_held());
  // Values other than zero, so that the reset done by the clear can be seen: it drops the list and
  // also sets the return code and the read position back to 0.
  h.last_rc = -1;
  h.diag_cursor = 3;
  {
    yarvo::GlobalLock held;
    dm_clear_diag(&h);
  }
  EXPECT_EQ(h.diag_list, nullptr);
  EXPECT_EQ(h.last_rc, 0);
  EXPECT_EQ(h.diag_cursor, 0);
  dm_push_diag(&h, en_S1001);
  dm_clear_diag(&h);
  EXPECT_EQ(h.diag_list, nullptr);
  // The mutex is free again: taking it here would hang otherwise.
  EXPECT_EQ(pthread_mutex_trylock(&yarvodm_global_lock), 0);
  pthread_mutex_unlock(&yarvodm_global_lock);
  // A null handle is accepted by both calls and nothing happens.
  dm_push_diag(nullptr, en_S1010);
  dm_clear_diag(nullptr);
}

}  // namespace
