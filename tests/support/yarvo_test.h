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

// Directory holding the test drivers built by this tree.
std::string driver_dir();
std::string driver_path(const std::string& name);

}  // namespace yarvo_test
