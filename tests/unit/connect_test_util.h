// Helpers for the connect tests: temporary odbc.ini/odbcinst.ini named by
// ODBCINI/ODBCINSTINI, data sources of the fake driver libraries, connections
// released at scope end, and what the manager's library list says of a path.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../drivers/fakedrv_control.h"
#include "dm_dll.h"
#include "dm_env.h"
#include "dm_handles.h"
#include "dm_lock.h"
#include "yarvo_test.h"

namespace connect_test {

inline std::string library(const std::string& variant) { return yarvo_test::driver_path("lib" + variant + ".so"); }

inline SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
inline SQLWCHAR* wide(const wchar_t* s) { return const_cast<SQLWCHAR*>(s); }

// The manager's record of a library path: its open count and whether it is
// still open (-1 and false when the path was never opened).
struct LibraryState {
  int32_t open_count = -1;
  bool open = false;
  bool unload_safe = false;
};

inline LibraryState library_state(const std::string& path) {
  yarvo::GlobalLock held;
  for (const dm_dll* rec = pRoot; rec != nullptr; rec = rec->next)
    if (rec->path == path) return {rec->open_count, rec->dll_handle != nullptr, rec->unload_safe != 0};
  return {};
}

// A TempHomeTest whose configuration files are odbc.ini and odbcinst.ini in
// the temporary home, named by ODBCINI and ODBCINSTINI.
class ConfigTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    env.set("ODBCINI", file("odbc.ini"));
    env.set("ODBCINSTINI", file("odbcinst.ini"));
  }
  void write_odbc_ini(const std::string& text) { yarvo_test::write_file(file("odbc.ini"), text); }
  void write_odbcinst_ini(const std::string& text) { yarvo_test::write_file(file("odbcinst.ini"), text); }
  // odbc.ini with one data source "name" whose Driver is the variant's library,
  // plus extra "Key=Value\n" lines in its section.
  void data_source(const std::string& name, const std::string& variant, const std::string& extra = "") {
    write_odbc_ini("[ODBC Data Sources]\n" + name + "=" + variant + "\n\n[" + name + "]\nDriver=" + library(variant) +
                   "\n" + extra);
  }
  static std::string section(const std::string& name, const std::string& driver, const std::string& extra = "") {
    return "[" + name + "]\nDriver=" + driver + "\n" + extra + "\n";
  }
};

// An environment of the given ODBC version with one connection; the
// connection is disconnected and both are released at scope end.
class Conn {
 public:
  explicit Conn(SQLINTEGER odbc_version = SQL_OV_ODBC3) {
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
    EXPECT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION,
                            reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(odbc_version)), 0),
              SQL_SUCCESS);
    add();
  }
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn() {
    for (SQLHDBC h : dbcs_) {
      SQLDisconnect(h);
      EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, h), SQL_SUCCESS);
    }
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, henv), SQL_SUCCESS);
  }
  // Another connection of the same environment.
  SQLHDBC add() {
    SQLHDBC h = SQL_NULL_HDBC;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &h), SQL_SUCCESS);
    dbcs_.push_back(h);
    return h;
  }
  // Releases connection i now (it must be disconnected).
  SQLRETURN free(size_t i) {
    const SQLRETURN rc = SQLFreeHandle(SQL_HANDLE_DBC, dbcs_.at(i));
    if (rc == SQL_SUCCESS) dbcs_.erase(dbcs_.begin() + static_cast<std::ptrdiff_t>(i));
    return rc;
  }
  SQLHDBC hdbc(size_t i = 0) const { return dbcs_.at(i); }
  dm_dbc* rec(size_t i = 0) const { return dm_record<dm_dbc>(dbcs_.at(i)); }
  dm_genv* env_rec() const { return dm_record<dm_genv>(henv); }

  SQLRETURN connect(const char* dsn, size_t i = 0) {
    return SQLConnect(hdbc(i), narrow(dsn), SQL_NTS, narrow("user"), SQL_NTS, narrow("secret"), SQL_NTS);
  }
  SQLRETURN connect_w(const wchar_t* dsn, size_t i = 0) {
    return SQLConnectW(hdbc(i), wide(dsn), SQL_NTS, wide(L"user"), SQL_NTS, wide(L"secret"), SQL_NTS);
  }

  SQLHENV henv = SQL_NULL_HENV;

 private:
  std::vector<SQLHDBC> dbcs_;
};

// One diagnostic record as SQLGetDiagRec returns it.
struct Diag {
  std::string state;
  SQLINTEGER native = 0;
  std::string message;
};

// Every record of a handle, the manager's and the driver's, through the narrow API.
inline std::vector<Diag> diags(SQLSMALLINT type, SQLHANDLE h) {
  std::vector<Diag> out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRec(type, h, i, state, &native, message, sizeof message, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    out.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(message)});
  }
  return out;
}

inline std::vector<Diag> diags(SQLHDBC hdbc) { return diags(SQL_HANDLE_DBC, hdbc); }

inline std::vector<std::string> states(SQLHDBC hdbc) {
  std::vector<std::string> out;
  for (const Diag& d : diags(hdbc)) out.push_back(d.state);
  return out;
}

// Pooling switched on process-wide (one pool per driver) for the scope.
class ProcessPooling {
 public:
  ProcessPooling() {
    EXPECT_EQ(SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING,
                            reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_CP_ONE_PER_DRIVER)), 0),
              SQL_SUCCESS);
  }
  ProcessPooling(const ProcessPooling&) = delete;
  ProcessPooling& operator=(const ProcessPooling&) = delete;
  ~ProcessPooling() {
    SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING,
                  reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_CP_OFF)), 0);
  }
};

// A fake driver's control, reset.
inline std::unique_ptr<fakedrv::Control> control(const std::string& variant) {
  auto c = std::make_unique<fakedrv::Control>(library(variant));
  c->reset();
  return c;
}

}  // namespace connect_test
