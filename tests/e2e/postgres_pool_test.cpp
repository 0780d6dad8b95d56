// Pooled connects and disconnects through the real PostgreSQL ODBC driver,
// counted by the test server, which logs every connection it lets in.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "../unit/pool_test_util.h"
#include "odbc_connection_test.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::diagnostics;

// The connections the server let in for one application name so far, from its
// log's "connection authorized: user=... application_name=NAME" lines.
size_t server_connections(const std::string& application) {
  std::istringstream log(yarvo_test::read_file(yarvo_test::postgres_log()));
  const std::string marker = " application_name=" + application;
  size_t count = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.find("connection authorized:") == std::string::npos) continue;
    const size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const size_t end = at + marker.size();
    if (end == line.size() || line[end] == ' ') ++count;
  }
  return count;
}

// A connection's database, as the driver tells it.
std::string database(SQLHDBC hdbc) {
  char name[128] = {};
  SQLSMALLINT length = 0;
  EXPECT_EQ(SQLGetInfo(hdbc, SQL_DATABASE_NAME, name, sizeof name, &length), SQL_SUCCESS)
      << diagnostics(SQL_HANDLE_DBC, hdbc);
  return name;
}

// The data source "pg", whose connections name an application of the test's
// own, so that other programs using the same server at the same time are not
// counted; its driver section pools for ten minutes.
class PostgresPool : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    if (yarvo_test::postgres_connect_string().empty() || yarvo_test::postgres_log().empty()) {
      YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT, YARVO_PG_LOG)");
    }
    static int tests = 0;
    application_ = "yarvo_pool_" + std::to_string(::getpid()) + "_" + std::to_string(++tests);
    env.set("ODBCINI", file("odbc.ini"));
    env.set("ODBCINSTINI", file("odbcinst.ini"));
    yarvo_test::write_file(file("odbcinst.ini"),
                           "[PostgreSQL]\nDriver=" + yarvo_test::postgres_driver() + "\nCPTimeout=600\n");
    yarvo_test::write_file(file("odbc.ini"), "[ODBC Data Sources]\npg=PostgreSQL\n\n[pg]\nDriver=PostgreSQL\n"
                                             "Servername=127.0.0.1\nPort=" +
                                                 std::string(::getenv("YARVO_PG_PORT")) +
                                                 "\nDatabase=postgres\nUsername=yarvo\n"
                                                 "pqopt=application_name=" +
                                                 application_ + "\n");
  }
  std::string application_;
};

TEST_F(PostgresPool, ThousandPooledConnectsAreOneServerConnection) {
  ASSERT_EQ(server_connections(application_), 0u);
  {
    pool_test::PoolingEnv pooled(true);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("pg"))) << "round " << i << ": " << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
      if (i % 100 == 0) {
        ASSERT_EQ(database(pooled.hdbc), "postgres") << "round " << i;
      }
      ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS) << "round " << i;
    }
    EXPECT_EQ(pool_test::records(pooled.henv).size(), 1u);
  }
  EXPECT_EQ(server_connections(application_), 1u);
}

TEST_F(PostgresPool, WithoutPoolingEveryConnectIsAServerConnection) {
  constexpr size_t rounds = 20;
  {
    pool_test::PoolingEnv unpooled(false);
    for (size_t i = 0; i < rounds; ++i) {
      ASSERT_TRUE(SQL_SUCCEEDED(unpooled.connect("pg"))) << "round " << i << ": "
                                                      << diagnostics(SQL_HANDLE_DBC, unpooled.hdbc);
      ASSERT_EQ(SQLDisconnect(unpooled.hdbc), SQL_SUCCESS) << "round " << i;
    }
    EXPECT_TRUE(pool_test::records(unpooled.henv).empty());
  }
  EXPECT_EQ(server_connections(application_), rounds);
}

}  // namespace
