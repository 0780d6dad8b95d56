// Helpers for the pooling tests: data sources of the fake driver whose driver
// section pools (CPTimeout) or not, process-wide pooling for the environments
// allocated meanwhile, the pool's clock moved by hand, and what a pool holds.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_lock.h"
#include "dm_pool.h"

namespace pool_test {

// SQL_ATTR_CONNECTION_POOLING for every environment allocated while it lives.
class ProcessPooling {
 public:
  ProcessPooling() { set(SQL_CP_ONE_PER_DRIVER); }
  ~ProcessPooling() { set(SQL_CP_OFF); }
  ProcessPooling(const ProcessPooling&) = delete;
  ProcessPooling& operator=(const ProcessPooling&) = delete;

 private:
  static void set(intptr_t mode) {
    EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(mode), 0),
              SQL_SUCCESS);
  }
};

// An ODBC 3 environment with one connection, allocated while pooling is
// process-wide on or off.
struct PoolingEnv {
  explicit PoolingEnv(bool pooled) {
    const auto mode = reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(pooled ? SQL_CP_ONE_PER_DRIVER : SQL_CP_OFF));
    EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, mode, 0), SQL_SUCCESS);
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
    SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(SQL_CP_OFF), 0);
    EXPECT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
  }
  ~PoolingEnv() {
    SQLDisconnect(hdbc);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, hdbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);
  }
  PoolingEnv(const PoolingEnv&) = delete;
  PoolingEnv& operator=(const PoolingEnv&) = delete;
  // SQLConnect to a data source without user or password.
  SQLRETURN connect(const char* dsn) {
    return SQLConnect(hdbc, connect_test::narrow(dsn), SQL_NTS, nullptr, 0, nullptr, 0);
  }
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
};

// The pool's clock, moved to seconds after the real one; back at scope end.
class MovedClock {
 public:
  MovedClock() = default;
  ~MovedClock() { yarvo::pool::set_clock_offset(0); }
  MovedClock(const MovedClock&) = delete;
  MovedClock& operator=(const MovedClock&) = delete;
  void at(int64_t seconds) { yarvo::pool::set_clock_offset(seconds); }
};

// What one pool record holds, read under the global mutex.
struct RecordView {
  bool in_use = false;
  bool has_driver_connection = false;
  void* driver_hdbc = nullptr;
  int64_t retry_wait = 0;
  bool has_diagnostics = false;
  bool has_statements = false;
};

inline std::vector<RecordView> records(SQLHENV henv) {
  std::vector<RecordView> out;
  yarvo::GlobalLock held;
  for (const dm_dbc* r = dm_record<dm_genv>(henv)->pool_list; r != nullptr; r = r->next_in_env)
    out.push_back({r->cp_in_use != 0, r->driver_rec != nullptr, r->driver_hdbc, r->cp_retry_wait,
                   r->diag_list != nullptr, r->stmt_list != nullptr});
  return out;
}

// odbc.ini and odbcinst.ini with data sources of the fake driver fakedrv3:
// "pooled" (its driver section "fakepool" has CPTimeout 60, and CPProbe when
// given) and "plain" (driver section "fakeplain", no CPTimeout); the pooling
// section's Retry Wait is 30.
class PoolTest : public connect_test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    write_config("");
    drv = connect_test::control("fakedrv3");
  }
  void TearDown() override {
    if (drv) drv->reset();
  }
  void write_config(const std::string& probe_line, const std::string& retry_wait = "30") {
    const std::string lib = connect_test::library("fakedrv3");
    write_odbc_ini("[ODBC Data Sources]\npooled=fakepool\nplain=fakeplain\nother=fakepool\n\n" +
                   section("pooled", lib) + section("plain", lib) + section("other", lib));
    write_odbcinst_ini("[fakepool]\nDriver=" + lib + "\nCPTimeout=60\n" + probe_line + "\n[fakeplain]\nDriver=" + lib +
                       "\n\n[ODBC Connection Pooling]\nRetry Wait=" + retry_wait + "\n");
  }

  std::unique_ptr<fakedrv::Control> drv;
};

// A descriptor that its connection's disconnect released: every call on it
// is SQL_INVALID_HANDLE (none reaches a driver).
inline void expect_released_descriptor(SQLHDESC desc) {
  SQLSMALLINT count = 0;
  EXPECT_EQ(SQLGetDescField(desc, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLSetDescField(desc, 0, SQL_DESC_COUNT, nullptr, 0), SQL_INVALID_HANDLE);
  SQLCHAR state[6] = {}, message[64] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DESC, desc, 1, state, &native, message, sizeof message, &length),
            SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_INVALID_HANDLE);
}

inline SQLRETURN connect(SQLHDBC hdbc, const char* dsn, const char* uid = "user", const char* pwd = "secret") {
  return SQLConnect(hdbc, connect_test::narrow(dsn), SQL_NTS, uid ? connect_test::narrow(uid) : nullptr, SQL_NTS,
                    pwd ? connect_test::narrow(pwd) : nullptr, SQL_NTS);
}

}  // namespace pool_test
