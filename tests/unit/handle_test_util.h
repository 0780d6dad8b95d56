// Helpers for the handle tests: the SQLSTATEs of a handle's manager
// diagnostics, and an environment and connection released at scope end.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "dm_diag.h"
#include "dm_handles.h"
#include "dm_lock.h"

namespace handle_test {

// SQLSTATEs of the manager's records on a handle, oldest first: read through
// SQLGetDiagRec for an environment or connection, from the record itself for
// anything else (a released record, a statement made by hand).
inline std::vector<std::string> states(SQLHANDLE h) {
  std::vector<std::string> out;
  auto* head = static_cast<dm_head*>(h);
  if (head->handle_tag == DM_TAG_ENV || head->handle_tag == DM_TAG_DBC) {
    const SQLSMALLINT type = head->handle_tag == DM_TAG_ENV ? SQL_HANDLE_ENV : SQL_HANDLE_DBC;
    SQLCHAR state[6];
    SQLCHAR message[256];
    SQLSMALLINT length = 0;
    for (SQLSMALLINT rec = 1;
         SQLGetDiagRec(type, h, rec, state, nullptr, message, sizeof message, &length) == SQL_SUCCESS; ++rec)
      out.emplace_back(reinterpret_cast<const char*>(state));
    return out;
  }
  yarvo::GlobalLock held;
  for (int i = 0; i < error_rec_count(head->diag_list); ++i)
    out.emplace_back(_yarvodm_getsqlstate(get_nth_error(head->diag_list, i), sqlerrmsg_tab));
  return out;
}

inline std::vector<std::string> none() { return {}; }
inline std::vector<std::string> one(const char* state) { return {state}; }

inline int64_t env_count() {
  yarvo::GlobalLock held;
  return _yarvo_env_counter;
}

// An environment (and optionally a connection) allocated for a test and
// released when it ends, connection first.
struct Env {
  SQLHENV henv = SQL_NULL_HENV;
  explicit Env(int odbc_version = SQL_OV_ODBC3) {
    if (SQLAllocEnv(&henv) == SQL_SUCCESS && odbc_version != SQL_OV_ODBC2)
      SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(odbc_version)), 0);
  }
  ~Env() {
    if (henv != SQL_NULL_HENV) SQLFreeEnv(henv);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  dm_genv* rec() const { return dm_record<dm_genv>(henv); }
};

struct EnvDbc : Env {
  SQLHDBC hdbc = SQL_NULL_HDBC;
  EnvDbc() { SQLAllocConnect(henv, &hdbc); }
  ~EnvDbc() {
    if (hdbc != SQL_NULL_HDBC) SQLFreeConnect(hdbc);
  }
  dm_dbc* dbc() const { return dm_record<dm_dbc>(hdbc); }
};

inline SQLPOINTER int_value(intptr_t v) { return reinterpret_cast<SQLPOINTER>(v); }

}  // namespace handle_test
