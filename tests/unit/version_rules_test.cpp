// The ODBC 2 preference rule and the ODBC 3 entry rule over every combination
// of application version, driver version and the entries the driver has.
#include "dm_version_rules.h"

#include <gtest/gtest.h>

namespace {

constexpr dm_entry N = dm_entry::none;
constexpr dm_entry E2 = dm_entry::odbc2;
constexpr dm_entry E3 = dm_entry::odbc3;

struct Row {
  int app;
  int driver;
  bool has2;
  bool has3;
  dm_entry preference;  // ODBC 2 preference rule
  dm_entry entry;       // ODBC 3 entry rule
};

// Worked out from the two rules' wording, one row per combination.
constexpr Row table[] = {
    // app 2, driver 2: the ODBC 2 entry or nothing, whatever ODBC 3 entry exists.
    {2, 2, false, false, N, N},
    {2, 2, false, true, N, N},
    {2, 2, true, false, E2, E2},
    {2, 2, true, true, E2, E2},
    // app 2, driver 3: the ODBC 2 entry when the driver has it, else the ODBC 3 one.
    {2, 3, false, false, N, N},
    {2, 3, false, true, E3, E3},
    {2, 3, true, false, E2, E2},
    {2, 3, true, true, E2, E2},
    // app 3, driver 2: the rules part here.
    {3, 2, false, false, N, N},
    {3, 2, false, true, E3, N},
    {3, 2, true, false, E2, E2},
    {3, 2, true, true, E3, E2},
    // app 3, driver 3: the ODBC 3 entry first.
    {3, 3, false, false, N, N},
    {3, 3, false, true, E3, E3},
    {3, 3, true, false, E2, E2},
    {3, 3, true, true, E3, E3},
};

const char* name(dm_entry e) { return e == E2 ? "odbc2" : e == E3 ? "odbc3" : "none"; }

TEST(VersionRules, TruthTable) {
  for (const Row& r : table) {
    SCOPED_TRACE(testing::Message() << "app " << r.app << " driver " << r.driver << " has2 " << r.has2 << " has3 "
                                    << r.has3);
    EXPECT_STREQ(name(_yarvodm_odbc2_preference(r.app, r.driver, r.has2, r.has3)), name(r.preference));
    EXPECT_STREQ(name(_yarvodm_odbc3_entry(r.app, r.driver, r.has2, r.has3)), name(r.entry));
  }
}

TEST(VersionRules, OdbcThreeApplicationOnAnOdbcTwoDriverWithOdbcThreeFunctions) {
  // SQLAllocStmt goes by the preference rule and reaches SQLAllocHandle;
  // SQLCloseCursor goes by the entry rule and reaches SQLFreeStmt.
  static_assert(_yarvodm_odbc2_preference(3, 2, true, true) == dm_entry::odbc3);
  static_assert(_yarvodm_odbc3_entry(3, 2, true, true) == dm_entry::odbc2);
}

TEST(VersionRules, OdbcTwoApplicationWithoutAllocStmt) {
  // An ODBC 3 driver lacking SQLAllocStmt is reached through SQLAllocHandle;
  // an ODBC 2 driver lacking it gets nothing ("IM001").
  EXPECT_EQ(_yarvodm_odbc2_preference(2, 3, false, true), dm_entry::odbc3);
  EXPECT_EQ(_yarvodm_odbc2_preference(2, 2, false, true), dm_entry::none);
}

}  // namespace
