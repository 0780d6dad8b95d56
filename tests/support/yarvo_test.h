// Shared test fixture: each test runs with its own temporary HOME and
// configuration paths, and every environment variable it touches is restored.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace yarvo_test {

// Sets and unsets environment variables, restoring the originals on destruction.
class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard();
  void set(const std::string& name, const std::string& value);
  void unset(const std::string& name);

 private:
  void remember(const std::string& name);
  std::map<std::string, std::optional<std::string>> saved_;
};

// Creates a fresh directory, removed (with everything in it) on destruction.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A test with its own HOME; the user and system odbc.ini/odbcinst.ini point
// into that directory, FILEDSNPATH is unset, so nothing outside it is read or written.
class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  std::string home() const { return home_->path(); }
  std::string file(const std::string& name) const { return home_->file(name); }
  EnvGuard env;

 private:
  std::optional<TempDir> home_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);

// The source tree and the build tree (YARVO_SOURCE_DIR, YARVO_BINARY_DIR, set
// by the tests' main), or "." when not named.
std::string source_dir();
std::string binary_dir();

// Directory holding the test drivers built by this tree.
std::string driver_dir();
std::string driver_path(const std::string& name);

// The real SQLite ODBC driver (YARVO_SQLITE_DRIVER), or "" when the file is
// not there. A test that needs it skips when it is missing, but fails instead
// when YARVO_REQUIRE_REAL_DRIVERS=1, through YARVO_MISSING_REAL_DRIVER:
//   const std::string lib = yarvo_test::sqlite_driver();
//   if (lib.empty()) { YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver"); }
std::string sqlite_driver();
bool real_drivers_required();

// The PostgreSQL ODBC driver's narrow library (YARVO_PSQLODBC_DRIVER) and the
// connect string of the test server (YARVO_PG_PORT, user "yarvo" without a
// password), or "" when either is missing; missing is handled as above.
std::string postgres_driver();
std::string postgres_connect_string(const std::string& database = "postgres");
// The test server's log (YARVO_PG_LOG), where it logs every connection, or ""
// when it is not named; missing is handled as above.
std::string postgres_log();

// A TempHomeTest with the real SQLite ODBC driver installed as "SQLite3" in
// odbcinst.ini and the data source "lite" of a database in the home in
// odbc.ini (both named by ODBCINI/ODBCINSTINI). Skips, or fails when real
// drivers are required, without the driver.
class SqliteHomeTest : public TempHomeTest {
 protected:
  void SetUp() override;
  std::string sqlite_lib;
  std::string database() const { return file("lite.db"); }
};

}  // namespace yarvo_test

// Inside a test body: fails when real drivers are required, else skips.
#define YARVO_MISSING_REAL_DRIVER(what)                                            \
  do {                                                                             \
    if (::yarvo_test::real_drivers_required()) FAIL() << (what) << " is missing";  \
    GTEST_SKIP() << (what) << " is missing (scripts/fetch-drivers.sh fetches it)"; \
  } while (0)
