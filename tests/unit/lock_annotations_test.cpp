// Who holds the global mutex, as clang's thread-safety analysis checks it: small
// programs over the manager's own headers are compiled with -Wthread-safety
// -Werror; a call that needs the mutex made without it, or one that takes the
// mutex made while holding it, must be refused, and the right use accepted.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "child_process.h"
#include "yarvo_test.h"

namespace {

struct Case {
  const char* name;
  const char* body;     // after the includes
  const char* refusal;  // what the compiler says, or nullptr when it accepts the program
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.body; }

const char kHeaders[] =
    "#include \"dm_lock.h\"\n"
    "#include \"dm_bind.h\"\n"
    "#include \"dm_stmt_handles.h\"\n"
    "void needs() REQUIRES(yarvo::global_mutex);\n"
    "void takes() EXCLUDES(yarvo::global_mutex);\n";

const Case kCases[] = {
    {"needs_without_lock", "void f() { needs(); }", "requires holding mutex 'global_mutex'"},
    {"needs_under_lock", "void f() { yarvo::GlobalLock held; needs(); }", nullptr},
    {"needs_in_locked_worker", "void f() REQUIRES(yarvo::global_mutex) { needs(); }", nullptr},
    {"needs_while_released", "void f() REQUIRES(yarvo::global_mutex) { yarvo::GlobalUnlock u; needs(); }",
     "requires holding mutex 'global_mutex'"},
    {"needs_after_release_ends",
     "void f() REQUIRES(yarvo::global_mutex) { { yarvo::GlobalUnlock u; takes(); } needs(); }", nullptr},
    {"takes_while_held", "void f() { yarvo::GlobalLock held; takes(); }", "while mutex 'global_mutex' is held"},
    {"lock_twice", "void f() REQUIRES(yarvo::global_mutex) { yarvo::GlobalLock again; }",
     "acquiring mutex 'global_mutex' that is already held"},
    {"drop_statement_without_lock", "void f(dm_stmt* s) { _yarvodm_dropstmt(s); }",
     "requires holding mutex 'global_mutex'"},
    {"unbind_while_held", "void f(dm_stmt* s) { yarvo::GlobalLock held; _yarvodm_RemoveBind(s); }",
     "while mutex 'global_mutex' is held"},
};

yarvo_test::ChildResult compile(const std::string& program) {
  const std::string include = yarvo_test::source_dir() + "/include";
  return yarvo_test::run_child(
      "/usr/bin/env",
      {"clang++", "-fsyntax-only", "-std=c++20", "-Wthread-safety", "-Werror", "-I", include, "-x", "c++", "-"},
      program);
}

class LockAnnotations : public ::testing::TestWithParam<Case> {};

TEST_P(LockAnnotations, CompilerChecksWhoHoldsTheMutex) {
  const Case& c = GetParam();
  const yarvo_test::ChildResult r = compile(std::string(kHeaders) + c.body + "\n");
  if (c.refusal == nullptr) {
    EXPECT_EQ(r.status, 0) << r.err;
  } else {
    EXPECT_NE(r.status, 0) << "accepted: " << c.body;
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("-Wthread-safety"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LockAnnotations, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
