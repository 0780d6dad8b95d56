// What the next user of a pooled driver connection finds of the previous one,
// with the fake driver: attributes set after connecting brought back, open
// work rolled back, attributes the pool cannot bring back keeping the driver
// connection out of it, a configured probe run whatever the driver says, and
// explicit descriptors gone with the disconnect.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "pool_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::states;
using pool_test::connect;
using pool_test::records;

class HandOver : public pool_test::PoolTest {
 protected:
  pool_test::ProcessPooling pooling;
};

SQLPOINTER as_value(intptr_t v) { return reinterpret_cast<SQLPOINTER>(v); }

SQLULEN attribute(SQLHDBC hdbc, SQLINTEGER attr) {
  SQLULEN value = 0;
  EXPECT_EQ(SQLGetConnectAttr(hdbc, attr, &value, 0, nullptr), SQL_SUCCESS) << testing::PrintToString(states(hdbc));
  return value;
}

// Set after connecting through either setting function, an attribute is the
// driver's default again for the next user of the driver connection.
TEST_F(HandOver, AttributesSetAfterConnectingAreBroughtBack) {
  struct Case {
    const char* name;
    SQLINTEGER attr;
    intptr_t set;
    intptr_t driver_default;
    bool through_option;
  } cases[] = {
      {"autocommit", SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF, SQL_AUTOCOMMIT_ON, false},
      {"isolation", SQL_ATTR_TXN_ISOLATION, SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED, false},
      {"isolation as an option", SQL_ATTR_TXN_ISOLATION, SQL_TXN_SERIALIZABLE, SQL_TXN_READ_COMMITTED, true},
      {"access mode", SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY, SQL_MODE_READ_WRITE, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drv->reset();
    drv->set_attr_int(k.attr, k.driver_default);
    drv->set_info_int(SQL_DEFAULT_TXN_ISOLATION, SQL_TXN_READ_COMMITTED, 4);
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    const SQLRETURN set =
        k.through_option ? SQLSetConnectOption(c.hdbc(), static_cast<SQLUSMALLINT>(k.attr), static_cast<SQLULEN>(k.set))
                         : SQLSetConnectAttr(c.hdbc(), k.attr, as_value(k.set), 0);
    ASSERT_EQ(set, SQL_SUCCESS) << testing::PrintToString(states(c.hdbc()));
    ASSERT_EQ(attribute(c.hdbc(), k.attr), static_cast<SQLULEN>(k.set));
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);

    SQLHDBC next = c.add();
    ASSERT_EQ(connect(next, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(next));
    EXPECT_EQ(drv->count_calls("SQLConnect"), 1) << "the driver connection was handed over";
    EXPECT_EQ(attribute(next, k.attr), static_cast<SQLULEN>(k.driver_default)) << drv->call_names();
  }
}

// A catalog chosen after connecting stays with the pooled driver connection:
// a next user who asks for none is never handed it, one who asks for another
// gets the driver connection moved to the catalog asked for.
TEST_F(HandOver, CatalogChosenAfterConnectingIsNoOtherUsers) {
  Conn c;
  ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
  ASSERT_EQ(SQLSetConnectAttr(c.hdbc(), SQL_ATTR_CURRENT_CATALOG, const_cast<char*>("sales"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);

  SQLHDBC without = c.add();
  ASSERT_EQ(connect(without, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(without));
  EXPECT_EQ(drv->count_calls("SQLConnect"), 2) << "not handed the connection with a catalog";
  ASSERT_EQ(SQLDisconnect(without), SQL_SUCCESS);
  ASSERT_EQ(records(c.henv).size(), 2u);

  SQLHDBC other = c.add();
  ASSERT_EQ(SQLSetConnectAttr(other, SQL_ATTR_CURRENT_CATALOG, const_cast<char*>("hr"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(connect(other, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(other));
  EXPECT_EQ(drv->count_calls("SQLConnect"), 2);
  char catalog[16] = {};
  SQLINTEGER length = 0;
  ASSERT_EQ(SQLGetConnectAttr(other, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof catalog, &length), SQL_SUCCESS);
  EXPECT_STREQ(catalog, "hr");
}

// A manual-commit connection is rolled back before it is pooled; one whose
// rollback fails is disconnected instead, and the next user connects anew.
TEST_F(HandOver, OpenWorkIsRolledBackBeforeThePoolKeepsIt) {
  struct Case {
    const char* name;
    intptr_t autocommit;
    bool rollback_fails;
    int rollbacks;
    bool pooled;
  } cases[] = {
      {"manual commit", SQL_AUTOCOMMIT_OFF, false, 1, true},
      {"manual commit, rollback fails", SQL_AUTOCOMMIT_OFF, true, 1, false},
      {"autocommit", SQL_AUTOCOMMIT_ON, false, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drv->reset();
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLSetConnectAttr(c.hdbc(), SQL_ATTR_AUTOCOMMIT, as_value(k.autocommit), 0), SQL_SUCCESS);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.hdbc(), &stmt), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, connect_test::narrow("insert into t values (1)"), SQL_NTS)));
    if (k.rollback_fails) drv->script_rc("SQLEndTran", SQL_ERROR);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS) << testing::PrintToString(states(c.hdbc()));
    EXPECT_EQ(drv->count_calls("SQLEndTran"), k.rollbacks) << drv->call_names();
    const int ended = drv->find_call("SQLEndTran", 0);
    if (ended >= 0) {
      EXPECT_EQ(drv->call_int(ended, "CompletionType"), SQL_ROLLBACK);
      if (k.pooled) {
        EXPECT_LT(ended, drv->find_call("SQLFreeHandle", 0)) << "rolled back before its statement went";
      }
    }
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), k.pooled ? 0 : 1);
    drv->script_rc("SQLEndTran", SQL_SUCCESS);

    SQLHDBC next = c.add();
    ASSERT_EQ(connect(next, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(next));
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.pooled ? 1 : 2);
    EXPECT_EQ(attribute(next, SQL_ATTR_AUTOCOMMIT), static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON));
    ASSERT_EQ(SQLDisconnect(next), SQL_SUCCESS);
    ASSERT_EQ(records(c.henv).size(), 1u);
    EXPECT_TRUE(records(c.henv)[0].has_driver_connection);
  }
}

// An attribute the manager keeps no copy of, set after connecting, cannot be
// brought back at a hand-over: the driver connection is disconnected rather
// than pooled, also when it came from the pool (its record is then refreshed
// by the next connect).
TEST_F(HandOver, AttributeThePoolCannotBringBackKeepsTheConnectionOut) {
  struct Case {
    const char* name;
    SQLINTEGER attr;
    intptr_t value;
  } cases[] = {
      {"connection timeout", SQL_ATTR_CONNECTION_TIMEOUT, 5},
      {"driver-specific", 1050, 7},
      {"packet size", SQL_ATTR_PACKET_SIZE, 4096},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drv->reset();
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    SQLHDBC second = c.add();
    ASSERT_EQ(connect(second, "pooled"), SQL_SUCCESS);
    ASSERT_EQ(drv->count_calls("SQLConnect"), 1);
    ASSERT_EQ(SQLSetConnectAttr(second, k.attr, as_value(k.value), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(second), SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1) << drv->call_names();
    ASSERT_EQ(records(c.henv).size(), 1u);
    EXPECT_FALSE(records(c.henv)[0].in_use);
    EXPECT_FALSE(records(c.henv)[0].has_driver_connection);

    SQLHDBC third = c.add();
    ASSERT_EQ(connect(third, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(third));
    EXPECT_EQ(drv->count_calls("SQLConnect"), 2);
    ASSERT_EQ(SQLDisconnect(third), SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), 1) << "the fresh driver connection is pooled again";
    ASSERT_EQ(records(c.henv).size(), 1u);
    EXPECT_TRUE(records(c.henv)[0].has_driver_connection);
  }
}

// A configured probe runs at every hand-over, also when the driver calls
// the connection alive; without one the driver's answer stands alone.
TEST_F(HandOver, ConfiguredProbeRunsWhateverTheDriverSays) {
  struct Case {
    const char* name;
    const char* probe_line;
    long long dead;
    bool probe_fails;
    bool probed;
    bool reused;
  } cases[] = {
      {"no probe, alive", "", SQL_CD_FALSE, false, false, true},
      {"probe, alive, probe succeeds", "CPProbe=select 1", SQL_CD_FALSE, false, true, true},
      {"probe, alive, probe fails", "CPProbe=select 1", SQL_CD_FALSE, true, true, false},
      {"probe, dead", "CPProbe=select 1", SQL_CD_TRUE, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    write_config(k.probe_line);
    drv->reset();
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), "pooled"), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, k.dead);
    if (k.probe_fails) drv->script_rc("SQLExecDirect", SQL_ERROR);
    SQLHDBC next = c.add();
    ASSERT_EQ(connect(next, "pooled"), SQL_SUCCESS) << testing::PrintToString(states(next));
    EXPECT_EQ(drv->find_call("SQLExecDirect", 0) >= 0, k.probed) << drv->call_names();
    EXPECT_EQ(drv->count_calls("SQLConnect"), k.reused ? 1 : 2) << drv->call_names();
    EXPECT_EQ(drv->count_calls("SQLDisconnect"), k.reused ? 0 : 1);
    EXPECT_EQ(states(next), std::vector<std::string>{});
    drv->set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_FALSE);
    drv->script_rc("SQLExecDirect", SQL_SUCCESS);
  }
}

// An explicit descriptor goes with its connection's disconnect, pooled or
// not: its handle is released and reaches the driver no more; a pooled
// driver connection has the driver's own descriptor released on it.
TEST_F(HandOver, ExplicitDescriptorsGoWithTheDisconnect) {
  for (const char* dsn : {"pooled", "plain"}) {
    SCOPED_TRACE(dsn);
    const bool pooled = std::string(dsn) == "pooled";
    drv->reset();
    const int descriptors_before = drv->live_handles(SQL_HANDLE_DESC);
    Conn c;
    ASSERT_EQ(connect(c.hdbc(), dsn), SQL_SUCCESS);
    SQLHDESC desc = SQL_NULL_HDESC;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, c.hdbc(), &desc), SQL_SUCCESS);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, c.hdbc(), &stmt), SQL_SUCCESS);
    ASSERT_EQ(SQLSetStmtAttr(stmt, SQL_ATTR_APP_ROW_DESC, desc, SQL_IS_POINTER), SQL_SUCCESS);
    SQLWCHAR text[8] = {};
    SQLLEN length = 0;
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_WCHAR, text, sizeof text, &length), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
    if (pooled) {
      EXPECT_EQ(drv->live_handles(SQL_HANDLE_DESC), descriptors_before) << "released on the pooled driver connection";
    }

    const int calls = drv->call_count();
    pool_test::expect_released_descriptor(desc);
    EXPECT_EQ(drv->call_count(), calls) << drv->call_names();

    // Connected again, the connection allocates descriptors as before.
    ASSERT_EQ(connect(c.hdbc(), dsn), SQL_SUCCESS);
    SQLHDESC again = SQL_NULL_HDESC;
    SQLSMALLINT count = 0;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, c.hdbc(), &again), SQL_SUCCESS);
    EXPECT_EQ(SQLGetDescField(again, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, again), SQL_SUCCESS);
    ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  }
}

}  // namespace
