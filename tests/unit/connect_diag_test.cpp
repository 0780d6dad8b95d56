// The diagnostics of a connection that a driver was bound to: the manager's
// own records first, then the driver's, through SQLGetDiagRec, SQLError and
// SQLGetDiagField, with narrow and wide callers of narrow and Unicode drivers.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_conv.h"

namespace {

using connect_test::Conn;
using connect_test::Diag;

// The converted buffer belongs to the caller, so it is copied into the string before it is freed.
// A null result becomes a visible text, since building a std::string from null is undefined; the
// comparison then fails and shows why.
std::string utf8(const SQLWCHAR* text) {
  char* u = dm_SQL_WtoU8(text, SQL_NTS);
  std::string out = u != nullptr ? u : "<conversion failed>";
  std::free(u);
  return out;
}

// Records are numbered from 1, so with two of them the third call returns SQL_NO_DATA and ends the
// loop. The bound stops it after nine calls if that never comes.
std::vector<Diag> by_diag_rec(SQLHDBC h, bool wide) {
  std::vector<Diag> out;
  for (SQLSMALLINT i = 1; i < 10; ++i) {
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc;
    Diag d;
    if (wide) {
      SQLWCHAR state[6] = {};
      SQLWCHAR message[512] = {};
      // The buffer length counts characters here, while SQLGetDiagFieldW takes bytes; mixing them
      // up would misstate the room in the buffer.
      rc = SQLGetDiagRecW(SQL_HANDLE_DBC, h, i, state, &native, message, 512, &length);
      d = {utf8(state), native, utf8(message)};
    } else {
      SQLCHAR state[6] = {};
      SQLCHAR message[512] = {};
      rc = SQLGetDiagRec(SQL_HANDLE_DBC, h, i, state, &native, message, sizeof message, &length);
      d = {reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)};
    }
    // The normal end is tested first so that it isn't reported as a failure. Any other code but
    // SQL_SUCCESS, a truncated message included, fails the test and its record is left out.
    if (rc == SQL_NO_DATA) break;
    EXPECT_EQ(rc, SQL_SUCCESS) << "record " << i;
    if (rc != SQL_SUCCESS) break;
    out.push_back(d);
  }
  return out;
}

// SQLError takes each record off as it reads it.
std::vector<Diag> by_sql_error(SQLHENV henv, SQLHDBC h, bool wide) {
  // No record number is passed, so the counter only bounds the loop. With a null statement handle,
  // SQLError reads from the connection.
  std::vector<Diag> out;
  for (int i = 0; i < 10; ++i) {
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc;
    Diag d;
    if (wide) {
      SQLWCHAR state[6] = {};
      SQLWCHAR message[512] = {};
      rc = SQLErrorW(henv, h, SQL_NULL_HSTMT, state, &native, message, 512, &length);
      d = {utf8(state), native, utf8(message)};
    } else {
      SQLCHAR state[6] = {};
      SQLCHAR message[512] = {};
      rc = SQLError(henv, h, SQL_NULL_HSTMT, state, &native, message, sizeof message, &length);
      d = {reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)};
    }
    if (rc == SQL_NO_DATA_FOUND) break;
    EXPECT_EQ(rc, SQL_SUCCESS);
    if (rc != SQL_SUCCESS) break;
    out.push_back(d);
  }
  return out;
}

// Record `rec`'s SQLSTATE and message text through SQLGetDiagField.
Diag by_diag_field(SQLHDBC h, SQLSMALLINT rec, bool wide) {
  // The buffers start zeroed, so a call that writes nothing leaves an empty string to compare, not
  // stray bytes.
  Diag d;
  SQLSMALLINT length = 0;
  if (wide) {
    SQLWCHAR state[6] = {};
    SQLWCHAR message[512] = {};
    EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_DBC, h, rec, SQL_DIAG_SQLSTATE, state, sizeof state, &length), SQL_SUCCESS);
    EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_DBC, h, rec, SQL_DIAG_MESSAGE_TEXT, message, sizeof message, &length),
              SQL_SUCCESS);
    d.state = utf8(state);
    d.message = utf8(message);
  } else {
    SQLCHAR state[24] = {};
    SQLCHAR message[512] = {};
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, h, rec, SQL_DIAG_SQLSTATE, state, sizeof state, &length), SQL_SUCCESS);
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, h, rec, SQL_DIAG_MESSAGE_TEXT, message, sizeof message, &length),
              SQL_SUCCESS);
    d.state = reinterpret_cast<char*>(state);
    d.message = reinterpret_cast<char*>(message);
  }
  // The native code is an integer, not text, so one call serves both widths and needs no buffer
  // length.
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, h, rec, SQL_DIAG_NATIVE, &d.native, 0, nullptr), SQL_SUCCESS);
  return d;
}

struct Case {
  const char* variant;
  bool wide_caller;
};

// Each case pairs a driver variant with a caller width, so a message is read both with and without
// a change of width between driver and caller.
class DriverDiagTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Case> {
 protected:
  // A connect that leaves one record of the manager ("IM006": the recorded
  // driver option was refused) and one of the driver (its connect failed).
  void fail_connect(Conn& c) {
    data_source("fake", GetParam().variant);
    // The script must be in place before the connect below. The \xa9 escape ends only because 'm'
    // is no hex digit; a letter from a to f there would be taken into it.
    drv = connect_test::control(GetParam().variant);
    drv->script_attr_rc(1051, SQL_ERROR);
    drv->push_diag("SQLConnect", "28000", 18456, "Login failed for user \xc3\xa9mile");
    drv->script_rc_once("SQLConnect", SQL_ERROR);
    // Before connecting, the option is only recorded, hence SQL_SUCCESS; the refusal shows up
    // during the connect. The literal has static storage, so the recorded pointer stays valid
    // until then.
    ASSERT_EQ(SQLSetConnectOption(c.hdbc(), 1051, reinterpret_cast<SQLULEN>("x")), SQL_SUCCESS);
    ASSERT_EQ(c.connect("fake"), SQL_ERROR) << drv->call_names();
  }
  static void expect_both(const std::vector<Diag>& got) {
    // ASSERT leaves this function on a wrong count, which keeps the indexing below in range.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].state, "IM006");
    EXPECT_EQ(got[0].message, "[Yarvo][Driver Manager]Driver's SQLSetConnectOption failed");
    EXPECT_EQ(got[1].state, "28000");
    EXPECT_EQ(got[1].native, 18456);
    EXPECT_EQ(got[1].message, "Login failed for user \xc3\xa9mile");
  }
  // As a fixture member it outlives the Conn local to each test body.
  std::unique_ptr<fakedrv::Control> drv;
};

TEST_P(DriverDiagTest, DiagRecReadsTheDriversRecordsAfterTheManagers) {
  Conn c;
  fail_connect(c);
  expect_both(by_diag_rec(c.hdbc(), GetParam().wide_caller));
  // Reading does not consume them.
  expect_both(by_diag_rec(c.hdbc(), GetParam().wide_caller));
}

TEST_P(DriverDiagTest, SQLErrorReadsTheDriversRecordsAfterTheManagers) {
  Conn c;
  fail_connect(c);
  expect_both(by_sql_error(c.henv, c.hdbc(), GetParam().wide_caller));
}

TEST_P(DriverDiagTest, DiagFieldReadsTheDriversRecordsAfterTheManagers) {
  Conn c;
  fail_connect(c);
  // Records are addressed by number: 1 is the manager's, 2 the driver's.
  const Diag own = by_diag_field(c.hdbc(), 1, GetParam().wide_caller);
  EXPECT_EQ(own.state, "IM006");
  EXPECT_EQ(own.message, "Driver's SQLSetConnectOption failed") << "the field has no prefix";
  const Diag driver = by_diag_field(c.hdbc(), 2, GetParam().wide_caller);
  EXPECT_EQ(driver.state, "28000");
  EXPECT_EQ(driver.native, 18456);
  EXPECT_EQ(driver.message, "Login failed for user \xc3\xa9mile");
}

INSTANTIATE_TEST_SUITE_P(Widths, DriverDiagTest,
                         ::testing::Values(Case{"fakedrv3", false}, Case{"fakedrv3", true}, Case{"fakedrv3w", false},
                                           Case{"fakedrv3w", true}),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           // The name is built from both fields, such as
                           // "fakedrv3w_narrow_caller", and must be unique within the suite, so
                           // the same pair can't be listed twice.
                           return std::string(param_info.param.variant) +
                                  (param_info.param.wide_caller ? "_wide_caller" : "_narrow_caller");
                         });

}  // namespace
