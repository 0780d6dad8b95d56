// Releasing an environment whose driver records outlived their connections: a
// driver that refused to allocate a connection leaves its record listed for a
// later binding, and the environment's release must free it with the driver's
// environment and the library open it holds.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <string>
#include <vector>

#include "connect_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using connect_test::library_state;
using connect_test::states;

struct Case {
  const char* variant;
  const char* extra;        // more keys of the data source's section
  const char* refused;      // the driver function that allocates the connection
  const char* env_release;  // the driver function that frees its environment
};

// The driver's next connection allocation fails; the environment's allocation
// before it (through the same SQLAllocHandle) goes through.
void refuse_connection(fakedrv::Control& drv, const std::string& func) {
  if (func == "SQLAllocHandle") drv.script_rc_once("SQLAllocHandle", SQL_SUCCESS);
  drv.script_rc_once(func.c_str(), SQL_ERROR);
}

// The manager's opens of a library (0 before its first).
int opens(const std::string& path) { return std::max(library_state(path).open_count, 0); }

class EnvReleaseTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EnvReleaseTest, RecordOfARefusedConnectionIsFreedWithTheEnvironment) {
  const Case& k = GetParam();
  data_source("fake", k.variant, k.extra);
  auto drv = connect_test::control(k.variant);
  const std::string path = library(k.variant);
  const int envs_before = drv->live_handles(SQL_HANDLE_ENV);
  const int opens_before = opens(path);
  {
    Conn c;
    refuse_connection(*drv, k.refused);
    ASSERT_EQ(c.connect("fake"), SQL_ERROR);
    EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"IM005"});
    ASSERT_NE(c.env_rec()->driver_list, nullptr) << "the record stays for a later binding";
    EXPECT_EQ(c.env_rec()->driver_list->ref_count, 0);
    EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), envs_before + 1);
    EXPECT_EQ(opens(path), opens_before + 1);
    EXPECT_EQ(drv->count_calls(k.env_release), 0);
  }  // the connection, then the environment, released
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), envs_before) << drv->call_names();
  const int freed = drv->find_call(k.env_release, 0);
  ASSERT_GE(freed, 0) << drv->call_names();
  if (std::string(k.env_release) == "SQLFreeHandle") {
    EXPECT_EQ(drv->call_int(freed, "HandleType"), SQL_HANDLE_ENV);
  }
  EXPECT_EQ(opens(path), opens_before) << "the record's library open is dropped";
}

INSTANTIATE_TEST_SUITE_P(Drivers, EnvReleaseTest,
                         ::testing::Values(Case{"fakedrv3", "", "SQLAllocHandle", "SQLFreeHandle"},
                                           // A record with its own driver lock.
                                           Case{"fakedrv3", "ThreadManager=on\n", "SQLAllocHandle", "SQLFreeHandle"},
                                           // ODBC 2: SQLAllocConnect refused, the environment freed with SQLFreeEnv.
                                           Case{"fakedrv2", "", "SQLAllocConnect", "SQLFreeEnv"}),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.variant) +
                                  (param_info.param.extra[0] != '\0' ? "_thread_manager" : "");
                         });

class EnvReleaseListTest : public connect_test::ConfigTest {};

TEST_F(EnvReleaseListTest, EveryLeftoverRecordGoesAndTheLibraryMarkedSafeIsClosed) {
  write_odbc_ini("[ODBC Data Sources]\nthree=fakedrva\ntwo=fakedrv2\n\n" +
                 section("three", library("fakedrva"), "UnloadSafe=on") + section("two", library("fakedrv2")));
  auto three = connect_test::control("fakedrva");
  auto two = connect_test::control("fakedrv2");
  const int three_envs = three->live_handles(SQL_HANDLE_ENV);
  const int two_envs = two->live_handles(SQL_HANDLE_ENV);
  const int two_opens = opens(library("fakedrv2"));
  {
    Conn c;
    refuse_connection(*three, "SQLAllocHandle");
    ASSERT_EQ(c.connect("three"), SQL_ERROR);
    two->script_rc_once("SQLAllocConnect", SQL_ERROR);
    ASSERT_EQ(c.connect("two"), SQL_ERROR);
    EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"IM005"});
    ASSERT_NE(c.env_rec()->driver_list, nullptr);
    ASSERT_NE(c.env_rec()->driver_list->next_driver, nullptr) << "one record of each library";
    EXPECT_TRUE(library_state(library("fakedrva")).open);
  }
  EXPECT_EQ(three->live_handles(SQL_HANDLE_ENV), three_envs);
  EXPECT_EQ(two->live_handles(SQL_HANDLE_ENV), two_envs);
  EXPECT_EQ(opens(library("fakedrv2")), two_opens);
  EXPECT_EQ(library_state(library("fakedrva")).open_count, 0);
  EXPECT_FALSE(library_state(library("fakedrva")).open) << "its last open ended and it was marked safe to close";
}

TEST_F(EnvReleaseListTest, AnotherEnvironmentKeepsItsOwnRecord) {
  data_source("fake", "fakedrv3");
  auto drv = connect_test::control("fakedrv3");
  const int envs_before = drv->live_handles(SQL_HANDLE_ENV);
  Conn kept;
  ASSERT_EQ(kept.connect("fake"), SQL_SUCCESS);
  {
    Conn refused;
    refuse_connection(*drv, "SQLAllocHandle");
    ASSERT_EQ(refused.connect("fake"), SQL_ERROR);
    EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), envs_before + 2);
  }
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_ENV), envs_before + 1);
  ASSERT_NE(kept.env_rec()->driver_list, nullptr);
  EXPECT_EQ(kept.env_rec()->driver_list->ref_count, 1);
  // The surviving binding still reaches its driver.
  ASSERT_EQ(SQLDisconnect(kept.hdbc()), SQL_SUCCESS);
  EXPECT_EQ(kept.connect("fake"), SQL_SUCCESS);
}

}  // namespace
