// The driver-call helper against the fake drivers: the width choice, the
// missing entry ("IM001"), last_rc bookkeeping, the version-rule resolver and
// text crossing between a narrow caller and a Unicode driver.
#include "dm_drvcall.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dm_aforms.h"
#include "dm_width.h"
#include "drv_test_util.h"

namespace {

namespace drv = yarvo::drv;
using drv_test::BindOptions;
using drv_test::Bound;
using drv_test::CountingLookup;
using drv_test::states;

// A fake driver's control interface, reset for each test.
class DriverTest : public ::testing::Test {
 protected:
  // Call this before making the calls to be counted, because the reset would drop what the library
  // had recorded. The reference stays good until TearDown, which runs after locals of the test
  // body such as Bound are gone.
  static fakedrv::Control& control(const std::string& variant) {
    // Each control sits behind a unique_ptr, so a second call that grows the vector does not move
    // the object an earlier reference points to.
    controls_.emplace_back(std::make_unique<fakedrv::Control>(drv_test::library(variant)));
    controls_.back()->reset();
    return *controls_.back();
  }
  // The vector is static and outlives the fixture object, so without this the controls of one test
  // would stay open into the next.
  void TearDown() override { controls_.clear(); }

 private:
  static inline std::vector<std::unique_ptr<fakedrv::Control>> controls_;
};

// --- identifiers --------------------------------------------------------------

static_assert(drv::ids::SQLPrepare.plain == 16 && drv::ids::SQLPrepare.w == 87 && drv::ids::SQLPrepare.a == 126);
// A zero means the function has no entry of that width. SQLSetStmtAttr has both forms,
// SQLSetStmtOption only the A form (115), and SQLExecute neither.
static_assert(drv::ids::SQLSetStmtAttr.w == 114 && drv::ids::SQLSetStmtAttr.a == 153);
static_assert(drv::ids::SQLSetStmtOption.w == 0 && drv::ids::SQLSetStmtOption.a == 115);
static_assert(drv::ids::SQLExecute.w == 0 && drv::ids::SQLExecute.a == 0);
// exactly() keeps the plain number and zeroes both others, which leaves the width choice no other
// entry to turn to.
static_assert(drv::exactly(77).w == 0 && drv::exactly(77).a == 0);

// --- width choice -----------------------------------------------------------

// Calls through the helper with the function's own prototype and a NULL
// driver handle: each driver records the call and answers SQL_INVALID_HANDLE.
using Caller = drv::Result (*)(dm_dbc*, drv::FuncIds);

// The first d is the connection whose driver is called, the second the handle that takes the
// return code and diagnostics. The template argument must match the entry that will be reached,
// since the arguments are passed by that prototype.
drv::Result native_sql_w(dm_dbc* d, drv::FuncIds f) {
  return drv::call<decltype(SQLNativeSqlW)>(d, d, f, nullptr, nullptr, 0, nullptr, 0, nullptr);
}
// Same identifiers as the wide caller but the narrow prototype: the helper picks the entry from
// the driver, and the caller has to supply the matching text type.
drv::Result native_sql(dm_dbc* d, drv::FuncIds f) {
  return drv::call<decltype(SQLNativeSql)>(d, d, f, nullptr, nullptr, 0, nullptr, 0, nullptr);
}
drv::Result prepare_w(dm_dbc* d, drv::FuncIds f) {
  return drv::call<decltype(SQLPrepareW)>(d, d, f, nullptr, nullptr, 0);
}
drv::Result execute(dm_dbc* d, drv::FuncIds f) { return drv::call<decltype(SQLExecute)>(d, d, f, nullptr); }
drv::Result set_stmt_option(dm_dbc* d, drv::FuncIds f) {
  return drv::call<decltype(SQLSetStmtOption)>(d, d, f, nullptr, 0, 0);
}
// Paired below with a fixed entry on a Unicode driver, so the plain prototype is right there
// although the driver also has wide entries.
drv::Result set_stmt_attr(dm_dbc* d, drv::FuncIds f) {
  return drv::call<decltype(SQLSetStmtAttr)>(d, d, f, nullptr, 0, nullptr, 0);
}
drv::Result alloc_stmt(dm_dbc* d, drv::FuncIds f) {
  return drv::call<decltype(SQLAllocStmt)>(d, d, f, nullptr, nullptr);
}

// ids and caller must agree: a row whose driver takes wide text needs a caller with the W
// prototype, or the entry would be called through the wrong function type.
struct WidthCase {
  const char* variant;
  drv::FuncIds ids;
  Caller caller;
  const char* reached;  // the name the driver saw; NULL: nothing called
};

class WidthChoice : public DriverTest, public ::testing::WithParamInterface<WidthCase> {};

// Bound opens the library and looks up symbols without calling into the driver, so the call count
// read below comes from the helper alone.
TEST_P(WidthChoice, PicksTheEntryByTheDriversWidthOnly) {
  const WidthCase& c = GetParam();
  fakedrv::Control& fd = control(c.variant);
  Bound b(c.variant);
  const drv::Result r = c.caller(&b.dbc, c.ids);
  if (c.reached == nullptr) {
    // The SQL_ERROR here is the helper's own answer, so the missing flag is what tells it from an
    // error the driver returned.
    EXPECT_TRUE(r.missing);
    EXPECT_EQ(r.rc, SQL_ERROR);
    EXPECT_EQ(states(&b.dbc), std::vector<std::string>{"IM001"});
    // A fallback to the narrow entry would show up here as one recorded call.
    EXPECT_EQ(fd.call_count(), 0) << fd.call_names();
  } else {
    EXPECT_FALSE(r.missing);
    // The NULL handle makes the driver answer SQL_INVALID_HANDLE, a code the helper does not use
    // for a missing entry, so it proves the driver was reached.
    EXPECT_EQ(r.rc, SQL_INVALID_HANDLE);
    // Must stop the test on failure, because the next check reads call number 0.
    ASSERT_EQ(fd.call_count(), 1);
    EXPECT_STREQ(fd.call_name(0), c.reached);
    EXPECT_TRUE(states(&b.dbc).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, WidthChoice,
                         ::testing::Values(
                             // A Unicode driver without the W entry is not called through the narrow one.
                             WidthCase{"fakedrv3w_nonativesqlw", drv::ids::SQLNativeSql, native_sql_w, nullptr},
                             WidthCase{"fakedrv3w", drv::ids::SQLNativeSql, native_sql_w, "SQLNativeSqlW"},
                             WidthCase{"fakedrvw", drv::ids::SQLPrepare, prepare_w, "SQLPrepareW"},
                             // Functions without a W form reach a Unicode driver's plain entry.
                             WidthCase{"fakedrvw", drv::ids::SQLExecute, execute, "SQLExecute"},
                             WidthCase{"fakedrv3w", drv::ids::SQLSetStmtOption, set_stmt_option, "SQLSetStmtOption"},
                             // A narrow driver: the plain entry, else the A entry.
                             WidthCase{"fakedrv3", drv::ids::SQLNativeSql, native_sql, "SQLNativeSql"},
                             WidthCase{"fakedrva", drv::ids::SQLNativeSql, native_sql, "SQLNativeSqlA"},
                             WidthCase{"fakedrva", drv::ids::SQLExecute, execute, "SQLExecute"},
                             // A fixed entry is taken as it is, whatever the width.
                             WidthCase{"fakedrv3w", drv::exactly(en_SQLSetStmtAttr), set_stmt_attr, "SQLSetStmtAttr"},
                             WidthCase{"fakedrv3_noallocstmt", drv::ids::SQLAllocStmt, alloc_stmt, nullptr}),
                         [](const auto& param_info) {
                           // GoogleTest needs unique names, and the variant alone repeats. Adding
                           // the plain number separates the rows: SQLPrepare on fakedrvw becomes
                           // fakedrvw_16. A new row with the same variant and function would
                           // clash.
                           return std::string(param_info.param.variant) + "_" +
                                  std::to_string(param_info.param.ids.plain);
                         });

// --- the call pattern ---------------------------------------------------------

TEST_F(DriverTest, TheDriversCodeGoesToTheHandleTheCallIsFor) {
  fakedrv::Control& fd = control("fakedrv3");
  Bound b("fakedrv3");
  // 99 is a marker: if it is still there after the environment call, the helper did not write to
  // the connection that merely supplied the driver.
  b.dbc.last_rc = 99;
  SQLHENV henv = nullptr;
  // Scripted for one call. The driver still creates the handle, as the checks on henv and the live
  // count show, so the code and the work done are tested together.
  fd.script_rc_once("SQLAllocHandle", SQL_SUCCESS_WITH_INFO);
  const drv::Result r =
      drv::call<decltype(SQLAllocHandle)>(&b.dbc, &b.env, drv::ids::SQLAllocHandle, SQL_HANDLE_ENV, nullptr, &henv);
  EXPECT_EQ(r.rc, SQL_SUCCESS_WITH_INFO);
  // succeeded() has to accept SQL_SUCCESS_WITH_INFO as well as SQL_SUCCESS.
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(b.env.last_rc, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(b.dbc.last_rc, 99);
  ASSERT_NE(henv, nullptr);
  EXPECT_EQ(fd.live_handles(SQL_HANDLE_ENV), 1);

  // The scripted failure leaves the handle alive, which is why the same henv can be freed again
  // below.
  fd.script_rc_once("SQLFreeHandle", SQL_ERROR);
  // Result converts to SQLRETURN by itself, so callers that do not care about a missing entry can
  // store the plain code.
  const SQLRETURN rc =
      drv::call<decltype(SQLFreeHandle)>(&b.dbc, &b.dbc, drv::ids::SQLFreeHandle, SQL_HANDLE_ENV, henv);
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(b.dbc.last_rc, SQL_ERROR);
  EXPECT_EQ(drv::call<decltype(SQLFreeHandle)>(&b.dbc, &b.dbc, drv::ids::SQLFreeHandle, SQL_HANDLE_ENV, henv),
            SQL_SUCCESS);
  // A later success replaces the stored error; last_rc holds the latest driver code, not the worst
  // one.
  EXPECT_EQ(b.dbc.last_rc, SQL_SUCCESS);
  EXPECT_EQ(fd.live_handles(SQL_HANDLE_ENV), 0);
}

TEST_F(DriverTest, AMissingEntryChangesNothingButTheDiagnostics) {
  fakedrv::Control& fd = control("fakedrv2_noallocstmt");
  Bound b("fakedrv2_noallocstmt", {.app_version = 2, .driver_version = 2});
  // A statement made by hand, with no driver handle behind it. It is the handle the call is for,
  // while the connection only leads to the driver.
  dm_stmt stmt;
  stmt.owner_dbc = &b.dbc;
  stmt.last_rc = 42;
  SQLHSTMT out = nullptr;
  const drv::Result r = drv::call<decltype(SQLAllocStmt)>(&b.dbc, &stmt, drv::ids::SQLAllocStmt, nullptr, &out);
  EXPECT_TRUE(r.missing);
  EXPECT_EQ(static_cast<SQLRETURN>(r), SQL_ERROR);
  // last_rc records what a driver answered. No driver ran, so 42 stays even though the call itself
  // yields SQL_ERROR.
  EXPECT_EQ(stmt.last_rc, 42);
  EXPECT_EQ(states(&stmt), std::vector<std::string>{"IM001"});
  EXPECT_TRUE(states(&b.dbc).empty());
  EXPECT_EQ(fd.call_count(), 0);
  // Bound's destructor clears the environment and connection only, so this statement's IM001
  // record has to be released here.
  dm_clear_diag(&stmt);
}

TEST_F(DriverTest, AQuietCallLeavesTheMissingEntryToTheCaller) {
  // Called for the reset alone; the test reads nothing back from the driver.
  control("fakedrv3w_nonativesqlw");
  Bound b("fakedrv3w_nonativesqlw");
  // The short prototype does not match SQLNativeSql. That is harmless only because this Unicode
  // library lacks the W entry, so no function is called through it.
  const drv::Result r =
      drv::call<SQLRETURN(SQLHANDLE), drv::Missing::Quiet>(&b.dbc, &b.dbc, drv::ids::SQLNativeSql, nullptr);
  EXPECT_TRUE(r.missing);
  EXPECT_EQ(r.rc, SQL_ERROR);
  EXPECT_TRUE(states(&b.dbc).empty());
}

TEST_F(DriverTest, NoDriverBoundIsAMissingEntry) {
  // Installed first so that a lookup made by either the call or the choice below would be counted.
  CountingLookup lookups;
  dm_genv env;
  env.odbc_version = 3;
  dm_dbc dbc;
  dbc.owner_env = &env;
  // driver_rec is left unset, and the helper must treat that like a missing entry instead of
  // following the pointer.
  const drv::Result r = drv::call<SQLRETURN(SQLHANDLE)>(&dbc, &dbc, drv::ids::SQLExecute, nullptr);
  EXPECT_TRUE(r.missing);
  EXPECT_EQ(states(&dbc), std::vector<std::string>{"IM001"});
  EXPECT_EQ(drv::choose(&dbc, _yarvodm_odbc2_preference, drv::ids::SQLAllocStmt, drv::ids::SQLAllocHandle).pick,
            dm_entry::none);
  // With no driver record there is no library to ask, so the answer must come without any lookup.
  EXPECT_TRUE(lookups.asked().empty());
  dm_clear_diag(&dbc);
}

// --- the version rules on a connection ---------------------------------------

struct RuleCase {
  // One choice between an ODBC 2 and an ODBC 3 entry on a real library. A row that expects
  // dm_entry::none must have a null entry name.
  const char* variant;
  int app;  // the application's and the driver's ODBC version
  int drv;
  drv::RuleFn rule;
  drv::FuncIds odbc2;
  drv::FuncIds odbc3;
  dm_entry expected;
  const char* entry;  // the chosen entry's name in the library
  // Becomes the test's name suffix, so it has to be unique among the rows and made of letters,
  // digits or underscores.
  const char* what;
};

class RuleOnDriver : public DriverTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleOnDriver, ChoosesTheEntryTheRuleGives) {
  const RuleCase& c = GetParam();
  Bound b(c.variant, BindOptions{.app_version = c.app, .driver_version = c.drv});
  const drv::Chosen e = drv::choose(&b.dbc, c.rule, c.odbc2, c.odbc3);
  EXPECT_EQ(e.pick, c.expected);
  if (c.entry == nullptr) {
    EXPECT_EQ(e.proc, nullptr);
  } else {
    // Guards against a misspelt name in the table: the symbol would be null, and a null proc would
    // then compare equal and pass.
    ASSERT_NE(b.symbol(c.entry), nullptr);
    EXPECT_EQ(e.proc, b.symbol(c.entry));
  }
}

// The first two rows share a library and versions yet end differently: the entry rule picks odbc2
// and the preference rule odbc3. Exports and versions alone do not settle the choice; the rule
// does.
const RuleCase kRules[] = {
    // ODBC 3 application, ODBC 2 driver that also exports SQLCloseCursor and SQLAllocHandle.
    {"fakedrv2_allochandle", 3, 2, _yarvodm_odbc3_entry, drv::ids::SQLFreeStmt, drv::ids::SQLCloseCursor,
     dm_entry::odbc2, "SQLFreeStmt", "CloseCursorOnOdbc2Driver"},
    {"fakedrv2_allochandle", 3, 2, _yarvodm_odbc2_preference, drv::ids::SQLAllocStmt, drv::ids::SQLAllocHandle,
     dm_entry::odbc3, "SQLAllocHandle", "AllocStmtOnOdbc2Driver"},
    // ODBC 2 application: an ODBC 3 driver without SQLAllocStmt is asked through
    // SQLAllocHandle, an ODBC 2 driver without it not at all.
    {"fakedrv3_noallocstmt", 2, 3, _yarvodm_odbc2_preference, drv::ids::SQLAllocStmt, drv::ids::SQLAllocHandle,
     dm_entry::odbc3, "SQLAllocHandle", "Odbc3DriverWithoutAllocStmt"},
    {"fakedrv2_noallocstmt", 2, 2, _yarvodm_odbc2_preference, drv::ids::SQLAllocStmt, drv::ids::SQLAllocHandle,
     dm_entry::none, nullptr, "Odbc2DriverWithoutAllocStmt"},
    // Both entries by the width choice: a Unicode driver's W forms.
    {"fakedrv3w", 3, 3, _yarvodm_odbc3_entry, drv::ids::SQLSetConnectOption, drv::ids::SQLSetConnectAttr,
     dm_entry::odbc3, "SQLSetConnectAttrW", "UnicodeDriverWForms"},
    {"fakedrv3w", 2, 3, _yarvodm_odbc2_preference, drv::ids::SQLSetConnectOption, drv::ids::SQLSetConnectAttr,
     dm_entry::odbc2, "SQLSetConnectOptionW", "UnicodeDriverOdbc2App"},
    {"fakedrva", 3, 3, _yarvodm_odbc2_preference, drv::ids::SQLError, drv::ids::SQLGetDiagRec, dm_entry::odbc3,
     "SQLGetDiagRecA", "NarrowDriverAForms"},
    // The fixed preferences of binding and statement attributes.
    {"fakedrv2", 3, 2, drv::odbc3_if_present, drv::ids::SQLAllocEnv, drv::ids::SQLAllocHandle, dm_entry::odbc2,
     "SQLAllocEnv", "AllocEnvOnPureOdbc2Driver"},
    {"fakedrv3", 2, 3, drv::odbc2_if_present, drv::ids::SQLSetConnectOption, drv::ids::SQLSetConnectAttr,
     dm_entry::odbc2, "SQLSetConnectOption", "OptionInitPrefersOdbc2"},
    {"fakedrv2_allochandle", 3, 2, drv::by_driver_version, drv::ids::SQLSetStmtOption, drv::ids::SQLSetStmtAttr,
     dm_entry::odbc2, "SQLSetStmtOption", "StmtAttrByDriverVersion"},
};

INSTANTIATE_TEST_SUITE_P(Drivers, RuleOnDriver, ::testing::ValuesIn(kRules),
                         [](const auto& param_info) { return std::string(param_info.param.what); });

// Every combination of versions and present entries: the resolver on a record
// whose entries are placed by hand agrees with the pure rule, and it looks up
// no entry whose presence does not change the answer.
struct NoLibrary {
  // Static because a lookup is a plain function pointer and cannot carry an object along. The list
  // must therefore be cleared before each combination.
  static inline std::vector<std::string> asked;
  static void* lookup(void*, const char* name) {
    asked.emplace_back(name);
    return nullptr;
  }
  static bool was_asked(const char* name) {
    for (const std::string& s : asked)
      if (s == name) return true;
    return false;
  }
};

// Runs 5 rules, 2 application versions, 2 driver versions and 4 presence patterns, 80 combinations
// in all.
TEST(RuleResolver, AgreesWithThePureRulesAndAsksOnlyWhatMatters) {
  const drv::LookupFn previous = drv::set_lookup_fn(&NoLibrary::lookup);
  // Only the addresses matter: two distinct pointers that show which slot the resolver returned.
  // Nothing calls them.
  int marker2 = 0;
  int marker3 = 0;
  // Failures report a rule by its index in this array, since a function pointer has no readable
  // name.
  const drv::RuleFn rules[] = {_yarvodm_odbc2_preference, _yarvodm_odbc3_entry, drv::odbc3_if_present,
                               drv::odbc2_if_present, drv::by_driver_version};
  for (size_t r = 0; r < std::size(rules); ++r) {
    const drv::RuleFn rule = rules[r];
    for (int app : {2, 3}) {
      for (int ver : {2, 3}) {
        // Bit 0 puts the ODBC 2 entry in place and bit 1 the ODBC 3 entry, so 2 means that only
        // SQLEndTran is present.
        for (int bits = 0; bits < 4; ++bits) {
          const bool has2 = (bits & 1) != 0;
          const bool has3 = (bits & 2) != 0;
          SCOPED_TRACE(testing::Message()
                       << "rule " << r << " app " << app << " driver " << ver << " has2 " << has2 << " has3 " << has3);
          // Present entries sit in their slots; every lookup of the library fails.
          dm_env rec(nullptr, 1);
          // The record is new for each combination, so an entry placed in a slot for one pattern
          // cannot count as present in the next.
          rec.driver_odbc_version = ver;
          if (has2) rec.proc_table[en_SQLTransact].store(&marker2);
          if (has3) rec.proc_table[en_SQLEndTran].store(&marker3);
          dm_genv env;
          env.odbc_version = app;
          dm_dbc dbc;
          dbc.owner_env = &env;
          dbc.driver_rec = &rec;
          NoLibrary::asked.clear();
          const drv::Chosen e = drv::choose(&dbc, rule, drv::ids::SQLTransact, drv::ids::SQLEndTran);
          // The expected pick comes from calling the rule with the true presence flags, so
          // changing a rule needs no change here.
          const dm_entry want = rule(app, ver, has2, has3);
          EXPECT_EQ(e.pick, want);
          EXPECT_EQ(e.proc, want == dm_entry::odbc2   ? static_cast<void*>(&marker2)
                            : want == dm_entry::odbc3 ? static_cast<void*>(&marker3)
                                                      : nullptr);
          // A missing entry is asked for only when its presence could change the answer.
          const bool matters2 = rule(app, ver, true, false) != rule(app, ver, false, false) ||
                                rule(app, ver, true, true) != rule(app, ver, false, true);
          // Presence matters if flipping has3 changes the rule's answer for either value of has2.
          // A rule giving odbc2 for (true, false) and (true, true), and none for both cases
          // without the ODBC 2 entry, makes this false.
          const bool matters3 = rule(app, ver, false, true) != rule(app, ver, false, false) ||
                                rule(app, ver, true, true) != rule(app, ver, true, false);
          // Checked in one direction only: an entry that matters need not be looked up, because it
          // may already sit in its slot.
          if (!matters2) {
            EXPECT_FALSE(NoLibrary::was_asked("SQLTransact"));
          }
          if (!matters3) {
            EXPECT_FALSE(NoLibrary::was_asked("SQLEndTran"));
          }
          EXPECT_LE(NoLibrary::asked.size(), 2u);
        }
      }
    }
  }
  // The lookup is global to the process, so the old one has to return before other tests run. The
  // checks above are all EXPECTs, which let a failing combination carry on to this line.
  drv::set_lookup_fn(previous);
}

TEST(RuleResolver, AnEntryThatCannotChangeTheAnswerIsNotLookedUp) {
  // An ODBC 3 application fetching from a pure ODBC 2 driver: the entry rule
  // never calls SQLFetchScroll there, so no fetch asks the library for it.
  Bound b("fakedrv2", {.app_version = 3, .driver_version = 2});
  // Unlike NoLibrary, this lookup passes the request on to the library, so entries are really
  // found.
  CountingLookup lookups;
  for (int i = 0; i < 3; ++i) {
    const drv::Chosen e =
        drv::choose(&b.dbc, _yarvodm_odbc3_entry, drv::ids::SQLExtendedFetch, drv::ids::SQLFetchScroll);
    EXPECT_EQ(e.pick, dm_entry::odbc2);
    // symbol() uses dlsym directly and does not pass through the counting lookup, so this check
    // leaves the counts below alone.
    EXPECT_EQ(e.proc, b.symbol("SQLExtendedFetch"));
  }
  EXPECT_EQ(lookups.count("SQLFetchScroll"), 0);
  // Three choices but one lookup: the first find is kept in the driver record and the other two
  // reuse it.
  EXPECT_EQ(lookups.count("SQLExtendedFetch"), 1);
}

// --- text across widths -------------------------------------------------------

TEST_F(DriverTest, ANarrowCallersTextReachesAUnicodeDriverWideAndComesBackNarrow) {
  fakedrv::Control& fd = control("fakedrvw");
  Bound b("fakedrvw");
  ASSERT_EQ(b.rec->unicode_driver, 1);
  // Tells InText and OutText whether to convert; for a narrow caller and a Unicode driver, both
  // must.
  const bool wide = drv::unicode(&b.dbc);
  ASSERT_TRUE(wide);
  SQLHENV henv = nullptr;
  SQLHDBC hdbc = nullptr;
  // Bound allocates no driver handles, and this test needs real ones: environment first, then a
  // connection, then a connect, before SQLNativeSql can succeed.
  ASSERT_EQ(
      drv::call<decltype(SQLAllocHandle)>(&b.dbc, &b.env, drv::ids::SQLAllocHandle, SQL_HANDLE_ENV, nullptr, &henv),
      SQL_SUCCESS);
  ASSERT_EQ(drv::call<decltype(SQLAllocHandle)>(&b.dbc, &b.env, drv::ids::SQLAllocHandle, SQL_HANDLE_DBC, henv, &hdbc),
            SQL_SUCCESS);
  drv::InText dsn('A', wide, "fake", SQL_NTS);
  ASSERT_EQ(drv::call<decltype(SQLConnectW)>(&b.dbc, &b.dbc, drv::ids::SQLConnect, hdbc, dsn.wide(), dsn.length(),
                                             nullptr, 0, nullptr, 0),
            SQL_SUCCESS);

  // "SELECT \"héllo\"" given with a length that leaves the closing quote out.
  const char sql[] = "SELECT \"h\xc3\xa9llo\" and more";
  // The length counts bytes: 7 for SELECT and the space, 1 for the quote, 1 for h, 2 for the
  // accented letter and 3 for llo, which makes 14.
  drv::InText in('A', wide, sql, 14);
  ASSERT_TRUE(in.ok());
  EXPECT_TRUE(in.converted());
  // The caller's 14 bytes became 13 characters, so the old count no longer fits. The converted
  // text ends where the caller's length ended and is passed as null-terminated.
  EXPECT_EQ(in.length(), SQL_NTS);
  char out[64];
  // Filling with x ensures that the terminator found later was written by copy_back and was not
  // there already.
  std::memset(out, 'x', sizeof out);
  drv::OutText native('A', wide, out, sizeof out);
  ASSERT_TRUE(native.ok());
  SQLINTEGER native_len = 0;
  // The driver writes into the wide buffer of native, not into out. The size passed is 64
  // characters, the unit SQLNativeSqlW counts in.
  const drv::Result r =
      drv::call<decltype(SQLNativeSqlW)>(&b.dbc, &b.dbc, drv::ids::SQLNativeSql, hdbc, in.wide(), in.length(),
                                         native.wide(), SQLINTEGER{sizeof out}, &native_len);
  ASSERT_EQ(r.rc, SQL_SUCCESS);
  // Searched by name because the handle allocations and the connect were recorded earlier.
  const int last = fd.find_call("SQLNativeSqlW", 0);
  ASSERT_GE(last, 0) << fd.call_names();
  EXPECT_STREQ(fd.call_str(last, "InStatementText"), "SELECT \"h\xc3\xa9llo");
  EXPECT_EQ(fd.call_int(last, "TextLength1"), SQL_NTS);
  SQLSMALLINT len = 0;
  // Only now does the text reach the caller's buffer, converted back to UTF-8 and terminated.
  EXPECT_EQ(native.copy_back(&len), 0);
  EXPECT_STREQ(out, "SELECT \"h\xc3\xa9llo");
  EXPECT_EQ(len, 13);  // characters of the driver's text

  // ODBC requires this order: disconnect, free the connection, then free the environment it
  // belongs to. The live count below would reveal an environment left behind.
  drv::call<decltype(SQLDisconnect)>(&b.dbc, &b.dbc, drv::ids::SQLDisconnect, hdbc);
  drv::call<decltype(SQLFreeHandle)>(&b.dbc, &b.dbc, drv::ids::SQLFreeHandle, SQL_HANDLE_DBC, hdbc);
  drv::call<decltype(SQLFreeHandle)>(&b.dbc, &b.env, drv::ids::SQLFreeHandle, SQL_HANDLE_ENV, henv);
  EXPECT_EQ(fd.live_handles(SQL_HANDLE_ENV), 0);
}

}  // namespace
