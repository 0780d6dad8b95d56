// Cost of a whole query on the real SQLite ODBC driver, from SQLExecDirect to
// the last row, through the manager and on the driver library called directly.
//
// Four loops over a table of 4 columns (integer, 20-character text, real,
// 40-character text): (a) narrow SQLFetch + 4 x SQLGetData as SQL_C_CHAR;
// (b) narrow, 4 bound columns; (c) a wide application reading every column
// with SQLGetData as SQL_C_WCHAR (baseline: the driver's loop (a)); (d) a wide
// application with wide bound text columns in column-wise rowsets of 100
// (baseline: the same rowsets bound narrow). Each iteration runs the
// manager's loop and the driver's loop in alternating order; the counters
// and the closing summary give the ratio and the time the manager adds per
// call. YARVO_BENCH_ROWS (default 200000) and YARVO_BENCH_LOOPS (default 8)
// size a run, e.g. a small one under callgrind.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string sqlite_driver() {
  const char* p = std::getenv("YARVO_SQLITE_DRIVER");
  return p != nullptr && p[0] != '\0' ? p : YARVO_SQLITE_DRIVER_DEFAULT;
}

long env_number(const char* name, long fallback) {
  const char* p = std::getenv(name);
  const long n = p != nullptr ? std::atol(p) : 0;
  return n > 0 ? n : fallback;
}

const long kRows = env_number("YARVO_BENCH_ROWS", 200000);
constexpr int kRowset = 100;
constexpr int kColumns = 4;

// ODBC declares its input strings as non-const SQLCHAR*, so literals need both casts. Pass the
// result as input only, because writing through it into a literal is undefined.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

std::vector<SQLWCHAR> wide(const char* s) {
  std::vector<SQLWCHAR> out(s, s + std::char_traits<char>::length(s));
  out.push_back(0);
  return out;
}

// The entry points a loop calls: the manager's, or the driver library's own.
struct Api {
  decltype(&SQLAllocHandle) alloc_handle;
  decltype(&SQLFreeHandle) free_handle;
  decltype(&SQLSetEnvAttr) set_env_attr;
  decltype(&SQLSetStmtAttr) set_stmt_attr;
  decltype(&SQLDriverConnect) driver_connect;
  decltype(&SQLExecDirect) exec_direct;
  decltype(&SQLExecDirectW) exec_direct_w;  // NULL on the narrow driver
  decltype(&SQLFetch) fetch;
  decltype(&SQLGetData) get_data;
  decltype(&SQLBindCol) bind_col;
  decltype(&SQLFreeStmt) free_stmt;
  decltype(&SQLDisconnect) disconnect;
};

const Api kManager = {&SQLAllocHandle,   &SQLFreeHandle, &SQLSetEnvAttr,  &SQLSetStmtAttr,
                      &SQLDriverConnect, &SQLExecDirect, &SQLExecDirectW, &SQLFetch,
                      &SQLGetData,       &SQLBindCol,    &SQLFreeStmt,    &SQLDisconnect};

template <typename F>
bool bind_symbol(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

// odbc.ini and odbcinst.ini with the data source "lite", and its database,
// in a directory removed at the end.
class Config {
 public:
  Config() {
    char dir_template[] = "/tmp/yarvo-fetch-bench-XXXXXX";
    if (mkdtemp(dir_template) != nullptr) dir_ = dir_template;
    write("odbcinst.ini", "[SQLite3]\nDriver=" + sqlite_driver() + "\n");
    write("odbc.ini", "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=" + database() + "\n");
    setenv("ODBCINI", (dir_ + "/odbc.ini").c_str(), 1);
    setenv("ODBCINSTINI", (dir_ + "/odbcinst.ini").c_str(), 1);
  }
  ~Config() {
    for (const char* name : {"odbc.ini", "odbcinst.ini", "lite.db", "lite.db-journal"})
      std::remove((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  std::string database() const { return dir_ + "/lite.db"; }

 private:
  void write(const char* name, const std::string& text) { std::ofstream(dir_ + "/" + name) << text; }
  std::string dir_;
};

// An ODBC 3 environment and one connection through an Api.
struct Connection {
  Connection(const Api& api_in, const std::string& connect_string) : api(api_in) {
    api.alloc_handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv);
    api.set_env_attr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    api.alloc_handle(SQL_HANDLE_DBC, henv, &hdbc);
    std::string text = connect_string;
    ok = SQL_SUCCEEDED(
        api.driver_connect(hdbc, nullptr, narrow(text.c_str()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
  }
  ~Connection() {
    if (ok) api.disconnect(hdbc);
    api.free_handle(SQL_HANDLE_DBC, hdbc);
    api.free_handle(SQL_HANDLE_ENV, henv);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  const Api& api;
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  bool ok = false;
};

// The database with its table, the manager's connection (which made the
// table) and the driver's own, made once for every benchmark.
class World {
 public:
  static World& get() {
    static World w;
    return w;
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  Connection& manager() { return *manager_; }
  Connection& direct() { return *direct_; }
  const Api& driver_api() const { return driver_; }

 private:
  World() {
    manager_ = new Connection(kManager, "DSN=lite");
    if (!manager_->ok || !populate()) {
      error_ = "cannot make the SQLite table through the manager (is the driver unpacked?)";
      return;
    }
    lib_ = dlopen(sqlite_driver().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib_ == nullptr || !bind_driver()) {
      error_ = "cannot bind the SQLite driver library";
      return;
    }
    direct_ = new Connection(driver_, "Database=" + config_.database());
    if (!direct_->ok) error_ = "the driver alone cannot connect";
  }
  bool bind_driver() {
    driver_.exec_direct_w = nullptr;
    bool all =
        bind_symbol(lib_, "SQLAllocHandle", driver_.alloc_handle) &&
        bind_symbol(lib_, "SQLFreeHandle", driver_.free_handle) &&
        bind_symbol(lib_, "SQLSetEnvAttr", driver_.set_env_attr) &&
        bind_symbol(lib_, "SQLSetStmtAttr", driver_.set_stmt_attr) &&
        bind_symbol(lib_, "SQLDriverConnect", driver_.driver_connect) &&
        bind_symbol(lib_, "SQLExecDirect", driver_.exec_direct) && bind_symbol(lib_, "SQLFetch", driver_.fetch) &&
        bind_symbol(lib_, "SQLGetData", driver_.get_data) && bind_symbol(lib_, "SQLBindCol", driver_.bind_col) &&
        bind_symbol(lib_, "SQLFreeStmt", driver_.free_stmt) && bind_symbol(lib_, "SQLDisconnect", driver_.disconnect);
    return all;
  }
  bool populate() {
    SQLHSTMT s = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, manager_->hdbc, &s))) return false;
    const std::string fill = "insert into t with recursive c(i) as (select 1 union all select i + 1 from c where i < " +
                             std::to_string(kRows) +
                             ") select i, printf('name %015d', i), i * 0.25, printf('a note on row %026d', i) from c";
    const bool done = SQL_SUCCEEDED(SQLExecDirect(s,
                                                  narrow("create table t(id integer, name varchar(20), amount real, "
                                                         "note varchar(40))"),
                                                  SQL_NTS)) &&
                      SQL_SUCCEEDED(SQLExecDirect(s, narrow(fill.c_str()), SQL_NTS));
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return done;
  }

  Config config_;
  Connection* manager_ = nullptr;  // left to the process end, like the driver library
  Connection* direct_ = nullptr;
  void* lib_ = nullptr;
  Api driver_{};
  std::string error_;
};

const char* const kQuery = "select id, name, amount, note from t";

// What a loop saw: rows, a checksum of the lengths and values, and the
// calls it made between the execution and the last row.
struct Seen {
  long rows = 0;
  long long sum = 0;
  long calls = 0;
};

SQLRETURN execute(const Api& api, SQLHSTMT s, bool wide_app) {
  if (wide_app) {
    static const std::vector<SQLWCHAR> text = wide(kQuery);
    return api.exec_direct_w(s, const_cast<SQLWCHAR*>(text.data()), SQL_NTS);
  }
  return api.exec_direct(s, narrow(kQuery), SQL_NTS);
}

// (a), (c): SQLFetch and SQLGetData of every column as c_type.
Seen loop_get_data(const Api& api, SQLHSTMT s, bool wide_app, SQLSMALLINT c_type) {
  Seen seen;
  if (!SQL_SUCCEEDED(execute(api, s, wide_app))) return seen;
  ++seen.calls;
  SQLWCHAR buffer[64];
  for (;;) {
    ++seen.calls;
    if (!SQL_SUCCEEDED(api.fetch(s))) break;
    ++seen.rows;
    for (SQLUSMALLINT col = 1; col <= kColumns; ++col) {
      SQLLEN ind = 0;
      api.get_data(s, col, c_type, buffer, sizeof buffer, &ind);
      seen.sum += ind;
    }
    seen.calls += kColumns;
  }
  return seen;
}

// The columns bound once per statement: scalars, or column-wise arrays of
// rows elements; text as text_type.
struct Bound {
  explicit Bound(int rows_in, SQLSMALLINT text_type_in) : rows(rows_in), text_type(text_type_in) {
    const size_t unit = text_type == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 1;
    name_size = 21 * unit;
    note_size = 41 * unit;
    id.resize(rows);
    amount.resize(rows);
    name.resize(rows * name_size);
    note.resize(rows * note_size);
    for (auto& v : ind) v.resize(rows);
  }
  bool bind(const Api& api, SQLHSTMT s) {
    bool all = true;
    if (rows > 1) {
      all = SQL_SUCCEEDED(api.set_stmt_attr(s, SQL_ATTR_ROW_ARRAY_SIZE,
                                            reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(rows)), 0)) &&
            SQL_SUCCEEDED(api.set_stmt_attr(s, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    }
    return all && SQL_SUCCEEDED(api.bind_col(s, 1, SQL_C_SLONG, id.data(), 0, ind[0].data())) &&
           SQL_SUCCEEDED(api.bind_col(s, 2, text_type, name.data(), static_cast<SQLLEN>(name_size), ind[1].data())) &&
           SQL_SUCCEEDED(api.bind_col(s, 3, SQL_C_DOUBLE, amount.data(), 0, ind[2].data())) &&
           SQL_SUCCEEDED(api.bind_col(s, 4, text_type, note.data(), static_cast<SQLLEN>(note_size), ind[3].data()));
  }
  int rows;
  SQLSMALLINT text_type;
  size_t name_size = 0, note_size = 0;
  std::vector<SQLINTEGER> id;
  std::vector<double> amount;
  std::vector<char> name, note;
  std::vector<SQLLEN> ind[kColumns];
  SQLULEN fetched = 0;
};

// (b), (d): SQLFetch into the bound columns, a row or a rowset at a time.
Seen loop_bound(const Api& api, SQLHSTMT s, bool wide_app, Bound& b) {
  Seen seen;
  if (!SQL_SUCCEEDED(execute(api, s, wide_app))) return seen;
  ++seen.calls;
  for (;;) {
    ++seen.calls;
    if (!SQL_SUCCEEDED(api.fetch(s))) break;
    const long n = b.rows > 1 ? static_cast<long>(b.fetched) : 1;
    seen.rows += n;
    for (long r = 0; r < n; ++r) seen.sum += b.id[r] + b.ind[1][r] + b.ind[3][r];
  }
  return seen;
}

enum class Loop { a, b, c, d };

struct Side {
  const Api* api;
  Connection* conn;
  bool wide_app;
  SQLSMALLINT c_type;  // of SQLGetData, or of the bound text columns
};

// One side's statement, bound as its loop needs.
struct Statement {
  Statement(const Side& side_in, Loop loop) : side(side_in), bound(loop == Loop::d ? kRowset : 1, side_in.c_type) {
    ok = SQL_SUCCEEDED(side.api->alloc_handle(SQL_HANDLE_STMT, side.conn->hdbc, &hstmt));
    if (ok && (loop == Loop::b || loop == Loop::d)) ok = bound.bind(*side.api, hstmt);
    get_data = loop == Loop::a || loop == Loop::c;
  }
  ~Statement() { side.api->free_handle(SQL_HANDLE_STMT, hstmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // One timed query; the cursor is closed after the clock stops.
  Seen run(double& seconds) {
    const auto start = std::chrono::steady_clock::now();
    const Seen seen = get_data ? loop_get_data(*side.api, hstmt, side.wide_app, side.c_type)
                               : loop_bound(*side.api, hstmt, side.wide_app, bound);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    side.api->free_stmt(hstmt, SQL_CLOSE);
    return seen;
  }
  Side side;
  Bound bound;
  SQLHSTMT hstmt = SQL_NULL_HSTMT;
  bool ok = false;
  bool get_data = false;
};

struct Summary {
  std::string name;
  double goal;
  double ratio;
  double added_ns;
  double manager_ms;
  double direct_ms;
};
std::vector<Summary> summaries;

void pair(benchmark::State& state, const char* name, Loop loop, double goal) {
  World& world = World::get();
  if (!world.ok()) {
    state.SkipWithError(world.error().c_str());
    return;
  }
  const bool wide_app = loop == Loop::c || loop == Loop::d;
  const SQLSMALLINT app_type = wide_app ? SQL_C_WCHAR : SQL_C_CHAR;
  // The driver's baseline is the narrow form of the same loop.
  Statement manager({&kManager, &world.manager(), wide_app, app_type}, loop);
  Statement direct({&world.driver_api(), &world.direct(), false, SQL_C_CHAR}, loop);
  if (!manager.ok || !direct.ok) {
    state.SkipWithError("cannot allocate or bind the statements");
    return;
  }
  double manager_s = 0, direct_s = 0;
  {
    double warm_up = 0;  // caches and the driver's first allocations, untimed
    manager.run(warm_up);
    direct.run(warm_up);
  }
  long calls = 0, loops = 0;
  for (auto _ : state) {
    // Alternating order, so that neither side always runs on a warm cache.
    const bool manager_first = loops % 2 == 0;
    Seen m, d;
    if (manager_first) m = manager.run(manager_s);
    d = direct.run(direct_s);
    if (!manager_first) m = manager.run(manager_s);
    if (m.rows != kRows || d.rows != kRows || (!wide_app && m.sum != d.sum)) {
      state.SkipWithError("the manager and the driver returned different rows");
      return;
    }
    calls += m.calls;
    ++loops;
  }
  if (loops == 0) return;
  const double ratio = manager_s / direct_s;
  const double added_ns = (manager_s - direct_s) * 1e9 / static_cast<double>(calls);
  state.counters["ratio"] = ratio;
  state.counters["added_ns_per_call"] = added_ns;
  state.counters["manager_ms"] = manager_s * 1e3 / static_cast<double>(loops);
  state.counters["direct_ms"] = direct_s * 1e3 / static_cast<double>(loops);
  state.counters["calls"] = static_cast<double>(calls / loops);
  summaries.push_back({name, goal, ratio, added_ns, manager_s * 1e3 / static_cast<double>(loops),
                       direct_s * 1e3 / static_cast<double>(loops)});
}

}  // namespace

int main(int argc, char** argv) {
  const struct {
    const char* name;
    Loop loop;
    double goal;
  } loops[] = {
      {"(a) narrow SQLFetch + 4 x SQLGetData(SQL_C_CHAR)", Loop::a, 1.15},
      {"(b) narrow, 4 bound columns, SQLFetch", Loop::b, 1.05},
      {"(c) wide, SQLGetData(SQL_C_WCHAR) [driver: (a)]", Loop::c, 1.30},
      {"(d) wide bound, rowsets of 100 [driver: narrow bound]", Loop::d, 1.10},
  };
  const char* ids[] = {"BM_Fetch_a_GetDataNarrow", "BM_Fetch_b_BoundNarrow", "BM_Fetch_c_GetDataWide",
                       "BM_Fetch_d_RowsetWide"};
  const long iterations = env_number("YARVO_BENCH_LOOPS", 8);
  for (size_t i = 0; i < std::size(loops); ++i) {
    const auto& l = loops[i];
    benchmark::RegisterBenchmark(ids[i], [l](benchmark::State& s) { pair(s, l.name, l.loop, l.goal); })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n%ld rows; manager / driver alone, from SQLExecDirect to the last row:\n", kRows);
  for (const Summary& s : summaries)
    std::printf("  %-56s ratio %.3f (goal <= %.2f%s), manager %.1f ms, driver %.1f ms, +%.1f ns per call\n",
                s.name.c_str(), s.ratio, s.goal, s.ratio <= s.goal ? "" : ", missed", s.manager_ms, s.direct_ms,
                s.added_ns);
  return 0;
}
