// The forwarded connection-level call in a process that has started a thread,
// so that every lock of the global mutex is the atomic one a threaded program pays.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <thread>

#include "dm_env.h"
#include "dm_funcid.h"
#include "dm_handles.h"
#include "dm_lock.h"

// connect_call_bench.cpp measures the same calls in a single-threaded process,
// where the C library takes its mutex without an atomic instruction. Here a
// thread is started and ended before the runs, which turns that shortcut off
// for good. The manager's cost is the forwarded call less the direct one, next
// to the two lock pairs.

namespace {

// A narrow ODBC 3 driver's SQLGetInfo that answers at once: a number, or a text.
extern "C" SQLRETURN hot_get_info(SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT cap,
                                  SQLSMALLINT* len) {
  benchmark::DoNotOptimize(hdbc);
  if (type == SQL_DBMS_NAME) {
    static constexpr char kName[] = "Bench";
    if (value != nullptr && cap > 0) {
      const auto n = static_cast<size_t>(cap) < sizeof kName ? static_cast<size_t>(cap) - 1 : sizeof kName - 1;
      std::memcpy(value, kName, n);
      static_cast<char*>(value)[n] = '\0';
    }
    if (len != nullptr) *len = sizeof kName - 1;
    return SQL_SUCCESS;
  }
  const SQLUSMALLINT answer = type == SQL_TXN_CAPABLE ? SQL_TC_ALL : 0;
  if (value != nullptr) std::memcpy(value, &answer, sizeof answer);
  if (len != nullptr) *len = sizeof answer;
  return SQL_SUCCESS;
}

// A connected connection whose SQLGetInfo entry is already cached.
struct Connected {
  Connected() : rec(nullptr, 1) {
    rec.proc_table[en_SQLGetInfo].store(reinterpret_cast<void*>(&hot_get_info));
    rec.driver_odbc_version = 3;
    env.odbc_version = 3;
    dbc.owner_env = &env;
    dbc.driver_rec = &rec;
    dbc.driver_hdbc = &dbc;
    dbc.dbc_state = DBC_CONNECTED;
  }
  SQLHDBC handle() { return static_cast<dm_head*>(&dbc); }
  dm_env rec;
  dm_genv env;
  dm_dbc dbc;
};

void BM_GetInfoThroughManager(benchmark::State& state) {
  Connected c;
  SQLUSMALLINT value = 0;
  SQLSMALLINT length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SQLGetInfo(c.handle(), SQL_TXN_CAPABLE, &value, sizeof value, &length));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetInfoThroughManager);

// A wide caller asking a narrow driver for a number: nothing to convert.
void BM_GetInfoWideCallerNumber(benchmark::State& state) {
  Connected c;
  SQLUSMALLINT value = 0;
  SQLSMALLINT length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SQLGetInfoW(c.handle(), SQL_TXN_CAPABLE, &value, sizeof value, &length));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetInfoWideCallerNumber);

// A wide caller asking a narrow driver for a text: fetched narrow, widened back.
void BM_GetInfoWideCallerText(benchmark::State& state) {
  Connected c;
  SQLWCHAR value[32];
  SQLSMALLINT length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SQLGetInfoW(c.handle(), SQL_DBMS_NAME, value, sizeof value, &length));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetInfoWideCallerText);

void BM_GetInfoDirect(benchmark::State& state) {
  Connected c;
  SQLRETURN (*volatile fn)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = &hot_get_info;
  SQLUSMALLINT value = 0;
  SQLSMALLINT length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(c.dbc.driver_hdbc, SQL_TXN_CAPABLE, &value, sizeof value, &length));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetInfoDirect);

// The two lock/unlock pairs of the frame of a worker that runs without the mutex.
void BM_TwoLockPairs(benchmark::State& state) {
  for (auto _ : state) {
    yarvo::global_lock();
    yarvo::global_unlock();
    yarvo::global_lock();
    yarvo::global_unlock();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TwoLockPairs);

}  // namespace

int main(int argc, char** argv) {
  std::thread([] {}).join();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
