// Driver records that must stay readable: the warnings of a connect after the
// manager's own calls on the new connection, and every field of the current
// record of a driver read through its SQLError.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "connect_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::narrow;

constexpr const char* kWarning = "Packet size changed by the server";

std::string field_text(SQLHDBC h, SQLSMALLINT rec, SQLSMALLINT id, SQLRETURN* rc = nullptr) {
  SQLCHAR buf[256] = {};
  SQLSMALLINT len = 0;
  const SQLRETURN r = SQLGetDiagField(SQL_HANDLE_DBC, h, rec, id, buf, sizeof buf, &len);
  if (rc != nullptr) *rc = r;
  return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO ? reinterpret_cast<char*>(buf)
                                                        : "<rc " + std::to_string(r) + ">";
}

SQLINTEGER field_int(SQLHDBC h, SQLSMALLINT rec, SQLSMALLINT id) {
  SQLINTEGER v = -99;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, h, rec, id, &v, 0, nullptr), SQL_SUCCESS) << id;
  return v;
}

struct ConnectCase {
  const char* variant;
  bool driver_connect;  // SQLDriverConnect, else SQLConnect
  bool option_set;      // an option kept before connecting, set on the driver afterwards
};

class ConnectWarningTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<ConnectCase> {
 protected:
  SQLRETURN connect(Conn& c) {
    if (GetParam().driver_connect) {
      SQLCHAR out[256];
      SQLSMALLINT len = 0;
      return SQLDriverConnect(c.hdbc(), nullptr, narrow("DSN=fake;UID=u"), SQL_NTS, out, sizeof out, &len,
                              SQL_DRIVER_NOPROMPT);
    }
    return c.connect("fake");
  }
};

TEST_P(ConnectWarningTest, TheDriversConnectWarningIsReadable) {
  data_source("fake", GetParam().variant);
  auto drv = connect_test::control(GetParam().variant);
  const char* entry = GetParam().driver_connect ? "SQLDriverConnect" : "SQLConnect";
  drv->push_diag(entry, "01S02", 4711, kWarning);
  drv->script_rc_once(entry, SQL_SUCCESS_WITH_INFO);
  Conn c;
  if (GetParam().option_set) {
    ASSERT_EQ(SQLSetConnectOption(c.hdbc(), SQL_ACCESS_MODE, SQL_MODE_READ_ONLY), SQL_SUCCESS);
  }
  ASSERT_EQ(connect(c), SQL_SUCCESS_WITH_INFO) << drv->call_names();
  // The manager asked the driver more after its connect (cursor behaviours, options).
  ASSERT_GE(drv->find_call("SQLGetInfo", drv->find_call(entry, 0)), 0) << drv->call_names();

  const std::vector<connect_test::Diag> all = connect_test::diags(c.hdbc());
  ASSERT_EQ(all.size(), 1u) << "the driver's warning is gone";
  EXPECT_NE(all[0].state, "");
  EXPECT_EQ(all[0].native, 4711);
  EXPECT_NE(all[0].message.find(kWarning), std::string::npos) << all[0].message;
  // Read again, and field by field.
  EXPECT_EQ(connect_test::diags(c.hdbc()).size(), 1u);
  EXPECT_EQ(field_int(c.hdbc(), 0, SQL_DIAG_NUMBER), 1);
  EXPECT_EQ(field_text(c.hdbc(), 1, SQL_DIAG_SQLSTATE), all[0].state);
  EXPECT_EQ(field_int(c.hdbc(), 1, SQL_DIAG_NATIVE), 4711);
  EXPECT_EQ(field_text(c.hdbc(), 1, SQL_DIAG_MESSAGE_TEXT), all[0].message);
  SQLRETURN rc = 0;
  field_text(c.hdbc(), 2, SQL_DIAG_SQLSTATE, &rc);
  EXPECT_EQ(rc, SQL_NO_DATA);
  // SQLError gives it up once.
  SQLCHAR state[6] = {};
  SQLCHAR msg[256] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT len = 0;
  ASSERT_EQ(SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, state, &native, msg, sizeof msg, &len), SQL_SUCCESS);
  EXPECT_EQ(reinterpret_cast<char*>(state), all[0].state);
  EXPECT_EQ(native, 4711);
  EXPECT_EQ(SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, state, &native, msg, sizeof msg, &len), SQL_NO_DATA);

  // The next call on the connection empties them as usual.
  SQLCHAR name[64];
  SQLSMALLINT name_len = 0;
  ASSERT_EQ(SQLGetInfo(c.hdbc(), SQL_DATA_SOURCE_NAME, name, sizeof name, &name_len), SQL_SUCCESS);
  EXPECT_TRUE(connect_test::diags(c.hdbc()).empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, ConnectWarningTest,
                         ::testing::Values(ConnectCase{"fakedrv3", false, false}, ConnectCase{"fakedrv3", true, false},
                                           ConnectCase{"fakedrv3w", false, false}, ConnectCase{"fakedrv3w", true, true},
                                           ConnectCase{"fakedrv2", false, false}, ConnectCase{"fakedrv2", true, true},
                                           ConnectCase{"fakedrv3", false, true}),
                         [](const ::testing::TestParamInfo<ConnectCase>& param_info) {
                           return std::string(param_info.param.variant) +
                                  (param_info.param.driver_connect ? "_driverconnect" : "_connect") +
                                  (param_info.param.option_set ? "_option" : "");
                         });

// A driver without SQLGetDiagField answers through its SQLGetDiagRec or, without
// that, its SQLError, which gives its record up: every field and every
// SQLGetDiagRec still find it.
struct ErrorCase {
  const char* variant;
  SQLINTEGER odbc_version;
  bool by_error;  // the driver has no SQLGetDiagRec either
};

class StandInTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StandInTest, EveryFieldOfTheRecordIsReadable) {
  data_source("fake", GetParam().variant);
  auto drv = connect_test::control(GetParam().variant);
  drv->push_diag("SQLConnect", "28000", 18456, "Login failed for user fred");
  drv->script_rc_once("SQLConnect", SQL_ERROR);
  Conn c(GetParam().odbc_version);
  ASSERT_EQ(c.connect("fake"), SQL_ERROR) << drv->call_names();

  SQLRETURN rc = 0;
  const std::string state = field_text(c.hdbc(), 1, SQL_DIAG_SQLSTATE, &rc);
  ASSERT_EQ(rc, SQL_SUCCESS);
  EXPECT_EQ(state, "28000");
  EXPECT_EQ(field_int(c.hdbc(), 1, SQL_DIAG_NATIVE), 18456);
  const std::string message = field_text(c.hdbc(), 1, SQL_DIAG_MESSAGE_TEXT, &rc);
  EXPECT_EQ(rc, SQL_SUCCESS);
  EXPECT_NE(message.find("Login failed for user fred"), std::string::npos) << message;
  EXPECT_EQ(field_text(c.hdbc(), 1, SQL_DIAG_CLASS_ORIGIN), "ISO 9075");
  EXPECT_EQ(field_text(c.hdbc(), 1, SQL_DIAG_SQLSTATE), "28000") << "read twice";
  EXPECT_EQ(field_int(c.hdbc(), 0, SQL_DIAG_NUMBER), 1);
  // SQLGetDiagRec does not remove it either, however often it is read.
  for (int i = 0; i < 2; ++i) {
    const std::vector<connect_test::Diag> all = connect_test::diags(c.hdbc());
    ASSERT_EQ(all.size(), 1u) << "round " << i;
    EXPECT_EQ(all[0].state, "28000");
    EXPECT_EQ(all[0].native, 18456);
    EXPECT_EQ(all[0].message, message);
  }
  if (!GetParam().by_error) return;  // SQLGetDiagRec read it without removing it
  // The driver's SQLError was asked once.
  EXPECT_EQ(drv->count_calls("SQLError"), 1) << drv->call_names();
  // SQLError removes it; then the driver has nothing more.
  SQLCHAR st[6] = {};
  SQLINTEGER native = 0;
  ASSERT_EQ(SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, st, &native, nullptr, 0, nullptr), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(st), "28000");
  EXPECT_EQ(SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, st, &native, nullptr, 0, nullptr), SQL_NO_DATA);
  field_text(c.hdbc(), 1, SQL_DIAG_SQLSTATE, &rc);
  EXPECT_EQ(rc, SQL_NO_DATA);
}

INSTANTIATE_TEST_SUITE_P(Drivers, StandInTest,
                         ::testing::Values(ErrorCase{"fakedrv2", SQL_OV_ODBC2, true},
                                           ErrorCase{"fakedrv2", SQL_OV_ODBC3, true},
                                           ErrorCase{"fakedrv3_nodiagfield", SQL_OV_ODBC3, false}),
                         [](const ::testing::TestParamInfo<ErrorCase>& param_info) {
                           return std::string(param_info.param.variant) + "_app" +
                                  std::to_string(param_info.param.odbc_version);
                         });

// A connection whose connect failed before a driver was bound has only the
// manager's records; past them there is no data.
using NoDriverTest = connect_test::ConfigTest;

TEST_F(NoDriverTest, PastTheManagersRecordsWithoutADriverIsNoData) {
  write_odbc_ini("[ODBC Data Sources]\n");
  Conn c;
  ASSERT_EQ(c.connect("missing"), SQL_ERROR);
  SQLCHAR state[6] = {};
  SQLCHAR msg[256] = {};
  SQLSMALLINT len = 0;
  ASSERT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, c.hdbc(), 1, state, nullptr, msg, sizeof msg, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "IM002");
  EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, c.hdbc(), 2, state, nullptr, msg, sizeof msg, &len), SQL_NO_DATA);
  SQLWCHAR wstate[6] = {};
  SQLWCHAR wmsg[256] = {};
  EXPECT_EQ(SQLGetDiagRecW(SQL_HANDLE_DBC, c.hdbc(), 2, wstate, nullptr, wmsg, 256, &len), SQL_NO_DATA);
}

}  // namespace
