// Driver loading and binding through SQLConnect: the library a data source
// names, the driver record shared by the connections of one environment, the
// library's open count and closing, and the failures of each binding step.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_dll.h"
#include "dm_env.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using connect_test::library_state;
using connect_test::states;

// The tests bind through SQLConnect and then compare three views of the result: the manager's own
// records (rec, env_rec), the library table (library_state), and the fake driver's log of calls
// and live handles (control). The rule they check from several sides is that a driver record
// stands for one open of its library and one driver environment, while ref_count tells how many
// connections are bound to it.
class BindingTest : public connect_test::ConfigTest {};

TEST_F(BindingTest, ConnectionsOfOneEnvironmentShareTheDriverRecord) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  c.add();
  ASSERT_EQ(c.connect("fake", 0), SQL_SUCCESS);
  ASSERT_EQ(c.connect("fake", 1), SQL_SUCCESS);
  // The raw pointer stays usable after the first connection is freed, because the second one still
  // holds the record. It must not be read after the second free, when driver_list is expected to
  // be empty.
  dm_env* rec = c.rec(0)->driver_rec;
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(c.rec(1)->driver_rec, rec);
  EXPECT_EQ(rec->ref_count, 2);
  EXPECT_NE(c.rec(0)->driver_hdbc, c.rec(1)->driver_hdbc);
  EXPECT_EQ(drv->count_calls("SQLSetEnvAttr"), 1) << "one driver environment: " << drv->call_names();
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), 1);
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 1) << "one open for the one record";

  // Once the first connection is freed the other one moves to index 0, so the same two steps with
  // index 0 appear again below for the second connection.
  ASSERT_EQ(SQLDisconnect(c.hdbc(0)), SQL_SUCCESS);
  ASSERT_EQ(c.free(0), SQL_SUCCESS);
  EXPECT_EQ(rec->ref_count, 1);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), 1);
  ASSERT_EQ(SQLDisconnect(c.hdbc(0)), SQL_SUCCESS);
  ASSERT_EQ(c.free(0), SQL_SUCCESS);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), 0);
  EXPECT_EQ(c.env_rec()->driver_list, nullptr);
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 0);
  // An open count of 0 does not by itself close the library. This data source has no UnloadSafe
  // setting, so the library stays loaded with nobody counted on it.
  EXPECT_TRUE(library_state(library("fakedrv3")).open) << "not marked safe to close";
}

// A record belongs to one environment, so nothing is shared here except the loaded library: the
// same dll_handle, but two driver environments and an open count of 2.
TEST_F(BindingTest, TwoEnvironmentsGetTwoRecordsOnOneLibrary) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn a;
  Conn b;
  ASSERT_EQ(a.connect("fake"), SQL_SUCCESS);
  ASSERT_EQ(b.connect("fake"), SQL_SUCCESS);
  EXPECT_NE(a.rec()->driver_rec, b.rec()->driver_rec);
  EXPECT_EQ(a.rec()->driver_rec->dll_handle, b.rec()->driver_rec->dll_handle);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), 2);
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 2);
}

TEST_F(BindingTest, LibraryIsClosedOnlyWhenMarkedSafeToClose) {
  // fakedrva is bound nowhere else in this program: the mark is never cleared.
  data_source("safe", "fakedrva", "UnloadSafe=On\n");
  auto drv = connect_test::control("fakedrva");
  {
    // The inner scope ends the connection and its environment before the checks that follow, which
    // need the last binding to be gone.
    Conn c;
    ASSERT_EQ(c.connect("safe"), SQL_SUCCESS) << ::testing::PrintToString(states(c.hdbc()));
    EXPECT_TRUE(library_state(library("fakedrva")).unload_safe);
    EXPECT_EQ(library_state(library("fakedrva")).open_count, 1);
  }
  // Same count as for an unmarked library after its last connection, but here the mark turns the
  // drop to 0 into a real close.
  EXPECT_EQ(library_state(library("fakedrva")).open_count, 0);
  EXPECT_FALSE(library_state(library("fakedrva")).open);

  // The next binding opens it again, with a fresh record.
  Conn again;
  ASSERT_EQ(again.connect("safe"), SQL_SUCCESS);
  EXPECT_TRUE(library_state(library("fakedrva")).open);
  EXPECT_EQ(library_state(library("fakedrva")).open_count, 1);
}

TEST_F(BindingTest, LibraryThatCannotBeOpenedLeavesNoOpenBehind) {
  const std::string missing = home() + "/no/libnothere.so";
  write_odbc_ini(section("missing", missing));
  // The second round shows that a failed load leaves no state that changes the next attempt: same
  // two diagnostics, same count of 0.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Conn c;
    EXPECT_EQ(c.connect("missing"), SQL_ERROR);
    const std::vector<connect_test::Diag> d = connect_test::diags(c.hdbc());
    ASSERT_EQ(d.size(), 2u);
    // The loader's own text comes first under the state 00000, and the manager's IM003 follows it,
    // so the order of the two records matters.
    EXPECT_EQ(d[0].state, "00000");
    EXPECT_NE(d[0].message.find("libnothere.so"), std::string::npos) << "the loader's text: " << d[0].message;
    EXPECT_EQ(d[1].state, "IM003");
    EXPECT_EQ(library_state(missing).open_count, 0);
    EXPECT_FALSE(library_state(missing).open);
    EXPECT_EQ(c.rec()->driver_rec, nullptr);
  }
}

// An empty library name would make the loader hand back the program itself.
TEST_F(BindingTest, EmptyLibraryNameIsRefusedWithoutTheLoader) {
  // The braces are taken off a driver value before it is used, so "{}" and "{" both end up as an
  // empty name. They fail with the same pair of states as a library that cannot be loaded, whereas
  // a value that is empty from the start ends earlier with IM002.
  write_odbcinst_ini("[NoPath]\nDriver=\n");
  write_odbc_ini(section("braces", "{}") + section("open_brace", "{") + section("empty", "") +
                 section("nopath", "NoPath"));
  struct Case {
    const char* dsn;
    std::vector<std::string> states;
  } cases[] = {
      {"braces", {"00000", "IM003"}},
      {"open_brace", {"00000", "IM003"}},
      {"empty", {"IM002"}},
      // A driver without a Driver key is opened by its name, which is not empty.
      {"nopath", {"00000", "IM003"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dsn);
    Conn c;
    EXPECT_EQ(c.connect(k.dsn), SQL_ERROR);
    EXPECT_EQ(states(c.hdbc()), k.states);
    EXPECT_EQ(c.rec()->driver_rec, nullptr);
  }
  // The two counts mean different things: -1 is the answer for a name the library table does not
  // know, 0 is a name that was tried and holds no open.
  EXPECT_EQ(library_state("").open_count, -1) << "the loader never got an empty name";
  EXPECT_EQ(library_state("NoPath").open_count, 0) << "the driver's name went to the loader";
}

// The three spellings of the driver value, with both braces, with the opening one alone and with
// none, must lead to the same odbcinst section, which supplies the library path as well as the
// pool settings.
TEST_F(BindingTest, DriverNamesResolveThroughOdbcinst) {
  write_odbcinst_ini("[Fake Three]\nDriver=" + library("fakedrv3") + "\nCPTimeout=60\nCPProbe=select 1\n");
  write_odbc_ini(section("braced", "{Fake Three}") + section("half", "{Fake Three") + section("plain", "Fake Three"));
  auto drv = connect_test::control("fakedrv3");
  for (const char* dsn : {"braced", "half", "plain"}) {
    SCOPED_TRACE(dsn);
    // Clears the log of the previous round, so that the first SQLConnect found below is the one
    // made for this dsn.
    drv->reset();
    Conn c;
    ASSERT_EQ(c.connect(dsn), SQL_SUCCESS) << ::testing::PrintToString(states(c.hdbc()));
    EXPECT_STREQ(drv->call_str(drv->find_call("SQLConnect", 0), "ServerName"), dsn);
    EXPECT_EQ(c.rec()->cp_timeout, 60);
    ASSERT_NE(c.rec()->cp_probe, nullptr);
    EXPECT_STREQ(c.rec()->cp_probe.get(), "select 1");
  }
}

// When the Driver value is a path there is no odbcinst section to read directly. The pool settings
// are then found through the [ODBC Data Sources] entry: listed=Pooled leads to [Pooled] and its 30
// and "values 1", while the library loaded is still the path from the data source. Without such an
// entry the timeout is 0 and the probe is null.
TEST_F(BindingTest, PathDriverTakesPoolSettingsFromTheDriverItsDataSourceNames) {
  write_odbcinst_ini("[Pooled]\nDriver=/not/used.so\nCPTimeout=30\nCPProbe=values 1\n");
  write_odbc_ini("[ODBC Data Sources]\nlisted=Pooled\n\n" + section("listed", library("fakedrv3")) +
                 section("unlisted", library("fakedrv3")));
  auto drv = connect_test::control("fakedrv3");
  Conn listed;
  ASSERT_EQ(listed.connect("listed"), SQL_SUCCESS);
  EXPECT_EQ(listed.rec()->cp_timeout, 30);
  ASSERT_NE(listed.rec()->cp_probe, nullptr);
  EXPECT_STREQ(listed.rec()->cp_probe.get(), "values 1");
  Conn unlisted;
  ASSERT_EQ(unlisted.connect("unlisted"), SQL_SUCCESS);
  EXPECT_EQ(unlisted.rec()->cp_timeout, 0);
  EXPECT_EQ(unlisted.rec()->cp_probe, nullptr);
}

TEST_F(BindingTest, RefusedDriverEnvironmentIsIM004AndLeavesNothingBehind) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  // The first SQLAllocHandle of a binding asks for the driver's environment, so a single scripted
  // error hits that step.
  drv->script_rc_once("SQLAllocHandle", SQL_ERROR);
  EXPECT_EQ(c.connect("fake"), SQL_ERROR);
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"IM004"});
  EXPECT_EQ(c.rec()->driver_rec, nullptr);
  EXPECT_EQ(c.env_rec()->driver_list, nullptr);
  EXPECT_EQ(c.env_rec()->last_rc, SQL_ERROR) << "binding calls store their code on the environment";
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 0);
}

TEST_F(BindingTest, RefusedDriverConnectionIsIM005AndTheRecordServesTheNextBinding) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  // Scripted codes are used up in the order they are queued, so the success has to come first to
  // let the environment through and fail the connection.
  drv->script_rc_once("SQLAllocHandle", SQL_SUCCESS);  // the environment
  drv->script_rc_once("SQLAllocHandle", SQL_ERROR);    // the connection
  EXPECT_EQ(c.connect("fake"), SQL_ERROR);
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"IM005"});
  EXPECT_EQ(c.rec()->driver_rec, nullptr);
  dm_env* kept = c.env_rec()->driver_list;
  ASSERT_NE(kept, nullptr);
  // The record outlives the failed binding with no connection on it, keeping its driver
  // environment and its library open for the next attempt.
  EXPECT_EQ(kept->ref_count, 0);
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 1) << "the record holds its one open";

  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  EXPECT_EQ(c.rec()->driver_rec, kept);
  EXPECT_EQ(kept->ref_count, 1);
  EXPECT_EQ(drv->count_calls("SQLSetEnvAttr"), 1) << "the driver environment is not allocated again";
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 1);
}

// A lookup that answers SQLConnectW with the manager's own function, as a
// library that merely reaches the program's exported symbols would.
void* manager_connect_w(void* handle, const char* name) {
  // The address is that of the function linked into this program, which is what the manager has to
  // recognise as its own and not the driver's.
  if (std::strcmp(name, "SQLConnectW") == 0) return reinterpret_cast<void*>(&SQLConnectW);
  return _yarvodm_dllproc(handle, name);
}

TEST_F(BindingTest, ManagersOwnSQLConnectWDoesNotMakeAUnicodeDriver) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  const yarvo::drv::LookupFn previous = yarvo::drv::set_lookup_fn(&manager_connect_w);
  Conn c;
  const SQLRETURN rc = c.connect("fake");
  // The previous lookup goes back before the first assertion, since a failing ASSERT leaves the
  // test at once and would keep the replacement in place for the tests after it.
  yarvo::drv::set_lookup_fn(previous);
  ASSERT_EQ(rc, SQL_SUCCESS);
  EXPECT_EQ(c.rec()->driver_rec->unicode_driver, 0);
  // The log proves the effect of the flag: the connect went out through the narrow entry.
  EXPECT_STREQ(drv->call_name(drv->find_call("SQLConnect", 0)), "SQLConnect");
}

TEST_F(BindingTest, UnicodeDriverIsOneThatExportsSQLConnectW) {
  write_odbc_ini(section("narrow", library("fakedrv3")) + section("wide", library("fakedrv3w")));
  auto n = connect_test::control("fakedrv3");
  auto w = connect_test::control("fakedrv3w");
  Conn a;
  Conn b;
  ASSERT_EQ(a.connect("narrow"), SQL_SUCCESS);
  ASSERT_EQ(b.connect("wide"), SQL_SUCCESS);
  EXPECT_EQ(a.rec()->driver_rec->unicode_driver, 0);
  EXPECT_EQ(b.rec()->driver_rec->unicode_driver, 1);
}

}  // namespace
