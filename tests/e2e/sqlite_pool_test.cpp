// Pooled connects and disconnects on the real SQLite ODBC driver: a thousand
// rounds over the one driver connection made by the first connect.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "../unit/pool_test_util.h"
#include "dm_diag.h"
#include "dm_handles.h"
#include "dm_lock.h"
#include "dm_pool.h"
#include "yarvo_test.h"

namespace {

SQLCHAR* sql(const char* text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)); }

class SqlitePool : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    if (yarvo_test::sqlite_driver().empty()) YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    env.set("ODBCINI", file("odbc.ini"));
    env.set("ODBCINSTINI", file("odbcinst.ini"));
    driver_section("");
    database(file("lite.db"));
  }
  // The driver pools its connections for ten minutes.
  void driver_section(const std::string& probe_line) {
    yarvo_test::write_file(file("odbcinst.ini"), "[SQLite3]\nDriver=" + yarvo_test::sqlite_driver() +
                                                     "\nCPTimeout=600\n" + probe_line + "\n");
  }
  void database(const std::string& path) {
    yarvo_test::write_file(file("odbc.ini"),
                           "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=" + path + "\n");
  }
};

TEST_F(SqlitePool, ThousandPooledConnectsShareOneDriverConnection) {
  pool_test::PoolingEnv pooled(true);
  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("lite")));
  void* driver_connection = dm_record<dm_dbc>(pooled.hdbc)->driver_hdbc;
  ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS);
  // A new driver connection could not open the database any more.
  database(file("gone/lite.db"));
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("lite"))) << "round " << i;
    ASSERT_EQ(dm_record<dm_dbc>(pooled.hdbc)->driver_hdbc, driver_connection) << "round " << i;
    char name[32] = {};
    SQLSMALLINT length = 0;
    if (i % 100 == 0) {
      ASSERT_EQ(SQLGetInfo(pooled.hdbc, SQL_DBMS_NAME, name, sizeof name, &length), SQL_SUCCESS);
      EXPECT_STREQ(name, "SQLite");
    }
    ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS) << "round " << i;
  }
  EXPECT_EQ(pool_test::records(pooled.henv).size(), 1u);

  pool_test::PoolingEnv unpooled(false);
  EXPECT_EQ(unpooled.connect("lite"), SQL_ERROR) << "the driver itself cannot connect now";
}

// The probe on a pooled SQLite connection: one that runs to the end of its
// rows (or has none) succeeds, one the driver refuses fails, and its
// statement never stays on the record.
TEST_F(SqlitePool, ProbeRunsOnThePooledDriverConnection) {
  pool_test::PoolingEnv pooled(true);
  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("lite")));
  ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS);
  const struct {
    const char* statement;
    bool succeeds;
  } cases[] = {{"select 1", true},
               {"select 1 union all select 2 union all select 3", true},
               {"create table if not exists probed(a)", true},
               {"select nothing from no_such_table", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.statement);
    yarvo::GlobalLock held;
    dm_dbc* record = dm_record<dm_genv>(pooled.henv)->pool_list;
    ASSERT_NE(record, nullptr);
    const int16_t rc = _yarvodm_pool_exec_cpprobe(record, k.statement);
    EXPECT_EQ(SQL_SUCCEEDED(rc), k.succeeds) << rc;
    EXPECT_EQ(record->stmt_list, nullptr);
    dm_clear_diag(record);
  }
}

// With CPProbe set the pool still hands the driver connection over; the
// statements the application left open on it were released at the pooled
// disconnect, and the taker runs its own without diagnostics of the test.
TEST_F(SqlitePool, PooledConnectionWithAProbeIsReused) {
  driver_section("CPProbe=select 1");
  pool_test::PoolingEnv pooled(true);
  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("lite")));
  void* driver_connection = dm_record<dm_dbc>(pooled.hdbc)->driver_hdbc;
  SQLHSTMT open = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, pooled.hdbc, &open), SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(open, sql("select 1 union all select 2"), SQL_NTS)));
  ASSERT_EQ(SQLFetch(open), SQL_SUCCESS);  // its cursor left open
  ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS);
  ASSERT_EQ(pool_test::records(pooled.henv).size(), 1u);
  EXPECT_FALSE(pool_test::records(pooled.henv)[0].has_statements);

  // A new driver connection could not open the database any more.
  database(file("gone/lite.db"));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(pooled.connect("lite"), SQL_SUCCESS);
    EXPECT_EQ(dm_record<dm_dbc>(pooled.hdbc)->driver_hdbc, driver_connection);
    EXPECT_EQ(dm_record<dm_dbc>(pooled.hdbc)->stmt_list, nullptr);
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, pooled.hdbc, 1, state, &native, nullptr, 0, &length), SQL_NO_DATA) << state;
    SQLHSTMT own = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, pooled.hdbc, &own), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(own, sql("select 42"), SQL_NTS)));
    ASSERT_EQ(SQLFetch(own), SQL_SUCCESS);
    SQLINTEGER value = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(own, 1, SQL_C_SLONG, &value, 0, nullptr)));
    EXPECT_EQ(value, 42);
    ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS) << "with its statement still allocated";
  }
}

}  // namespace
