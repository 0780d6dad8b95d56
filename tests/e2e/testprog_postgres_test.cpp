// The SQL test program on the real PostgreSQL driver, run as a child process
// in both builds: a statement that yields several result sets, which the
// SQLite driver cannot produce, and a failure with the server's own SQLSTATE.
#include <gtest/gtest.h>

#include <string>

#include "testprog_fixture.h"

namespace {

using yarvo_test::session;
using yarvo_test::TestProgram;

class TestProgramPostgres : public TestProgram {
 protected:
  void SetUp() override {
    TestProgram::SetUp();
    connect_ = yarvo_test::postgres_connect_string();
    if (connect_.empty()) {
      YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT)");
    }
    configure("", "");
  }
  std::string connect_;
};

TEST_P(TestProgramPostgres, EveryResultSetIsPrintedWithItsNumber) {
  const auto r = run_on(connect_, "select 1 as a union all select 2; select 2.5::numeric(4,1) as n, null::int as z\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(session(r.out),
            "\nSQL>\n"
            "a          \n-----------\n1          \n2          \n\n result set 1 returned 2 rows.\n\n"
            "\nn     |z          \n------+-----------\n2.5   |***********\n\n result set 2 returned 1 rows.\n\n"
            "\nSQL>\nHave a nice day.");
}

TEST_P(TestProgramPostgres, AFailedStatementShowsTheServersRecord) {
  const auto r = run_on(connect_, "select 1/0\nselect 4\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("1: SQLExec = ERROR: division by zero"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" SQLSTATE=22012\n"), std::string::npos) << r.err;
  EXPECT_NE(session(r.out).find("\n4          \n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Builds, TestProgramPostgres, ::testing::ValuesIn(yarvo_test::kProgramBuilds),
                         yarvo_test::build_name);

}  // namespace
