// Cost of the connection option and attribute calls that the manager answers
// itself before connecting, uncontended.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

namespace {

struct Unconnected {
  Unconnected() {
    SQLAllocEnv(&henv);
    SQLAllocConnect(henv, &hdbc);
  }
  ~Unconnected() {
    SQLFreeConnect(hdbc);
    SQLFreeEnv(henv);
  }
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
};

void BM_SetLoginTimeout(benchmark::State& state) {
  Unconnected c;
  for (auto _ : state) benchmark::DoNotOptimize(SQLSetConnectOption(c.hdbc, SQL_LOGIN_TIMEOUT, 30));
}
BENCHMARK(BM_SetLoginTimeout);

void BM_GetLoginTimeoutAttr(benchmark::State& state) {
  Unconnected c;
  SQLUINTEGER v = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(SQLGetConnectAttr(c.hdbc, SQL_ATTR_LOGIN_TIMEOUT, &v, SQL_IS_UINTEGER, nullptr));
}
BENCHMARK(BM_GetLoginTimeoutAttr);

// A driver-specific string option replaced in place (one copy per call).
void BM_SetDriverStringOption(benchmark::State& state) {
  Unconnected c;
  for (auto _ : state)
    benchmark::DoNotOptimize(SQLSetConnectOption(c.hdbc, 1051, reinterpret_cast<SQLULEN>("host=db1;port=5432")));
}
BENCHMARK(BM_SetDriverStringOption);

}  // namespace

BENCHMARK_MAIN();
