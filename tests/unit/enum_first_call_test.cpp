// The very first enumeration call of a process: SQL_FETCH_NEXT on a cursor
// never built reads the user list alone. Its own program, since the cursors
// are process-wide and any earlier call would have built them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>

#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

class FirstCall : public yarvo_test::TempHomeTest {};

std::vector<std::string> names(SQLRETURN (*fn)(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,
                                               SQLSMALLINT, SQLSMALLINT*),
                               SQLHENV henv) {
  std::vector<std::string> out;
  SQLCHAR name[32];
  while (out.size() < 10 && fn(henv, SQL_FETCH_NEXT, name, sizeof name, nullptr, nullptr, 0, nullptr) == SQL_SUCCESS)
    out.emplace_back(reinterpret_cast<const char*>(name));
  return out;
}

TEST_F(FirstCall, NextOnANeverBuiltCursorListsTheUserEntriesOnly) {
  yarvo_test::write_file(file(".odbc.ini"), "[ODBC Data Sources]\nuser2=d\nUser1=d\n");
  yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC Data Sources]\nsystem=d\n");
  yarvo_test::write_file(file(".odbcinst.ini"), "[ODBC Drivers]\nUserDrv=Installed\n");
  yarvo_test::write_file(file("sys-odbcinst.ini"), "[ODBC Drivers]\nSysDrv=Installed\n");
  handle_test::Env odbc_env;
  EXPECT_EQ(names(SQLDataSources, odbc_env.henv), (std::vector<std::string>{"User1", "user2"}));
  EXPECT_EQ(names(SQLDrivers, odbc_env.henv), (std::vector<std::string>{"UserDrv"}));
  // A first direction then merges in the system list.
  SQLCHAR name[32];
  ASSERT_EQ(SQLDataSources(odbc_env.henv, SQL_FETCH_FIRST, name, sizeof name, nullptr, nullptr, 0, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(names(SQLDataSources, odbc_env.henv), (std::vector<std::string>{"User1", "user2"}));
}

}  // namespace
