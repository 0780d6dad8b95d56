// Pooled connects and disconnects on the real SQLite ODBC driver: a thousand
// rounds over the one driver connection made by the first connect.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

#include "dm_handles.h"
#include "../unit/pool_test_util.h"
#include "yarvo_test.h"

namespace {

class SqlitePool : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    if (yarvo_test::sqlite_driver().empty()) YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    env.set("ODBCINI", file("odbc.ini"));
    env.set("ODBCINSTINI", file("odbcinst.ini"));
    // The driver pools its connections for ten minutes.
    yarvo_test::write_file(file("odbcinst.ini"),
                           "[SQLite3]\nDriver=" + yarvo_test::sqlite_driver() + "\nCPTimeout=600\n");
    database(file("lite.db"));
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

}  // namespace
