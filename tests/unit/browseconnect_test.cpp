// SQLBrowseConnect against the fake drivers: browse sequences in every width
// and ODBC version, the connection states around them, the refusals, the
// binding keys of the data source, and a driver without SQLBrowseConnect.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "browse_test_util.h"
#include "connect_test_util.h"
#include "dm_aforms.h"

namespace {

using browse_test::browse;
using browse_test::Outcome;
using connect_test::Conn;
using connect_test::library;

// Runs the driver manager's browse calls against fake driver libraries and compares three views of
// each call: the Outcome the caller got, the driver's own call log, and the manager's connection
// record. A test first writes the configuration, then attaches a control to the driver variant,
// then makes a Conn and browses on it. Without a script the fake driver answers this text with
// SQL_NEED_DATA until the string carries UID and PWD, and then connects. The record moves from
// DBC_ALLOCATED to DBC_NEED_DATA to DBC_CONNECTED, and goes back to DBC_ALLOCATED on a disconnect
// or a driver error.
constexpr char kNeeded[] = "UID:Login ID=?;PWD:Password=?";

class BrowseTest : public connect_test::ConfigTest {};

// ---- sequences in every width and version ----------------------------------

struct Variant {
  const char* variant;
  const char* suffix;  // of the entry the driver is called through
  // Kept apart from suffix because a narrow entry may have no suffix or an "A"; the buffer check
  // compares this flag with the caller's width.
  bool wide;
};

// The width here is the caller's and driver.wide is the driver's, so the cases cover both matching
// widths and both directions of conversion.
struct SequenceCase {
  Variant driver;
  char width;
  SQLINTEGER odbc_version;
};

// Test names must be unique within the suite and use only letters, digits and underscores; the
// first case becomes "fakedrv3_A_odbc2".
std::string name_of(const testing::TestParamInfo<SequenceCase>& info) {
  return std::string(info.param.driver.variant) + "_" + info.param.width + "_odbc" +
         std::to_string(info.param.odbc_version);
}

class BrowseSequence : public connect_test::ConfigTest, public testing::WithParamInterface<SequenceCase> {};

TEST_P(BrowseSequence, NeedDataThenConnectedThenDisconnected) {
  const SequenceCase& p = GetParam();
  // A non-ASCII name makes the lookup and the logged string depend on correct conversion: two
  // UTF-8 bytes for the narrow caller, one character for the wide one.
  data_source("dsn\xc3\xa9", p.driver.variant);  // "dsné"
  auto drv = connect_test::control(p.driver.variant);
  Conn c(p.odbc_version);
  const std::string entry = std::string("SQLBrowseConnect") + p.driver.suffix;

  const Outcome first = browse(c.hdbc(), "DSN=dsn\xc3\xa9", 256, p.width);
  ASSERT_EQ(first.rc, SQL_NEED_DATA) << testing::PrintToString(first.states) << drv->call_names();
  EXPECT_EQ(first.out, kNeeded);
  // The reported length leaves out the terminator, which sizeof counts, giving 29. The text is
  // ASCII, so bytes and wide characters give the same number.
  EXPECT_EQ(first.length, static_cast<SQLSMALLINT>(sizeof kNeeded - 1));
  EXPECT_TRUE(first.states.empty()) << testing::PrintToString(first.states);
  EXPECT_EQ(c.rec()->dbc_state, DBC_NEED_DATA);
  // The search takes the base name and also finds a suffixed entry; the logged name then tells
  // which entry was really called, for example "SQLBrowseConnectA" for fakedrva.
  int at = drv->find_call("SQLBrowseConnect", 0);
  ASSERT_GE(at, 0);
  EXPECT_EQ(std::string(drv->call_name(at)), entry);
  EXPECT_STREQ(drv->call_str(at, "InConnectionString"), "DSN=dsn\xc3\xa9");
  EXPECT_EQ(drv->call_int(at, "StringLength1"), SQL_NTS);
  // A driver of the other width gets a buffer of its own that holds at least
  // what the caller's does: a narrow one may need several bytes a character.
  if (p.driver.wide == (p.width == 'W')) {
    EXPECT_EQ(drv->call_int(at, "BufferLength"), 256);
  } else {
    // Only a wide caller on a narrow driver needs the factor. With an MB_CUR_MAX of 6 the driver
    // must be offered at least 1536 bytes for the caller's 256 characters.
    const long long bytes_a_char = p.driver.wide ? 1 : static_cast<long long>(MB_CUR_MAX);
    EXPECT_GE(drv->call_int(at, "BufferLength"), 256 * bytes_a_char);
  }

  // The later call goes straight to the bound driver: no parse, no reading
  // of the configuration (which no longer names any driver).
  write_odbc_ini("");
  // Adds up the ODBC 3 and the ODBC 2 way of allocating, since the variants include drivers of
  // both kinds. An unchanged sum after the second call shows that the driver's connection was
  // reused.
  const int allocations = drv->count_calls("SQLAllocHandle") + drv->count_calls("SQLAllocConnect");
  const Outcome last = browse(c.hdbc(), "UID=me;PWD=secret", 256, p.width);
  ASSERT_EQ(last.rc, SQL_SUCCESS) << testing::PrintToString(last.states);
  // The fake driver returns the completed input as its result string: 6 characters for "UID=me", 1
  // for the semicolon and 10 for "PWD=secret" make the 17 expected below.
  EXPECT_EQ(last.out, "UID=me;PWD=secret");
  EXPECT_EQ(last.length, 17);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
  EXPECT_EQ(drv->count_calls("SQLAllocHandle") + drv->count_calls("SQLAllocConnect"), allocations);
  // Starting one past the first call's index finds the second browse; starting from 0 would return
  // the first one again.
  at = drv->find_call("SQLBrowseConnect", at + 1);
  ASSERT_GE(at, 0);
  EXPECT_STREQ(drv->call_str(at, "InConnectionString"), "UID=me;PWD=secret");

  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1);
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
}

const Variant kNarrow{"fakedrv3", "", false};
const Variant kWide{"fakedrv3w", "W", true};
const Variant kWideOnly{"fakedrvw", "W", true};
const Variant kOdbc2{"fakedrv2", "", false};
const Variant kANames{"fakedrva", "A", false};

// Five drivers, two caller widths and two ODBC versions give 20 cases.
std::vector<SequenceCase> sequence_cases() {
  std::vector<SequenceCase> out;
  for (const Variant& v : {kNarrow, kWide, kWideOnly, kOdbc2, kANames})
    for (char width : {'A', 'W'})
      for (SQLINTEGER version : {SQL_OV_ODBC2, SQL_OV_ODBC3}) out.push_back({v, width, version});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Drivers, BrowseSequence, testing::ValuesIn(sequence_cases()), name_of);

// ---- refusals and states -----------------------------------------------------

TEST_F(BrowseTest, BadLengthsAreRefusedBeforeAnyDriverCall) {
  data_source("ds", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  // SQL_NTS, which is -3, is the one negative length with a meaning. The values tried lie on both
  // sides of it, down to the smallest SQLSMALLINT.
  for (SQLSMALLINT in_len : {-1, -4, -32768}) {
    const Outcome o = browse(c.hdbc(), "DSN=ds", 64, 'A', in_len);
    EXPECT_EQ(o.rc, SQL_ERROR);
    EXPECT_EQ(o.states, std::vector<std::string>{"S1090"}) << in_len;
  }
  SQLCHAR out[8];
  SQLSMALLINT len = 0;
  // A negative size of the output buffer gets the same state as a bad input length, and the wide
  // call below shows that it is refused even when no buffer is passed.
  EXPECT_EQ(SQLBrowseConnect(c.hdbc(), connect_test::narrow("DSN=ds"), SQL_NTS, out, -1, &len), SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"S1090"});
  EXPECT_EQ(SQLBrowseConnectW(c.hdbc(), connect_test::wide(L"DSN=ds"), SQL_NTS, nullptr, -2, &len), SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"S1090"});
  EXPECT_EQ(drv->call_count(), 0) << drv->call_names();
  // No driver has been bound either, so the length checks come before the connection string is
  // acted on.
  EXPECT_EQ(c.rec()->driver_rec, nullptr);
  // A null handle has no record to keep a diagnostic in, so the return code is all there is to
  // check.
  EXPECT_EQ(SQLBrowseConnect(SQL_NULL_HDBC, connect_test::narrow("DSN=ds"), SQL_NTS, out, 8, &len), SQL_INVALID_HANDLE);
}

TEST_F(BrowseTest, ExplicitInputLengthIsUsedUpToThatLength) {
  data_source("ds", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  for (char width : {'A', 'W'}) {
    Conn c;
    // The length of 6 ends the string before the credentials. If the rest were read too, the
    // driver would find UID and PWD and connect at once instead of asking for them.
    const Outcome o = browse(c.hdbc(), "DSN=ds;UID=u;PWD=p", 256, width, 6);  // "DSN=ds"
    EXPECT_EQ(o.rc, SQL_NEED_DATA) << testing::PrintToString(o.states);
    const int at = drv->find_call("SQLBrowseConnect", 0);
    ASSERT_GE(at, 0);
    EXPECT_STREQ(drv->call_str(at, "InConnectionString"), "DSN=ds");
    // A converted copy is terminated and passed as such.
    EXPECT_EQ(drv->call_int(at, "StringLength1"), width == 'W' ? SQL_NTS : 6);
    // Clears the log so that the search from index 0 in the second round cannot find the narrow
    // round's call.
    drv->reset();
  }
}

TEST_F(BrowseTest, ConnectedConnectionIsRefused) {
  data_source("ds", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  // Connects through the usual connect call first, so the refusal is checked for a connection that
  // never browsed.
  ASSERT_EQ(c.connect("ds"), SQL_SUCCESS);
  const Outcome o = browse(c.hdbc(), "DSN=ds");
  EXPECT_EQ(o.rc, SQL_ERROR);
  EXPECT_EQ(o.states, std::vector<std::string>{"08002"});
  EXPECT_EQ(drv->count_calls("SQLBrowseConnect"), 0);
  // So is one that browsing connected.
  Conn d;
  // A string that already holds the credentials connects in one call, without passing through
  // DBC_NEED_DATA.
  ASSERT_EQ(browse(d.hdbc(), "DSN=ds;UID=u;PWD=p").rc, SQL_SUCCESS);
  EXPECT_EQ(browse(d.hdbc(), "DSN=ds;UID=u;PWD=p").states, std::vector<std::string>{"08002"});
  // The single call is the one that connected d; both refused browses ended in the manager.
  EXPECT_EQ(drv->count_calls("SQLBrowseConnect"), 1);
}

TEST_F(BrowseTest, OtherConnectionFunctionsWhileBrowsing) {
  data_source("ds", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(browse(c.hdbc(), "DSN=ds").rc, SQL_NEED_DATA);
  // A half-browsed connection counts as in use for the other connect functions, hence "08002", but
  // not yet as open for work, hence "08003" from SQLNativeSql further down. None of these refusals
  // may disturb the browse, which the state check after them confirms.
  EXPECT_EQ(c.connect("ds"), SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"08002"});
  SQLCHAR out[64];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow("DSN=ds"), SQL_NTS, out, sizeof out, &len,
                             SQL_DRIVER_NOPROMPT),
            SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"08002"});
  SQLINTEGER native_len = 0;
  EXPECT_EQ(SQLNativeSql(c.hdbc(), connect_test::narrow("select 1"), SQL_NTS, out, sizeof out, &native_len), SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"08003"});
  EXPECT_EQ(c.rec()->dbc_state, DBC_NEED_DATA);

  // Disconnecting in the middle ends the browse at the driver; the next
  // browse starts from the parse and binds again.
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1);
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
  // With the browse ended there is nothing left to disconnect, so a second disconnect is refused
  // by the manager with "08003".
  EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"08003"});
  // Emptying the configuration makes the fresh start visible: had the manager still used the
  // earlier driver, this browse would reach it, but the lookup of "ds" now fails with "IM002".
  write_odbc_ini("");
  const Outcome again = browse(c.hdbc(), "DSN=ds");
  EXPECT_EQ(again.rc, SQL_ERROR);
  EXPECT_EQ(again.states, std::vector<std::string>{"IM002"});
}

TEST_F(BrowseTest, DriverErrorReturnsToAllocatedWithTheDriverStillBound) {
  // Both data sources are written at the start, because the last browse of this test moves from
  // the first driver to the second.
  write_odbc_ini(section("ds", library("fakedrv3")) + section("other", library("fakedrv3w")));
  auto drv = connect_test::control("fakedrv3");
  auto wide = connect_test::control("fakedrv3w");
  Conn c;
  ASSERT_EQ(browse(c.hdbc(), "DSN=ds").rc, SQL_NEED_DATA);
  // The scripted failure holds for one call only. The pushed diagnostic must reach the caller as
  // the sole state, with nothing added by the manager.
  drv->script_rc_once("SQLBrowseConnect", SQL_ERROR);
  drv->push_diag("SQLBrowseConnect", "28000", 7, "Invalid authorization");
  const Outcome o = browse(c.hdbc(), "UID=u;PWD=bad");
  EXPECT_EQ(o.rc, SQL_ERROR);
  EXPECT_EQ(o.states, std::vector<std::string>{"28000"});
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
  // The state alone decides how the next browse starts: the driver record and handle are still set
  // here, yet DBC_ALLOCATED sends the next string through the parse again.
  EXPECT_NE(c.rec()->driver_rec, nullptr);
  EXPECT_NE(c.rec()->driver_hdbc, nullptr);
  // The next call parses again: here it names another data source and driver.
  const Outcome next = browse(c.hdbc(), "DSN=other;UID=u;PWD=p");
  EXPECT_EQ(next.rc, SQL_SUCCESS) << testing::PrintToString(next.states);
  EXPECT_EQ(wide->count_calls("SQLBrowseConnectW"), 1);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

TEST_F(BrowseTest, ScriptedSequenceOfSeveralSteps) {
  data_source("ds", "fakedrv3w");
  auto drv = connect_test::control("fakedrv3w");
  Conn c;
  // Scripted codes and texts are used up in order, one of each per call. The credentials are in
  // the string from the first step on, so without the script the fake driver would connect
  // immediately.
  drv->script_rc_once("SQLBrowseConnect", SQL_NEED_DATA);
  drv->script_text_once("SQLBrowseConnect", "HOST:Server={a,b};UID:Login ID=?");
  drv->script_rc_once("SQLBrowseConnect", SQL_NEED_DATA);
  // In a browse result string an asterisk marks an optional keyword; the manager must hand it
  // through unchanged.
  drv->script_text_once("SQLBrowseConnect", "*DATABASE:Database={x,y}");
  const Outcome one = browse(c.hdbc(), "DSN=ds;UID=u;PWD=p");
  EXPECT_EQ(one.rc, SQL_NEED_DATA);
  EXPECT_EQ(one.out, "HOST:Server={a,b};UID:Login ID=?");
  const Outcome two = browse(c.hdbc(), "HOST=a;UID=u;PWD=p");
  EXPECT_EQ(two.rc, SQL_NEED_DATA);
  EXPECT_EQ(two.out, "*DATABASE:Database={x,y}");
  EXPECT_EQ(c.rec()->dbc_state, DBC_NEED_DATA);
  const Outcome three = browse(c.hdbc(), "DATABASE=x;UID=u;PWD=p");
  // The script is used up by now, so the driver's normal answer applies: the credentials are
  // present, it connects and returns the input string.
  EXPECT_EQ(three.rc, SQL_SUCCESS) << testing::PrintToString(three.states);
  EXPECT_EQ(three.out, "DATABASE=x;UID=u;PWD=p");
  EXPECT_EQ(drv->count_calls("SQLBrowseConnect"), 3);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

// ---- what the string and the data source select -----------------------------

TEST_F(BrowseTest, DataSourceDriverOrDefault) {
  // Only "default" is configured, and it points to the wide driver, so the counts on the two
  // controls tell which way each string was resolved.
  write_odbc_ini(section("default", library("fakedrv3w")));
  auto narrow = connect_test::control("fakedrv3");
  auto wide = connect_test::control("fakedrv3w");
  {
    Conn c;  // no DSN and no DRIVER: the data source "default"
    EXPECT_EQ(browse(c.hdbc(), "UID=u;PWD=p").rc, SQL_SUCCESS);
    EXPECT_EQ(wide->count_calls("SQLBrowseConnectW"), 1);
  }
  {
    Conn c;  // an empty DSN is no data source either
    EXPECT_EQ(browse(c.hdbc(), "DSN=;UID=u;PWD=p").rc, SQL_SUCCESS);
    EXPECT_EQ(wide->count_calls("SQLBrowseConnectW"), 2);
  }
  {
    Conn c;  // DRIVER names the library itself
    // The narrow driver appears in no section of the configuration, so a call in its log can only
    // come from the path given in the string.
    EXPECT_EQ(browse(c.hdbc(), "DRIVER=" + library("fakedrv3") + ";UID=u;PWD=p").rc, SQL_SUCCESS);
    EXPECT_EQ(narrow->count_calls("SQLBrowseConnect"), 1);
  }
  // With "default" gone there is nothing to fall back on, so both a string without a name and one
  // with an unknown name end in "IM002", and no driver gets bound.
  write_odbc_ini(section("other", library("fakedrv3")));
  {
    Conn c;
    const Outcome o = browse(c.hdbc(), "UID=u;PWD=p");
    EXPECT_EQ(o.rc, SQL_ERROR);
    EXPECT_EQ(o.states, std::vector<std::string>{"IM002"});
    const Outcome unknown = browse(c.hdbc(), "DSN=nowhere");
    EXPECT_EQ(unknown.states, std::vector<std::string>{"IM002"});
    EXPECT_EQ(c.rec()->driver_rec, nullptr);
  }
}

TEST_F(BrowseTest, LongDataSourceNameIsNotCut) {
  // Forty characters exceed SQL_MAX_DSN_LENGTH, which is 32. A name cut to that size would match
  // no section, and the browse would fail instead of asking for data.
  const std::string name(40, 'n');
  data_source(name, "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  EXPECT_EQ(browse(c.hdbc(), "DSN=" + name).rc, SQL_NEED_DATA);
}

TEST_F(BrowseTest, UnloadSafeMarksTheLibraryThreadManagerDoesNot) {
  // Each option is set on a driver of its own, so the effects can be told apart: ThreadManager=on
  // gives thread_safe 0 and leaves unload_safe false, while UnloadSafe=1 gives unload_safe true
  // and leaves thread_safe at 1.
  write_odbc_ini(section("threads", library("fakedrv3"), "ThreadManager=on") +
                 section("unload", library("fakedrv3w"), "UnloadSafe=1"));
  auto narrow = connect_test::control("fakedrv3");
  auto wide = connect_test::control("fakedrv3w");
  Conn c;
  ASSERT_EQ(browse(c.hdbc(), "DSN=threads").rc, SQL_NEED_DATA);
  EXPECT_FALSE(connect_test::library_state(library("fakedrv3")).unload_safe);
  ASSERT_NE(c.rec()->driver_rec, nullptr);
  EXPECT_EQ(c.rec()->driver_rec->thread_safe, 0);
  // The second connection belongs to the same Conn and is read back as record 1; the first one is
  // still in the middle of its browse.
  SQLHDBC second = c.add();
  ASSERT_EQ(browse(second, "DSN=unload").rc, SQL_NEED_DATA);
  EXPECT_TRUE(connect_test::library_state(library("fakedrv3w")).unload_safe);
  EXPECT_EQ(c.rec(1)->driver_rec->thread_safe, 1);
}

// ---- a driver without SQLBrowseConnect ----------------------------------------

TEST_F(BrowseTest, DriverWithoutTheEntryIsIM001AndUnbound) {
  // One variant of each driver width, called in both caller widths, so the missing entry is met
  // with and without a conversion.
  for (const char* variant : {"fakedrv3_nobrowse", "fakedrv3w_nobrowsew"}) {
    SCOPED_TRACE(variant);
    data_source("ds", variant);
    auto drv = connect_test::control(variant);
    for (char width : {'A', 'W'}) {
      Conn c;
      const Outcome o = browse(c.hdbc(), "DSN=ds;UID=u;PWD=p", 64, width);
      EXPECT_EQ(o.rc, SQL_ERROR);
      EXPECT_EQ(o.states, std::vector<std::string>{"IM001"});
      EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
      // Unlike an error from the driver's own browse, which leaves the driver bound, a missing
      // entry undoes the binding completely.
      EXPECT_EQ(c.rec()->driver_rec, nullptr);
      EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), 0) << "the driver's connection is freed";
      EXPECT_EQ(drv->count_calls("SQLBrowseConnect"), 0) << drv->call_names();
      // The connection can still connect the usual way.
      EXPECT_EQ(c.connect("ds"), SQL_SUCCESS);
    }
  }
}

// ---- never pooled -------------------------------------------------------------

using connect_test::ProcessPooling;

TEST_F(BrowseTest, ABrowsedConnectionIsNeverPooled) {
  // The timeout belongs to the driver's section, so the data source has to name the driver as
  // "Fake" instead of giving the library's path.
  write_odbcinst_ini("[Fake]\nDriver=" + library("fakedrv3") + "\nCPTimeout=60\n");
  write_odbc_ini("[ds]\nDriver=Fake\n");
  auto drv = connect_test::control("fakedrv3");
  // Declared before the connections, so it is constructed before them and destroyed after them.
  ProcessPooling pooling;
  Conn c;
  // The same data source through SQLDriverConnect is one the pool would take.
  SQLHDBC pooled = c.add();
  SQLCHAR out[64];
  SQLSMALLINT len = 0;
  ASSERT_EQ(SQLDriverConnect(pooled, nullptr, connect_test::narrow("DSN=ds"), SQL_NTS, out, sizeof out, &len,
                             SQL_DRIVER_NOPROMPT),
            SQL_SUCCESS);
  // This is the control case: the 60 proves that the configuration does ask for pooling, so the 0
  // on the browsed connection comes from the browse.
  EXPECT_EQ(c.rec(1)->cp_timeout, 60);

  ASSERT_EQ(browse(c.hdbc(), "DSN=ds").rc, SQL_NEED_DATA);
  ASSERT_EQ(browse(c.hdbc(), "UID=u;PWD=p").rc, SQL_SUCCESS);
  EXPECT_EQ(c.rec()->cp_timeout, 0);
  EXPECT_EQ(c.rec()->pool_rec, nullptr);
  // Taking the count first leaves only the browsed connection's disconnect to be measured.
  const int before = drv->count_calls("SQLDisconnect");
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  // Its disconnect ends the driver's connection instead of keeping it idle.
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), before + 1);
  // The other connection is still open at this point and has not been given back either, so the
  // list has to be empty.
  EXPECT_EQ(c.env_rec()->pool_list, nullptr);
}

}  // namespace
