// Connection options set before SQLConnect and what the driver receives of
// them when the connect binds it, and the options set once connected,
// through the public API against the fake drivers.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <memory>
#include <string>
#include <vector>

#include "../drivers/fakedrv_control.h"
#include "dm_connopt.h"
#include "dm_lock.h"
#include "dm_trace.h"
#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

using handle_test::int_value;
using handle_test::one;
using handle_test::states;

// A data source "fake" of the given fake driver in the user's odbc.ini, and a
// connection of an ODBC 3 (or 2) environment waiting to connect to it.
class ConnectOptions : public yarvo_test::TempHomeTest {
 protected:
  // Each test calls this first, since the handles and the driver control stay null until it has
  // run. The data source file has to be written before connect() looks "fake" up in it.
  void use(const std::string& variant, int odbc_version = SQL_OV_ODBC3) {
    const std::string lib = yarvo_test::driver_path("lib" + variant + ".so");
    yarvo_test::write_file(file(".odbc.ini"),
                           "[ODBC Data Sources]\nfake=" + variant + "\n\n[fake]\nDriver=" + lib + "\n");
    driver_ = std::make_unique<fakedrv::Control>(lib);
    // Clears what the library has recorded, so that the tests can count calls from zero.
    driver_->reset();
    env_ = std::make_unique<handle_test::Env>(odbc_version);
    ASSERT_EQ(SQLAllocConnect(env_->henv, &hdbc_), SQL_SUCCESS);
  }
  // Frees the connection before its environment. The result of SQLDisconnect is ignored because a
  // test may never have connected, or may have disconnected by itself. The check for null covers a
  // test whose use() never got as far as a connection.
  void TearDown() override {
    if (hdbc_ != nullptr) {
      SQLDisconnect(hdbc_);
      SQLFreeConnect(hdbc_);
    }
    env_.reset();
    driver_.reset();
  }
  // The name must match the section written by use(). User name and password are null with length
  // 0, so neither is given to the connect.
  SQLRETURN connect() {
    return SQLConnect(hdbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>("fake")), SQL_NTS, nullptr, 0, nullptr, 0);
  }
  SQLHDBC hdbc() const { return hdbc_; }
  fakedrv::Control& driver() { return *driver_; }
  // The recorded calls of the driver that set option `option`, in order.
  std::vector<int> option_calls(int option) {
    // Returns indexes into the driver's call record, which hold only until the next reset of the
    // driver.
    std::vector<int> out;
    for (int i = 0; i < driver().call_count(); ++i) {
      const std::string name = driver().call_name(i);
      // rfind with position 0 tests for a prefix, so the option and the attribute setter both
      // match, with any A or W suffix.
      if (name.rfind("SQLSetConnect", 0) != 0) continue;
      // The option setter records the number under "Option" and the attribute setter under
      // "Attribute", so the name to read depends on the call.
      const char* arg = driver().call_has(i, "Option") ? "Option" : "Attribute";
      if (driver().call_int(i, arg) == option) out.push_back(i);
    }
    return out;
  }

 private:
  std::unique_ptr<fakedrv::Control> driver_;
  std::unique_ptr<handle_test::Env> env_;
  SQLHDBC hdbc_ = nullptr;
};

TEST_F(ConnectOptions, LoginTimeoutReachesTheDriverWhenItIsBound) {
  use("fakedrv3");
  ASSERT_EQ(SQLSetConnectOption(hdbc(), SQL_LOGIN_TIMEOUT, 30), SQL_SUCCESS);
  // The set above succeeded by being recorded in the manager alone. The driver hears of it only
  // through the connect that follows.
  EXPECT_EQ(driver().call_count(), 0) << "no driver exists before connecting";
  ASSERT_TRUE(SQL_SUCCEEDED(connect())) << driver().call_names();
  const std::vector<int> calls = option_calls(SQL_LOGIN_TIMEOUT);
  ASSERT_EQ(calls.size(), 1u) << driver().call_names();
  // Integers are looked up as "ValuePtr", while the tests of string options read "Value".
  EXPECT_EQ(driver().call_int(calls[0], "ValuePtr"), 30);
}

TEST_F(ConnectOptions, DriverOptionRecordedBeforeConnectingReachesTheDriverWithItsLastValue) {
  use("fakedrv3");
  // The strings live on the heap so that they can be destroyed before the connect. A manager that
  // kept only the pointers would then hand the driver freed memory.
  auto first = std::make_unique<std::string>("first");
  auto second = std::make_unique<std::string>("second");
  ASSERT_EQ(SQLSetConnectOption(hdbc(), 1051, reinterpret_cast<SQLULEN>(first->c_str())), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(hdbc(), 1051, reinterpret_cast<SQLULEN>(second->c_str())), SQL_SUCCESS);
  // The application's strings need not outlive the calls.
  first.reset();
  second.reset();
  ASSERT_EQ(connect(), SQL_SUCCESS) << driver().call_names();
  const std::vector<int> calls = option_calls(1051);
  // Setting the option twice must give one driver call and not a replay of both, so the second
  // value replaces the first.
  ASSERT_EQ(calls.size(), 1u) << driver().call_names();
  EXPECT_STREQ(driver().call_str(calls[0], "Value"), "second");
}

TEST_F(ConnectOptions, WideQualifierSetBeforeConnectingReachesANarrowDriverConverted) {
  use("fakedrv3");
  ASSERT_EQ(SQLSetConnectOptionW(hdbc(), SQL_CURRENT_QUALIFIER, reinterpret_cast<SQLULEN>(L"sal\u00e9s")), SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(connect())) << driver().call_names();
  const std::vector<int> calls = option_calls(SQL_CURRENT_QUALIFIER);
  ASSERT_EQ(calls.size(), 1u) << driver().call_names();
  // Five wide characters become six UTF-8 bytes, because the accented letter takes two.
  EXPECT_STREQ(driver().call_str(calls[0], "Value"), "sal\xc3\xa9s");
  char catalog[64] = {};
  SQLINTEGER length = 0;
  // Reading the catalog back through the narrow function shows that the converted text is what the
  // connection now uses.
  ASSERT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog, &length), SQL_SUCCESS);
  EXPECT_STREQ(catalog, "sal\xc3\xa9s");
}

TEST_F(ConnectOptions, RefusedDriverOptionIsReportedByTheConnect) {
  use("fakedrv3");
  // Makes the driver refuse option 1051. The set below still succeeds, because no driver is asked
  // until the connect.
  driver().script_attr_rc(1051, SQL_ERROR);
  ASSERT_EQ(SQLSetConnectOption(hdbc(), 1051, reinterpret_cast<SQLULEN>("bad")), SQL_SUCCESS);
  // A refused option does not fail the connect. It lowers the result to SQL_SUCCESS_WITH_INFO and
  // leaves a diagnostic.
  EXPECT_EQ(connect(), SQL_SUCCESS_WITH_INFO) << driver().call_names();
  const std::vector<std::string> got = states(hdbc());
  // Searches for IM006 instead of comparing the whole list, so other records may stand beside it.
  EXPECT_NE(std::find(got.begin(), got.end(), "IM006"), got.end()) << ::testing::PrintToString(got);
}

TEST_F(ConnectOptions, OdbcCursorsAfterConnectingIs08002) {
  use("fakedrv3");
  ASSERT_EQ(SQLSetConnectOption(hdbc(), SQL_ODBC_CURSORS, SQL_CUR_USE_ODBC), SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(connect()));
  // Drops the calls made by the connect, so the count of 0 below proves that the second set was
  // refused without asking the driver.
  driver().reset();
  EXPECT_EQ(SQLSetConnectOption(hdbc(), SQL_ODBC_CURSORS, SQL_CUR_USE_DRIVER), SQL_ERROR);
  EXPECT_EQ(driver().call_count(), 0);
  EXPECT_EQ(states(hdbc()), one("08002"));
}

TEST_F(ConnectOptions, TraceAttributeOfAnOdbc3ApplicationGoesToTheConnectedDriver) {
  use("fakedrv3");
  ASSERT_TRUE(SQL_SUCCEEDED(connect()));
  driver().reset();
  ASSERT_EQ(SQLSetConnectAttr(hdbc(), SQL_ATTR_TRACE, int_value(SQL_OPT_TRACE_ON), 0), SQL_SUCCESS);
  EXPECT_EQ(option_calls(SQL_ATTR_TRACE).size(), 1u) << driver().call_names();
  // The trace flag is shared state and is read under the global lock. It must still be 0: the
  // request went to the driver and did not start the manager's own tracing.
  yarvo::GlobalLock held;
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
}

TEST_F(ConnectOptions, WideCatalogOnAnOdbc2DriverIsConvertedOnce) {
  use("fakedrv2");
  ASSERT_TRUE(SQL_SUCCEEDED(connect()));
  driver().reset();
  ASSERT_EQ(SQLSetConnectAttrW(hdbc(), SQL_ATTR_CURRENT_CATALOG, const_cast<wchar_t*>(L"ops"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(driver().call_count(), 1) << driver().call_names();
  // An ODBC 2 driver has no attribute entry, so the attribute call is mapped to the option entry,
  // and the text has to be converted on the way exactly once.
  EXPECT_EQ(std::string(driver().call_name(0)), "SQLSetConnectOption");
  EXPECT_STREQ(driver().call_str(0, "Value"), "ops");

  wchar_t catalog[16] = {};
  SQLINTEGER length = 0;
  // The size given is in bytes: 16 wide characters of 4 bytes make 64.
  ASSERT_EQ(SQLGetConnectAttrW(hdbc(), SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog, &length), SQL_SUCCESS);
  EXPECT_STREQ(catalog, L"ops");
  // The length comes back in bytes without the terminator, so 3 characters of 4 bytes give 12.
  EXPECT_EQ(length, 3 * 4);
}

TEST_F(ConnectOptions, AfterDisconnectingOnlyTheFirstOptionsAreAnsweredAgain) {
  use("fakedrv3");
  ASSERT_EQ(SQLSetConnectOption(hdbc(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(connect()));
  ASSERT_EQ(SQLDisconnect(hdbc()), SQL_SUCCESS);
  // 9 is no autocommit value, so the check below fails if the call succeeds without writing a
  // result.
  SQLULEN value = 9;
  EXPECT_EQ(SQLGetConnectOption(hdbc(), SQL_AUTOCOMMIT, &value), SQL_SUCCESS);
  EXPECT_EQ(value, SQLULEN{SQL_AUTOCOMMIT_OFF});
  // Isolation was not set before the connect, and with no driver bound there is nobody to ask,
  // hence 08003. Autocommit above is answered without a driver.
  EXPECT_EQ(SQLGetConnectOption(hdbc(), SQL_TXN_ISOLATION, &value), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("08003"));
}

}  // namespace
