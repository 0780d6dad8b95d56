// SQLDataSources and SQLDrivers: the merged and sorted user and system lists,
// the process-wide cursor and its restart, cut results, the wide forms, and
// every refusal with its diagnostic.
#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "dm_aforms.h"
#include "dm_enum.h"
#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

using handle_test::none;
using handle_test::one;
using handle_test::states;
using Entry = std::pair<std::string, std::string>;
using Entries = std::vector<Entry>;

using NarrowFn = SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT,
                               SQLSMALLINT*);
using WideFn = SQLRETURN (*)(SQLHENV, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*, SQLSMALLINT,
                             SQLSMALLINT*);

// SQLCHAR is unsigned char, which std::string does not take, hence the cast. The text has to be
// terminated.
std::string narrow(const SQLCHAR* s) { return reinterpret_cast<const char*>(s); }

// Fails every allocation of the enumeration while it lives.
struct FailingAllocations {
  // The allocator in force is kept, so that the destructor can put it back. A test therefore
  // limits the failure to a block of its own and makes its next calls after that block, with
  // allocation working again.
  FailingAllocations() {
    previous = yarvo::set_enum_allocator([](std::size_t) -> void* { return nullptr; });
  }
  ~FailingAllocations() { yarvo::set_enum_allocator(previous); }
  yarvo::EnumAllocFn previous;
};

// The four files hold one case for each rule of the lists: "Alpha" stands in both source files
// with different texts, "shared" and "SHARED" differ only in case, DrvB is in both driver files,
// and DrvX and DrvY do not count as installed.
class Enumeration : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    yarvo_test::write_file(file(".odbc.ini"),
                           "[ODBC Data Sources]\nzeta=Zeta driver\nAlpha=User alpha\nshared=User shared\n");
    yarvo_test::write_file(file("sys-odbc.ini"),
                           "[ODBC Data Sources]\nbeta=Beta driver\nAlpha=System alpha\nSHARED=System upper\n");
    yarvo_test::write_file(file(".odbcinst.ini"),
                           "[ODBC Drivers]\nDrvB=Installed\nDrvA=installed\nDrvX=Not installed\nDrvY=\n");
    yarvo_test::write_file(file("sys-odbcinst.ini"), "[ODBC Drivers]\nDrvC=INSTALLED\nDrvB=Installed\n");
  }

  // The first entry for the direction, then SQL_FETCH_NEXT up to SQL_NO_DATA.
  static Entries list(NarrowFn fn, SQLHENV henv, SQLUSMALLINT first) {
    Entries out;
    SQLUSMALLINT direction = first;
    for (;;) {
      SQLCHAR name[64], text[64];
      // A length the call left unwritten stays -1 and fails the comparisons below, since no text
      // has that size.
      SQLSMALLINT name_len = -1, text_len = -1;
      const SQLRETURN rc = fn(henv, direction, name, sizeof name, &name_len, text, sizeof text, &text_len);
      if (rc == SQL_NO_DATA) break;
      EXPECT_EQ(rc, SQL_SUCCESS);
      // EXPECT_EQ does not end the function, so a failed call has to leave the loop here. The
      // bound stops a walk that never meets SQL_NO_DATA; it lies above the 512 entries a snapshot
      // can hold.
      if (rc != SQL_SUCCESS || out.size() > 600) break;
      EXPECT_EQ(name_len, static_cast<SQLSMALLINT>(narrow(name).size()));
      EXPECT_EQ(text_len, static_cast<SQLSMALLINT>(narrow(text).size()));
      out.emplace_back(narrow(name), narrow(text));
      // Only the first call may carry the caller's direction: a first direction repeated here
      // would give the first entry again each time.
      direction = SQL_FETCH_NEXT;
    }
    return out;
  }

  // Each test has its own environment, but the cursors outlive it. What an earlier test left in
  // them is replaced by the first direction with which a test begins its walk.
  handle_test::Env env;
};

// Three user and three system entries make five, as the exact duplicate "Alpha" counts once, with
// the user's text.
const Entries kAllSources = {{"Alpha", "User alpha"},
                             {"beta", "Beta driver"},
                             {"shared", "User shared"},
                             {"SHARED", "System upper"},
                             {"zeta", "Zeta driver"}};

TEST_F(Enumeration, FirstMergesUserAndSystemSortedWithoutRegardToCase) {
  // The system "Alpha" is left out (the user has that exact name); "SHARED"
  // differs in case and stays, after the user's name it equals but for case.
  EXPECT_EQ(list(SQLDataSources, env.henv, SQL_FETCH_FIRST), kAllSources);
  EXPECT_EQ(states(env.henv), none());
}

TEST_F(Enumeration, FirstUserAndFirstSystemReadOneFileEach) {
  EXPECT_EQ(list(SQLDataSources, env.henv, SQL_FETCH_FIRST_USER),
            (Entries{{"Alpha", "User alpha"}, {"shared", "User shared"}, {"zeta", "Zeta driver"}}));
  // "Alpha" shows its system text here: an entry is hidden by the user's only when the two lists
  // are merged.
  EXPECT_EQ(list(SQLDataSources, env.henv, SQL_FETCH_FIRST_SYSTEM),
            (Entries{{"Alpha", "System alpha"}, {"beta", "Beta driver"}, {"SHARED", "System upper"}}));
}

TEST_F(Enumeration, AfterTheEndNextStartsAgainWithoutReadingTheFiles) {
  // list() runs up to SQL_NO_DATA, so the cursor is at its end when the file is replaced.
  ASSERT_EQ(list(SQLDataSources, env.henv, SQL_FETCH_FIRST).size(), kAllSources.size());
  yarvo_test::write_file(file(".odbc.ini"), "[ODBC Data Sources]\nother=Other\n");
  // The snapshot stays until the next first direction.
  EXPECT_EQ(list(SQLDataSources, env.henv, SQL_FETCH_NEXT), kAllSources);
  // A first direction reads the file anew, so the old three names are gone and only the new one is
  // listed.
  EXPECT_EQ(list(SQLDataSources, env.henv, SQL_FETCH_FIRST_USER), (Entries{{"other", "Other"}}));
}

TEST_F(Enumeration, CursorIsSharedByEveryEnvironment) {
  handle_test::Env second;
  SQLCHAR name[32];
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
  // The second environment has fetched nothing yet. It gets the second entry because the call on
  // the other environment already took "Alpha".
  ASSERT_EQ(SQLDataSources(second.henv, SQL_FETCH_NEXT, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(narrow(name), "beta");
}

TEST_F(Enumeration, DriversListOnlyInstalledOnesWithTheirTextAsWritten) {
  // The word "installed" is matched without regard to case, while "Not installed" and an empty
  // value keep DrvX and DrvY out. DrvB, in both files under the same name, is listed once.
  EXPECT_EQ(list(SQLDrivers, env.henv, SQL_FETCH_FIRST),
            (Entries{{"DrvA", "installed"}, {"DrvB", "Installed"}, {"DrvC", "INSTALLED"}}));
  // Each walk starts with a first direction and runs to its end, so it does not matter which
  // argument is evaluated first.
  EXPECT_EQ(list(SQLDriversA, env.henv, SQL_FETCH_FIRST), list(SQLDrivers, env.henv, SQL_FETCH_FIRST));
}

TEST_F(Enumeration, PlainAndAFormsAgree) { EXPECT_EQ(list(SQLDataSourcesA, env.henv, SQL_FETCH_FIRST), kAllSources); }

TEST_F(Enumeration, CutResultsStayTerminatedInsideTheBuffer) {
  SQLCHAR name[8], text[5];
  // The filler tells bytes the call wrote from those it left alone.
  std::fill(std::begin(name), std::end(name), 'x');
  std::fill(std::begin(text), std::end(text), 'x');
  SQLSMALLINT name_len = -1, text_len = -1;
  // A cut is reported, with the whole lengths.
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST_SYSTEM, name, 3, &name_len, text, 5, &text_len),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(states(env.henv), one("01004"));
  EXPECT_EQ(narrow(name), "Al");
  // The length is that of "Alpha", 5, though a size of 3 has room for two characters and the
  // terminator only.
  EXPECT_EQ(name_len, 5);
  EXPECT_EQ(name[3], 'x');  // nothing written past the length given
  EXPECT_EQ(narrow(text), "Syst");
  // "System alpha" has 12 characters; the buffer of 5 took four of them and the terminator.
  EXPECT_EQ(text_len, 12);
}

// They still learn the whole lengths; a buffer without room holds a cut text.
TEST_F(Enumeration, NullBuffersAndZeroLengthsReceiveNothing) {
  SQLCHAR name[16] = "untouched";
  SQLSMALLINT name_len = -1, text_len = -1;
  // The name buffer exists but has length 0, so the name counts as cut and the call returns
  // SQL_SUCCESS_WITH_INFO. Not even a terminator may be written into it. The null description
  // buffer receives nothing, whatever length is given with it.
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST, name, 0, &name_len, nullptr, 40, &text_len),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(narrow(name), "untouched");
  EXPECT_EQ(name_len, 5);
  EXPECT_EQ(text_len, 10);
  // Without any buffer nothing can be cut, so the same lengths now come with plain SQL_SUCCESS.
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST, nullptr, 0, &name_len, nullptr, 40, &text_len), SQL_SUCCESS);
  EXPECT_EQ(name_len, 5);
}

// One call that must fail: the function to use, the arguments that vary, and the single SQLSTATE
// expected on the environment.
struct Refusal {
  bool drivers;
  SQLUSMALLINT direction;
  SQLSMALLINT name_max, text_max;
  const char* state;
};

TEST_F(Enumeration, RefusalsLeaveTheirDiagnosticAndTheCursorWhereItWas) {
  // The negative length is tried on the name and on the description in turn. The user and system
  // directions are refused for drivers only; for data sources they are valid.
  const Refusal cases[] = {
      {false, SQL_FETCH_NEXT, -1, 10, "S1090"},
      {false, SQL_FETCH_NEXT, 10, -5, "S1090"},
      {false, 3, 10, 10, "S1103"},
      {false, 0, 10, 10, "S1103"},
      {true, SQL_FETCH_FIRST_USER, 10, 10, "S1103"},
      {true, SQL_FETCH_FIRST_SYSTEM, 10, 10, "S1103"},
      {true, SQL_FETCH_NEXT, -1, 10, "S1090"},
  };
  SQLCHAR name[32], text[32];
  // Both cursors are placed on their first entry, "Alpha" and "DrvA". If a refused call moved or
  // rebuilt one, the names read after the loop would not be the second entries.
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST, name, sizeof name, nullptr, text, sizeof text, nullptr),
            SQL_SUCCESS);
  ASSERT_EQ(SQLDrivers(env.henv, SQL_FETCH_FIRST, name, sizeof name, nullptr, text, sizeof text, nullptr), SQL_SUCCESS);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(std::string(c.drivers ? "drivers " : "sources ") + std::to_string(c.direction) + " " + c.state);
    const NarrowFn fn = c.drivers ? SQLDrivers : SQLDataSources;
    EXPECT_EQ(fn(env.henv, c.direction, name, c.name_max, nullptr, text, c.text_max, nullptr), SQL_ERROR);
    // Exactly one state is expected although no case clears the list, so each call has to drop the
    // diagnostics of the one before.
    EXPECT_EQ(states(env.henv), one(c.state));
  }
  // Both cursors go on where they stood; the next call empties the diagnostics.
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_NEXT, name, sizeof name, nullptr, text, sizeof text, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(narrow(name), "beta");
  EXPECT_EQ(states(env.henv), none());
  ASSERT_EQ(SQLDrivers(env.henv, SQL_FETCH_NEXT, name, sizeof name, nullptr, text, sizeof text, nullptr), SQL_SUCCESS);
  EXPECT_EQ(narrow(name), "DrvB");
}

TEST_F(Enumeration, InvalidHandlesGetNoDiagnostic) {
  handle_test::EnvDbc with_dbc;
  SQLCHAR name[32];
  SQLWCHAR wname[32];
  // One null handle, and one that is live but of the wrong kind: a connection where an environment
  // is needed.
  const SQLHANDLE bad[] = {SQL_NULL_HENV, with_dbc.hdbc};
  for (SQLHANDLE h : bad) {
    EXPECT_EQ(SQLDataSources(h, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDataSourcesA(h, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDataSourcesW(h, SQL_FETCH_FIRST, wname, 32, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDrivers(h, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDriversA(h, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDriversW(h, SQL_FETCH_FIRST, wname, 32, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
  }
  // The connection was passed to all six functions, yet none may leave a diagnostic on it.
  EXPECT_EQ(states(with_dbc.hdbc), none());
}

// The wide forms: text decoded from the UTF-8 of the files, lengths in characters.
TEST_F(Enumeration, WideFormsDecodeUtf8AndCountCharacters) {
  yarvo_test::write_file(file(".odbc.ini"), "[ODBC Data Sources]\nR\u00e9sum\u00e9=Pr\u00fcfung\n");
  SQLWCHAR name[16], text[16];
  SQLSMALLINT name_len = -1, text_len = -1;
  ASSERT_EQ(SQLDataSourcesW(env.henv, SQL_FETCH_FIRST_USER, name, 16, &name_len, text, 16, &text_len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(name), L"R\u00e9sum\u00e9");
  // Six characters, although the name takes eight bytes in the file.
  EXPECT_EQ(name_len, 6);
  EXPECT_EQ(std::wstring(text), L"Pr\u00fcfung");
  EXPECT_EQ(text_len, 7);
  // The narrow forms give the bytes as the file holds them.
  SQLCHAR bytes[32];
  ASSERT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST_USER, bytes, sizeof bytes, &name_len, nullptr, 0, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(narrow(bytes), "R\xC3\xA9sum\xC3\xA9");
  // Four plain letters of one byte and two accented ones of two bytes each: 4 + 2 * 2 = 8.
  EXPECT_EQ(name_len, 8);
}

TEST_F(Enumeration, WideFormsWalkTheSameCursor) {
  SQLWCHAR name[32], text[32];
  std::vector<std::wstring> names;
  // The first pass builds the list and the later ones step through it. There is no bound here: the
  // loop ends at the first result other than SQL_SUCCESS, which has to be SQL_NO_DATA.
  for (SQLUSMALLINT d = SQL_FETCH_FIRST;; d = SQL_FETCH_NEXT) {
    const SQLRETURN rc = SQLDriversW(env.henv, d, name, 32, nullptr, text, 32, nullptr);
    if (rc != SQL_SUCCESS) {
      EXPECT_EQ(rc, SQL_NO_DATA);
      break;
    }
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"DrvA", L"DrvB", L"DrvC"}));
}

TEST_F(Enumeration, WideLengthZeroForTheDescriptionReturnsTheNameOnly) {
  SQLWCHAR name[16];
  // Terminated, so that the untouched buffer can be compared as a string afterwards.
  SQLWCHAR text[4] = {L'u', L'n', L't', 0};
  SQLSMALLINT text_len = -1;
  // A description buffer with length 0 counts as cut, as in the narrow form, so the result is
  // SQL_SUCCESS_WITH_INFO although the name fits.
  ASSERT_EQ(SQLDataSourcesW(env.henv, SQL_FETCH_FIRST, name, 16, nullptr, text, 0, &text_len), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(std::wstring(name), L"Alpha");
  EXPECT_EQ(std::wstring(text), L"unt");
  EXPECT_EQ(text_len, 10) << "the whole description's length";
}

TEST_F(Enumeration, WideCutResultsStayTerminatedInsideTheBuffer) {
  SQLWCHAR name[8];
  std::fill(std::begin(name), std::end(name), L'x');
  // The size 3 counts characters: two and the terminator. With no description buffer, the 01004
  // can only come from the name.
  ASSERT_EQ(SQLDataSourcesW(env.henv, SQL_FETCH_FIRST, name, 3, nullptr, nullptr, 0, nullptr), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(states(env.henv), one("01004"));
  EXPECT_EQ(std::wstring(name), L"Al");
  EXPECT_EQ(name[3], L'x');
}

TEST_F(Enumeration, WideNegativeLengthIsRefused) {
  SQLWCHAR name[8];
  EXPECT_EQ(SQLDataSourcesW(env.henv, SQL_FETCH_FIRST, name, -2, nullptr, nullptr, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(states(env.henv), one("S1090"));
}

// Nothing else holds the global mutex once a call has returned.
bool global_mutex_free() {
  // trylock does not wait, so a mutex that is still held gives false instead of a hang. One that
  // was free is given back at once for the calls that follow.
  if (pthread_mutex_trylock(&yarvodm_global_lock) != 0) return false;
  pthread_mutex_unlock(&yarvodm_global_lock);
  return true;
}

TEST_F(Enumeration, WideBufferAllocationFailureIsS1001ThroughTheFrame) {
  const WideFn forms[] = {SQLDataSourcesW, SQLDriversW};
  for (WideFn fn : forms) {
    SQLWCHAR name[16];
    {
      FailingAllocations failing;
      // With every allocation failing, S1001 instead of the S1011 of a failed snapshot tells that
      // the wide buffer was what stopped the call.
      EXPECT_EQ(fn(env.henv, SQL_FETCH_FIRST, name, 16, nullptr, nullptr, 0, nullptr), SQL_ERROR);
    }
    EXPECT_TRUE(global_mutex_free());
    EXPECT_EQ(states(env.henv), one("S1001"));
    // The same call works once the allocator is back, so the failure left nothing behind that
    // blocks a later one.
    EXPECT_EQ(fn(env.henv, SQL_FETCH_FIRST, name, 16, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
  }
}

TEST_F(Enumeration, SnapshotAllocationFailureIsS1011AndLeavesAnEmptyCursor) {
  SQLCHAR name[16];
  {
    FailingAllocations failing;
    EXPECT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_ERROR);
  }
  EXPECT_EQ(states(env.henv), one("S1011"));
  EXPECT_TRUE(global_mutex_free());
  // Allocation works again here, but SQL_FETCH_NEXT does not retry. The failed build counts as a
  // built, empty list; a cursor never built would have read the user's entries instead.
  EXPECT_EQ(SQLDataSources(env.henv, SQL_FETCH_NEXT, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_NO_DATA);
}

TEST_F(Enumeration, MissingFilesGiveNoData) {
  std::remove(file(".odbc.ini").c_str());
  std::remove(file("sys-odbc.ini").c_str());
  SQLCHAR name[16];
  // A missing file is an empty list and no error, so there is no diagnostic either.
  EXPECT_EQ(SQLDataSources(env.henv, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr), SQL_NO_DATA);
  EXPECT_EQ(states(env.henv), none());
}

// Writes a section with the names from `from` up to but not including `to`. The three padded
// digits make the sorted order the numeric one: "u", 0, 300 gives u000 to u299.
std::string numbered(const char* prefix, int from, int to, const char* value) {
  std::string text = "[ODBC Data Sources]\n";
  char name[16];
  for (int i = from; i < to; ++i) {
    std::snprintf(name, sizeof name, "%s%03d", prefix, i);
    text += std::string(name) + "=" + value + "\n";
  }
  return text;
}

TEST_F(Enumeration, AtMost512EntriesUserNamesFirst) {
  // 300 + 300 names exceed the limit of 512, so 512 - 300 = 212 places are left for the system
  // list, s000 to s211.
  yarvo_test::write_file(file(".odbc.ini"), numbered("u", 0, 300, "user"));
  yarvo_test::write_file(file("sys-odbc.ini"), numbered("s", 0, 300, "system"));
  const Entries all = list(SQLDataSources, env.henv, SQL_FETCH_FIRST);
  ASSERT_EQ(all.size(), 512u);
  // All 300 user names, then the first 212 system names in file order; sorted.
  EXPECT_EQ(all.front().first, "s000");
  // The user names were taken first but are listed last, as "s" sorts before "u": the limit is
  // applied before the sort.
  EXPECT_EQ(all[211].first, "s211");
  EXPECT_EQ(all[212].first, "u000");
  EXPECT_EQ(all.back().first, "u299");
}

TEST_F(Enumeration, KeyListFillingItsBufferTakesOnlyWholeNames) {
  // 60 names of 99 bytes make a key list far longer than the 4096 bytes read.
  std::string text = "[ODBC Data Sources]\n";
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    // 96 letters and three digits give 99 bytes; starting at 100 keeps the number at three digits
    // up to the last one, 159.
    names.push_back(std::string(96, 'n') + std::to_string(100 + i));
    text += names.back() + "=d\n";
  }
  yarvo_test::write_file(file(".odbc.ini"), text);
  // Room for 99 bytes and the terminator, so any shortened name would come from the key list and
  // not from this call.
  SQLCHAR name[128];
  SQLSMALLINT len = 0;
  int count = 0;
  // The count goes up in the loop's step, which the break skips, so the call that ends the walk is
  // not counted.
  for (SQLUSMALLINT d = SQL_FETCH_FIRST_USER;; d = SQL_FETCH_NEXT, ++count) {
    const SQLRETURN rc = SQLDataSources(env.henv, d, name, sizeof name, &len, nullptr, 0, nullptr);
    if (rc != SQL_SUCCESS) break;
    EXPECT_EQ(len, 99) << narrow(name);
    EXPECT_NE(std::find(names.begin(), names.end(), narrow(name)), names.end()) << narrow(name);
  }
  // 40 * 100 = 4000 bytes fit in 4096, and the 96 left are too few for another name.
  EXPECT_EQ(count, 40);  // 40 whole names of 100 bytes; the 41st is cut by the buffer's end
}

}  // namespace
