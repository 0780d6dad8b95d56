// Connection pooling through the public API with the fake driver: reuse,
// keys compared in full, option matching, expiry on a moved clock, the
// liveness test, retry waits, option resets, and what stays with whom.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_connopt.h"
#include "pool_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::states;
using pool_test::connect;
using pool_test::records;

// Fixture shared by the tests below. They mostly follow one pattern: connect and disconnect to
// leave a driver connection in the pool, change something in the driver, the clock or the request,
// then connect a second handle. The fake driver's call counts tell a reuse from a fresh connect,
// and records(henv) shows the manager's side of the pool.
class PoolingTest : public pool_test::PoolTest {
 protected:
  pool_test::ProcessPooling pooling;
  // Expiry and retry waits are counted in tens of seconds, so the tests set the time instead of
  // sleeping.
  pool_test::MovedClock clock;
};

// ODBC passes integer attributes in the pointer argument itself, so the cast carries a number and
// the result must not be dereferenced.
SQLPOINTER as_value(intptr_t v) { return reinterpret_cast<SQLPOINTER>(v); }

// ---- reuse ---------------------------------------------------------------

TEST_F(PoolingTest, DisconnectPoolsTheDriverConnectionAndTheNextConnectTakesItOver) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS) << testing::PrintToString(states(c.hdbc()));
  // Read before the disconnect, which clears the field; it is the reference for telling that later
  // connects got the very same driver connection.
  void* driver_connection = c.rec()->driver_hdbc;
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0) << "a pooled disconnect does not reach the driver";
  EXPECT_EQ(c.rec()->driver_hdbc, nullptr) << "the connection gave its driver connection away";
  // The idle record now holds the driver connection that the application's handle has lost, so
  // exactly one side owns it at a time.
  ASSERT_EQ(records(c.henv).size(), 1u);
  EXPECT_FALSE(records(c.henv)[0].in_use);
  EXPECT_EQ(records(c.henv)[0].driver_hdbc, driver_connection);

  SQLHDBC second = c.add();
  // The same handle takes the driver connection and gives it back three times, so a hand-over that
  // used the record up, or failed to mark it idle again, would show in the second round. Four
  // connects in total reach the driver as one SQLConnect.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
    EXPECT_EQ(dm_record<dm_dbc>(second)->driver_hdbc, driver_connection);
    EXPECT_EQ(dm_record<dm_dbc>(second)->dbc_state, DBC_CONNECTED);
    EXPECT_TRUE(records(c.henv)[0].in_use);
    ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
  }
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1) << drv->call_names();
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0);
}

TEST_F(PoolingTest, ReleasingTheEnvironmentDisconnectsAndFreesThePool) {
  // The number of live handles is compared with this starting value rather than with zero, so
  // handles that exist before the test do not matter.
  const int before = drv->live_handles(SQL_HANDLE_DBC);
  {
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    // The disconnect inside the block leaves the driver connection open. It is the end of the
    // block, where the Conn goes out of scope, that closes it, so the count goes from 0 here to 1
    // below.
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0);
  }
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), before);
}

// A data source whose driver has no CPTimeout is not pooled.
TEST_F(PoolingTest, DriverWithoutTimeoutIsNotPooled) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "plain"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1);
  // Not even an idle record is left behind: the disconnect went straight to the driver.
  EXPECT_TRUE(records(c.henv).empty());
}

// ---- keys ----------------------------------------------------------------

TEST_F(PoolingTest, OnlyTheSameDataSourceUserAndPasswordTakeAPooledConnection) {
  // A row is the second request; the first connect uses the helper's default user and password,
  // which the first row spells out. The other rows change one part of the key. "use" and "secre"
  // are prefixes of the stored values, "user2" and "secret!" extend them, so a comparison that
  // stopped at the shorter length would wrongly reuse the connection.
  struct Case {
    const char* dsn;
    const char* uid;
    const char* pwd;
    bool reused;
  } cases[] = {
      {"pooled", "user", "secret", true},   {"pooled", "use", "secret", false},   {"pooled", "user2", "secret", false},
      {"pooled", "user", "secre", false},   {"pooled", "user", "secret!", false}, {"pooled", "user", "", false},
      {"pooled", nullptr, "secret", false}, {"pooled", "user", nullptr, false},   {"other", "user", "secret", false},
      {"POOLED", "user", "secret", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.dsn) + " / " + (k.uid ? k.uid : "(null)") + " / " + (k.pwd ? k.pwd : "(null)"));
    drv->reset();
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    SQLHDBC second = c.add();
    // Section names ignore case, pool keys do not.
    ASSERT_EQ(connect(second, k.dsn, k.uid, k.pwd), SQL_SUCCESS) << testing::PrintToString(states(second));
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.reused ? 1 : 2);
    // A fresh connect gets its record when it is disconnected, not when it connects, so index 0 is
    // still the record pooled above: in use after a hit, idle after a miss.
    EXPECT_EQ(records(c.henv)[0].in_use, k.reused);
  }
}

// The counterpart of the null rows above: null does not match a given value, but null for both
// user and password matches a record that was pooled with null for both.
TEST_F(PoolingTest, AbsentUserAndPasswordMatchOnlyAbsentOnes) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled", nullptr, nullptr), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  SQLHDBC second = c.add();
  ASSERT_EQ(connect(second, "pooled", nullptr, nullptr), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1);
}

TEST_F(PoolingTest, WideCallerMatchesTheNarrowKeys) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  SQLHDBC second = c.add();
  ASSERT_EQ(c.connect_w(L"pooled", 1), SQL_SUCCESS) << testing::PrintToString(states(second));
  // The wide call found the record that the narrow connect left, so the width of the caller's
  // characters is not part of the key.
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1);
}

// The connection string is the key as it stands and is not parsed into keywords.
// "DSN=pooled;UID=u;PWD=p;" differs from the pooled string by a final semicolon alone and still
// goes to the driver.
TEST_F(PoolingTest, DriverConnectReusesOnlyTheSameWholeString) {
  struct Case {
    const char* text;
    bool reused;
  } cases[] = {{"DSN=pooled;UID=u;PWD=p", true},
               {"DSN=pooled;UID=u;PWD=", false},
               {"DSN=pooled;UID=u;PWD=p;", false},
               {"DSN=pooled;UID=u", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    drv->reset();
    Conn c;
    SQLCHAR out[128] = {};
    SQLSMALLINT out_len = 0;
    ASSERT_EQ(SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow("DSN=pooled;UID=u;PWD=p"), SQL_NTS, out,
                               sizeof out, &out_len, SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS)
        << testing::PrintToString(states(c.hdbc()));
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    SQLHDBC second = c.add();
    ASSERT_EQ(SQLDriverConnect(second, nullptr, connect_test::narrow(k.text), SQL_NTS, out, sizeof out, &out_len,
                               SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS)
        << testing::PrintToString(states(second));
    EXPECT_EQ(drv->count_calls("SQLDriverConnect"), k.reused ? 1 : 2);
    // On a hit SQLDriverConnect is not called in the driver, so no driver is there to complete the
    // string and the manager has to fill the output buffer itself.
    EXPECT_STREQ(reinterpret_cast<char*>(out), k.text) << "the pooled answer is the input string";
  }
}

// ---- option matching -------------------------------------------------------

struct Options {
  // The defaults mean "leave this option alone", and set_options skips fields that hold them. The
  // case table fills this struct by position, as in {0, SQL_CUR_USE_DRIVER, "db1"}, so a field
  // added anywhere but at the end would shift the values of existing rows.
  intptr_t packet_size = 0;
  intptr_t odbc_cursors = SQL_CUR_USE_DRIVER;
  const char* catalog = nullptr;
  intptr_t quiet_mode = 0;
};

// Records the options on a handle that is not connected yet. They then take part in the pool's
// matching when connect is called, so this has to run before it.
void set_options(SQLHDBC h, const Options& o) {
  // The whole table is built before a row is tested. The catalog row therefore turns an absent
  // catalog into an empty string for the conversion; its wanted flag is false, so that value is
  // not used.
  struct Set {
    bool wanted;
    SQLINTEGER attr;
    SQLPOINTER value;
    SQLINTEGER length;
  } sets[] = {
      {o.packet_size != 0, SQL_ATTR_PACKET_SIZE, as_value(o.packet_size), 0},
      {o.odbc_cursors != SQL_CUR_USE_DRIVER, SQL_ATTR_ODBC_CURSORS, as_value(o.odbc_cursors), 0},
      {o.catalog != nullptr, SQL_ATTR_CURRENT_CATALOG, connect_test::narrow(o.catalog ? o.catalog : ""), SQL_NTS},
      {o.quiet_mode != 0, SQL_ATTR_QUIET_MODE, as_value(o.quiet_mode), 0},
  };
  for (const Set& s : sets) {
    if (s.wanted) {
      EXPECT_EQ(SQLSetConnectAttr(h, s.attr, s.value, s.length), SQL_SUCCESS) << s.attr;
    }
  }
}

// The packet size has to agree under strict matching but not under relaxed. A different cursor
// library prevents reuse even under relaxed matching. Catalog and quiet mode are one-sided: a
// record that has one is refused to a request without it, while a request that has one may take a
// record without it, since the option can still be set on the way out.
TEST_F(PoolingTest, MatchModesDecideWhichOptionsMustAgree) {
  struct Case {
    const char* name;
    SQLUINTEGER cp_match;
    Options pooled;
    Options request;
    bool reused;
  } cases[] = {
      {"same options", SQL_CP_STRICT_MATCH, {}, {}, true},
      {"packet size, strict", SQL_CP_STRICT_MATCH, {}, {4096}, false},
      {"packet size, relaxed", SQL_CP_RELAXED_MATCH, {}, {4096}, true},
      {"cursor library", SQL_CP_RELAXED_MATCH, {}, {0, SQL_CUR_USE_ODBC}, false},
      {"record has a catalog, request none", SQL_CP_RELAXED_MATCH, {0, SQL_CUR_USE_DRIVER, "db1"}, {}, false},
      {"request has a catalog, record none", SQL_CP_RELAXED_MATCH, {}, {0, SQL_CUR_USE_DRIVER, "db2"}, true},
      {"record quiet, request not", SQL_CP_STRICT_MATCH, {0, SQL_CUR_USE_DRIVER, nullptr, 1}, {}, false},
      {"request quiet, record not", SQL_CP_STRICT_MATCH, {}, {0, SQL_CUR_USE_DRIVER, nullptr, 1}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drv->reset();
    Conn c;
    // A new Conn already has a connection, so it is freed, the match mode is set on the bare
    // environment, and a connection is added again. Setting the mode before the first connect puts
    // both connects of the round under the same mode.
    ASSERT_EQ(c.free(0), SQL_SUCCESS);  // environment attributes are set without connections
    ASSERT_EQ(SQLSetEnvAttr(c.henv, SQL_ATTR_CP_MATCH, as_value(k.cp_match), 0), SQL_SUCCESS);
    c.add();
    set_options(c.hdbc(), k.pooled);
    // Either success code will do, here and for the second connect: the case is about reuse, not
    // about warnings that an option may cause.
    ASSERT_TRUE(SQL_SUCCEEDED(connect(c.hdbc(), "pooled"))) << testing::PrintToString(states(c.hdbc()));
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    SQLHDBC second = c.add();
    set_options(second, k.request);
    // Taken after the first connect, so options sent to the driver for that one are not mistaken
    // for options applied at the hand-over.
    const int sets_before = drv->count_calls("SQLSetConnectOption");
    ASSERT_TRUE(SQL_SUCCEEDED(connect(second, "pooled"))) << testing::PrintToString(states(second));
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.reused ? 1 : 2);
    // Reached by the case in which the request asks for "db2" and the record has no catalog.
    // Matching alone is not enough there: the driver connection must also be moved to "db2" before
    // it is handed out.
    if (k.reused && k.request.catalog != nullptr) {
      const int set = drv->find_call("SQLSetConnectOption", 0);
      ASSERT_GE(set, 0);
      EXPECT_GT(drv->count_calls("SQLSetConnectOption"), sets_before);
      // Walks through the logged calls, restarting one past each hit until find_call returns a
      // negative index, and keeps the last one. The catalog has to be the final option set.
      const int last = [&] {
        int i = -1;
        for (int at = drv->find_call("SQLSetConnectOption", 0); at >= 0;
             at = drv->find_call("SQLSetConnectOption", at + 1))
          i = at;
        return i;
      }();
      // SQL_CURRENT_QUALIFIER is the ODBC 2 name for the option that ODBC 3 calls
      // SQL_ATTR_CURRENT_CATALOG, and both have the same number.
      EXPECT_EQ(drv->call_int(last, "Option"), SQL_CURRENT_QUALIFIER) << drv->call_text(last);
      EXPECT_STREQ(drv->call_str(last, "Value"), k.request.catalog);
    }
  }
}

// ---- expiry ----------------------------------------------------------------

TEST_F(PoolingTest, ExpiredRecordIsDisconnectedAtTheNextLookup) {
  // Traced with the 60 second limit: pooled at 0, the record lasts to 60, so 30 hits and renews it
  // to 90, and 55 hits and renews it to 115. 150 misses; the new connection lasts to 210. 170 hits
  // and renews it to 230, and 400 misses. The hit at 55 does not yet need the renewal at 30.
  struct Step {
    int64_t at;
    bool reused;
  } steps[] = {{0, false}, {30, true}, {55, true}, {150, false}, {170, true}, {400, false}};
  Conn c;
  // The driver is not reset between steps, so these are running totals: three connects and two
  // disconnects by the end.
  int connects = 0;
  int disconnects = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    clock.at(s.at);
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    if (!s.reused) ++connects;
    // Each record expires 60 seconds after it was last pooled; a miss after
    // the first one means the old record was dropped in the driver.
    if (!s.reused && s.at != 0) ++disconnects;
    EXPECT_EQ(drv->count_calls("SQLConnect"), connects);
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), disconnects);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    // An expired record is replaced, not joined, by the new one, so the pool does not grow with
    // the misses.
    EXPECT_EQ(records(c.henv).size(), 1u);
  }
}

TEST_F(PoolingTest, LookupDropsEveryExpiredRecordOnItsWay) {
  Conn c;
  // Different user names give three keys, so none of these connects can share a record with
  // another.
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0) c.add();
    ASSERT_EQ(connect(c.hdbc(i), "pooled", ("u" + std::to_string(i)).c_str()), SQL_SUCCESS);
  }
  for (size_t i = 0; i < 3; ++i) ASSERT_EQ(SQLDisconnect(c.hdbc(i)), SQL_SUCCESS);
  ASSERT_EQ(records(c.henv).size(), 3u);
  clock.at(100);  // all three expired
  ASSERT_EQ(connect(c.hdbc(0), "pooled", "u0"), SQL_SUCCESS);
  // The lookup is for "u0", yet the records of "u1" and "u2" are disconnected too. The connect
  // that follows is the fourth, after the three at the start.
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 3);
  EXPECT_EQ(drv->count_calls("SQLConnect"), 4);
  // The three old records are gone, and the new connection has none until it is disconnected.
  EXPECT_TRUE(records(c.henv).empty());
}

// ---- liveness --------------------------------------------------------------

TEST_F(PoolingTest, DeadConnectionIsDiscardedAndConnectedAnew) {
  struct Case {
    const char* name;
    long long dead_value;
    const char* failing_attr_entry;  // the ODBC 3 entry fails: the ODBC 2 one answers
    bool reused;
  } cases[] = {
      {"alive", SQL_CD_FALSE, nullptr, true},
      {"dead", SQL_CD_TRUE, nullptr, false},
      {"dead through SQLGetConnectOption", SQL_CD_TRUE, "SQLGetConnectAttr", false},
      {"alive through SQLGetConnectOption", SQL_CD_FALSE, "SQLGetConnectAttr", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drv->reset();
    const int live_before = drv->live_handles(SQL_HANDLE_DBC);
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    void* pooled = records(c.henv)[0].driver_hdbc;
    // Set after the driver connection was pooled, so it is the liveness test of the second connect
    // that reads this value.
    drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, k.dead_value);
    if (k.failing_attr_entry) drv->script_rc(k.failing_attr_entry, SQL_ERROR);
    // Gives the liveness test a diagnostic to pick up even where the call succeeds. In the failing
    // cases the error carries it. Either way it must not show up on the second connection.
    if (!k.failing_attr_entry) drv->script_rc_once("SQLGetConnectAttr", SQL_SUCCESS_WITH_INFO);
    drv->push_diag("SQLGetConnectAttr", "01000", 7, "noise of the liveness test");
    SQLHDBC second = c.add();
    ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
    // The driver answers normally again from here, so the disconnect below pools the connection
    // under ordinary conditions.
    drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_FALSE);
    drv->script_rc("SQLGetConnectAttr", SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.reused ? 1 : 2);
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), k.reused ? 0 : 1) << "a dead connection is disconnected";
    // One handle more than before in both outcomes: the pooled one when it is reused, or the new
    // one when the dead one was freed. A dead handle left allocated would make it two.
    EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), live_before + 1) << "and released, not kept";
    if (k.failing_attr_entry) {
      const int asked = drv->find_call("SQLGetConnectOption", 0);
      ASSERT_GE(asked, 0) << drv->call_names();
      // The ODBC 2 function is asked about the same attribute number, so the fallback puts the
      // same question through the older entry.
      EXPECT_EQ(drv->call_int(asked, "Option"), SQL_ATTR_CONNECTION_DEAD);
    }
    EXPECT_EQ(states(second), std::vector<std::string>{}) << "the test's diagnostics stay out of the connection";
    if (k.reused) {
      EXPECT_EQ(dm_record<dm_dbc>(second)->driver_hdbc, pooled);
    }
    // The dead test's own record is refreshed with the new driver connection.
    ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), k.reused ? 0 : 1);
    ASSERT_EQ(records(c.henv).size(), 1u);
    // Holds for the dead cases as well: the record that lost its driver connection was given the
    // new one, so there is still a single record and it is usable.
    EXPECT_TRUE(records(c.henv)[0].has_driver_connection);
    EXPECT_FALSE(records(c.henv)[0].has_diagnostics);
  }
}

// With no dead-connection answer, the driver's CPProbe decides; a probe that
// cannot run counts as failed. Without a probe the connection counts as alive.
TEST_F(PoolingTest, ProbeDecidesWhenTheDriverCannotSay) {
  // The probe statement is scripted to fail in both rows. With no probe configured that makes no
  // difference, because nothing is executed, and the connection is reused.
  struct Case {
    const char* probe_line;
    bool reused;
  } cases[] = {{"", true}, {"CPProbe=select 1", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.probe_line);
    // Written before the round's first connect, so both connects of the round run under this
    // setting.
    write_config(k.probe_line);
    drv->reset();
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    // Both ways of asking for the dead-connection attribute have to fail. If one of them answered,
    // the driver would have had its say and this case would not arise.
    drv->script_rc("SQLGetConnectAttr", SQL_ERROR);
    drv->script_rc("SQLGetConnectOption", SQL_ERROR);
    drv->script_rc("SQLExecDirect", SQL_ERROR);  // the probe statement fails
    SQLHDBC second = c.add();
    ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.reused ? 1 : 2);
    EXPECT_EQ(states(second), std::vector<std::string>{}) << "the probe's diagnostics never reach the connection";
    EXPECT_FALSE(dm_record<dm_dbc>(second)->stmt_list) << "nor its statement";
    // The Conn is destroyed after this line, so its teardown no longer meets the scripted errors.
    drv->reset();
  }
}

// The probe is executed, its result columns counted and its rows fetched to
// the end; only a probe that ran to the end keeps the pooled connection.
// Neither its statement nor its diagnostics reach the application.
TEST_F(PoolingTest, ProbeRunsToTheEndOfItsRows) {
  // The fetch counts include the call that reports the end of the rows: two rows take 3 fetches
  // and one row takes 2. A result without columns is not fetched at all, and neither is one whose
  // execution or column count failed. A failing first fetch stops the probe at 1.
  struct Case {
    const char* name;
    const char* table;    // the probe's result; NULL: no result columns
    const char* failing;  // a driver function that fails, or gives info
    int rc;
    bool every;  // on every call, not on the next only
    bool reused;
    int fetches;  // SQLFetch calls the driver saw
  } cases[] = {
      {"two rows", "one:INTEGER;1;2", nullptr, SQL_SUCCESS, false, true, 3},
      {"no result columns", nullptr, nullptr, SQL_SUCCESS, false, true, 0},
      {"execution gives info", "one:INTEGER;1", "SQLExecDirect", SQL_SUCCESS_WITH_INFO, false, true, 2},
      {"execution fails", "one:INTEGER;1", "SQLExecDirect", SQL_ERROR, false, false, 0},
      {"column count fails", "one:INTEGER;1", "SQLNumResultCols", SQL_ERROR, true, false, 0},
      {"fetch fails", "one:INTEGER;1;2", "SQLFetch", SQL_ERROR, false, false, 1},
  };
  write_config("CPProbe=select 1");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drv->reset();
    const int statements_before = drv->live_handles(SQL_HANDLE_STMT);
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    void* pooled = records(c.henv)[0].driver_hdbc;
    // With both attribute calls failing, the decision is left to the probe, and reuse depends on
    // the scripted result alone.
    drv->script_rc("SQLGetConnectAttr", SQL_ERROR);
    drv->script_rc("SQLGetConnectOption", SQL_ERROR);
    if (k.table) {
      ASSERT_EQ(drv->set_result("select 1", k.table), 1);
    }
    if (k.failing) {
      if (k.every)
        drv->script_rc(k.failing, k.rc);
      else
        drv->script_rc_once(k.failing, k.rc);
      drv->push_diag(k.failing, "01000", 9, "noise of the probe");
    }
    // The position in the call log just before the second connect. Searching from here finds the
    // probe's SQLExecDirect and nothing logged earlier.
    const int probe_at = drv->call_count();
    SQLHDBC second = c.add();
    ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
    const int executed = drv->find_call("SQLExecDirect", probe_at);
    ASSERT_GE(executed, 0) << drv->call_names();
    EXPECT_STREQ(drv->call_str(executed, "StatementText"), "select 1");
    EXPECT_EQ(drv->count_calls("SQLFetch"), k.fetches) << drv->call_names();
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.reused ? 1 : 2);
    // A failed probe disconnects the pooled driver connection; the driver may
    // give the next connection the freed handle's address, so only a reuse is
    // told by the address.
    if (k.reused) {
      EXPECT_EQ(dm_record<dm_dbc>(second)->driver_hdbc, pooled);
    }
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), k.reused ? 0 : 1) << drv->call_names();
    // Checked while the second connection is still open, so the statement was freed by the probe
    // itself and not by a later disconnect.
    EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), statements_before) << "the probe's statement is freed in the driver";
    EXPECT_EQ(states(second), std::vector<std::string>{}) << "the probe's diagnostics never reach the connection";
    EXPECT_FALSE(dm_record<dm_dbc>(second)->stmt_list) << "nor its statement";
    ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
    EXPECT_FALSE(records(c.henv)[0].has_diagnostics);
  }
}

// A pooled disconnect keeps the driver connection open, so it releases the
// driver's statements on it: none outlive the application's handles.
TEST_F(PoolingTest, PooledDisconnectFreesTheDriversStatements) {
  // Two kinds of statement are left behind on purpose: one with a cursor open on the second of two
  // rows still to come, and one that was allocated but not executed. Both must go, since no driver
  // disconnect happens that would take them along.
  const int statements_before = drv->live_handles(SQL_HANDLE_STMT);
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(drv->set_result("select a", "a:INTEGER;1;2"), 1);
  SQLHSTMT executed = SQL_NULL_HSTMT, idle = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.hdbc(), &executed), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.hdbc(), &idle), SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(executed, connect_test::narrow("select a"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLFetch(executed), SQL_SUCCESS);  // a cursor left open
  ASSERT_EQ(drv->live_handles(SQL_HANDLE_STMT), statements_before + 2);

  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 0) << "the disconnect was pooled";
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), statements_before) << drv->call_names();
  EXPECT_EQ(dm_record<dm_dbc>(c.hdbc())->stmt_list, nullptr);
  ASSERT_EQ(records(c.henv).size(), 1u);
  EXPECT_FALSE(records(c.henv)[0].has_statements);

  // The connection that takes the driver connection over starts without them.
  SQLHDBC second = c.add();
  ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1);
  EXPECT_EQ(dm_record<dm_dbc>(second)->stmt_list, nullptr);
  SQLHSTMT again = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, second, &again), SQL_SUCCESS);
  ASSERT_EQ(SQLExecDirect(again, connect_test::narrow("select a"), SQL_NTS), SQL_SUCCESS);
  // The earlier cursor stopped halfway through the same query. Running and fetching it again shows
  // that the driver connection still works after its statements were released.
  EXPECT_EQ(SQLFetch(again), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, again), SQL_SUCCESS);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), statements_before);
}

// ---- retry wait ------------------------------------------------------------

// A dead pooled connection whose fresh connect fails leaves its record in a
// retry wait of 30 seconds: attempts meanwhile are refused with "08004"
// without moving the wait; afterwards the record is connected anew, never
// handed out as the failed attempt it held.
TEST_F(PoolingTest, RetryWaitRefusesAttemptsUntilItEnds) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  // Counts the pooled driver handle. The failed connect frees that one and allocates its own, so
  // the same number is expected afterwards.
  const int live_pooled = drv->live_handles(SQL_HANDLE_DBC);

  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_TRUE);
  drv->script_rc("SQLConnect", SQL_ERROR);
  SQLHDBC second = c.add();
  // The attempt fails at 5, so the 30 second wait ends at 35. The check below asks for at least 29
  // more seconds, which leaves one second of slack.
  clock.at(5);
  EXPECT_EQ(connect(second, "pooled"), SQL_ERROR);
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1) << "the dead connection was disconnected";
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), live_pooled) << "released; the attempt's own handle stays bound";
  ASSERT_EQ(records(c.henv).size(), 1u);
  EXPECT_FALSE(records(c.henv)[0].has_driver_connection) << "the failed attempt is not kept in the record";
  EXPECT_FALSE(records(c.henv)[0].in_use);
  const int64_t wait_end = records(c.henv)[0].retry_wait;
  EXPECT_GE(wait_end, yarvo::pool::now() + 29);

  // The driver is healthy again, so the refusals that follow come from the pool. The unchanged
  // SQLConnect count confirms that they do not reach the driver.
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_FALSE);
  drv->script_rc("SQLConnect", SQL_SUCCESS);
  const int connects = drv->count_calls("SQLConnect");
  // The four times lie before 35. Had the refusal at 30 restarted the wait, it would last until 60
  // and the connect at 36 further down would be refused as well.
  for (int64_t at : {10, 20, 25, 30}) {
    SCOPED_TRACE(at);
    clock.at(at);
    EXPECT_EQ(connect(second, "pooled"), SQL_ERROR);
    EXPECT_EQ(states(second), std::vector<std::string>{"08004"});
    EXPECT_EQ(drv->count_calls("SQLConnect"), connects);
    EXPECT_EQ(records(c.henv)[0].retry_wait, wait_end) << "a refused attempt leaves the wait as it was";
    // A refused connection must not stay tied to the record, or it would hold on to a record it
    // was not given.
    EXPECT_EQ(dm_record<dm_dbc>(second)->pool_rec, nullptr);
  }
  // Other keys are not held up.
  SQLHDBC third = c.add();
  EXPECT_EQ(connect(third, "pooled", "someone else"), SQL_SUCCESS);

  // One second past the end of the wait. The two connects counted since then are the one for
  // "someone else" and this one.
  clock.at(36);
  ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
  EXPECT_EQ(drv->count_calls("SQLConnect"), connects + 2) << "connected anew, not handed the failed attempt";
  ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
  c.add();
  // Index 3 is the handle just added, after the first, second and third. It takes over the
  // connection that the second one has just pooled.
  ASSERT_EQ(connect(c.hdbc(3), "pooled"), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLConnect"), connects + 2) << "the refreshed record is reused";
}

TEST_F(PoolingTest, DriverConnectHonoursTheRetryWait) {
  // The whole string is the pool key, so one helper gives every attempt in this test the same key.
  // The null output buffer is allowed, as the completed string is not needed here.
  auto driver_connect = [](SQLHDBC h) {
    return SQLDriverConnect(h, nullptr, connect_test::narrow("DSN=pooled;UID=u"), SQL_NTS, nullptr, 0, nullptr,
                            SQL_DRIVER_NOPROMPT);
  };
  Conn c;
  ASSERT_EQ(driver_connect(c.hdbc()), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_TRUE);
  drv->script_rc("SQLDriverConnect", SQL_ERROR);
  SQLHDBC second = c.add();
  EXPECT_EQ(driver_connect(second), SQL_ERROR);
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_FALSE);
  drv->script_rc("SQLDriverConnect", SQL_SUCCESS);
  // The failure happens with the clock still at its start, so the wait ends at 30: the attempt at
  // 20 is refused and the one at 40 goes through. The driver sees three calls, the first connect,
  // the failed one and the last; the refused attempt adds none.
  const int64_t wait_end = records(c.henv)[0].retry_wait;
  clock.at(20);
  EXPECT_EQ(driver_connect(second), SQL_ERROR);
  EXPECT_EQ(states(second), std::vector<std::string>{"08004"});
  EXPECT_EQ(records(c.henv)[0].retry_wait, wait_end);
  clock.at(40);
  EXPECT_EQ(driver_connect(second), SQL_SUCCESS) << testing::PrintToString(states(second));
  EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 3) << drv->call_names();
}

TEST_F(PoolingTest, RetryWaitOfZeroLetsTheNextAttemptThrough) {
  // The second argument sets the retry wait to zero; the empty first one leaves the probe out.
  write_config("", "0");
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_TRUE);
  drv->script_rc("SQLConnect", SQL_ERROR);
  SQLHDBC second = c.add();
  EXPECT_EQ(connect(second, "pooled"), SQL_ERROR);
  drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_FALSE);
  drv->script_rc("SQLConnect", SQL_SUCCESS);
  // One second after the failure, an attempt that the default wait would have refused with
  // "08004".
  clock.at(1);
  EXPECT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
}

// ---- bindings, options and diagnostics of the connection -------------------

// A connection still bound from an earlier connect releases that driver
// connection before it takes a pooled one over.
TEST_F(PoolingTest, HitReleasesTheConnectionsOwnBinding) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  SQLHDBC second = c.add();
  ASSERT_EQ(connect(second, "plain"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
  // The "plain" data source is not pooled, so its disconnect goes to the driver but leaves the
  // driver handle allocated and bound to this connection.
  ASSERT_NE(dm_record<dm_dbc>(second)->driver_hdbc, nullptr) << "still bound after a driver disconnect";
  // Two handles matter here: the idle one in the pool and the second connection's own. The hit
  // frees the latter and takes over the former, so the number falls by one; without the release,
  // the own handle would be lost when the field is overwritten.
  const int live = drv->live_handles(SQL_HANDLE_DBC);
  ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLConnect"), 2);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DBC), live - 1) << "the connection's own driver handle was freed";
  ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
}

// The connection's recorded options are applied to the pooled driver
// connection and stay its own; when they cannot be applied, the pooled
// connection is not handed out.
TEST_F(PoolingTest, ApplicationOptionsAreAppliedNotReplaced) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);

  SQLHDBC second = c.add();
  // The handle is not connected yet, so both settings are kept by the manager and reach a driver
  // when the connect happens.
  ASSERT_EQ(SQLSetConnectAttr(second, SQL_ATTR_AUTOCOMMIT, as_value(SQL_AUTOCOMMIT_OFF), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectOption(second, 1050, 7), SQL_SUCCESS);  // driver-specific, recorded
  // Clears the call log so that the counts below cover the second connect alone. The pooled driver
  // connection outlasts the reset, as the absence of a new SQLConnect shows.
  drv->reset();
  ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(second));
  EXPECT_EQ(drv->count_calls("SQLConnect"), 0);
  std::vector<long long> options;
  for (int i = drv->find_call("SQLSetConnectOption", 0); i >= 0; i = drv->find_call("SQLSetConnectOption", i + 1))
    options.push_back(drv->call_int(i, "Option"));
  // Order and content both count: autocommit goes first, then the driver-specific option, and
  // nothing else is sent.
  EXPECT_EQ(options, (std::vector<long long>{SQL_AUTOCOMMIT, 1050})) << drv->call_names();
  const dm_dbc* rec = dm_record<dm_dbc>(second);
  EXPECT_EQ(rec->autocommit, SQL_AUTOCOMMIT_OFF);
  ASSERT_NE(rec->drvopt_list, nullptr) << "the recorded driver option is still the connection's";
  EXPECT_EQ(rec->drvopt_list->option, 1050);
  ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);

  // Autocommit back on is refused by the driver: the pooled connection is
  // discarded and the connect goes to the driver.
  SQLHDBC third = c.add();
  drv->reset();
  // The driver connection was pooled with autocommit off, while the third connection has the
  // default, on, so the hand-over has to set it. Only the next call is made to fail, which leaves
  // the fresh connect after it undisturbed.
  drv->script_rc_once("SQLSetConnectOption", SQL_ERROR);
  ASSERT_EQ(connect(third, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(third));
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1) << drv->call_names();
  EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1) << "the pooled connection was disconnected";
  EXPECT_EQ(dm_record<dm_dbc>(third)->autocommit, SQL_AUTOCOMMIT_ON);
  // The failed attempt to use the pooled connection leaves no diagnostic behind: to the
  // application this is an ordinary successful connect.
  EXPECT_EQ(states(third), std::vector<std::string>{});
}

// Diagnostics belong to the connection that got them: none travel with the
// driver connection into the pool or out of it.
TEST_F(PoolingTest, DiagnosticsStayWithTheirConnection) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);

  SQLHDBC second = c.add();
  ASSERT_EQ(SQLSetConnectOption(second, 1050, 7), SQL_SUCCESS);
  // Refuses this one attribute and nothing else. Unlike the refused autocommit in the test before,
  // a refused driver-specific option is reported as a warning and the pooled connection is still
  // handed over.
  drv->script_attr_rc(1050, SQL_ERROR);
  EXPECT_EQ(connect(second, "pooled"), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1) << "a refused driver option does not stop the hand-over";
  EXPECT_EQ(states(second), (std::vector<std::string>{"IM006", "HY024"})) << "the manager's, then the driver's";
  // Accepted again before the driver connection goes back to the pool, so a diagnostic on the
  // third connection could only have come from the second.
  drv->script_attr_rc(1050, SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
  EXPECT_FALSE(records(c.henv)[0].has_diagnostics);

  SQLHDBC third = c.add();
  ASSERT_EQ(connect(third, "pooled"), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLConnect"), 1);
  EXPECT_EQ(states(third), std::vector<std::string>{});
}

}  // namespace
