// Helpers for the SQLGetInfo and SQLGetFunctions tests: a connection to a
// fake driver, caller buffers fenced by guard bytes, and diagnostics read back.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../drivers/fakedrv_control.h"
#include "dm_env.h"
#include "dm_handles.h"
#include "dm_lock.h"
#include "yarvo_test.h"

namespace getinfo_test {

inline std::string library(const std::string& variant) { return yarvo_test::driver_path("lib" + variant + ".so"); }

// An environment and a connection made through the API and connected with
// SQLConnect to a data source of a fake driver library. The driver's record
// of calls is emptied once connected.
class Connection {
 public:
  explicit Connection(const std::string& variant, SQLINTEGER app_version = SQL_OV_ODBC3) : drv(library(variant)) {
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
    EXPECT_EQ(
        SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(app_version)), 0),
        SQL_SUCCESS);
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
    drv.reset();  // scripts left by an earlier connection to the same library
    bind();
    drv.reset();
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    unbind();
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
  }

  dm_dbc* rec() const { return dm_record<dm_dbc>(hdbc); }
  void* driver_henv() const { return rec_->driver_henv; }
  void* driver_hdbc() const { return rec()->driver_hdbc; }
  // The data source name the driver was connected with.
  static constexpr const char* kDsn = "infodsn";

  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  fakedrv::Control drv;

 private:
  // A data source of the library in the system odbc.ini, then SQLConnect.
  void bind() {
    const char* ini = std::getenv("SYSODBCINI");
    ASSERT_NE(ini, nullptr) << "the fixture needs the temporary configuration of TempHomeTest";
    yarvo_test::write_file(
        ini, std::string("[ODBC Data Sources]\n") + kDsn + "=fake\n\n[" + kDsn + "]\nDriver=" + library_name() + "\n");
    auto* dsn = reinterpret_cast<SQLCHAR*>(const_cast<char*>(kDsn));
    ASSERT_EQ(SQLConnect(hdbc, dsn, SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
    ASSERT_NE(rec()->driver_rec, nullptr);
    rec_ = rec()->driver_rec;
  }

  void unbind() {
    if (rec_ != nullptr) SQLDisconnect(hdbc);
  }

  std::string library_name() const { return library(drv.variant()); }

  dm_env* rec_ = nullptr;
};

// A caller's buffer of `size` bytes inside a larger block whose other bytes
// hold a guard pattern, aligned for wide characters.
class Fenced {
 public:
  static constexpr unsigned char kGuard = 0xA5;
  static constexpr size_t kMargin = 16;

  explicit Fenced(size_t size) : size_(size), block_(size + 2 * kMargin, kGuard) {}
  void* data() { return block_.data() + kMargin; }
  const char* narrow() const { return reinterpret_cast<const char*>(block_.data() + kMargin); }
  const SQLWCHAR* wide() const { return reinterpret_cast<const SQLWCHAR*>(block_.data() + kMargin); }
  // Whether nothing outside the buffer was written.
  bool guards_intact() const {
    for (size_t i = 0; i < block_.size(); ++i) {
      if ((i < kMargin || i >= kMargin + size_) && block_[i] != kGuard) return false;
    }
    return true;
  }
  // Whether nothing inside the buffer was written either.
  bool untouched() const {
    for (unsigned char b : block_)
      if (b != kGuard) return false;
    return true;
  }
  // The wide text in the buffer, read no further than the buffer.
  std::wstring wide_text() const {
    std::wstring out;
    for (size_t i = 0; i < size_ / sizeof(SQLWCHAR) && wide()[i] != 0; ++i) out.push_back(wide()[i]);
    return out;
  }
  std::string narrow_text() const { return std::string(narrow(), strnlen(narrow(), size_)); }
  // Whether the text ends with a terminator inside the buffer.
  bool narrow_terminated() const { return strnlen(narrow(), size_) < size_; }
  bool wide_terminated() const { return wide_text().size() < size_ / sizeof(SQLWCHAR); }

 private:
  size_t size_;
  std::vector<unsigned char> block_;  // new[] storage: aligned for any character type
};

// SQLSTATEs of the manager's records on a connection, oldest first.
inline std::vector<std::string> states(SQLHDBC hdbc) {
  std::vector<std::string> out;
  SQLCHAR state[6];
  SQLCHAR message[512];
  SQLSMALLINT length = 0;
  for (SQLSMALLINT rec = 1;
       SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, rec, state, nullptr, message, sizeof message, &length) == SQL_SUCCESS &&
       std::strstr(reinterpret_cast<char*>(message), "[Driver Manager]") != nullptr;
       ++rec)
    out.emplace_back(reinterpret_cast<const char*>(state));
  return out;
}

inline std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace getinfo_test
