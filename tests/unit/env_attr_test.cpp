// Environment attributes: every attribute set and read back with its errors,
// the refusal once the environment has connections, and the process-wide
// pooling mode with and without an environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

using handle_test::int_value;
using handle_test::none;
using handle_test::one;
using handle_test::states;

constexpr SQLINTEGER kWcharSize = 1056;  // SQL_ATTR_DM_WCHAR_SIZE
// A number the environment functions know no attribute for; both setting and reading it give
// HY092.
constexpr SQLINTEGER kUnknown = 12345;

class EnvAttr : public yarvo_test::TempHomeTest {
 protected:
  // The pooling mode belongs to the process, not to an environment, so a test that changed it
  // would pass it on to the environments of the next one.
  void TearDown() override { SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, int_value(SQL_CP_OFF), 0); }
  // The value is preset to -77, which no attribute here has, so a test can tell a stored result
  // from a place left untouched.
  static SQLRETURN get(SQLHENV h, SQLINTEGER attr, SQLINTEGER* out) {
    *out = -77;
    return SQLGetEnvAttr(h, attr, out, 0, nullptr);
  }
};

// One attempt to set an attribute. After a refusal, `read` is the value from before it, which
// shows that nothing was applied.
struct SetCase {
  SQLINTEGER attr;
  intptr_t value;
  SQLRETURN rc;
  const char* state;  // nullptr: no diagnostic
  SQLINTEGER read;    // what SQLGetEnvAttr reads afterwards
};

// On an environment from SQLAllocHandleStd (odbc_version 3, cp_match 0).
const SetCase kSetCases[] = {
    {SQL_ATTR_ODBC_VERSION, 2, SQL_SUCCESS, nullptr, 2},
    {SQL_ATTR_ODBC_VERSION, 3, SQL_SUCCESS, nullptr, 3},
    {SQL_ATTR_ODBC_VERSION, 380, SQL_ERROR, "HY024", 3},
    {SQL_ATTR_ODBC_VERSION, 0, SQL_ERROR, "HY024", 3},
    {SQL_ATTR_ODBC_VERSION, -2, SQL_ERROR, "HY024", 3},
    {SQL_ATTR_CP_MATCH, 1, SQL_SUCCESS, nullptr, 1},
    {SQL_ATTR_CP_MATCH, 0, SQL_SUCCESS, nullptr, 0},
    {SQL_ATTR_CP_MATCH, 2, SQL_ERROR, "HY024", 0},
    {SQL_ATTR_CP_MATCH, -1, SQL_ERROR, "HY024", 0},
    {SQL_ATTR_OUTPUT_NTS, 1, SQL_SUCCESS, nullptr, 1},
    {SQL_ATTR_OUTPUT_NTS, 0, SQL_ERROR, "HYC00", 1},
    {SQL_ATTR_OUTPUT_NTS, 2, SQL_ERROR, "HY024", 1},
    {SQL_ATTR_CONNECTION_POOLING, 1, SQL_SUCCESS, nullptr, 1},
    {SQL_ATTR_CONNECTION_POOLING, 2, SQL_SUCCESS, nullptr, 2},
    {SQL_ATTR_CONNECTION_POOLING, 0, SQL_SUCCESS, nullptr, 0},
    {SQL_ATTR_CONNECTION_POOLING, 3, SQL_ERROR, "HY024", 0},
    {kWcharSize, 4, SQL_ERROR, "HY092", 4},
};

TEST_F(EnvAttr, EveryAttributeIsSetAndReadBack) {
  for (const SetCase& c : kSetCases) {
    SCOPED_TRACE("attribute " + std::to_string(c.attr) + " value " + std::to_string(c.value));
    SQLHENV henv = SQL_NULL_HENV;
    // A new environment for each case, so its own attributes start from their defaults. Pooling
    // does not: the refused 3 reads back 0 because the case before it set 0, so the order of those
    // rows matters.
    ASSERT_EQ(SQLAllocHandleStd(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
    EXPECT_EQ(SQLSetEnvAttr(henv, c.attr, int_value(c.value), 0), c.rc);
    EXPECT_EQ(states(henv), c.state ? one(c.state) : none());
    SQLINTEGER read = 0;
    EXPECT_EQ(get(henv, c.attr, &read), SQL_SUCCESS);
    EXPECT_EQ(read, c.read);
    if (c.attr != SQL_ATTR_CONNECTION_POOLING) {  // pooling leaves the list alone
      EXPECT_EQ(states(henv), none()) << "the read emptied the diagnostics";
    }
    EXPECT_EQ(SQLFreeEnv(henv), SQL_SUCCESS);
  }
}

TEST_F(EnvAttr, FixedAnswersAndUnknownAttributes) {
  handle_test::Env odbc_env;
  SQLINTEGER v = 0;
  EXPECT_EQ(get(odbc_env.henv, kWcharSize, &v), SQL_SUCCESS);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(get(odbc_env.henv, SQL_ATTR_OUTPUT_NTS, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_TRUE);

  EXPECT_EQ(SQLSetEnvAttr(odbc_env.henv, kUnknown, int_value(1), 0), SQL_ERROR);
  EXPECT_EQ(states(odbc_env.henv), one("HY092"));
  EXPECT_EQ(get(odbc_env.henv, kUnknown, &v), SQL_ERROR);
  EXPECT_EQ(v, -77) << "nothing stored for an unknown attribute";
  EXPECT_EQ(states(odbc_env.henv), one("HY092"));
}

TEST_F(EnvAttr, NullValuePlaceStoresNothing) {
  handle_test::Env odbc_env;
  for (SQLINTEGER attr :
       {SQL_ATTR_ODBC_VERSION, SQL_ATTR_CONNECTION_POOLING, SQL_ATTR_CP_MATCH, SQL_ATTR_OUTPUT_NTS, kWcharSize}) {
    // A null place for the value is no error for any known attribute.
    EXPECT_EQ(SQLGetEnvAttr(odbc_env.henv, attr, nullptr, 0, nullptr), SQL_SUCCESS) << attr;
  }
}

TEST_F(EnvAttr, NoAttributeChangesOnceTheEnvironmentHasConnections) {
  handle_test::EnvDbc h;
  // The list includes attributes that give HY092 on an environment without connections, and the
  // value 2 is out of range for some others. All answer HY010, so the check for connections comes
  // before those of attribute and value.
  const SQLINTEGER attrs[] = {
      SQL_ATTR_ODBC_VERSION, SQL_ATTR_CONNECTION_POOLING, SQL_ATTR_CP_MATCH, SQL_ATTR_OUTPUT_NTS, kWcharSize, kUnknown};
  for (SQLINTEGER attr : attrs) {
    SCOPED_TRACE("attribute " + std::to_string(attr));
    // A refused pooling change does not empty the list itself, so without this the HY010 of the
    // attribute before it would still be there as a second entry.
    dm_clear_diag(h.rec());
    EXPECT_EQ(SQLSetEnvAttr(h.henv, attr, int_value(2), 0), SQL_ERROR);
    EXPECT_EQ(states(h.henv), one("HY010"));
  }
  SQLINTEGER v = 0;
  // Reading is still allowed with a connection present. The version is still 3, although 2 would
  // have been a valid value.
  EXPECT_EQ(get(h.henv, SQL_ATTR_ODBC_VERSION, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_OV_ODBC3);
  EXPECT_EQ(get(h.henv, SQL_ATTR_CP_MATCH, &v), SQL_SUCCESS);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(get(h.henv, SQL_ATTR_CONNECTION_POOLING, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_CP_OFF) << "the refused pooling change was not applied";
}

TEST_F(EnvAttr, ProcessWidePoolingWithoutAnEnvironment) {
  handle_test::Env before;
  EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, int_value(SQL_CP_ONE_PER_DRIVER), 0),
            SQL_SUCCESS);
  SQLINTEGER v = 0;
  EXPECT_EQ(get(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_CP_ONE_PER_DRIVER);

  // Only environments allocated afterwards take the new mode.
  handle_test::Env after;
  // An environment copies the mode when it is allocated, so the one made before the change keeps
  // its old value.
  EXPECT_EQ(before.rec()->connection_pooling, SQL_CP_OFF);
  EXPECT_EQ(after.rec()->connection_pooling, SQL_CP_ONE_PER_DRIVER);

  // A value out of range without an environment: an error with nowhere to report it.
  EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, int_value(3), 0), SQL_ERROR);
  // The refused 3 left the mode set earlier in place.
  EXPECT_EQ(get(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_CP_ONE_PER_DRIVER);
  EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, int_value(SQL_CP_OFF), 0), SQL_SUCCESS);
}

TEST_F(EnvAttr, PoolingLeavesTheEnvironmentsDiagnosticsInPlace) {
  handle_test::Env odbc_env;
  ASSERT_EQ(SQLSetEnvAttr(odbc_env.henv, kUnknown, int_value(1), 0), SQL_ERROR);
  ASSERT_EQ(states(odbc_env.henv), one("HY092"));
  EXPECT_EQ(SQLSetEnvAttr(odbc_env.henv, SQL_ATTR_CONNECTION_POOLING, int_value(SQL_CP_ONE_PER_HENV), 0), SQL_SUCCESS);
  // Other calls empty the list first; neither setting nor reading the pooling mode does, so the
  // earlier HY092 outlives both.
  EXPECT_EQ(states(odbc_env.henv), one("HY092"));
  SQLINTEGER v = 0;
  EXPECT_EQ(get(odbc_env.henv, SQL_ATTR_CONNECTION_POOLING, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_CP_ONE_PER_HENV);
  EXPECT_EQ(states(odbc_env.henv), one("HY092"));
  EXPECT_EQ(SQLSetEnvAttr(odbc_env.henv, SQL_ATTR_CONNECTION_POOLING, int_value(9), 0), SQL_ERROR);
  // The new error is added after the old one instead of replacing it: HY092 from the unknown
  // attribute, then HY024 from the value 9.
  EXPECT_EQ(states(odbc_env.henv), (std::vector<std::string>{"HY092", "HY024"}));
}

TEST_F(EnvAttr, ReadingThePoolingModeDoesNotUseTheHandle) {
  handle_test::EnvDbc h;
  SQLINTEGER v = -1;
  // A connection handle is passed where an environment belongs, and the read still succeeds: the
  // answer is the process-wide mode.
  EXPECT_EQ(get(h.hdbc, SQL_ATTR_CONNECTION_POOLING, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_CP_OFF);
  EXPECT_EQ(states(h.hdbc), none());
  // Setting it through something that is not an environment is refused.
  EXPECT_EQ(SQLSetEnvAttr(h.hdbc, SQL_ATTR_CONNECTION_POOLING, int_value(1), 0), SQL_INVALID_HANDLE);
  // Read without any handle, to show that the refused call did not change the mode of the process.
  EXPECT_EQ(get(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, &v), SQL_SUCCESS);
  EXPECT_EQ(v, SQL_CP_OFF);
}

}  // namespace
