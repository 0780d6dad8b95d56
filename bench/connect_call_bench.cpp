// Cost of a connection-level call forwarded through the manager to a driver
// that answers at once, next to the same driver function called directly and
// to the two uncontended lock/unlock pairs of the global mutex that the frame
// takes. What the manager adds is the forwarded call less the direct one.
//
// A thread is started and ended before the runs, so every lock is the atomic
// one a threaded program pays (a process that never started a thread gets
// cheaper locks from the C library); --single_threaded skips it.
#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string_view>
#include <thread>

#include "dm_env.h"
#include "dm_funcid.h"
#include "dm_handles.h"
#include "dm_lock.h"

namespace {

// Stand in for a narrow driver's SQLGetInfo (a number, or a text) and SQLNativeSql.
extern "C" SQLRETURN bench_get_info(SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT cap,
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

extern "C" SQLRETURN bench_native_sql(SQLHDBC hdbc, SQLCHAR* in, SQLINTEGER, SQLCHAR* out, SQLINTEGER cap,
                                      SQLINTEGER* len) {
  benchmark::DoNotOptimize(hdbc);
  if (out != nullptr && cap > 1) {
    out[0] = in[0];
    out[1] = '\0';
  }
  if (len != nullptr) *len = 1;
  return SQL_SUCCESS;
}

// A connected connection of a narrow ODBC 3 driver whose entry points are
// already cached, as after the first call of each.
struct Connected {
  Connected() : rec(nullptr, 1) {
    rec.proc_table[en_SQLGetInfo].store(reinterpret_cast<void*>(&bench_get_info));
    rec.proc_table[en_SQLNativeSql].store(reinterpret_cast<void*>(&bench_native_sql));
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
  SQLRETURN (*volatile fn)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*) = &bench_get_info;
  SQLUSMALLINT value = 0;
  SQLSMALLINT length = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(c.dbc.driver_hdbc, SQL_TXN_CAPABLE, &value, sizeof value, &length));
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_GetInfoDirect);

void BM_NativeSqlThroughManager(benchmark::State& state) {
  Connected c;
  SQLCHAR out[16];
  SQLINTEGER length = 0;
  SQLCHAR in[] = "select 1";
  for (auto _ : state) {
    benchmark::DoNotOptimize(SQLNativeSql(c.handle(), in, SQL_NTS, out, sizeof out, &length));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_NativeSqlThroughManager);

void BM_NativeSqlDirect(benchmark::State& state) {
  Connected c;
  SQLRETURN (*volatile fn)(SQLHDBC, SQLCHAR*, SQLINTEGER, SQLCHAR*, SQLINTEGER, SQLINTEGER*) = &bench_native_sql;
  SQLCHAR out[16];
  SQLINTEGER length = 0;
  SQLCHAR in[] = "select 1";
  for (auto _ : state) {
    benchmark::DoNotOptimize(fn(c.dbc.driver_hdbc, in, SQL_NTS, out, sizeof out, &length));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_NativeSqlDirect);

// The frame of a call whose worker runs without the mutex takes it twice:
// around the check and reset, and again before its exit.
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
  bool single_threaded = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--single_threaded")
      single_threaded = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (!single_threaded) std::thread([] {}).join();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
