// Connect and disconnect on the real SQLite ODBC driver, with and without
// connection pooling, in one run: the pooled pair takes the idle driver
// connection over instead of opening the database again.
//
// The driver is YARVO_SQLITE_DRIVER, else the one scripts/fetch-drivers.sh
// unpacks into build/deps; the configuration lives in a temporary directory.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string sqlite_driver() {
  const char* p = std::getenv("YARVO_SQLITE_DRIVER");
  return p != nullptr && p[0] != '\0' ? p : YARVO_SQLITE_DRIVER_DEFAULT;
}

// odbc.ini and odbcinst.ini with the data source "lite", whose driver pools
// for ten minutes, in a directory removed at the end.
class Config {
 public:
  Config() {
    char dir_template[] = "/tmp/yarvo-pool-bench-XXXXXX";
    if (mkdtemp(dir_template) != nullptr) dir_ = dir_template;
    write("odbcinst.ini", "[SQLite3]\nDriver=" + sqlite_driver() + "\nCPTimeout=600\n");
    write("odbc.ini", "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=" + dir_ + "/lite.db\n");
    setenv("ODBCINI", (dir_ + "/odbc.ini").c_str(), 1);
    setenv("ODBCINSTINI", (dir_ + "/odbcinst.ini").c_str(), 1);
  }
  ~Config() {
    for (const char* name : {"odbc.ini", "odbcinst.ini", "lite.db"}) std::remove((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

 private:
  void write(const char* name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
  std::string dir_;
};

// An environment allocated with pooling on or off, and one connection.
struct Connection {
  explicit Connection(bool pooled) {
    const auto mode = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(pooled ? SQL_CP_ONE_PER_DRIVER : SQL_CP_OFF));
    SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, mode, 0);
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv);
    SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(SQL_CP_OFF), 0);
    SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc);
  }
  ~Connection() {
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
  }
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
};

void connect_disconnect(benchmark::State& state, bool pooled) {
  Config config;
  Connection c(pooled);
  SQLCHAR dsn[] = "lite";
  for (auto _ : state) {
    if (!SQL_SUCCEEDED(SQLConnect(c.hdbc, dsn, SQL_NTS, nullptr, 0, nullptr, 0))) {
      state.SkipWithError("cannot connect to the SQLite data source (is the driver unpacked?)");
      break;
    }
    SQLDisconnect(c.hdbc);
  }
}

void BM_SqliteConnectDisconnect(benchmark::State& state) { connect_disconnect(state, false); }
BENCHMARK(BM_SqliteConnectDisconnect);

void BM_SqliteConnectDisconnectPooled(benchmark::State& state) { connect_disconnect(state, true); }
BENCHMARK(BM_SqliteConnectDisconnectPooled);

}  // namespace

BENCHMARK_MAIN();
