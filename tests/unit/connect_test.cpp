// SQLConnect and SQLDisconnect against the fake drivers: the argument and
// state refusals, the driver's own connect and disconnect, the binding that a
// disconnect keeps, and the driver entry points chosen by the version rules.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_trace.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using connect_test::library_state;
using connect_test::narrow;
using connect_test::states;

// Adds nothing to ConfigTest but its own suite name. Each test gets a new temporary home, so it
// has to write its odbc.ini before it connects.
class ConnectTest : public connect_test::ConfigTest {};

TEST_F(ConnectTest, ConnectsThroughTheDriverAndDisconnectKeepsTheBinding) {
  data_source("fake", "fakedrv3");
  // Made before the Conn and therefore destroyed after it, so the control is still there while the
  // connection is being released.
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS) << drv->call_names();
  const int at = drv->find_call("SQLConnect", 0);
  ASSERT_GE(at, 0) << drv->call_names();
  EXPECT_STREQ(drv->call_name(at), "SQLConnect");
  EXPECT_STREQ(drv->call_str(at, "ServerName"), "fake");
  EXPECT_STREQ(drv->call_str(at, "UserName"), "user");
  EXPECT_STREQ(drv->call_str(at, "Authentication"), "secret");
  // The driver must be given the handle it allocated itself, kept in driver_hdbc, and not the
  // application's handle.
  EXPECT_EQ(drv->call_int(at, "ConnectionHandle"), reinterpret_cast<long long>(c.rec()->driver_hdbc));
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);

  // Both pointers are saved while connected, to prove later that the binding and the driver's
  // handle are the same ones and not equal replacements.
  dm_env* bound = c.rec()->driver_rec;
  void* driver_hdbc = c.rec()->driver_hdbc;
  drv->reset();
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  // call_names joins the logged names with spaces, so equality with one name also proves that no
  // handle was freed.
  EXPECT_EQ(std::string(drv->call_names()), "SQLDisconnect");
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
  EXPECT_EQ(c.rec()->driver_rec, bound) << "a disconnect does not unbind";

  // The next connect to the same library reuses the driver's connection handle.
  drv->reset();
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  // The sum covers the ODBC 3 and the ODBC 2 allocation entry, whichever the manager might have
  // chosen.
  EXPECT_EQ(drv->count_calls("SQLAllocHandle") + drv->count_calls("SQLAllocConnect"), 0) << drv->call_names();
  EXPECT_EQ(c.rec()->driver_hdbc, driver_hdbc);
  // The count comes from the driver's side: one live handle after two connects means none was
  // leaked or allocated twice.
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), 1);
}

TEST_F(ConnectTest, ConnectToAnotherLibraryReleasesTheFirstDriver) {
  // Both data sources must be in one file, since a second write would replace the first. Driver
  // holds a library path here, so odbcinst.ini is not needed.
  write_odbc_ini(section("one", library("fakedrv3")) + section("two", library("fakedrv2")));
  auto first = connect_test::control("fakedrv3");
  auto second = connect_test::control("fakedrv2");
  Conn c;
  ASSERT_EQ(c.connect("one"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  // The first driver still holds its connection after the disconnect; only the connect to another
  // library gives it up.
  EXPECT_EQ(first->live_handles(SQL_HANDLE_DBC), 1);
  ASSERT_EQ(c.connect("two"), SQL_SUCCESS);
  EXPECT_EQ(first->live_handles(SQL_HANDLE_DBC), 0) << first->call_names();
  EXPECT_EQ(first->live_handles(SQL_HANDLE_ENV), 0) << "no other connection used the first record";
  // 0 means the library has a record and has been closed again, unlike -1, which means it has no
  // record.
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, 0);
  EXPECT_EQ(second->live_handles(SQL_HANDLE_DBC), 1);
  // The head of the environment's list is the new driver and nothing follows it, so the first
  // driver's record has been unlinked.
  EXPECT_EQ(c.env_rec()->driver_list, c.rec()->driver_rec);
  EXPECT_EQ(c.env_rec()->driver_list->next_driver, nullptr);
}

// One refused call: a null dsn stands for a missing name, and state is the only diagnostic record
// expected.
struct Refusal {
  const char* name;
  const char* dsn;
  SQLSMALLINT dsn_len;
  SQLSMALLINT uid_len;
  const char* state;
};

TEST_F(ConnectTest, ArgumentsAndConfigurationRefusedBeforeAnyDriverCall) {
  // One character over the limit of 32. The section exists in odbc.ini, so the refusal must come
  // from the length and not from a failed lookup.
  const std::string name33(33, 'd');
  write_odbc_ini(section(name33, library("fakedrv3")) + "[nodriver]\nDescription=no Driver key\n");
  auto drv = connect_test::control("fakedrv3");
  // SQL_NTS is -3, so -5 and -1 are plain invalid lengths. In the "empty name" row the text is
  // "fake" but its length is 0, and the length decides.
  const Refusal cases[] = {
      {"explicit length above 32", name33.c_str(), 33, SQL_NTS, "S1090"},
      {"negative name length", "fake", -5, SQL_NTS, "S1090"},
      {"negative user length", "fake", SQL_NTS, -1, "S1090"},
      {"no name", nullptr, SQL_NTS, SQL_NTS, "IM002"},
      {"empty name", "fake", 0, SQL_NTS, "IM002"},
      {"data source without a Driver key", "nodriver", SQL_NTS, SQL_NTS, "IM002"},
      {"data source not configured", "absent", SQL_NTS, SQL_NTS, "IM002"},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.name);
    Conn c;
    const SQLCHAR* dsn = r.dsn != nullptr ? narrow(r.dsn) : nullptr;
    EXPECT_EQ(SQLConnect(c.hdbc(), const_cast<SQLCHAR*>(dsn), r.dsn_len, narrow("u"), r.uid_len, narrow("p"), SQL_NTS),
              SQL_ERROR);
    EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{r.state});
    EXPECT_EQ(c.rec()->driver_rec, nullptr);
    EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
  }
  // Checked once after the loop, so it holds for all the rows together.
  EXPECT_EQ(drv->call_count(), 0) << drv->call_names();
  EXPECT_EQ(library_state(library("fakedrv3")).open_count, -1) << "no library was opened";
}

// Counterpart of the S1090 row above: the limit of 32 applies to an explicit length, while a
// 40-character name ended by its terminator passes and reaches the driver uncut.
TEST_F(ConnectTest, LongNameWithNtsIsAccepted) {
  const std::string name40(40, 'n');
  data_source(name40, "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  EXPECT_EQ(c.connect(name40.c_str()), SQL_SUCCESS) << ::testing::PrintToString(states(c.hdbc()));
  EXPECT_STREQ(drv->call_str(drv->find_call("SQLConnect", 0), "ServerName"), name40.c_str());
}

TEST_F(ConnectTest, ExplicitLengthsAreUsedAsGiven) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  // Only the first 4 characters of "fakeXYZ" count. Reading on to the terminator would look up a
  // data source that is not configured and fail.
  ASSERT_EQ(SQLConnect(c.hdbc(), narrow("fakeXYZ"), 4, narrow("userXY"), 4, narrow("pw"), 2), SQL_SUCCESS)
      << ::testing::PrintToString(states(c.hdbc()));
  const int at = drv->find_call("SQLConnect", 0);
  EXPECT_STREQ(drv->call_str(at, "ServerName"), "fake");
  EXPECT_EQ(drv->call_int(at, "NameLength1"), 4) << "a driver of the caller's width gets the caller's lengths";
  EXPECT_STREQ(drv->call_str(at, "UserName"), "user");
}

TEST_F(ConnectTest, ConnectOnAConnectedConnectionIs08002) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  // Empties the log of the first connect, so the count of 0 below speaks of the refused one alone.
  drv->reset();
  EXPECT_EQ(c.connect("fake"), SQL_ERROR);
  EXPECT_EQ(drv->call_count(), 0) << drv->call_names();
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"08002"});
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

// Covers a connection that never had a driver and one that is disconnected but still bound. Both
// give 08003, so the connection state decides and not the presence of a driver record.
TEST_F(ConnectTest, DisconnectOfAnUnconnectedConnectionIs08003) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_ERROR);
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"08003"});
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  drv->reset();
  EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_ERROR) << "disconnected but still bound";
  // A single 08003 also shows that the record of the first refusal did not pile up.
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"08003"});
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0);
}

TEST_F(ConnectTest, DriverDisconnectResults) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);

  // A refused disconnect leaves the connection connected, with the driver's record.
  drv->push_diag("SQLDisconnect", "25000", 9, "transaction still open");
  // Scripted for one call only, with the diagnostic queued beforehand so that it belongs to that
  // call.
  drv->script_rc_once("SQLDisconnect", SQL_ERROR);
  EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_ERROR);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
  // The driver's record stands alone; the manager adds none of its own to a refused disconnect.
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"25000"});
  EXPECT_EQ(c.connect("fake"), SQL_ERROR) << "still connected";

  // The driver's SQL_SUCCESS_WITH_INFO is reported as SQL_SUCCESS.
  drv->script_rc_once("SQLDisconnect", SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
}

TEST_F(ConnectTest, DriverConnectFailureLeavesTheDriverBound) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  drv->push_diag("SQLConnect", "28000", 18456, "login failed");
  // The failure applies once, so the second connect at the end of the test succeeds over the
  // binding that this one left.
  drv->script_rc_once("SQLConnect", SQL_ERROR);
  EXPECT_EQ(c.connect("fake"), SQL_ERROR);
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
  // The driver was loaded and merely said no, so it stays bound for another attempt. A driver that
  // lacks SQLConnect is unbound instead, as the next test shows.
  EXPECT_NE(c.rec()->driver_rec, nullptr);
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"28000"});
  EXPECT_EQ(drv->count_calls("SQLGetInfo"), 0) << "nothing is asked of a driver that did not connect";
  EXPECT_EQ(c.connect("fake"), SQL_SUCCESS);
}

TEST_F(ConnectTest, DriverWithoutConnectIsIM001AndUnbound) {
  data_source("noconnect", "fakedrv3_noconnect");
  auto drv = connect_test::control("fakedrv3_noconnect");
  Conn c;
  // The library is opened before the missing entry is noticed, so everything done up to then must
  // be undone: the checks below go through record, handles, environment list and open count.
  EXPECT_EQ(c.connect("noconnect"), SQL_ERROR);
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"IM001"});
  EXPECT_EQ(c.rec()->driver_rec, nullptr);
  EXPECT_EQ(c.rec()->driver_hdbc, nullptr);
  EXPECT_EQ(c.env_rec()->driver_list, nullptr);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), 0);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), 0);
  EXPECT_EQ(library_state(library("fakedrv3_noconnect")).open_count, 0);
}

// The driver calls of a connect and of a release, chosen by the version rules.
struct Routing {
  const char* variant;
  SQLINTEGER app_version;
  const char* connect_calls;  // before the connect's SQLGetInfo calls
  // The version recorded for the driver, which may differ from app_version: fakedrv2 stays at 2
  // under an ODBC 3 application.
  int32_t driver_version;
  const char* release_calls;  // after the disconnect
};

// ConfigTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RoutingTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Routing> {};

TEST_P(RoutingTest, AllocationAndReleaseFollowTheDriversEntries) {
  const Routing& r = GetParam();
  data_source("fake", r.variant);
  auto drv = connect_test::control(r.variant);
  {
    // The inner scope ends the application's environment before the final count of the driver's
    // environment handles.
    Conn c(r.app_version);
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect("fake"))) << drv->call_names();
    const std::string calls = drv->call_names();
    // Cuts the log before the first SQLGetInfo; the space in the pattern keeps a trailing blank
    // out of the result. Without such a call find returns npos and the whole log is compared.
    EXPECT_EQ(calls.substr(0, calls.find(" SQLGetInfo")), r.connect_calls);
    EXPECT_EQ(c.rec()->driver_rec->driver_odbc_version, r.driver_version);
    // Runs only for drivers that were sent the version. They must get the application's version,
    // even where the driver is then recorded as ODBC 3.
    if (const int at = drv->find_call("SQLSetEnvAttr", 0); at >= 0) {
      EXPECT_EQ(drv->call_int(at, "Attribute"), SQL_ATTR_ODBC_VERSION);
      EXPECT_EQ(drv->call_int(at, "ValuePtr"), r.app_version);
    }
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    drv->reset();
    // Conn::free also drops the handle from its list, so the destructor does not release it again.
    // This was the driver's last connection, so its environment goes too.
    ASSERT_EQ(c.free(0), SQL_SUCCESS);
    EXPECT_EQ(std::string(drv->call_names()), r.release_calls);
    for (int i = 0; i < drv->call_count(); ++i) {
      if (std::string(drv->call_name(i)) == "SQLFreeHandle") {
        // Both releases log the same name, so the handle type is needed to prove the order:
        // connection first, then the environment that owns it.
        EXPECT_EQ(drv->call_int(i, "HandleType"), i == 0 ? SQL_HANDLE_DBC : SQL_HANDLE_ENV);
      }
    }
  }
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), 0);
}

// The last row shows that allocation and release are chosen separately: the driver allocates
// through SQLAllocHandle but releases through SQLFreeConnect and SQLFreeEnv.
INSTANTIATE_TEST_SUITE_P(
    Versions, RoutingTest,
    ::testing::Values(Routing{"fakedrv3", SQL_OV_ODBC3, "SQLAllocHandle SQLSetEnvAttr SQLAllocHandle SQLConnect", 3,
                              "SQLFreeHandle SQLFreeHandle"},
                      // An ODBC 3 driver that accepts version 2 with SQL_SUCCESS counts as ODBC 3.
                      Routing{"fakedrv3", SQL_OV_ODBC2, "SQLAllocHandle SQLSetEnvAttr SQLAllocHandle SQLConnect", 3,
                              "SQLFreeHandle SQLFreeHandle"},
                      Routing{"fakedrv2", SQL_OV_ODBC3, "SQLAllocEnv SQLAllocConnect SQLConnect", 2,
                              "SQLFreeConnect SQLFreeEnv"},
                      Routing{"fakedrv2_allochandle", SQL_OV_ODBC3, "SQLAllocHandle SQLAllocHandle SQLConnect", 2,
                              "SQLFreeConnect SQLFreeEnv"}),
    [](const ::testing::TestParamInfo<Routing>& param_info) {
      // Test names must be unique within the suite. Two rows use fakedrv3, so the version is
      // appended: fakedrv3_odbc3 and fakedrv3_odbc2.
      return std::string(param_info.param.variant) + "_odbc" + std::to_string(param_info.param.app_version);
    });

TEST_F(ConnectTest, Odbc2ReleaseThroughSQLFreeConnectTakesTheSameDriverEntries) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  // Allocated by hand because Conn uses the ODBC 3 calls throughout.
  ASSERT_EQ(SQLAllocEnv(&henv), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocConnect(henv, &hdbc), SQL_SUCCESS);
  ASSERT_EQ(SQLConnect(hdbc, narrow("fake"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(hdbc), SQL_SUCCESS);
  drv->reset();
  ASSERT_EQ(SQLFreeConnect(hdbc), SQL_SUCCESS);
  // The ODBC 2 call of the application does not carry over to the driver, which is released
  // through its ODBC 3 entry. The driver's environment goes with its last connection, before
  // SQLFreeEnv is called.
  EXPECT_EQ(std::string(drv->call_names()), "SQLFreeHandle SQLFreeHandle");
  EXPECT_EQ(SQLFreeEnv(henv), SQL_SUCCESS);
}

// A statement of the connection made by hand (statements have no API yet),
// linked into its list for the length of a test.
class LinkedStatement {
 public:
  explicit LinkedStatement(dm_dbc* dbc) : dbc_(dbc) {
    stmt.owner_dbc = dbc;
    // The list is shared with the manager's own code, so it is changed only under the global lock.
    yarvo::GlobalLock held;
    stmt.next_in_dbc = dbc->stmt_list;
    dbc->stmt_list = &stmt;
  }
  ~LinkedStatement() {
    yarvo::GlobalLock held;
    // Makes the next statement the head again, which is right only while this one is still the
    // head. Several of them on one connection must therefore end in reverse order, and before the
    // connection is freed.
    dbc_->stmt_list = stmt.next_in_dbc;
  }
  LinkedStatement(const LinkedStatement&) = delete;
  LinkedStatement& operator=(const LinkedStatement&) = delete;
  dm_stmt stmt;

 private:
  dm_dbc* dbc_;
};

TEST_F(ConnectTest, DisconnectIsRefusedWhileAStatementIsInsideACall) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  // Each row sets either a statement state or a pending call and leaves the other at 0, so each
  // condition has to refuse the disconnect by itself.
  struct Busy {
    const char* name;
    int32_t state;
    int32_t pending_call;
  } cases[] = {{"waiting for data", 7, 0}, {"putting data", 9, 0}, {"asynchronous call", 0, 24}};
  for (const Busy& b : cases) {
    SCOPED_TRACE(b.name);
    // Lives for one pass of the loop, so no statement is linked when the Conn disconnects at the
    // end of the test.
    LinkedStatement s(c.rec());
    s.stmt.stmt_state = static_cast<StmtState>(b.state);
    s.stmt.pending_call = b.pending_call;
    drv->reset();
    EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_ERROR);
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0);
    EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
    EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"S1010"});
  }
}

// With pooling asked for, a connect that finds no pooled connection keeps
// the keys it would be pooled under, as UTF-8 also from a wide caller.
TEST_F(ConnectTest, PoolingConnectKeepsThePoolKeys) {
  // The section name is written in UTF-8, and the wide name below has to be converted to the same
  // bytes to find it.
  data_source("pool\xc3\xa9", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  // The null environment makes this a process-wide setting, which is why the test turns it off
  // again after the Conn is gone.
  ASSERT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING,
                          reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_CP_ONE_PER_DRIVER)), 0),
            SQL_SUCCESS);
  {
    Conn c;
    // The user name length 3 counts wide characters; the stored key is 4 bytes long, as the first
    // letter takes two in UTF-8.
    ASSERT_EQ(SQLConnectW(c.hdbc(), connect_test::wide(L"pool\u00e9"), SQL_NTS, connect_test::wide(L"\u00e9va"), 3,
                          connect_test::wide(L"pw"), SQL_NTS),
              SQL_SUCCESS)
        << ::testing::PrintToString(states(c.hdbc()));
    ASSERT_NE(c.rec()->cp_dsn, nullptr);
    EXPECT_STREQ(c.rec()->cp_dsn.get(), "pool\xc3\xa9");
    ASSERT_NE(c.rec()->cp_uid, nullptr);
    EXPECT_STREQ(c.rec()->cp_uid.get(), "\xc3\xa9va");
    ASSERT_NE(c.rec()->cp_pwd, nullptr);
    EXPECT_STREQ(c.rec()->cp_pwd.get(), "pw");
    EXPECT_GE(drv->find_call("SQLConnect", 0), 0) << "no pooled connection: the driver connects";
  }
  EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING,
                          reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_CP_OFF)), 0),
            SQL_SUCCESS);
}

// The trace file name as the tracing code holds it.
std::string trace_file_name() {
  yarvo::GlobalLock held;
  // The caller owns the returned name, so it is copied and then freed; a null name becomes an
  // empty string.
  char* name = trace_get_filename();
  std::string out = name != nullptr ? name : "";
  std::free(name);
  return out;
}

TEST_F(ConnectTest, DataSourceWithTracingNamesAndStartsTheTraceFile) {
  // "traced" and "missing" switch tracing on, one with "yes" and one with "1". "plain" has a
  // TraceFile but no Trace key, so its file name must be ignored.
  write_odbc_ini(section("traced", library("fakedrv3"), "TraceFile=" + home() + "/dsn.log\nTrace=yes\n") +
                 section("plain", library("fakedrv3"), "TraceFile=" + home() + "/other.log\n") +
                 section("missing", home() + "/none.so", "TraceFile=" + home() + "/x.log\nTrace=1\n"));
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(c.connect("traced"), SQL_SUCCESS);
  EXPECT_EQ(trace_file_name(), home() + "/dsn.log");
  EXPECT_EQ(ODBCSharedTraceFlag, 1);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  // A data source without tracing leaves the file being written and its name alone.
  ASSERT_EQ(c.connect("plain"), SQL_SUCCESS);
  // Would be other.log if TraceFile alone were enough to take over the name.
  EXPECT_EQ(trace_file_name(), home() + "/dsn.log");
  EXPECT_EQ(ODBCSharedTraceFlag, 1);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(c.connect("missing"), SQL_ERROR);
  EXPECT_EQ(trace_file_name(), home() + "/x.log") << "named and started before the driver is loaded";
  {
    yarvo::GlobalLock held;
    // Tracing outlives the connection that started it, so the test stops it explicitly, under the
    // lock.
    trace_stop();
  }
  // dsn.log must have been ended properly although x.log was the current name when tracing
  // stopped.
  EXPECT_NE(yarvo_test::read_file(home() + "/dsn.log").find("** Trace finished"), std::string::npos);
}

TEST_F(ConnectTest, DataSourceWithoutTracingLeavesTheStoredNameAlone) {
  write_odbc_ini(section("plain", library("fakedrv3"), "TraceFile=" + home() + "/other.log\n"));
  auto drv = connect_test::control("fakedrv3");
  // The Conn has to come first: creating the environment sets a name itself and would overwrite
  // "chosen.log".
  Conn c;  // the first environment names the file of section "ODBC"; a name chosen after it
  {
    yarvo::GlobalLock held;
    trace_set_filename((home() + "/chosen.log").c_str());
  }
  ASSERT_EQ(c.connect("plain"), SQL_SUCCESS);
  EXPECT_EQ(trace_file_name(), home() + "/chosen.log");
  // The connect neither took the name from the data source nor started tracing.
  EXPECT_EQ(ODBCSharedTraceFlag, 0);
}

}  // namespace
