// Invalid handles given to the handle and environment-attribute entry points:
// NULL, a handle of another type, a released record, a statement or
// descriptor without its connection. Each gives SQL_INVALID_HANDLE and leaves
// no diagnostic on whatever it was given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

using handle_test::states;

struct EntryCase {
  const char* name;
  int32_t valid_tag;  // the handle type the entry point accepts (0: none may pass)
  std::function<SQLRETURN(SQLHANDLE)> call;
};

const std::vector<EntryCase>& entry_cases() {
  static const std::vector<EntryCase> cases = {
      {"SQLFreeEnv", DM_TAG_ENV, [](SQLHANDLE h) { return SQLFreeEnv(h); }},
      {"SQLFreeConnect", DM_TAG_DBC, [](SQLHANDLE h) { return SQLFreeConnect(h); }},
      {"SQLAllocConnect", DM_TAG_ENV,
       [](SQLHANDLE h) {
         SQLHDBC out = SQL_NULL_HDBC;
         return SQLAllocConnect(h, &out);
       }},
      {"SQLSetEnvAttr(ODBC_VERSION)", DM_TAG_ENV,
       [](SQLHANDLE h) { return SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, handle_test::int_value(3), 0); }},
      {"SQLSetEnvAttr(CP_MATCH)", DM_TAG_ENV,
       [](SQLHANDLE h) { return SQLSetEnvAttr(h, SQL_ATTR_CP_MATCH, handle_test::int_value(1), 0); }},
      {"SQLGetEnvAttr(ODBC_VERSION)", DM_TAG_ENV,
       [](SQLHANDLE h) {
         SQLINTEGER v = -1;
         return SQLGetEnvAttr(h, SQL_ATTR_ODBC_VERSION, &v, 0, nullptr);
       }},
      {"SQLGetEnvAttr(unknown attribute)", DM_TAG_ENV,
       [](SQLHANDLE h) {
         SQLINTEGER v = -1;
         return SQLGetEnvAttr(h, 9999, &v, 0, nullptr);
       }},
      {"SQLAllocHandle(DBC)", DM_TAG_ENV,
       [](SQLHANDLE h) {
         SQLHANDLE out = SQL_NULL_HANDLE;
         return SQLAllocHandle(SQL_HANDLE_DBC, h, &out);
       }},
      {"SQLAllocHandleStd(DBC)", DM_TAG_ENV,
       [](SQLHANDLE h) {
         SQLHANDLE out = SQL_NULL_HANDLE;
         return SQLAllocHandleStd(SQL_HANDLE_DBC, h, &out);
       }},
      {"SQLAllocHandle(STMT)", DM_TAG_DBC,
       [](SQLHANDLE h) {
         SQLHANDLE out = SQL_NULL_HANDLE;
         return SQLAllocHandle(SQL_HANDLE_STMT, h, &out);
       }},
      {"SQLAllocHandle(DESC)", DM_TAG_DBC,
       [](SQLHANDLE h) {
         SQLHANDLE out = SQL_NULL_HANDLE;
         return SQLAllocHandle(SQL_HANDLE_DESC, h, &out);
       }},
      {"SQLFreeHandle(ENV)", DM_TAG_ENV, [](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_ENV, h); }},
      {"SQLFreeHandle(DBC)", DM_TAG_DBC, [](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_DBC, h); }},
      {"SQLFreeHandle(STMT)", DM_TAG_STMT, [](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_STMT, h); }},
      {"SQLFreeHandle(DESC)", DM_TAG_DESC, [](SQLHANDLE h) { return SQLFreeHandle(SQL_HANDLE_DESC, h); }},
      // An unknown handle type answers "HY092" only on a connection or environment.
      {"SQLFreeHandle(type 5)", 0, [](SQLHANDLE h) { return SQLFreeHandle(5, h); }},
      {"SQLAllocHandle(type 5)", 0,
       [](SQLHANDLE h) {
         SQLHANDLE out = SQL_NULL_HANDLE;
         return SQLAllocHandle(5, h, &out);
       }},
      {"SQLSetEnvAttr(CONNECTION_POOLING)", DM_TAG_ENV,
       [](SQLHANDLE h) { return SQLSetEnvAttr(h, SQL_ATTR_CONNECTION_POOLING, handle_test::int_value(0), 0); }},
  };
  return cases;
}

class InvalidHandle : public yarvo_test::TempHomeTest {
 protected:
  // The bad handles: a real environment and connection (wrong type for some
  // entries), records whose handle_tag was cleared by a release, and a
  // statement and descriptor that have no connection.
  struct Bad {
    std::string what;
    SQLHANDLE h;
    int32_t tag;       // the handle's own tag as an entry point would see it
    bool can_be_null;  // NULL: accepted by SQLSetEnvAttr(CONNECTION_POOLING)
  };

  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_EQ(SQLAllocEnv(&henv_), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocConnect(henv_, &hdbc_), SQL_SUCCESS);
    released_env_.handle_tag = DM_TAG_RELEASED;
    released_dbc_.handle_tag = DM_TAG_RELEASED;
    released_stmt_.handle_tag = DM_TAG_RELEASED;
    released_stmt_.owner_dbc = dm_record<dm_dbc>(hdbc_);
    released_desc_.handle_tag = DM_TAG_RELEASED;
    released_desc_.owner_dbc = dm_record<dm_dbc>(hdbc_);
    // orphan_stmt_ and orphan_desc_ keep their tags but have no owner_dbc.
  }
  void TearDown() override {
    EXPECT_EQ(SQLFreeConnect(hdbc_), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeEnv(henv_), SQL_SUCCESS);
  }

  std::vector<Bad> bad_handles() {
    return {
        {"NULL", SQL_NULL_HANDLE, 0, true},
        {"an environment", henv_, DM_TAG_ENV, false},
        {"a connection", hdbc_, DM_TAG_DBC, false},
        {"a released environment", static_cast<dm_head*>(&released_env_), 0, false},
        {"a released connection", static_cast<dm_head*>(&released_dbc_), 0, false},
        {"a released statement", static_cast<dm_head*>(&released_stmt_), 0, false},
        {"a released descriptor", static_cast<dm_head*>(&released_desc_), 0, false},
        {"a statement without connection", static_cast<dm_head*>(&orphan_stmt_), 0, false},
        {"a descriptor without connection", static_cast<dm_head*>(&orphan_desc_), 0, false},
    };
  }

  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;
  dm_genv released_env_;
  dm_dbc released_dbc_;
  dm_stmt released_stmt_;
  dm_desc released_desc_;
  dm_stmt orphan_stmt_;
  dm_desc orphan_desc_;
};

TEST_F(InvalidHandle, EveryEntryPointRefusesEveryBadHandleWithoutADiagnostic) {
  const int64_t envs_before = handle_test::env_count();
  int checked = 0;
  for (const EntryCase& entry : entry_cases()) {
    for (const Bad& bad : bad_handles()) {
      if (bad.tag != 0 && bad.tag == entry.valid_tag) continue;  // a valid handle for this entry
      if (entry.valid_tag == 0 && (bad.tag == DM_TAG_ENV || bad.tag == DM_TAG_DBC)) continue;  // "HY092"
      const bool pooling = std::string(entry.name) == "SQLSetEnvAttr(CONNECTION_POOLING)";
      if (pooling && bad.can_be_null) continue;  // the process-wide mode needs no environment
      SCOPED_TRACE(std::string(entry.name) + " given " + bad.what);
      EXPECT_EQ(entry.call(bad.h), SQL_INVALID_HANDLE);
      if (bad.h != SQL_NULL_HANDLE) {
        EXPECT_EQ(states(bad.h), handle_test::none());
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
  // Nothing was freed or counted, and the real handles still work.
  EXPECT_EQ(handle_test::env_count(), envs_before);
  EXPECT_EQ(dm_record<dm_genv>(henv_)->dbc_list, dm_record<dm_dbc>(hdbc_));
  SQLINTEGER version = -1;
  EXPECT_EQ(SQLGetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(version, SQL_OV_ODBC2);
}

TEST_F(InvalidHandle, UnknownHandleTypeAnswersHY092OnConnectionsAndEnvironments) {
  for (SQLHANDLE h : {static_cast<SQLHANDLE>(henv_), static_cast<SQLHANDLE>(hdbc_)}) {
    SQLHANDLE out = SQL_NULL_HANDLE;
    EXPECT_EQ(SQLFreeHandle(5, h), SQL_ERROR);
    EXPECT_EQ(states(h), handle_test::one("HY092"));
    // The allocation pushes without emptying the list first.
    EXPECT_EQ(SQLAllocHandle(5, h, &out), SQL_ERROR);
    EXPECT_EQ(states(h), (std::vector<std::string>{"HY092", "HY092"}));
    EXPECT_EQ(SQLAllocHandleStd(0, h, &out), SQL_ERROR);
    EXPECT_EQ(states(h).size(), 3u);
    dm_clear_diag(static_cast<dm_head*>(h));
  }
}

}  // namespace
