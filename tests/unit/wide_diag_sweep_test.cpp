// The diagnostic functions' text buffers at every size from 0 to past the
// text, with guard bytes after them: SQLGetDiagField(W) counts bytes, for the
// manager's records and the driver's of either width; SQLGetDiagRec(W) and
// SQLError(W) count characters.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "connect_test_util.h"
#include "guard_sweep_util.h"

namespace {

using connect_test::Conn;
using guard_sweep::Units;

// Bare text, as SQLGetDiagField gives it. SQLGetDiagRec puts [Yarvo][Driver Manager] in front,
// which DiagRecCountsCharacters adds to its expected text.
constexpr const char* kIm002 = "Data source name not found and no default driver specified. Driver could not be loaded";

struct Source {
  const char* variant;  // NULL: the manager's own record of a failed connect
  bool wide_caller;
};

// Each parameter gives one failed connect, made in SetUp, whose record is then read again at each
// buffer size. The repeats work because these functions, unlike SQLError, leave a record in place
// once it is read.
class DiagSweepTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Source> {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    if (GetParam().variant == nullptr) {
      // The section lists nothing, so the name "missing" has no data source and the manager itself
      // posts IM002, as record 1.
      write_odbc_ini("[ODBC Data Sources]\n");
      ASSERT_EQ(c.connect("missing"), SQL_ERROR);
      rec = 1;
      message = kIm002;
      state = "IM002";
      return;
    }
    data_source("fake", GetParam().variant);
    drv = connect_test::control(GetParam().variant);
    // The record and the return code are queued before the connect, since the driver gives them
    // out during its SQLConnect. The code is scripted for one call.
    drv->push_diag("SQLConnect", "28000", 18456, "Login failed for user fred");
    drv->script_rc_once("SQLConnect", SQL_ERROR);
    ASSERT_EQ(c.connect("fake"), SQL_ERROR);
    const std::vector<connect_test::Diag> all = connect_test::diags(c.hdbc());
    // The position of the driver's record is not assumed; it is looked up by state. Record numbers
    // start at 1, so a match at index 0 is record 1.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].state == "28000") {
        rec = static_cast<SQLSMALLINT>(i + 1);
        message = all[i].message;
      }
    // A rec still at 0 means that no record matched. The fatal failure in SetUp keeps GoogleTest
    // from running the test body without a record to read.
    ASSERT_GT(rec, 0);
    state = "28000";
  }
  bool wide() const { return GetParam().wide_caller; }
  bool manager() const { return GetParam().variant == nullptr; }

  guard_sweep::Call field(SQLSMALLINT id) {
    // The returned call holds the fixture's pointer, so it may be used only while the fixture
    // lives.
    return [this, id](void* buf, long n, long* returned) {
      // Starts at -1 so that a call that leaves the length unset hands the sweep a value no text
      // length can have.
      SQLSMALLINT len = -1;
      const auto cap = static_cast<SQLSMALLINT>(n);
      const SQLRETURN rc = wide() ? SQLGetDiagFieldW(SQL_HANDLE_DBC, c.hdbc(), rec, id, buf, cap, &len)
                                  : SQLGetDiagField(SQL_HANDLE_DBC, c.hdbc(), rec, id, buf, cap, &len);
      *returned = len;
      return rc;
    };
  }

  Conn c;
  std::unique_ptr<fakedrv::Control> drv;
  SQLSMALLINT rec = 0;
  std::string message, state;
};

TEST_P(DiagSweepTest, DiagFieldCountsBytes) {
  const Units u{wide(), true};
  // The manager's text fields succeed when cut; a driver's report the cut,
  // except the class origin, which the manager may answer for it.
  using guard_sweep::Cut;
  for (const auto& [id, text] : {std::pair<SQLSMALLINT, std::string>{SQL_DIAG_MESSAGE_TEXT, message},
                                 {SQL_DIAG_SQLSTATE, state},
                                 {SQL_DIAG_CLASS_ORIGIN, manager() ? "ODBC 3.0" : "ISO 9075"}}) {
    SCOPED_TRACE(id);
    const Cut cut = manager() ? Cut::Success : id == SQL_DIAG_CLASS_ORIGIN ? Cut::Either : Cut::Info;
    guard_sweep::sweep(u, guard_sweep::Expect{text, cut}, field(id));
  }
}

TEST_P(DiagSweepTest, DiagRecCountsCharacters) {
  // Sizes and lengths are in characters here, so false takes the place of the true that selects
  // bytes in the test above.
  const Units u{wide(), false};
  const std::string text = manager() ? std::string("[Yarvo][Driver Manager]") + message : message;
  guard_sweep::Expect e{text};
  e.exact_fit_cut = manager();  // the manager's message needs room to spare to count as whole
  guard_sweep::sweep(u, e, [this](void* buf, long n, long* returned) {
    SQLSMALLINT len = -1;
    SQLINTEGER native = 0;
    SQLWCHAR wstate[6];
    SQLCHAR nstate[6];
    const auto cap = static_cast<SQLSMALLINT>(n);
    const SQLRETURN rc =
        wide() ? SQLGetDiagRecW(SQL_HANDLE_DBC, c.hdbc(), rec, wstate, &native, static_cast<SQLWCHAR*>(buf), cap, &len)
               : SQLGetDiagRec(SQL_HANDLE_DBC, c.hdbc(), rec, nstate, &native, static_cast<SQLCHAR*>(buf), cap, &len);
    *returned = len;
    return rc;
  });
}

// Both tests run for each source. The last argument builds the name, such as fakedrv3_wide or
// manager_narrow; GoogleTest needs these to be unique, so the same source can't be listed twice.
INSTANTIATE_TEST_SUITE_P(Records, DiagSweepTest,
                         ::testing::Values(Source{nullptr, true}, Source{nullptr, false}, Source{"fakedrv3", true},
                                           Source{"fakedrv3", false}, Source{"fakedrv3w", true},
                                           Source{"fakedrv3w", false}, Source{"fakedrv3_nodiagfield", true},
                                           Source{"fakedrv2", true}, Source{"fakedrv2", false}),
                         [](const ::testing::TestParamInfo<Source>& param_info) {
                           return std::string(param_info.param.variant ? param_info.param.variant : "manager") +
                                  (param_info.param.wide_caller ? "_wide" : "_narrow");
                         });

}  // namespace
