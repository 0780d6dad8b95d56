// Cost of one driver call through the call helper once its entry point is
// cached (with and without the driver's lock), and of a version-rule choice.
#include <benchmark/benchmark.h>

#include <sql.h>

#include "dm_drvcall.h"

namespace {

namespace drv = yarvo::drv;

// Stands in for a driver's SQLExecute.
extern "C" SQLRETURN bench_execute(SQLHSTMT h) {
  benchmark::DoNotOptimize(h);
  return SQL_SUCCESS;
}

// A connection whose record already holds the entry points the calls need.
struct Cached {
  explicit Cached(int16_t thread_safe) : rec(nullptr, thread_safe) {
    rec.proc_table[en_SQLExecute].store(reinterpret_cast<void*>(&bench_execute));
    rec.proc_table[en_SQLTransact].store(reinterpret_cast<void*>(&bench_execute));
    rec.proc_table[en_SQLEndTran].store(reinterpret_cast<void*>(&bench_execute));
    env.odbc_version = 3;
    dbc.owner_env = &env;
    dbc.driver_rec = &rec;
  }
  dm_env rec;
  dm_genv env;
  dm_dbc dbc;
  dm_stmt stmt;
};

void BM_DirectCall(benchmark::State& state) {
  SQLRETURN (*volatile fn)(SQLHSTMT) = &bench_execute;
  for (auto _ : state) benchmark::DoNotOptimize(fn(nullptr));
}
BENCHMARK(BM_DirectCall);

void BM_HelperCall(benchmark::State& state) {
  Cached c(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(drv::call<decltype(SQLExecute)>(&c.dbc, &c.stmt, drv::ids::SQLExecute, nullptr).rc);
}
BENCHMARK(BM_HelperCall);

void BM_HelperCallDriverLock(benchmark::State& state) {
  Cached c(0);
  for (auto _ : state)
    benchmark::DoNotOptimize(drv::call<decltype(SQLExecute)>(&c.dbc, &c.stmt, drv::ids::SQLExecute, nullptr).rc);
}
BENCHMARK(BM_HelperCallDriverLock);

void BM_ChooseByPreferenceRule(benchmark::State& state) {
  Cached c(1);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        drv::choose(&c.dbc, _yarvodm_odbc2_preference, drv::ids::SQLTransact, drv::ids::SQLEndTran).proc);
}
BENCHMARK(BM_ChooseByPreferenceRule);

}  // namespace
BENCHMARK_MAIN();
