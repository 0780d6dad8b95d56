// Fixture of the SQL test program's end-to-end tests: runs the built
// yarvotest or yarvotestw as a child process on a configuration of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "yarvo_test.h"

namespace yarvo_test {

struct ProgramBuild {
  const char* program;
  bool wide;
};

inline const ProgramBuild kProgramBuilds[] = {{"yarvotest", false}, {"yarvotestw", true}};

inline std::string build_name(const ::testing::TestParamInfo<ProgramBuild>& info) { return info.param.program; }

class TestProgram : public TempHomeTest, public ::testing::WithParamInterface<ProgramBuild> {
 protected:
  bool wide() const { return GetParam().wide; }
  std::string program() const { return binary_dir() + "/samples/" + GetParam().program; }
  std::string banner() const {
    return std::string(wide() ? "Yarvo Unicode Demonstration program\n" : "Yarvo Demonstration program\n") +
           "This program shows an interactive SQL processor\n";
  }
  std::string connect_label() const { return wide() ? "SQLDriverConnectW" : "SQLDriverConnect"; }
  // Standard error without the records the connect itself reported (a real
  // driver answers the program's connection option with a warning).
  std::string other_diagnostics(const std::string& err) const {
    std::string rest;
    for (size_t at = 0, end = 0; at < err.size(); at = end) {
      end = err.find('\n', at);
      end = end == std::string::npos ? err.size() : end + 1;
      const std::string line = err.substr(at, end - at);
      const size_t colon = line.find(": " + connect_label() + " = ");
      const bool connect_record =
          colon != std::string::npos && colon > 0 && line.find_first_not_of("0123456789") == colon;
      if (!connect_record) rest += line;
    }
    return rest;
  }

  // The driver and data-source files the child reads.
  void configure(const std::string& odbcinst, const std::string& odbc) {
    write_file(file("odbcinst.ini"), odbcinst);
    write_file(file("odbc.ini"), odbc);
  }

  ChildResult run(const std::string& input, const std::vector<std::string>& args = {},
                  std::map<std::string, std::string> vars = {}) {
    vars.emplace("ODBCINI", file("odbc.ini"));
    vars.emplace("ODBCINSTINI", file("odbcinst.ini"));
    vars.emplace("LC_ALL", "C.UTF-8");
    return run_child(program(), args, input, vars);
  }
  // A run with the connect string as its argument.
  ChildResult run_on(const std::string& connect, const std::string& input,
                     std::map<std::string, std::string> vars = {}) {
    return run(input, {connect}, std::move(vars));
  }
};

// What the program wrote from its first SQL prompt on.
inline std::string session(const std::string& out) {
  const size_t at = out.find("\nSQL>");
  return at == std::string::npos ? "" : out.substr(at);
}

inline size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace yarvo_test
