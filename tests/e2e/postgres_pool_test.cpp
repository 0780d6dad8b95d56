// Pooled connects and disconnects through the real PostgreSQL ODBC driver,
// counted by the test server, which logs every connection it lets in; what a
// pooled connection's next user finds of the previous one, seen by an
// observer connection outside the pool.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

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

// The first column of the first row of a query, as text; "" when the query
// fails or has no row.
std::string scalar(SQLHDBC hdbc, const std::string& sql) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt), SQL_SUCCESS) << diagnostics(SQL_HANDLE_DBC, hdbc);
  char value[256] = {};
  SQLLEN length = 0;
  if (!SQL_SUCCEEDED(SQLExecDirect(stmt, connect_test::narrow(sql.c_str()), SQL_NTS)) ||
      !SQL_SUCCEEDED(SQLFetch(stmt)) || !SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &length))) {
    ADD_FAILURE() << sql << ": " << diagnostics(SQL_HANDLE_STMT, stmt);
    value[0] = '\0';
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return value;
}

SQLRETURN execute(SQLHDBC hdbc, const std::string& sql) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt), SQL_SUCCESS) << diagnostics(SQL_HANDLE_DBC, hdbc);
  const SQLRETURN rc = SQLExecDirect(stmt, connect_test::narrow(sql.c_str()), SQL_NTS);
  EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql << ": " << diagnostics(SQL_HANDLE_STMT, stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return rc;
}

SQLULEN connect_attr(SQLHDBC hdbc, SQLINTEGER attribute) {
  SQLULEN value = 0;
  EXPECT_TRUE(SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, attribute, &value, 0, nullptr)))
      << diagnostics(SQL_HANDLE_DBC, hdbc);
  return value;
}

// A connection to the test server outside every pool, with no application
// name of a test, so that the server's count of a test's connections leaves
// it out.
struct Observer {
  Observer() : env(false) {
    const std::string in = yarvo_test::postgres_connect_string();
    EXPECT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(env.hdbc, nullptr, connect_test::narrow(in.c_str()), SQL_NTS, nullptr, 0,
                                               nullptr, SQL_DRIVER_NOPROMPT)))
        << diagnostics(SQL_HANDLE_DBC, env.hdbc);
  }
  pool_test::PoolingEnv env;
};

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
    yarvo_test::write_file(file("odbc.ini"),
                           "[ODBC Data Sources]\npg=PostgreSQL\n\n[pg]\nDriver=PostgreSQL\n"
                           "Servername=127.0.0.1\nPort=" +
                               std::string(::getenv("YARVO_PG_PORT")) +
                               "\nDatabase=postgres\nUsername=yarvo\n"
                               "pqopt=application_name=" +
                               application_ + "\n");
  }
  std::string application_;
};

// A table of the test's own, made and dropped by the observer.
class PostgresHandOver : public PostgresPool {
 protected:
  void SetUp() override {
    PostgresPool::SetUp();
    if (IsSkipped()) return;
    observer_ = std::make_unique<Observer>();
    table_ = application_ + "_rows";
    execute(observer(), "create table " + table_ + " (n integer)");
  }
  void TearDown() override {
    if (observer_) execute(observer(), "drop table " + table_);
    observer_.reset();
    PostgresPool::TearDown();
  }
  SQLHDBC observer() { return observer_->env.hdbc; }
  std::string rows() { return scalar(observer(), "select count(*) from " + table_); }

  std::unique_ptr<Observer> observer_;
  std::string table_;
};

TEST_F(PostgresPool, ThousandPooledConnectsAreOneServerConnection) {
  ASSERT_EQ(server_connections(application_), 0u);
  {
    pool_test::PoolingEnv pooled(true);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("pg")))
          << "round " << i << ": " << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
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
      ASSERT_TRUE(SQL_SUCCEEDED(unpooled.connect("pg")))
          << "round " << i << ": " << diagnostics(SQL_HANDLE_DBC, unpooled.hdbc);
      ASSERT_EQ(SQLDisconnect(unpooled.hdbc), SQL_SUCCESS) << "round " << i;
    }
    EXPECT_TRUE(pool_test::records(unpooled.henv).empty());
  }
  EXPECT_EQ(server_connections(application_), rounds);
}

// A user who leaves a transaction open: the pool rolls it back before the
// next user gets the server connection, in autocommit mode again.
TEST_F(PostgresHandOver, OpenTransactionIsRolledBackAndAutocommitRestored) {
  pool_test::PoolingEnv pooled(true);
  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("pg"))) << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  ASSERT_EQ(SQLSetConnectAttr(pooled.hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_SUCCESS)
      << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  const std::string pid = scalar(pooled.hdbc, "select pg_backend_pid()");
  execute(pooled.hdbc, "insert into " + table_ + " values (1)");
  ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS) << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  EXPECT_EQ(rows(), "0");

  SQLHDBC next = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, pooled.henv, &next), SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(next, connect_test::narrow("pg"), SQL_NTS, nullptr, 0, nullptr, 0)))
      << diagnostics(SQL_HANDLE_DBC, next);
  EXPECT_EQ(scalar(next, "select pg_backend_pid()"), pid) << "the same server connection";
  EXPECT_EQ(connect_attr(next, SQL_ATTR_AUTOCOMMIT), SQL_AUTOCOMMIT_ON);
  EXPECT_EQ(scalar(next, "select count(*) from " + table_), "0");
  EXPECT_EQ(SQLEndTran(SQL_HANDLE_DBC, next, SQL_COMMIT), SQL_SUCCESS) << diagnostics(SQL_HANDLE_DBC, next);
  EXPECT_EQ(rows(), "0") << "the next user's commit commits nothing of the previous one";
  execute(next, "insert into " + table_ + " values (2)");
  EXPECT_EQ(rows(), "1") << "the next user works in autocommit mode";
  EXPECT_EQ(SQLDisconnect(next), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, next), SQL_SUCCESS);
  EXPECT_EQ(server_connections(application_), 1u);
}

// Attributes a user set after connecting are not the next user's: each
// comes back to the driver's default (or to what the next user set).
TEST_F(PostgresHandOver, AttributesSetAfterConnectingGoBackToTheDefaults) {
  const SQLULEN fresh_isolation = connect_attr(observer(), SQL_ATTR_TXN_ISOLATION);
  const std::string fresh_level = scalar(observer(), "show transaction_isolation");
  ASSERT_NE(fresh_isolation, static_cast<SQLULEN>(SQL_TXN_SERIALIZABLE));
  pool_test::PoolingEnv pooled(true);
  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("pg"))) << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  ASSERT_EQ(
      SQLSetConnectAttr(pooled.hdbc, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_SERIALIZABLE), 0),
      SQL_SUCCESS)
      << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  ASSERT_EQ(scalar(pooled.hdbc, "show transaction_isolation"), "serializable");
  ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS);

  SQLHDBC next = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, pooled.henv, &next), SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(next, connect_test::narrow("pg"), SQL_NTS, nullptr, 0, nullptr, 0)))
      << diagnostics(SQL_HANDLE_DBC, next);
  EXPECT_EQ(connect_attr(next, SQL_ATTR_TXN_ISOLATION), fresh_isolation);
  EXPECT_EQ(scalar(next, "show transaction_isolation"), fresh_level);
  EXPECT_EQ(SQLDisconnect(next), SQL_SUCCESS);

  // A next user who asked for an isolation level before connecting gets it.
  ASSERT_EQ(SQLSetConnectAttr(next, SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(SQL_TXN_REPEATABLE_READ), 0),
            SQL_SUCCESS);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(next, connect_test::narrow("pg"), SQL_NTS, nullptr, 0, nullptr, 0)))
      << diagnostics(SQL_HANDLE_DBC, next);
  EXPECT_EQ(scalar(next, "show transaction_isolation"), "repeatable read");
  EXPECT_EQ(SQLDisconnect(next), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, next), SQL_SUCCESS);
  EXPECT_EQ(server_connections(application_), 1u);
}

// The server ends a pooled connection's backend while it is idle; the
// driver still calls the connection alive, but the configured probe finds
// out, and the next user gets a new server connection that works.
TEST_F(PostgresPool, ProbeFindsABackendTheServerEnded) {
  yarvo_test::write_file(file("odbcinst.ini"), "[PostgreSQL]\nDriver=" + yarvo_test::postgres_driver() +
                                                   "\nCPTimeout=600\nCPProbe=select 1\n");
  Observer observer;
  pool_test::PoolingEnv pooled(true);
  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("pg"))) << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  const std::string pid = scalar(pooled.hdbc, "select pg_backend_pid()");
  ASSERT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS);
  ASSERT_EQ(scalar(observer.env.hdbc, "select pg_terminate_backend(" + pid + ")"), "1");
  std::string left = "1";
  for (int i = 0; i < 100 && left != "0"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    left = scalar(observer.env.hdbc, "select count(*) from pg_stat_activity where pid = " + pid);
  }
  ASSERT_EQ(left, "0") << "the backend has ended";

  ASSERT_TRUE(SQL_SUCCEEDED(pooled.connect("pg"))) << diagnostics(SQL_HANDLE_DBC, pooled.hdbc);
  const std::string now = scalar(pooled.hdbc, "select pg_backend_pid()");
  EXPECT_FALSE(now.empty()) << "the first statement works";
  EXPECT_NE(now, pid);
  EXPECT_EQ(SQLDisconnect(pooled.hdbc), SQL_SUCCESS);
  EXPECT_EQ(server_connections(application_), 2u);
}

// An allocated descriptor put in as a statement's row descriptor, holding a
// copy of another statement's row descriptor with one bound column (this
// driver gives an allocated descriptor its kind once it is used so).
SQLHDESC row_descriptor(SQLHDBC hdbc) {
  static SQLINTEGER column = 0;
  SQLHDESC desc = SQL_NULL_HDESC, bound_ard = SQL_NULL_HDESC;
  SQLHSTMT user = SQL_NULL_HSTMT, bound = SQL_NULL_HSTMT;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc, &desc), SQL_SUCCESS) << diagnostics(SQL_HANDLE_DBC, hdbc);
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &user), SQL_SUCCESS);
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &bound), SQL_SUCCESS);
  EXPECT_EQ(SQLSetStmtAttr(user, SQL_ATTR_APP_ROW_DESC, desc, SQL_IS_POINTER), SQL_SUCCESS)
      << diagnostics(SQL_HANDLE_STMT, user);
  EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(bound, connect_test::narrow("select 7"), SQL_NTS)));
  EXPECT_EQ(SQLBindCol(bound, 1, SQL_C_SLONG, &column, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(SQLGetStmtAttr(bound, SQL_ATTR_APP_ROW_DESC, &bound_ard, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
  EXPECT_TRUE(SQL_SUCCEEDED(SQLCopyDesc(bound_ard, desc))) << diagnostics(SQL_HANDLE_DESC, desc);
  return desc;
}

// An explicit descriptor goes with its connection's disconnect: its handle
// is released (also while another user holds the pooled server connection),
// the statement that used it going too.
TEST_F(PostgresPool, DescriptorIsReleasedByTheDisconnect) {
  for (const bool pooling : {false, true}) {
    SCOPED_TRACE(pooling ? "pooled" : "not pooled");
    pool_test::PoolingEnv pool_env(pooling);
    ASSERT_TRUE(SQL_SUCCEEDED(pool_env.connect("pg"))) << diagnostics(SQL_HANDLE_DBC, pool_env.hdbc);
    SQLHDESC desc = row_descriptor(pool_env.hdbc);
    SQLSMALLINT count = 0;
    ASSERT_EQ(SQLGetDescField(desc, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr), SQL_SUCCESS)
        << diagnostics(SQL_HANDLE_DESC, desc);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(SQLDisconnect(pool_env.hdbc), SQL_SUCCESS);
    SQLHDBC next = SQL_NULL_HDBC;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, pool_env.henv, &next), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(next, connect_test::narrow("pg"), SQL_NTS, nullptr, 0, nullptr, 0)))
        << diagnostics(SQL_HANDLE_DBC, next);

    pool_test::expect_released_descriptor(desc);
    // The next user's own descriptor works.
    SQLHDESC own = row_descriptor(next);
    count = -1;
    EXPECT_EQ(SQLGetDescField(own, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr), SQL_SUCCESS)
        << diagnostics(SQL_HANDLE_DESC, own);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, own), SQL_SUCCESS);
    EXPECT_EQ(SQLDisconnect(next), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, next), SQL_SUCCESS);
  }
}

}  // namespace
