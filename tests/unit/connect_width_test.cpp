// Narrow and wide callers against narrow and Unicode drivers: SQLConnect and
// SQLNativeSql hand the driver text of its own width, a wide data source name
// reaches the configuration as UTF-8, and results come back in the caller's width.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>

#include "connect_test_util.h"
#include "dm_aforms.h"

namespace {

using connect_test::Conn;
using connect_test::narrow;
using connect_test::wide;

struct Driver {
  const char* variant;
  const char* suffix;  // of the entry points it is called through: "", "W" or "A"
  bool wide;
};

struct Case {
  Driver driver;
  bool wide_caller;
};

std::string name_of(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.driver.variant) + (info.param.wide_caller ? "_wide_caller" : "_narrow_caller");
}

class WidthTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    data_source("dsn\xc3\xa9", GetParam().driver.variant);  // "dsné" in UTF-8
    drv = connect_test::control(GetParam().driver.variant);
  }
  bool mismatch() const { return GetParam().driver.wide != GetParam().wide_caller; }
  std::string entry(const char* base) const { return std::string(base) + GetParam().driver.suffix; }

  // Connects with explicit lengths: "dsné" is 5 bytes narrow, 4 characters wide.
  SQLRETURN connect(Conn& c) {
    if (GetParam().wide_caller)
      return SQLConnectW(c.hdbc(), wide(L"dsn\u00e9"), 4, wide(L"us\u00e9r"), 4, wide(L"pw"), 2);
    return SQLConnect(c.hdbc(), narrow("dsn\xc3\xa9"), 5, narrow("us\xc3\xa9r"), 5, narrow("pw"), 2);
  }

  std::unique_ptr<fakedrv::Control> drv;
};

TEST_P(WidthTest, ConnectGivesTheDriverItsOwnWidth) {
  Conn c;
  ASSERT_EQ(connect(c), SQL_SUCCESS) << ::testing::PrintToString(connect_test::states(c.hdbc()));
  const int at = drv->find_call("SQLConnect", 0);
  ASSERT_GE(at, 0) << drv->call_names();
  EXPECT_EQ(drv->call_name(at), entry("SQLConnect"));
  EXPECT_STREQ(drv->call_str(at, "ServerName"), "dsn\xc3\xa9");
  EXPECT_STREQ(drv->call_str(at, "UserName"), "us\xc3\xa9r");
  EXPECT_STREQ(drv->call_str(at, "Authentication"), "pw");
  // Converted text goes terminated; the caller's own text with its lengths.
  const long long expected_len = mismatch() ? SQL_NTS : (GetParam().wide_caller ? 4 : 5);
  EXPECT_EQ(drv->call_int(at, "NameLength1"), expected_len);
  EXPECT_EQ(c.rec()->driver_rec->unicode_driver, GetParam().driver.wide ? 1 : 0);
}

TEST_P(WidthTest, NativeSqlComesBackInTheCallersWidth) {
  Conn c;
  ASSERT_EQ(connect(c), SQL_SUCCESS);
  drv->reset();
  drv->script_text("SQLNativeSql", "SELECT '\xc3\xa9t\xc3\xa9' FROM t");
  SQLINTEGER length = -1;
  SQLRETURN rc;
  if (GetParam().wide_caller) {
    SQLWCHAR out[64] = {};
    rc = SQLNativeSqlW(c.hdbc(), wide(L"SELECT {fn UCASE('x')}"), SQL_NTS, out, 64, &length);
    EXPECT_EQ(std::wstring(out), L"SELECT '\u00e9t\u00e9' FROM t");
  } else {
    SQLCHAR out[64] = {};
    rc = SQLNativeSql(c.hdbc(), narrow("SELECT {fn UCASE('x')}"), SQL_NTS, out, 64, &length);
    // A narrow caller of a Unicode driver gets the locale's (UTF-8) bytes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "SELECT '\xc3\xa9t\xc3\xa9' FROM t");
  }
  ASSERT_EQ(rc, SQL_SUCCESS) << drv->call_names();
  ASSERT_EQ(drv->call_count(), 1) << drv->call_names();
  EXPECT_EQ(drv->call_name(0), entry("SQLNativeSql"));
  EXPECT_STREQ(drv->call_str(0, "InStatementText"), "SELECT {fn UCASE('x')}");
  // The capacity counts characters: a narrow driver gets room for the wide
  // caller's 63 in the locale's longest encoding.
  const bool narrow_driver_wide_caller = !GetParam().driver.wide && GetParam().wide_caller;
  EXPECT_EQ(drv->call_int(0, "BufferLength"),
            narrow_driver_wide_caller ? 63 * static_cast<long long>(MB_CUR_MAX) + 1 : 64);
  // The out-length counts the caller's characters: 19 wide ones, or 21 bytes of narrow text.
  EXPECT_EQ(length, GetParam().wide_caller ? 19 : 21);
}

INSTANTIATE_TEST_SUITE_P(Matrix, WidthTest,
                         ::testing::Values(Case{{"fakedrv3", "", false}, false}, Case{{"fakedrv3", "", false}, true},
                                           Case{{"fakedrv3w", "W", true}, false}, Case{{"fakedrv3w", "W", true}, true},
                                           Case{{"fakedrva", "A", false}, false}, Case{{"fakedrva", "A", false}, true},
                                           Case{{"fakedrvw", "W", true}, false}, Case{{"fakedrvw", "W", true}, true}),
                         name_of);

}  // namespace
