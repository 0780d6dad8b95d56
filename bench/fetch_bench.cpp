// The whole cost of a query as an application sees it, from SQLExecDirect to
// the last row of a 200,000-row SQLite table (an integer, a 20-character text,
// a real, a 40-character text), through the manager and calling the driver
// library directly, alternating in one run. Counters: the ratio manager /
// direct and the nanoseconds the manager adds per call.
//   (a) SQLFetch + 4 x SQLGetData(SQL_C_CHAR)
//   (b) 4 bound columns, SQLFetch
//   (c) wide application: SQLGetData(SQL_C_WCHAR) for every column (direct: loop a)
//   (d) wide bound columns, rowsets of 100 rows column-wise (direct: the same bound narrow)
// Needs the SQLite driver (YARVO_SQLITE_DRIVER, or build/deps as the tests find it).
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRows = 200000;
constexpr int kRowset = 100;
constexpr const char* kQuery = "SELECT i, t20, r, t40 FROM big";

// ODBC declares its input strings as non-const SQLCHAR*, so literals need both casts. Pass the
// result as input only, because writing through it into a literal is undefined.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

// The driver's entry points, called without the manager.
struct Direct {
  // decltype takes each pointer's type from the ODBC headers, so a driver function is called with
  // the same signature as the manager's export of that name.
  decltype(&SQLAllocHandle) alloc = nullptr;
  decltype(&SQLSetEnvAttr) set_env = nullptr;
  decltype(&SQLDriverConnect) connect = nullptr;
  decltype(&SQLExecDirect) exec = nullptr;
  decltype(&SQLFetch) fetch = nullptr;
  decltype(&SQLGetData) get_data = nullptr;
  decltype(&SQLBindCol) bind = nullptr;
  decltype(&SQLFreeStmt) free_stmt = nullptr;
  decltype(&SQLSetStmtAttr) set_attr = nullptr;
  SQLHSTMT hstmt = nullptr;
};

// The API under test: the manager's exports, or the driver's own.
struct Api {
  // make_setup fills this by position, so the order here must match both initializer lists. The
  // statement travels with its functions because a handle is valid only for the library that
  // allocated it.
  decltype(&SQLExecDirect) exec;
  decltype(&SQLFetch) fetch;
  decltype(&SQLGetData) get_data;
  decltype(&SQLBindCol) bind;
  decltype(&SQLFreeStmt) free_stmt;
  decltype(&SQLSetStmtAttr) set_attr;
  SQLHSTMT hstmt;
};

struct Setup {
  // Becomes true only after both connections are open; an earlier return leaves the pointers in
  // direct null, so test it before using either Api.
  bool ok = false;
  Api manager{};
  Api direct{};
};

// The environment variable wins without a check that the file is there. The fallback paths are
// relative, so they depend on the directory the benchmark is started from.
std::string driver_path() {
  if (const char* p = std::getenv("YARVO_SQLITE_DRIVER")) return p;
  for (const char* p : {"build/deps/sqliteodbc/libsqlite3odbc.so", "../deps/sqliteodbc/libsqlite3odbc.so",
                        "deps/sqliteodbc/libsqlite3odbc.so"})
    if (access(p, R_OK) == 0) return p;
  return "";
}

// F is deduced from the destination field, so the cast follows the field's own type.
template <class F>
void bind_entry(void* lib, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(lib, name));
}

bool fill_table(SQLHSTMT h) {
  SQLExecDirect(h, narrow("CREATE TABLE big (i INTEGER, t20 VARCHAR(20), r DOUBLE, t40 VARCHAR(40))"), SQL_NTS);
  // Without one transaction around the inserts, SQLite would commit each of the 200,000 rows
  // separately.
  SQLExecDirect(h, narrow("BEGIN"), SQL_NTS);
  if (!SQL_SUCCEEDED(SQLPrepare(h, narrow("INSERT INTO big VALUES (?, ?, ?, ?)"), SQL_NTS))) return false;
  SQLINTEGER i = 0;
  double r = 0;
  char t20[21], t40[41];
  // Binding records addresses, and each SQLExecute reads the current values. That is why the loop
  // counter itself can be the first parameter and the loop only refreshes variables.
  SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &i, 0, nullptr);
  SQLBindParameter(h, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, t20, sizeof t20, nullptr);
  SQLBindParameter(h, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &r, 0, nullptr);
  SQLBindParameter(h, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 40, 0, t40, sizeof t40, nullptr);
  for (i = 0; i < kRows; ++i) {
    r = i * 0.25;
    // The padding gives exact widths: 5 + 15 = 20 characters here and 27 + 13 = 40 below, each
    // plus the terminator its array has room for. Row 7 ends in ...0007.
    std::snprintf(t20, sizeof t20, "text-%015d", i);
    std::snprintf(t40, sizeof t40, "longer-text-of-forty-chars-%013d", i);
    if (!SQL_SUCCEEDED(SQLExecute(h))) return false;
  }
  // The statement outlives this function, so it must drop the addresses of these locals. The
  // commit has to come before the direct connection queries the table, since another connection
  // does not see uncommitted rows.
  SQLFreeStmt(h, SQL_RESET_PARAMS);
  SQLExecDirect(h, narrow("COMMIT"), SQL_NTS);
  SQLFreeStmt(h, SQL_CLOSE);
  return true;
}

Setup make_setup() {
  Setup s;
  const std::string lib = driver_path();
  if (lib.empty()) return s;
  // mkdtemp replaces the X's in place, so this must be a writable array.
  char dir[] = "/tmp/yarvo-fetch-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return s;
  const std::string db = std::string(dir) + "/big.db";
  const std::string ini = std::string(dir) + "/odbc.ini";
  FILE* f = std::fopen(ini.c_str(), "w");
  if (f == nullptr) return s;
  std::fprintf(f, "[ODBC Data Sources]\nbig=SQLite\n\n[big]\nDriver=%s\nDatabase=%s\n", lib.c_str(), db.c_str());
  std::fclose(f);
  // These must be set before SQLConnect below, which looks up "big" through them.
  setenv("HOME", dir, 1);
  setenv("ODBCINI", ini.c_str(), 1);
  setenv("SYSODBCINI", ini.c_str(), 1);

  SQLHENV henv = nullptr;
  SQLHDBC hdbc = nullptr;
  SQLHSTMT hstmt = nullptr;
  SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &henv);
  SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc);
  if (!SQL_SUCCEEDED(SQLConnect(hdbc, narrow("big"), SQL_NTS, nullptr, 0, nullptr, 0))) return s;
  SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt);
  if (!fill_table(hstmt)) return s;
  s.manager = Api{&SQLExecDirect, &SQLFetch, &SQLGetData, &SQLBindCol, &SQLFreeStmt, &SQLSetStmtAttr, hstmt};

  // Looking names up through this handle finds the driver's functions rather than the manager's
  // exports of the same names. It stays open because s.direct keeps pointers into the library.
  void* dl = dlopen(lib.c_str(), RTLD_NOW);
  if (dl == nullptr) return s;
  Direct d;
  bind_entry(dl, "SQLAllocHandle", d.alloc);
  bind_entry(dl, "SQLSetEnvAttr", d.set_env);
  bind_entry(dl, "SQLDriverConnect", d.connect);
  bind_entry(dl, "SQLExecDirect", d.exec);
  bind_entry(dl, "SQLFetch", d.fetch);
  bind_entry(dl, "SQLGetData", d.get_data);
  bind_entry(dl, "SQLBindCol", d.bind);
  bind_entry(dl, "SQLFreeStmt", d.free_stmt);
  bind_entry(dl, "SQLSetStmtAttr", d.set_attr);
  SQLHENV denv = nullptr;
  SQLHDBC ddbc = nullptr;
  d.alloc(SQL_HANDLE_ENV, nullptr, &denv);
  d.set_env(denv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  d.alloc(SQL_HANDLE_DBC, denv, &ddbc);
  // Names the database file itself, so this connection reads the table just filled without going
  // through the data source.
  const std::string connstr = "Database=" + db;
  if (!SQL_SUCCEEDED(d.connect(ddbc, nullptr, narrow(connstr.c_str()), SQL_NTS, nullptr, 0, nullptr,
                               SQL_DRIVER_NOPROMPT)))
    return s;
  d.alloc(SQL_HANDLE_STMT, ddbc, &d.hstmt);
  s.direct = Api{d.exec, d.fetch, d.get_data, d.bind, d.free_stmt, d.set_attr, d.hstmt};
  s.ok = true;
  return s;
}

Setup& setup() {
  // Built once, on first use, and shared by all four benchmarks. Each loop therefore has to hand
  // its statement back closed, with no bound columns and a rowset of one.
  static Setup s = make_setup();
  return s;
}

// One query, SQLFetch + SQLGetData of the four columns as c_type; calls made.
long get_data_loop(const Api& a, SQLSMALLINT c_type) {
  a.exec(a.hstmt, narrow(kQuery), SQL_NTS);
  long calls = 1;
  // 256 bytes hold the longest text even with 4-byte wide characters: 41 * 4 = 164.
  alignas(8) char buffer[4][256];
  SQLLEN ind = 0;
  while (a.fetch(a.hstmt) == SQL_SUCCESS) {
    for (SQLUSMALLINT c = 1; c <= 4; ++c) a.get_data(a.hstmt, c, c_type, buffer[c - 1], sizeof buffer[0], &ind);
    // One fetch and four SQLGetData per row, so a full run returns 1 + 5 * 200,000 = 1,000,001.
    // The last fetch, which finds no row, is not counted.
    calls += 5;
    benchmark::DoNotOptimize(buffer);
  }
  a.free_stmt(a.hstmt, SQL_CLOSE);
  return calls;
}

// One query with the four columns bound (rowset rows at a time).
long bound_loop(const Api& a, SQLSMALLINT c_type, SQLULEN rowset) {
  const SQLLEN unit = c_type == SQL_C_WCHAR ? static_cast<SQLLEN>(sizeof(SQLWCHAR)) : 1;
  std::vector<char> cols[4];
  std::vector<SQLLEN> inds[4];
  a.set_attr(a.hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rowset), 0);
  a.exec(a.hstmt, narrow(kQuery), SQL_NTS);
  for (SQLUSMALLINT c = 1; c <= 4; ++c) {
    // 48 characters leave room for the 40-character text and its terminator. In column-wise
    // binding this byte length is also the distance between rows, so the buffer needs length *
    // rowset bytes: 4,800 for 100 narrow rows.
    const SQLLEN length = 48 * unit;
    cols[c - 1].resize(static_cast<size_t>(length) * rowset);
    inds[c - 1].resize(rowset);
    a.bind(a.hstmt, c, c_type, cols[c - 1].data(), length, inds[c - 1].data());
  }
  // The query and the four binds. Rowsets of 100 add 2,000 fetches, giving 2,005; single rows give
  // 200,005.
  long calls = 5;
  while (a.fetch(a.hstmt) == SQL_SUCCESS) {
    ++calls;
    benchmark::DoNotOptimize(cols);
  }
  a.free_stmt(a.hstmt, SQL_CLOSE);
  // The bound vectors die on return, so the statement must forget them; the next line restores
  // single-row fetches for get_data_loop, which uses the same statement.
  a.free_stmt(a.hstmt, SQL_UNBIND);
  a.set_attr(a.hstmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
  return calls;
}

// Times the manager's loop and the direct one alternately.
template <class Managed, class Plain>
void alternate(benchmark::State& state, Managed&& managed, Plain&& plain) {
  // Called before the timed loop, so filling the table is not measured.
  Setup& s = setup();
  if (!s.ok) {
    state.SkipWithError("the SQLite driver is not available");
    return;
  }
  using clock = std::chrono::steady_clock;
  double manager_ns = 0, direct_ns = 0;
  long calls = 0;
  for (auto _ : state) {
    auto t0 = clock::now();
    // Only the manager's calls are counted, as the divisor for the added time. The library's own
    // time column covers both loops, so read the counters instead.
    calls += managed(s.manager);
    auto t1 = clock::now();
    plain(s.direct);
    auto t2 = clock::now();
    manager_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    direct_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["manager_ms"] = manager_ns / 1e6 / static_cast<double>(state.iterations());
  state.counters["direct_ms"] = direct_ns / 1e6 / static_cast<double>(state.iterations());
  state.counters["ratio"] = direct_ns > 0 ? manager_ns / direct_ns : 0;
  // For example, 600 ms against 500 ms over 1,000,001 calls gives a ratio of 1.2 and about 100 ns
  // added per call.
  state.counters["added_ns_per_call"] = calls > 0 ? (manager_ns - direct_ns) / static_cast<double>(calls) : 0;
}

void BM_a_GetDataNarrow(benchmark::State& state) {
  alternate(state, [](const Api& a) { return get_data_loop(a, SQL_C_CHAR); },
            [](const Api& a) { return get_data_loop(a, SQL_C_CHAR); });
}
void BM_b_BoundNarrow(benchmark::State& state) {
  alternate(state, [](const Api& a) { return bound_loop(a, SQL_C_CHAR, 1); },
            [](const Api& a) { return bound_loop(a, SQL_C_CHAR, 1); });
}
void BM_c_GetDataWide(benchmark::State& state) {
  // The direct side stays narrow, so the difference includes the cost of producing wide text as
  // well as that of forwarding.
  alternate(state, [](const Api& a) { return get_data_loop(a, SQL_C_WCHAR); },
            [](const Api& a) { return get_data_loop(a, SQL_C_CHAR); });
}
void BM_d_BoundWideRowsets(benchmark::State& state) {
  alternate(state, [](const Api& a) { return bound_loop(a, SQL_C_WCHAR, kRowset); },
            [](const Api& a) { return bound_loop(a, SQL_C_CHAR, kRowset); });
}

// A fixed count keeps the library from rerunning these long loops to choose one; each iteration is
// one complete query on either side.
BENCHMARK(BM_a_GetDataNarrow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_b_BoundNarrow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_c_GetDataWide)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_d_BoundWideRowsets)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
