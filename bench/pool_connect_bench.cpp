// Connect and disconnect on the real SQLite and PostgreSQL ODBC drivers, with
// and without connection pooling, in one run: the pooled pair takes the idle
// driver connection over instead of opening the database again.
//
// The drivers are YARVO_SQLITE_DRIVER and YARVO_PSQLODBC_DRIVER, else the ones
// scripts/fetch-drivers.sh unpacks into build/deps; the configuration lives in
// a temporary directory. PostgreSQL runs only when YARVO_PG_PORT names the
// port of a server on 127.0.0.1 (scripts/pg-server.sh) that lets user "yarvo"
// in without a password.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string from_env(const char* name, const char* fallback) {
  const char* p = std::getenv(name);
  return p != nullptr && p[0] != '\0' ? p : fallback;
}

std::string postgres_port() { return from_env("YARVO_PG_PORT", ""); }

// odbc.ini and odbcinst.ini with the data sources "lite" and "pg", whose
// drivers pool for ten minutes, in a directory removed at the end.
class Config {
 public:
  Config() {
    char dir_template[] = "/tmp/yarvo-pool-bench-XXXXXX";
    if (mkdtemp(dir_template) != nullptr) dir_ = dir_template;
    write("odbcinst.ini", "[SQLite3]\nDriver=" + from_env("YARVO_SQLITE_DRIVER", YARVO_SQLITE_DRIVER_DEFAULT) +
                              "\nCPTimeout=600\n\n[PostgreSQL]\nDriver=" +
                              from_env("YARVO_PSQLODBC_DRIVER", YARVO_PSQLODBC_DRIVER_DEFAULT) + "\nCPTimeout=600\n");
    write("odbc.ini", "[ODBC Data Sources]\nlite=SQLite3\npg=PostgreSQL\n\n[lite]\nDriver=SQLite3\nDatabase=" + dir_ +
                          "/lite.db\n\n[pg]\nDriver=PostgreSQL\nServername=127.0.0.1\nPort=" + postgres_port() +
                          "\nDatabase=postgres\nUsername=yarvo\n");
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

void connect_disconnect(benchmark::State& state, const char* data_source, bool pooled) {
  Connection c(pooled);
  std::string dsn = data_source;
  auto* name = reinterpret_cast<SQLCHAR*>(dsn.data());
  for (auto _ : state) {
    if (!SQL_SUCCEEDED(SQLConnect(c.hdbc, name, SQL_NTS, nullptr, 0, nullptr, 0))) {
      state.SkipWithError("cannot connect to the data source (is the driver unpacked, the server running?)");
      break;
    }
    SQLDisconnect(c.hdbc);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  struct Case {
    const char* name;
    const char* data_source;
    bool pooled;
  };
  const Case cases[] = {{"BM_SqliteConnectDisconnect", "lite", false},
                        {"BM_SqliteConnectDisconnectPooled", "lite", true},
                        {"BM_PostgresConnectDisconnect", "pg", false},
                        {"BM_PostgresConnectDisconnectPooled", "pg", true}};
  const bool have_server = !postgres_port().empty();
  for (const Case& c : cases) {
    if (c.data_source == std::string("pg") && !have_server) continue;
    benchmark::RegisterBenchmark(c.name, connect_disconnect, c.data_source, c.pooled);
  }
  if (!have_server) std::fprintf(stderr, "YARVO_PG_PORT is not set: PostgreSQL is left out\n");
  // Written once and left to settle, as a deployed configuration is: the
  // store keeps parsed files only once they are a few seconds old.
  Config config;
  sleep(3);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
