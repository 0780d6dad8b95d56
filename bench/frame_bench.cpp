// Cost of the entry frame on a call that the manager answers itself, and of
// the frame alone around an empty worker, uncontended.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>

#include "dm_frame.h"

namespace {

void BM_GetEnvAttr(benchmark::State& state) {
  SQLHENV henv = SQL_NULL_HENV;
  SQLAllocEnv(&henv);
  SQLINTEGER v = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SQLGetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, &v, 0, nullptr));
  }
  SQLFreeEnv(henv);
}
BENCHMARK(BM_GetEnvAttr);

// The statement frame: lock, check, claim, reset, unlock around the worker,
// lock, release the flag, unlock.
void BM_StatementFrame(benchmark::State& state) {
  dm_dbc dbc;
  dm_stmt stmt;
  stmt.owner_dbc = &dbc;
  void* h = static_cast<dm_head*>(&stmt);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        yarvo::frame::run<yarvo::frame::kStatement>(h, yarvo::frame::no_trace, [] { return yarvo::frame::kSuccess; }));
  }
}
BENCHMARK(BM_StatementFrame);

}  // namespace

BENCHMARK_MAIN();
