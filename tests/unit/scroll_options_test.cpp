// SQLSetScrollOptions: its argument checks, the driver's own function for
// ODBC 2 callers or drivers, and its emulation through the cursor attributes.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "stmt_params_test_util.h"

namespace {

using stmt_params_test::first_state;
using stmt_params_test::StmtTest;

// Adds two helpers to the shared statement fixture: one reads the fake driver's call log, the
// other scripts its information answers. Each test opens a driver variant, scripts it, calls
// SQLSetScrollOptions, then compares the log and conv_rows, the rowset size the manager keeps for
// the statement.
class ScrollOptions : public StmtTest {
 protected:
  // The attributes the driver was set, in order, as "attribute=value" words.
  std::string settings() const {
    std::string out;
    for (int i = 0; i < drv->call_count(); ++i) {
      // A setting the driver refused is listed too, because the log records the call and not its
      // outcome. With SQL_CONCUR_LOCK and a rowset of 4, a forward-only request reads "6=0 7=2
      // 9=4": cursor type, concurrency, rowset size.
      if (std::string(drv->call_name(i)) != "SQLSetStmtAttr") continue;
      if (!out.empty()) out += ' ';
      out += std::to_string(drv->call_int(i, "Attribute")) + "=" + std::to_string(drv->call_int(i, "ValuePtr"));
    }
    return out;
  }
  void support(SQLUSMALLINT info_type, unsigned long long mask) { drv->set_info_int(info_type, mask, 4); }
};

struct ArgCase {
  SQLUSMALLINT concurrency;
  SQLLEN keyset;
  SQLUSMALLINT rowset;
  const char* state;
};

// The cases cover a keyset of 5 smaller than its rowset of 10, a keyset below the lowest named
// value, an empty rowset, and concurrencies on both sides of the valid 1 to 4. The last case has a
// bad concurrency and a bad rowset; its S1107 shows that sizes are checked first.
TEST_F(ScrollOptions, ChecksSizesThenConcurrencyBeforeTheDriver) {
  open("fakedrv3");
  const ArgCase cases[] = {
      {SQL_CONCUR_READ_ONLY, 5, 10, "S1107"},
      {SQL_CONCUR_READ_ONLY, -4, 1, "S1107"},
      {SQL_CONCUR_READ_ONLY, 0, 0, "S1107"},
      {5, 0, 1, "S1108"},
      {0, -1, 1, "S1108"},
      {5, 0, 0, "S1107"},
  };
  for (const ArgCase& c : cases) {
    EXPECT_EQ(SQLSetScrollOptions(hstmt, c.concurrency, c.keyset, c.rowset), SQL_ERROR) << c.keyset;
    EXPECT_EQ(first_state(hstmt), c.state) << c.concurrency << " " << c.keyset << " " << c.rowset;
  }
  // One empty log after the whole loop shows that no refused call reached the driver.
  EXPECT_EQ(driver_calls(), "");
}

TEST_F(ScrollOptions, Odbc2CallerGetsTheDriversOwnFunction) {
  open("fakedrv3", SQL_OV_ODBC2);
  ASSERT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_LOCK, SQL_SCROLL_KEYSET_DRIVEN, 8), SQL_SUCCESS);
  const int i = only_call("SQLSetScrollOptions");
  EXPECT_EQ(drv->call_int(i, "fConcurrency"), SQL_CONCUR_LOCK);
  EXPECT_EQ(drv->call_int(i, "crowKeyset"), SQL_SCROLL_KEYSET_DRIVEN);
  EXPECT_EQ(drv->call_int(i, "crowRowset"), 8);
  EXPECT_EQ(rec()->conv_rows, 8u);
  drv->script_rc("SQLSetScrollOptions", SQL_ERROR);
  // The refused call asks for 3 rows, so conv_rows staying at 8 shows that the size is taken over
  // only on success.
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_LOCK, 0, 3), SQL_ERROR);
  EXPECT_EQ(rec()->conv_rows, 8u);
}

// One ODBC 2 side is enough to choose the driver's own function; here it is the driver.
TEST_F(ScrollOptions, Odbc2DriverGetsItsOwnFunctionFromAnOdbc3Caller) {
  open("fakedrv2");
  ASSERT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_READ_ONLY, 0, 5), SQL_SUCCESS);
  EXPECT_EQ(driver_calls(), "SQLSetScrollOptions");
  EXPECT_EQ(rec()->conv_rows, 5u);
}

// The emulation, by keyset size: the information type asked and the
// attributes set, in order.
struct EmulationCase {
  const char* name;
  SQLLEN keyset;
  SQLUSMALLINT info_type;
  const char* settings;
};

// The order is cursor type, concurrency, keyset size, rowset size. Attribute 8 appears only for a
// positive keyset: 20 selects the keyset-driven cursor (6=1) and adds 8=20, while the named
// negative or zero values only choose the cursor type.
const EmulationCase kEmulationCases[] = {
    {"forward_only", SQL_SCROLL_FORWARD_ONLY, SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, "6=0 7=2 9=4"},
    {"static", SQL_SCROLL_STATIC, SQL_STATIC_CURSOR_ATTRIBUTES2, "6=3 7=2 9=4"},
    {"dynamic", SQL_SCROLL_DYNAMIC, SQL_DYNAMIC_CURSOR_ATTRIBUTES2, "6=2 7=2 9=4"},
    {"keyset_driven", SQL_SCROLL_KEYSET_DRIVEN, SQL_KEYSET_CURSOR_ATTRIBUTES2, "6=1 7=2 9=4"},
    {"keyset_of_20", 20, SQL_KEYSET_CURSOR_ATTRIBUTES2, "6=1 7=2 8=20 9=4"},
};

class Emulation : public ScrollOptions, public ::testing::WithParamInterface<EmulationCase> {};

TEST_P(Emulation, AsksTheCursorKindThenSetsItsAttributes) {
  const EmulationCase& c = GetParam();
  open("fakedrv3");
  // The mask must include the lock bit, since the call below asks for SQL_CONCUR_LOCK.
  support(c.info_type, SQL_CA2_READ_ONLY_CONCURRENCY | SQL_CA2_LOCK_CONCURRENCY);
  ASSERT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_LOCK, c.keyset, 4), SQL_SUCCESS);
  EXPECT_EQ(drv->call_int(only_call("SQLGetInfo"), "InfoType"), c.info_type);
  EXPECT_EQ(settings(), c.settings);
  EXPECT_EQ(drv->count_calls("SQLSetScrollOptions"), 0);
  EXPECT_EQ(rec()->conv_rows, 4u);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, Emulation, ::testing::ValuesIn(kEmulationCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The mask offers read-only alone while a lock is asked, so the manager refuses before the first
// attribute is set.
TEST_F(ScrollOptions, EmulationWithoutTheConcurrencyBitSetsNothing) {
  open("fakedrv3");
  support(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY);
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_LOCK, 0, 1), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1C00");
  EXPECT_EQ(settings(), "");
}

TEST_F(ScrollOptions, EmulationReturnsTheDriversInformationFailure) {
  open("fakedrv3");
  drv->drop_info(SQL_STATIC_CURSOR_ATTRIBUTES2);
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_READ_ONLY, SQL_SCROLL_STATIC, 1), SQL_ERROR);
  EXPECT_EQ(settings(), "");
  EXPECT_EQ(stmt_params_test::states(hstmt).size(), 0u);  // none of the manager's
}

// The cursor type is accepted and the concurrency refused, so the rowset size is never sent. The
// cursor type is not set back, and conv_rows keeps its 1.
TEST_F(ScrollOptions, EmulationStopsAtARefusal) {
  open("fakedrv3");
  support(SQL_DYNAMIC_CURSOR_ATTRIBUTES2, SQL_CA2_OPT_VALUES_CONCURRENCY);
  drv->script_attr_rc(SQL_ATTR_CONCURRENCY, SQL_ERROR);
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_VALUES, SQL_SCROLL_DYNAMIC, 6), SQL_ERROR);
  EXPECT_EQ(settings(), "6=2 7=4");
  EXPECT_EQ(rec()->conv_rows, 1u);
}

// A substituted concurrency does not end the sequence: keyset and rowset size still follow, and
// their success does not hide the earlier SQL_SUCCESS_WITH_INFO.
TEST_F(ScrollOptions, EmulationReportsASubstitutedValueAfterSettingTheRest) {
  open("fakedrv3");
  support(SQL_KEYSET_CURSOR_ATTRIBUTES2, SQL_CA2_OPT_ROWVER_CONCURRENCY);
  drv->substitute_attr(SQL_ATTR_CONCURRENCY, SQL_CONCUR_READ_ONLY);
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_ROWVER, 10, 5), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(settings(), "6=1 7=3 8=10 9=5");
  EXPECT_EQ(rec()->conv_rows, 5u);
}

// The caller asks for 9 rows but the driver holds 2; conv_rows must be 2 to match what the driver
// will use.
TEST_F(ScrollOptions, EmulatedRowsetSizeIsFollowedAsTheDriverHoldsIt) {
  open("fakedrv3");
  support(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY);
  drv->substitute_attr(SQL_ROWSET_SIZE, 2);
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_READ_ONLY, 0, 9), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(rec()->conv_rows, 2u);
}

// An ODBC 2 caller would get the driver's own function, but this variant has none, so the call
// falls back to the cursor attributes.
TEST_F(ScrollOptions, Odbc2CallerOnADriverWithoutItIsEmulated) {
  open("fakedrv3_noscrolloptions", SQL_OV_ODBC2);
  support(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY);
  ASSERT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_READ_ONLY, 0, 3), SQL_SUCCESS);
  EXPECT_EQ(settings(), "6=0 7=1 9=3");
}

// The missing entries are found before anything is called, hence IM001 with an empty log.
TEST_F(ScrollOptions, EmulationNeedsThePlainAttributeAndInformationEntries) {
  open("fakedrvw");  // wide entry points only
  support(SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES2, SQL_CA2_READ_ONLY_CONCURRENCY);
  EXPECT_EQ(SQLSetScrollOptions(hstmt, SQL_CONCUR_READ_ONLY, 0, 3), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "IM001");
  EXPECT_EQ(driver_calls(), "");
}

}  // namespace
