// Allocating and releasing environments and connections: the application's
// ODBC version, the environment count, refused releases that leave the
// handles usable, and everything a released connection owns going with it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

using handle_test::none;
using handle_test::one;
using handle_test::states;

// Adds nothing to the base fixture: each test allocates its own handles and frees them itself, and
// tests of the environment count compare against a value they read themselves, not against zero.
class Handles : public yarvo_test::TempHomeTest {};

// The read also empties the environment's earlier diagnostics, so callers look at states() before
// they call this. A failed read is reported and returns -1, which matches no expected version.
SQLINTEGER odbc_version_of(SQLHENV henv) {
  SQLINTEGER v = -1;
  EXPECT_EQ(SQLGetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, &v, 0, nullptr), SQL_SUCCESS);
  return v;
}

struct AllocCase {
  const char* name;
  std::function<SQLRETURN(SQLHENV*)> alloc;
  SQLINTEGER version;          // odbc_version right after allocation
  // Differs from version only where allocation left the version unset: in the SQLAllocHandle row 0
  // becomes SQL_OV_ODBC2, while an environment that already has a version keeps it.
  SQLINTEGER after_connect;    // after SQLAllocConnect
  SQLRETURN alloc_handle_dbc;  // SQLAllocHandle(SQL_HANDLE_DBC) on the fresh environment
};

// The SQLAllocHandle row is the one that leaves the version at 0, and so the one whose
// SQLAllocHandle(SQL_HANDLE_DBC) is refused. SQLAllocConnect succeeds on all three.
const AllocCase kAllocCases[] = {
    {"SQLAllocEnv", [](SQLHENV* p) { return SQLAllocEnv(p); }, SQL_OV_ODBC2, SQL_OV_ODBC2, SQL_SUCCESS},
    {"SQLAllocHandle", [](SQLHENV* p) { return SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, p); }, 0, SQL_OV_ODBC2,
     SQL_ERROR},
    {"SQLAllocHandleStd", [](SQLHENV* p) { return SQLAllocHandleStd(SQL_HANDLE_ENV, SQL_NULL_HANDLE, p); },
     SQL_OV_ODBC3, SQL_OV_ODBC3, SQL_SUCCESS},
};

TEST_F(Handles, EachAllocationStartsWithItsOdbcVersion) {
  for (const AllocCase& c : kAllocCases) {
    SCOPED_TRACE(c.name);
    SQLHENV henv = SQL_NULL_HENV;
    ASSERT_EQ(c.alloc(&henv), SQL_SUCCESS);
    ASSERT_NE(henv, nullptr);
    EXPECT_EQ(odbc_version_of(henv), c.version);

    // Stays null in the refused row, which is how the cleanup below knows whether there is a
    // second connection to free.
    SQLHANDLE via_handle = SQL_NULL_HANDLE;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &via_handle), c.alloc_handle_dbc);
    // Has to come before the next version read, because that call empties the list and would hide
    // the HY010.
    EXPECT_EQ(states(henv), c.alloc_handle_dbc == SQL_SUCCESS ? none() : one("HY010"));
    EXPECT_EQ(odbc_version_of(henv), c.version) << "a refused SQLAllocHandle changes nothing";

    SQLHDBC hdbc = SQL_NULL_HDBC;
    ASSERT_EQ(SQLAllocConnect(henv, &hdbc), SQL_SUCCESS);
    EXPECT_EQ(odbc_version_of(henv), c.after_connect);

    // Both connections must be gone before the environment is released, since an environment that
    // still has one answers SQL_ERROR.
    EXPECT_EQ(SQLFreeConnect(hdbc), SQL_SUCCESS);
    if (via_handle != SQL_NULL_HANDLE) {
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, via_handle), SQL_SUCCESS);
    }
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);
  }
}

// The counterpart of the refused row in kAllocCases: the same allocation, but with the version set
// in between, so SQLAllocHandle no longer answers HY010.
TEST_F(Handles, AllocHandleDbcSucceedsOnceTheVersionIsSet) {
  SQLHENV henv = SQL_NULL_HENV;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  ASSERT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, handle_test::int_value(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  SQLHANDLE hdbc = SQL_NULL_HANDLE;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
  // Looks at the record behind the handle, because the link to the environment and the starting
  // state are what later calls and the release depend on.
  EXPECT_EQ(dm_record<dm_dbc>(hdbc)->owner_env, dm_record<dm_genv>(henv));
  EXPECT_EQ(dm_record<dm_dbc>(hdbc)->dbc_state, DBC_ALLOCATED);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);
}

// With no output place there is no new handle to carry a diagnostic, so the return code and the
// unchanged counter are what can be checked.
TEST_F(Handles, NullOutputPlaceForAnEnvironmentAllocatesAndCountsNothing) {
  const int64_t before = handle_test::env_count();
  EXPECT_EQ(SQLAllocEnv(nullptr), SQL_ERROR);
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, nullptr), SQL_ERROR);
  EXPECT_EQ(SQLAllocHandleStd(SQL_HANDLE_ENV, SQL_NULL_HANDLE, nullptr), SQL_ERROR);
  EXPECT_EQ(handle_test::env_count(), before);
}

// The count runs base, base + 1, base + 2, stays there through the two failed releases, then goes
// back through base + 1 to base.
TEST_F(Handles, EnvironmentCounterFollowsLiveEnvironments) {
  const int64_t base = handle_test::env_count();
  SQLHENV a = SQL_NULL_HENV, b = SQL_NULL_HENV;
  ASSERT_EQ(SQLAllocEnv(&a), SQL_SUCCESS);
  EXPECT_EQ(handle_test::env_count(), base + 1);
  ASSERT_EQ(SQLAllocHandleStd(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &b), SQL_SUCCESS);
  EXPECT_EQ(handle_test::env_count(), base + 2);
  EXPECT_NE(a, b);

  // A refused and an invalid release count nothing out.
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocConnect(a, &hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeEnv(a), SQL_ERROR);
  // A live handle of the wrong type gives SQL_INVALID_HANDLE, unlike the line above, where the
  // handle is right but its connection makes the release fail with SQL_ERROR.
  EXPECT_EQ(SQLFreeEnv(hdbc), SQL_INVALID_HANDLE);
  EXPECT_EQ(handle_test::env_count(), base + 2);

  EXPECT_EQ(SQLFreeConnect(hdbc), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeEnv(a), SQL_SUCCESS);
  EXPECT_EQ(handle_test::env_count(), base + 1);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, b), SQL_SUCCESS);
  EXPECT_EQ(handle_test::env_count(), base);
}

// Both release forms of an environment refuse while it has connections.
TEST_F(Handles, EnvironmentWithConnectionsIsNotReleasedAndStaysUsable) {
  // Both forms go through the same steps, each on a fresh environment, so a difference between
  // them shows up as a failure in one pass of the loop.
  const std::function<SQLRETURN(SQLHENV)> releases[] = {
      [](SQLHENV h) { return SQLFreeEnv(h); },
      [](SQLHENV h) { return SQLFreeHandle(SQL_HANDLE_ENV, h); },
  };
  for (const auto& release : releases) {
    SQLHENV henv = SQL_NULL_HENV;
    ASSERT_EQ(SQLAllocEnv(&henv), SQL_SUCCESS);
    SQLHDBC first = SQL_NULL_HDBC;
    ASSERT_EQ(SQLAllocConnect(henv, &first), SQL_SUCCESS);
    // Taken after the allocation, so it includes this environment; that is why the successful
    // release at the end expects count - 1.
    const int64_t count = handle_test::env_count();

    EXPECT_EQ(release(henv), SQL_ERROR);
    EXPECT_EQ(states(henv), one("S1010"));
    EXPECT_EQ(handle_test::env_count(), count);

    // Still an environment: it answers, takes a second connection, and its
    // diagnostics are emptied by the next call.
    EXPECT_EQ(odbc_version_of(henv), SQL_OV_ODBC2);
    EXPECT_EQ(states(henv), none());
    SQLHDBC second = SQL_NULL_HDBC;
    ASSERT_EQ(SQLAllocConnect(henv, &second), SQL_SUCCESS);
    EXPECT_EQ(dm_record<dm_genv>(henv)->dbc_list, dm_record<dm_dbc>(second)) << "newest first";
    EXPECT_EQ(dm_record<dm_dbc>(second)->next_in_env, dm_record<dm_dbc>(first));

    // Frees the older connection, at the tail of the list. The environment must still refuse, as
    // one connection is enough; it can go once dbc_list is empty.
    EXPECT_EQ(SQLFreeConnect(first), SQL_SUCCESS);
    EXPECT_EQ(release(henv), SQL_ERROR);
    EXPECT_EQ(SQLFreeConnect(second), SQL_SUCCESS);
    EXPECT_EQ(dm_record<dm_genv>(henv)->dbc_list, nullptr);
    EXPECT_EQ(release(henv), SQL_SUCCESS);
    EXPECT_EQ(handle_test::env_count(), count - 1);
  }
}

// Runs six times, two release forms by three states. The states are written straight into the
// record, so no driver or data source is needed.
TEST_F(Handles, ConnectionNotInAllocatedStateIsNotReleased) {
  const std::function<SQLRETURN(SQLHDBC)> releases[] = {
      [](SQLHDBC h) { return SQLFreeConnect(h); },
      [](SQLHDBC h) { return SQLFreeHandle(SQL_HANDLE_DBC, h); },
  };
  for (const auto& release : releases) {
    for (int32_t state : {DBC_NEED_DATA, DBC_CONNECTED, DBC_HAS_STMT}) {
      SCOPED_TRACE("dbc_state " + std::to_string(state));
      handle_test::EnvDbc h;
      h.dbc()->dbc_state = state;  // as a connect would leave it
      EXPECT_EQ(release(h.hdbc), SQL_ERROR);
      EXPECT_EQ(states(h.hdbc), one("S1010"));
      EXPECT_EQ(h.dbc()->handle_tag, DM_TAG_DBC);
      EXPECT_EQ(h.rec()->dbc_list, h.dbc()) << "still linked into its environment";
      EXPECT_EQ(h.dbc()->in_call, 0) << "the refused release gave up the handle";

      // Needed for cleanup as well as for the check: in any of the tried states the connection
      // could not be freed, and its environment could not be freed either.
      h.dbc()->dbc_state = DBC_ALLOCATED;  // as a disconnect would leave it
      EXPECT_EQ(release(h.hdbc), SQL_SUCCESS);
      // The handle is gone, so it is cleared to keep the EnvDbc destructor from freeing it again.
      // The environment lives until the end of the scope, so rec() can still be read.
      h.hdbc = SQL_NULL_HDBC;
      EXPECT_EQ(h.rec()->dbc_list, nullptr);
    }
  }
}

// New connections go in at the head, so the list is c[2], c[1], c[0]. Freeing the middle one must
// join c[2] to c[0]; the head and then the last one follow.
TEST_F(Handles, ReleasingOneConnectionUnlinksOnlyIt) {
  handle_test::Env odbc_env;
  SQLHDBC c[3];
  for (auto& h : c) ASSERT_EQ(SQLAllocConnect(odbc_env.henv, &h), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeConnect(c[1]), SQL_SUCCESS);
  EXPECT_EQ(odbc_env.rec()->dbc_list, dm_record<dm_dbc>(c[2]));
  EXPECT_EQ(dm_record<dm_dbc>(c[2])->next_in_env, dm_record<dm_dbc>(c[0]));
  EXPECT_EQ(dm_record<dm_dbc>(c[0])->next_in_env, nullptr);
  EXPECT_EQ(SQLFreeConnect(c[2]), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeConnect(c[0]), SQL_SUCCESS);
  EXPECT_EQ(odbc_env.rec()->dbc_list, nullptr);
}

TEST_F(Handles, AllocConnectWithoutOutputPlaceReportsHY009OnTheEnvironment) {
  // With SQL_OV_ODBC2 the helper skips SQLSetEnvAttr, so the environment is just as SQLAllocEnv
  // made it.
  handle_test::Env odbc_env(SQL_OV_ODBC2);
  EXPECT_EQ(SQLAllocConnect(odbc_env.henv, nullptr), SQL_ERROR);
  SQLCHAR state[6] = "";
  SQLCHAR message[256] = "";
  ASSERT_EQ(SQLGetDiagRec(SQL_HANDLE_ENV, odbc_env.henv, 1, state, nullptr, message, sizeof message, nullptr),
            SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "HY009");
  EXPECT_STREQ(reinterpret_cast<char*>(message), "[Yarvo][Driver Manager]Invalid argument value");
  // Reading through SQLGetDiagRec removes nothing, so the same record is found again here.
  EXPECT_EQ(states(odbc_env.henv), one("HY009"));
  EXPECT_EQ(odbc_env.rec()->dbc_list, nullptr);
  // Fails for the same reason through the other entry point. Two records here would mean that the
  // call had added to the old list instead of starting from an empty one.
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, odbc_env.henv, nullptr), SQL_ERROR);
  EXPECT_EQ(states(odbc_env.henv), one("HY009")) << "the previous call's record was emptied";
}

TEST_F(Handles, NewConnectionStartsFromTheRecordedDefaults) {
  handle_test::EnvDbc h;
  // Points into the connection's record, so it may be used only while h holds the connection.
  const dm_dbc* d = h.dbc();
  EXPECT_EQ(d->handle_tag, DM_TAG_DBC);
  EXPECT_EQ(d->owner_env, h.rec());
  EXPECT_EQ(d->dbc_state, DBC_ALLOCATED);
  EXPECT_EQ(d->autocommit, 1u);
  EXPECT_EQ(d->odbc_cursors, 2u);
  EXPECT_EQ(d->txn_isolation, 1u);
  EXPECT_EQ(d->access_mode, 0u);
  EXPECT_EQ(d->login_timeout, 0u);
  EXPECT_EQ(d->packet_size, 0u);
  EXPECT_EQ(d->quiet_mode, 0u);
  EXPECT_EQ(d->in_call, 0);
  EXPECT_EQ(d->driver_rec, nullptr);
  EXPECT_EQ(d->stmt_list, nullptr);
  EXPECT_EQ(d->desc_list, nullptr);
  EXPECT_EQ(d->cp_probe, nullptr);
  EXPECT_EQ(d->current_qualifier, nullptr);
}

// The connection's owned strings and explicit descriptors go with it, whether
// or not a driver was ever bound (the LeakSanitizer run reports any left).
TEST_F(Handles, ReleasedConnectionFreesEverythingItOwns) {
  handle_test::Env odbc_env;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocConnect(odbc_env.henv, &hdbc), SQL_SUCCESS);
  dm_dbc* d = dm_record<dm_dbc>(hdbc);
  // The members take over these heap copies, so the test must not free them; releasing the
  // connection has to.
  d->cp_probe.reset(strdup("select 1"));
  d->cp_dsn.reset(strdup("dsn"));
  d->cp_uid.reset(strdup("uid"));
  d->cp_pwd.reset(strdup("pwd"));
  d->cp_connstr.reset(strdup("DSN=dsn;UID=uid"));
  d->current_qualifier.reset(strdup("catalog"));
  d->current_qualifier_wa = 'A';
  // Builds explicit descriptors by hand, each put at the head of desc_list and given a diagnostic
  // of its own. The release therefore has to free what hangs on each descriptor as well as the
  // descriptor.
  for (int i = 0; i < 2; ++i) {
    auto* desc = new dm_desc;
    desc->owner_dbc = d;
    desc->next_in_dbc = d->desc_list;
    d->desc_list = desc;
    dm_push_diag(desc, en_HY001);
  }
  dm_push_diag(d, en_S1000);
  // From here on d and the descriptors are gone and must not be read.
  EXPECT_EQ(SQLFreeConnect(hdbc), SQL_SUCCESS);
  EXPECT_EQ(odbc_env.rec()->dbc_list, nullptr);
}

// A pending diagnostic does not block the release, and its memory has to go with the environment.
TEST_F(Handles, ReleasedEnvironmentFreesItsDiagnostics) {
  SQLHENV henv = SQL_NULL_HENV;
  ASSERT_EQ(SQLAllocEnv(&henv), SQL_SUCCESS);
  dm_push_diag(static_cast<dm_head*>(henv), en_S1000);
  EXPECT_EQ(SQLFreeEnv(henv), SQL_SUCCESS);
}

}  // namespace
