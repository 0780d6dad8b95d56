// Time of one profile-string read in a large odbc.ini (10,000 data sources,
// about 1 MB): a connect makes about six such reads.
#include <benchmark/benchmark.h>

#include <odbcinst.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../yarvoinst/profile_cache.h"

namespace {

constexpr int kDataSources = 10000;

// Writes the odbc.ini into a fresh temporary directory, points ODBCINI at it
// and removes it when the program ends.
class LargeOdbcIni {
 public:
  LargeOdbcIni() {
    char tmpl[] = "/tmp/yarvo-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl) != nullptr ? tmpl : "";
    path_ = dir_ + "/odbc.ini";
    std::string text = "[ODBC Data Sources]\n";
    for (int i = 0; i < kDataSources; ++i) text += "dsn" + std::to_string(i) + " = Sample driver\n";
    for (int i = 0; i < kDataSources; ++i) {
      text += "\n[dsn" + std::to_string(i) + "]\n";
      text += "Driver      = /usr/local/lib/libsample.so\n";
      text += "Description = DSN " + std::to_string(i) + "\n";
      text += "Trace       = No\n";
    }
    if (FILE *f = std::fopen(path_.c_str(), "w")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    size_ = text.size();
    // Configuration files are written long before they are read; a file
    // changed within the last moments is parsed afresh on every read.
    ::sleep(3);
    ::setenv("ODBCINI", path_.c_str(), 1);
    ::setenv("SYSODBCINI", (dir_ + "/sys-odbc.ini").c_str(), 1);
  }
  ~LargeOdbcIni() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  size_t size() const { return size_; }
  const std::string &path() const { return path_; }

 private:
  std::string dir_;
  std::string path_;
  size_t size_ = 0;
};

LargeOdbcIni &ini() {
  static LargeOdbcIni instance;
  return instance;
}

// A key of the last data source: the search walks the whole file.
void BM_GetProfileStringLastDsn(benchmark::State &state) {
  ini();
  char buf[1024];
  for (auto _ : state) {
    SQLSetConfigMode(ODBC_USER_DSN);
    const int n = SQLGetPrivateProfileString("dsn9999", "Driver", "", buf, sizeof buf, "odbc.ini");
    benchmark::DoNotOptimize(n);
  }
  state.counters["file_bytes"] = static_cast<double>(ini().size());
}
BENCHMARK(BM_GetProfileStringLastDsn)->Unit(benchmark::kMicrosecond);

// The connect path's form: mode 0, no file name, a key that is there.
void BM_GetProfileStringBothModes(benchmark::State &state) {
  ini();
  char buf[1024];
  for (auto _ : state) {
    SQLSetConfigMode(ODBC_BOTH_DSN);
    const int n = SQLGetPrivateProfileString("dsn5000", "Trace", "", buf, sizeof buf, nullptr);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_GetProfileStringBothModes)->Unit(benchmark::kMicrosecond);

// A missing key in mode 0 reads the user file and then the system file.
void BM_GetProfileStringMissingKey(benchmark::State &state) {
  ini();
  char buf[1024];
  for (auto _ : state) {
    const int n = SQLGetPrivateProfileString("dsn5000", "NoSuchKey", "", buf, sizeof buf, nullptr);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_GetProfileStringMissingKey)->Unit(benchmark::kMicrosecond);

// The first read after the file changed: the whole file is loaded and parsed.
void BM_GetProfileStringChangedFile(benchmark::State &state) {
  ini();
  const int saved = yarvo::inst::cache_settle_seconds;
  yarvo::inst::cache_settle_seconds = 1 << 30;  // nothing newly kept
  char buf[1024];
  for (auto _ : state) {
    yarvo::inst::forget_image(ini().path().c_str());
    SQLSetConfigMode(ODBC_USER_DSN);
    const int n = SQLGetPrivateProfileString("dsn9999", "Driver", "", buf, sizeof buf, "odbc.ini");
    benchmark::DoNotOptimize(n);
  }
  yarvo::inst::cache_settle_seconds = saved;
}
BENCHMARK(BM_GetProfileStringChangedFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
