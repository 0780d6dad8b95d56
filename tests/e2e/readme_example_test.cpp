// The README's example of an application built against the manager: its
// compile and link lines, run as they stand in a directory laid out like a
// checkout built by scripts/run.sh, give a program that queries SQLite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::ChildResult;
using yarvo_test::run_child;

// The commands of the README's section on building an application: its
// indented lines, continuation lines joined.
std::vector<std::string> readme_commands() {
  const std::string readme = yarvo_test::read_file(yarvo_test::source_dir() + "/README.md");
  const size_t start = readme.find("\n## Building an application against the manager");
  if (start == std::string::npos) return {};
  const size_t end = readme.find("\n## ", start + 1);
  std::istringstream in(readme.substr(start, end - start));
  std::vector<std::string> commands;
  std::string line, command;
  while (std::getline(in, line)) {
    if (!line.starts_with("    ")) continue;
    command += line.substr(4);
    if (command.ends_with("\\")) {
      command.pop_back();
      continue;
    }
    commands.push_back(command);
    command.clear();
  }
  return commands;
}

// Compiler and linker flags the library of this build needs beyond the
// README's (a sanitizer build's runtime).
std::string build_flags() {
#ifdef YARVO_EXTRA_APP_FLAGS
  return " " YARVO_EXTRA_APP_FLAGS;
#else
  return "";
#endif
}

class ReadmeExample : public yarvo_test::TempHomeTest {
 protected:
  // Runs a shell command in the checkout-like directory.
  ChildResult shell(const std::string& command) {
    return run_child("/bin/sh", {"-c", "cd \"$0\" && " + command, checkout()}, "");
  }
  std::string checkout() const { return file("checkout"); }
};

TEST_F(ReadmeExample, TheLinkLineGivesAProgramThatQueriesSqlite) {
  const std::string lib = yarvo_test::sqlite_driver();
  if (lib.empty()) {
    YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
  }
  const std::vector<std::string> commands = readme_commands();
  ASSERT_EQ(commands.size(), 3u);
  ASSERT_TRUE(commands[0].starts_with("cc ")) << commands[0];
  ASSERT_TRUE(commands[1].starts_with("c++ ")) << commands[1];
  ASSERT_TRUE(commands[2].starts_with("./query ")) << commands[2];
  for (const char* part : {"-rdynamic", "--whole-archive", "-ldl", "-lpthread", "libodbcinst.so.2"})
    EXPECT_NE(commands[1].find(part), std::string::npos) << part;

  // The source tree and this build where a checkout has them.
  const std::string src = yarvo_test::source_dir();
  std::filesystem::create_directories(checkout() + "/build");
  std::filesystem::create_directory_symlink(src + "/include", checkout() + "/include");
  std::filesystem::create_directory_symlink(src + "/samples", checkout() + "/samples");
  std::filesystem::create_directory_symlink(yarvo_test::binary_dir(), checkout() + "/build/run");
  for (size_t i = 0; i < 2; ++i) {
    const ChildResult r = shell(commands[i] + build_flags());
    ASSERT_EQ(r.status, 0) << commands[i] << "\n" << r.err;
  }

  yarvo_test::write_file(file("sys-odbcinst.ini"), "[SQLite3]\nDriver=" + lib + "\n");
  yarvo_test::write_file(file("sys-odbc.ini"),
                         "[ODBC Data Sources]\nsample=SQLite3\n\n[sample]\nDriver=SQLite3\n"
                         "Database=" +
                             file("sample.db") + "\n");
  for (const char* statement :
       {"create table customers (id integer, name varchar(20))", "insert into customers values (1, 'Ada Lovelace')",
        "insert into customers values (2, NULL)"}) {
    const ChildResult r = shell(std::string("./query \"DSN=sample\" \"") + statement + "\"");
    EXPECT_EQ(r.status, 0) << statement << r.err;
  }
  const ChildResult r = shell(commands[2]);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1\tAda Lovelace\n2\tNULL\n") << r.err;
}

}  // namespace
