// Shared test fixture: temporary HOME, environment guard, small file helpers.
#include "yarvo_test.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace yarvo_test {

// Gives a test its own directory and environment variables and undoes both in destructors.
// EnvGuard keeps the value each variable had before its first change in saved_, and set and unset
// go through remember before they touch anything. TempHomeTest creates the directory first and
// then points the variables into it. The free functions read and write files and find drivers
// through environment variables.
EnvGuard::~EnvGuard() {
  for (const auto& [name, value] : saved_) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
}

void EnvGuard::remember(const std::string& name) {
  // A second change keeps the first record: after setting HOME to a and then to b, the value from
  // before a comes back.
  if (saved_.count(name)) return;
  const char* v = ::getenv(name.c_str());
  // nullopt stands for a variable that did not exist, so the destructor removes it instead of
  // leaving it empty.
  saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
}

void EnvGuard::set(const std::string& name, const std::string& value) {
  remember(name);
  ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::unset(const std::string& name) {
  remember(name);
  ::unsetenv(name.c_str());
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "yarvo-test-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable buffer with a terminator.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code reports failures through ec, which keeps an exception from
  // leaving the destructor.
  std::filesystem::remove_all(path_, ec);
}

void TempHomeTest::SetUp() {
  // Must come first, since home() and file() dereference home_.
  home_.emplace();
  env.set("HOME", home_->path());
  env.unset("ODBCINI");
  env.unset("ODBCINSTINI");
  env.unset("FILEDSNPATH");
  env.set("SYSODBCINI", home_->file("sys-odbc.ini"));
  env.set("SYSODBCINSTINI", home_->file("sys-odbcinst.ini"));
}

std::string read_file(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string source_dir() {
  const char* d = ::getenv("YARVO_SOURCE_DIR");
  return d ? d : ".";
}

std::string binary_dir() {
  const char* d = ::getenv("YARVO_BINARY_DIR");
  return d ? d : ".";
}

std::string driver_dir() {
  const char* d = ::getenv("YARVO_TEST_DRIVER_DIR");
  return d ? d : ".";
}

std::string driver_path(const std::string& name) { return driver_dir() + "/" + name; }

std::string sqlite_driver() {
  const char* p = ::getenv("YARVO_SQLITE_DRIVER");
  return p != nullptr && file_exists(p) ? p : "";
}

std::string postgres_driver() {
  const char* p = ::getenv("YARVO_PSQLODBC_DRIVER");
  return p != nullptr && file_exists(p) ? p : "";
}

std::string postgres_connect_string(const std::string& database) {
  const std::string lib = postgres_driver();
  const char* port = ::getenv("YARVO_PG_PORT");
  // Both the driver file and a non-empty port are needed; callers see an empty string otherwise.
  if (lib.empty() || port == nullptr || *port == '\0') return "";
  return "DRIVER=" + lib + ";Servername=127.0.0.1;Port=" + port + ";Database=" + database + ";UID=yarvo";
}

std::string postgres_log() {
  const char* p = ::getenv("YARVO_PG_LOG");
  return p != nullptr && file_exists(p) ? p : "";
}

bool real_drivers_required() {
  const char* v = ::getenv("YARVO_REQUIRE_REAL_DRIVERS");
  return v != nullptr && std::string(v) == "1";
}

void SqliteHomeTest::SetUp() {
  TempHomeTest::SetUp();
  sqlite_lib = sqlite_driver();
  if (sqlite_lib.empty()) {
    YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
  }
  env.set("ODBCINI", file("odbc.ini"));
  env.set("ODBCINSTINI", file("odbcinst.ini"));
  write_file(file("odbcinst.ini"), "[SQLite3]\nDescription=SQLite 3 ODBC driver\nDriver=" + sqlite_lib + "\n");
  write_file(file("odbc.ini"),
             "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=" + database() + "\n");
}

}  // namespace yarvo_test
