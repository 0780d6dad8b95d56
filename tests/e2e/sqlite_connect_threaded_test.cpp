// Eight threads connecting to the real SQLite ODBC driver at once: the driver
// reads its data source through the installer API from its own thread while
// the manager has released the global mutex, so the installer's error stack
// and configuration mode are used concurrently (run under ThreadSanitizer).
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "dm_inst.h"
#include "yarvo_test.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 15;

using SqliteConnectThreaded = yarvo_test::SqliteHomeTest;

// One thread's connects; returns the number that failed.
int connect_rounds(int id, const std::string& database) {
  int failed = 0;
  SQLHENV henv = SQL_NULL_HENV;
  if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv) != SQL_SUCCESS) return kRounds;
  SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  for (int round = 0; round < kRounds; ++round) {
    SQLHDBC hdbc = SQL_NULL_HDBC;
    if (SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc) != SQL_SUCCESS) {
      ++failed;
      continue;
    }
    SQLRETURN rc;
    if ((id + round) % 2 == 0) {
      rc = SQLConnect(hdbc, reinterpret_cast<SQLCHAR*>(const_cast<char*>("lite")), SQL_NTS, nullptr, 0, nullptr, 0);
    } else {
      const std::string in = "DSN=lite;Database=" + database;
      SQLCHAR out[1024];
      SQLSMALLINT len = 0;
      rc = SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.c_str())), SQL_NTS, out,
                            sizeof out, &len, SQL_DRIVER_NOPROMPT);
    }
    if (SQL_SUCCEEDED(rc)) {
      SQLDisconnect(hdbc);
    } else {
      ++failed;
    }
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
  }
  SQLFreeHandle(SQL_HANDLE_ENV, henv);
  return failed;
}

TEST_F(SqliteConnectThreaded, EightThreadsConnectWhileTheDriverReadsTheConfiguration) {
  std::atomic<int> failed{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&, i] { failed += connect_rounds(i, database()); });
  // Another caller of the installer, as a driver thread would be, the whole time.
  std::thread installer([&] {
    char value[64];
    while (!done.load()) {
      SQLSetConfigMode(ODBC_USER_DSN);
      SQLGetPrivateProfileString("lite", "Missing", "", value, sizeof value, "odbc.ini");
      SQLGetPrivateProfileString("lite", "Database", "", value, 1, "odbc.ini");  // fills the buffer: an error
      UWORD mode = 0;
      SQLGetConfigMode(&mode);
    }
  });
  for (std::thread& t : threads) t.join();
  done = true;
  installer.join();
  EXPECT_EQ(failed.load(), 0);
  // The stack stayed within its bounds.
  const short n = numerrors;
  EXPECT_GE(n, -1);
  EXPECT_LT(n, YARVO_INST_MAX_ERRORS);
  // One thread alone behaves as before: a value that fills the buffer leaves error 2.
  const std::string path = database();
  std::vector<char> value(path.size() + 1);
  ASSERT_EQ(
      SQLGetPrivateProfileString("lite", "Database", "", value.data(), static_cast<int>(value.size()), "odbc.ini"),
      static_cast<int>(path.size()));
  EXPECT_EQ(std::string(value.data()), path);
  ASSERT_EQ(numerrors, 0);
  EXPECT_EQ(ierror[0], ODBC_ERROR_INVALID_BUFF_LEN);
  UWORD mode = 7;
  ASSERT_TRUE(SQLGetConfigMode(&mode));
  EXPECT_EQ(mode, ODBC_BOTH_DSN);
}

}  // namespace
