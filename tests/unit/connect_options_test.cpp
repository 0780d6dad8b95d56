// What a connect hands the driver of the options set before it: the login
// timeout and driver-specific options at binding, the options kept while
// unconnected after the driver's connect, and how a refusal is reported.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_env.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using connect_test::states;

// Lies above SQL_CONNECT_OPT_DRVR_START (1000), where option numbers belong to drivers. Its value
// travels as a pointer cast to SQLULEN, so the tests pass string literals, which stay valid until
// the connect reads them.
constexpr SQLUSMALLINT kDriverTextOption = 1051;  // a driver-defined string option

class OptionsTest : public connect_test::ConfigTest {
 protected:
  // A named driver whose section sets a pool timeout, so that a binding which
  // stops early shows it by leaving cp_timeout at 0.
  void use(const std::string& variant) {
    // The data source names its driver as "Fake" and not by path, so the binding goes through this
    // odbcinst.ini section and finds CPTimeout there.
    write_odbcinst_ini("[Fake]\nDriver=" + library(variant) + "\nCPTimeout=45\n");
    write_odbc_ini(section("fake", "Fake"));
    // Replaces the control of an earlier use() with a freshly reset one, so a test may switch
    // variants and start with an empty call log.
    drv = connect_test::control(variant);
  }
  // Indices of the driver's calls that set option (any form), in order.
  std::vector<int> option_calls(int option) const {
    std::vector<int> out;
    for (int i = 0; i < drv->call_count(); ++i) {
      const std::string name = drv->call_name(i);
      // rfind with position 0 is a prefix test: it lets through the Option and Attr entries and
      // their W forms.
      if (name.rfind("SQLSetConnect", 0) != 0) continue;
      // The two families log the option number under different argument names; asking for the
      // wrong one would miss the call.
      const char* arg = drv->call_has(i, "Option") ? "Option" : "Attribute";
      if (drv->call_int(i, arg) == option) out.push_back(i);
    }
    return out;
  }
  static bool has(const std::vector<std::string>& v, const char* state) {
    return std::find(v.begin(), v.end(), state) != v.end();
  }
  std::unique_ptr<fakedrv::Control> drv;
};

// One scripted driver answer and its outcome: driver_rc is what the driver returns for the option,
// connect_rc what the application then gets from the connect, im006 whether that state is among
// the records.
struct Refusal {
  const char* name;
  SQLUSMALLINT option;
  SQLRETURN driver_rc;
  SQLRETURN connect_rc;
  bool im006;
};

// A driver-specific option counts as refused unless the driver takes it with
// SQL_SUCCESS; the login timeout only when the driver answers SQL_ERROR.
TEST_F(OptionsTest, RefusedRecordedOptionIsReportedByTheConnect) {
  // SQL_SUCCESS_WITH_INFO is the answer that separates the two rules: for option 1051 it yields
  // IM006 and cp_timeout 0, for the login timeout a plain SQL_SUCCESS and cp_timeout 45.
  const Refusal cases[] = {
      {"driver option, error", kDriverTextOption, SQL_ERROR, SQL_SUCCESS_WITH_INFO, true},
      {"driver option, info", kDriverTextOption, SQL_SUCCESS_WITH_INFO, SQL_SUCCESS_WITH_INFO, true},
      {"driver option, accepted", kDriverTextOption, SQL_SUCCESS, SQL_SUCCESS, false},
      {"login timeout, error", SQL_LOGIN_TIMEOUT, SQL_ERROR, SQL_SUCCESS_WITH_INFO, true},
      {"login timeout, info", SQL_LOGIN_TIMEOUT, SQL_SUCCESS_WITH_INFO, SQL_SUCCESS, false},
  };
  use("fakedrv3");
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    // All rows share one control, so the log is emptied here; otherwise the option call of the
    // previous row would break the count of exactly one below.
    drv->reset();
    drv->script_attr_rc(r.option, r.driver_rc);
    Conn c;
    // The same parameter holds a plain number for the login timeout and the address of a text for
    // the driver option.
    const SQLULEN value = r.option == SQL_LOGIN_TIMEOUT ? 30 : reinterpret_cast<SQLULEN>("value");
    // No driver is bound yet, so the set itself succeeds in every row and a refusal can only show
    // at the connect.
    ASSERT_EQ(SQLSetConnectOption(c.hdbc(), r.option, value), SQL_SUCCESS);
    EXPECT_EQ(c.connect("fake"), r.connect_rc) << drv->call_names();
    EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
    ASSERT_EQ(option_calls(r.option).size(), 1u);
    EXPECT_EQ(has(states(c.hdbc()), "IM006"), r.im006) << ::testing::PrintToString(states(c.hdbc()));
    // A refusal ends the binding before the pool settings are taken.
    EXPECT_EQ(c.rec()->cp_timeout, r.im006 ? 0 : 45);
  }
}

// The login timeout goes to the driver ahead of the recorded driver options. Its refusal ends that
// step, so option 1051 is never sent, although the driver was not scripted to refuse it.
TEST_F(OptionsTest, RefusedLoginTimeoutStopsTheRecordedDriverOptions) {
  use("fakedrv3");
  drv->script_attr_rc(SQL_LOGIN_TIMEOUT, SQL_ERROR);
  Conn c;
  ASSERT_EQ(SQLSetConnectOption(c.hdbc(), SQL_LOGIN_TIMEOUT, 5), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(c.hdbc(), kDriverTextOption, reinterpret_cast<SQLULEN>("x")), SQL_SUCCESS);
  EXPECT_EQ(c.connect("fake"), SQL_SUCCESS_WITH_INFO);
  EXPECT_TRUE(option_calls(kDriverTextOption).empty()) << drv->call_names();
}

// The order the driver sees is the manager's own, not that of the application's calls: isolation
// (108) is set before packet size (112) and qualifier (109), yet arrives after both.
TEST_F(OptionsTest, KeptOptionsFollowTheDriversConnectInOrder) {
  use("fakedrv3");
  Conn c;
  const SQLHDBC h = c.hdbc();
  ASSERT_EQ(SQLSetConnectOption(h, SQL_LOGIN_TIMEOUT, 7), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(h, SQL_ACCESS_MODE, SQL_MODE_READ_ONLY), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(h, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(h, SQL_TXN_ISOLATION, SQL_TXN_SERIALIZABLE), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(h, SQL_PACKET_SIZE, 4096), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(h, SQL_ODBC_CURSORS, SQL_CUR_USE_ODBC), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(h, SQL_CURRENT_QUALIFIER, reinterpret_cast<SQLULEN>("main")), SQL_SUCCESS);
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS) << drv->call_names();

  std::vector<std::string> after;
  // Starts one past the driver's SQLConnect, so whatever was sent at binding stays out of the
  // comparison.
  for (int i = drv->find_call("SQLConnect", 0) + 1; i < drv->call_count(); ++i) {
    std::string call = drv->call_name(i);
    // Adding the number to the name, as in "SQLSetConnectOption(101)", lets one vector comparison
    // check entry, option and order together.
    if (drv->call_has(i, "Option")) call += "(" + std::to_string(drv->call_int(i, "Option")) + ")";
    if (drv->call_has(i, "InfoType")) call += "(" + std::to_string(drv->call_int(i, "InfoType")) + ")";
    after.push_back(call);
  }
  // Options 103 and 110 were set too but must not appear here. Info types 23 and 24 are the cursor
  // commit and rollback behaviours, asked for after the last option.
  const std::vector<std::string> expected = {"SQLSetConnectOption(101)",
                                             "SQLSetConnectOption(102)",
                                             "SQLSetConnectOption(109)",
                                             "SQLSetConnectOption(112)",
                                             "SQLSetConnectOption(108)",
                                             "SQLGetInfo(23)",
                                             "SQLGetInfo(24)"};
  EXPECT_EQ(after, expected);
  EXPECT_STREQ(drv->call_str(option_calls(SQL_CURRENT_QUALIFIER).at(0), "Value"), "main");
  // Numeric values are logged under "ValuePtr", texts under "Value".
  EXPECT_EQ(drv->call_int(option_calls(SQL_TXN_ISOLATION).at(0), "ValuePtr"), SQL_TXN_SERIALIZABLE);
  // The login timeout went at binding, before the driver's connect, and only then.
  ASSERT_EQ(option_calls(SQL_LOGIN_TIMEOUT).size(), 1u);
  // option_calls returns positions in the call log, so a smaller index means an earlier call.
  EXPECT_LT(option_calls(SQL_LOGIN_TIMEOUT)[0], drv->find_call("SQLConnect", 0));
  EXPECT_TRUE(option_calls(SQL_ODBC_CURSORS).empty()) << "the cursor library setting stays with the manager";
  // The two expected behaviours differ, so storing the answers the wrong way round would fail.
  EXPECT_EQ(c.rec()->cb_commit, SQL_CB_CLOSE);
  EXPECT_EQ(c.rec()->cb_rollback, SQL_CB_PRESERVE);
}

// A kept option is sent after the driver has connected, so its refusal can no longer prevent the
// connection. Unlike a refusal at binding, it does not cut the remaining work short either.
TEST_F(OptionsTest, RefusedKeptOptionGivesInfoAndTheConnectionStaysConnected) {
  use("fakedrv3");
  drv->script_attr_rc(SQL_ACCESS_MODE, SQL_ERROR);
  Conn c;
  ASSERT_EQ(SQLSetConnectOption(c.hdbc(), SQL_ACCESS_MODE, SQL_MODE_READ_ONLY), SQL_SUCCESS);
  EXPECT_EQ(c.connect("fake"), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
  EXPECT_TRUE(has(states(c.hdbc()), "IM006")) << ::testing::PrintToString(states(c.hdbc()));
  EXPECT_EQ(c.rec()->cb_commit, SQL_CB_CLOSE) << "the cursor behaviours are read all the same";
}

TEST_F(OptionsTest, CursorBehavioursTheDriverDoesNotKnowGiveInfo) {
  use("fakedrv3");
  // Only the rollback question goes unanswered; one missing answer is enough to turn the result
  // into SQL_SUCCESS_WITH_INFO.
  drv->drop_info(SQL_CURSOR_ROLLBACK_BEHAVIOR);
  Conn c;
  EXPECT_EQ(c.connect("fake"), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

// driver_call is the entry expected in the driver's log; it depends on variant alone, so both
// values of wide_caller share it.
struct WidthCase {
  const char* variant;
  bool wide_caller;
  const char* driver_call;
};

// The driver receives a recorded string option in its own width, whatever
// width the application set it in.
TEST_F(OptionsTest, RecordedStringOptionReachesTheDriverInItsWidth) {
  const WidthCase cases[] = {
      {"fakedrv3", false, "SQLSetConnectOption"},
      {"fakedrv3", true, "SQLSetConnectOption"},
      {"fakedrv3w", false, "SQLSetConnectOptionW"},
      {"fakedrv3w", true, "SQLSetConnectOptionW"},
  };
  for (const WidthCase& k : cases) {
    SCOPED_TRACE(std::string(k.variant) + (k.wide_caller ? " wide caller" : " narrow caller"));
    // Rewrites both configuration files for this row's library, which has to happen before the
    // connect reads them.
    use(k.variant);
    Conn c;
    // Both branches set the same word: the last letter is the single wide character U+00E9 or the
    // two UTF-8 bytes C3 A9.
    const SQLRETURN set =
        k.wide_caller ? SQLSetConnectOptionW(c.hdbc(), kDriverTextOption, reinterpret_cast<SQLULEN>(L"caf\u00e9"))
                      : SQLSetConnectOption(c.hdbc(), kDriverTextOption, reinterpret_cast<SQLULEN>("caf\xc3\xa9"));
    ASSERT_EQ(set, SQL_SUCCESS);
    ASSERT_EQ(k.wide_caller ? c.connect_w(L"fake") : c.connect("fake"), SQL_SUCCESS) << drv->call_names();
    const std::vector<int> calls = option_calls(kDriverTextOption);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_STREQ(drv->call_name(calls[0]), k.driver_call);
    // The control gives the text as UTF-8 for either entry, so one expected value serves all four
    // rows.
    EXPECT_STREQ(drv->call_str(calls[0], "Value"), "caf\xc3\xa9");
  }
}

// Hides the driver's option entries, leaving only the attribute entries.
void* without_set_connect_option(void* handle, const char* name) {
  // 19 is the length of the whole literal, so SQLSetConnectOptionW is hidden as well, while
  // SQLSetConnectAttr still reaches the real lookup.
  if (std::strncmp(name, "SQLSetConnectOption", 19) == 0) return nullptr;
  return _yarvodm_dllproc(handle, name);
}

// Hides every entry that sets a connection option or attribute.
void* without_any_setter(void* handle, const char* name) {
  // The shorter prefix of 13 characters, "SQLSetConnect", covers the Option and Attr entries in
  // both widths.
  if (std::strncmp(name, "SQLSetConnect", 13) == 0) return nullptr;
  return _yarvodm_dllproc(handle, name);
}

// Swaps the function that finds driver entries and puts the previous one back at scope end.
// Declare it before the Conn: it is then in place when the driver is bound and stays until the
// connection is released. Copying is deleted because a copy would restore the function a second
// time.
class Lookup {
 public:
  explicit Lookup(yarvo::drv::LookupFn fn) : previous_(yarvo::drv::set_lookup_fn(fn)) {}
  ~Lookup() { yarvo::drv::set_lookup_fn(previous_); }
  Lookup(const Lookup&) = delete;
  Lookup& operator=(const Lookup&) = delete;

 private:
  yarvo::drv::LookupFn previous_;
};

TEST_F(OptionsTest, DriverWithOnlyTheAttributeEntryGetsStringsAsTerminatedStrings) {
  use("fakedrv3");
  Lookup hide(&without_set_connect_option);
  Conn c;
  ASSERT_EQ(SQLSetConnectOption(c.hdbc(), SQL_LOGIN_TIMEOUT, 9), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(c.hdbc(), kDriverTextOption, reinterpret_cast<SQLULEN>("tag")), SQL_SUCCESS);
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS) << drv->call_names();
  const std::vector<int> text = option_calls(kDriverTextOption);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_STREQ(drv->call_name(text[0]), "SQLSetConnectAttr");
  // The attribute entry has a length argument that the option entry lacks. SQLSetConnectOption
  // gave the manager no length, so it passes SQL_NTS for the text and 0 for the number 9.
  EXPECT_EQ(drv->call_int(text[0], "StringLength"), SQL_NTS);
  EXPECT_STREQ(drv->call_str(text[0], "Value"), "tag");
  const std::vector<int> timeout = option_calls(SQL_LOGIN_TIMEOUT);
  ASSERT_EQ(timeout.size(), 1u);
  EXPECT_EQ(drv->call_int(timeout[0], "StringLength"), 0);
  EXPECT_EQ(drv->call_int(timeout[0], "ValuePtr"), 9);
}

// With no setter to call, the recorded option cannot be delivered, yet the connect still succeeds
// with information.
TEST_F(OptionsTest, DriverWithoutAnyOptionEntryCannotTakeARecordedDriverOption) {
  use("fakedrv3");
  Lookup hide(&without_any_setter);
  Conn c;
  ASSERT_EQ(SQLSetConnectOption(c.hdbc(), kDriverTextOption, reinterpret_cast<SQLULEN>("tag")), SQL_SUCCESS);
  EXPECT_EQ(c.connect("fake"), SQL_SUCCESS_WITH_INFO);
  const std::vector<std::string> got = states(c.hdbc());
  // Both states must be present; their order is left open.
  EXPECT_TRUE(has(got, "IM004") && has(got, "IM006")) << ::testing::PrintToString(got);
}

}  // namespace
