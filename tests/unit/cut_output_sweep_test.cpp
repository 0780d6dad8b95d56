// Output strings at every buffer size from 0 to past the text, with guard
// bytes after them: a cut output returns SQL_SUCCESS_WITH_INFO with "01004",
// and the length is the whole text's, in bytes for the narrow forms and in
// characters for the wide ones (SQLDriverConnect with the names it appends,
// SQLDataSources, SQLDrivers).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "driverconnect_test_util.h"
#include "guard_sweep_util.h"

namespace {

using connect_test::Conn;
using guard_sweep::Units;

bool has_01004(SQLSMALLINT type, SQLHANDLE h) {
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLSMALLINT len = 0;
    const SQLRETURN rc = SQLGetDiagRec(type, h, i, state, nullptr, nullptr, 0, &len);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) return false;
    if (std::string(reinterpret_cast<char*>(state)) == "01004") return true;
  }
}

class DriverConnectCutTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<const char*> {};

// The driver's completed string fits; the ";FILEDSN=" the manager appends may not.
TEST_P(DriverConnectCutTest, TheAppendedFileNameCountsAndIsReported) {
  const std::string dsn_file = file("s.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=" + connect_test::library(GetParam()) + "\n");
  auto drv = connect_test::control(GetParam());
  const std::string completed = "UID=u;EXTRA=1";
  drv->script_text("SQLDriverConnect", completed.c_str());
  const std::string whole = completed + ";FILEDSN=" + dsn_file;
  const std::string in = "FILEDSN=" + dsn_file;
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "SQLDriverConnectW" : "SQLDriverConnect");
    guard_sweep::sweep(Units{wide, false}, guard_sweep::Expect{whole}, [&](void* buf, long n, long* returned) {
      Conn c;
      SQLSMALLINT len = -1;
      const auto max = static_cast<SQLSMALLINT>(n);
      const SQLRETURN rc =
          wide ? SQLDriverConnectW(c.hdbc(), nullptr, const_cast<SQLWCHAR*>(dconn_test::widen(in).c_str()), SQL_NTS,
                                   static_cast<SQLWCHAR*>(buf), max, &len, SQL_DRIVER_NOPROMPT)
               : SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow(in.c_str()), SQL_NTS,
                                  static_cast<SQLCHAR*>(buf), max, &len, SQL_DRIVER_NOPROMPT);
      *returned = len;
      EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
      // Cut beyond what the driver wrote: the manager reports it.
      if (rc == SQL_SUCCESS_WITH_INFO && n > static_cast<long>(completed.size())) {
        EXPECT_TRUE(has_01004(SQL_HANDLE_DBC, c.hdbc()));
      }
      return rc;
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverConnectCutTest, ::testing::Values("fakedrv3", "fakedrv3w", "fakedrvw"));

class EnumerationCutTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    yarvo_test::write_file(file(".odbc.ini"), "[ODBC Data Sources]\nSales-east=Sales driver, version 2\n");
    yarvo_test::write_file(file(".odbcinst.ini"), "[ODBC Drivers]\nSales driver, version 2=Installed\n");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  }
  void TearDown() override { SQLFreeHandle(SQL_HANDLE_ENV, henv); }

  // One call of the enumeration with buf as its first (first=true) or second buffer.
  SQLRETURN call(bool drivers, bool wide, bool first, void* buf, SQLSMALLINT n, SQLSMALLINT* len) {
    SQLWCHAR wother[64];
    SQLCHAR other[64];
    SQLSMALLINT other_len = 0;
    auto* w = static_cast<SQLWCHAR*>(buf);
    auto* a = static_cast<SQLCHAR*>(buf);
    if (wide) {
      auto fn = drivers ? SQLDriversW : SQLDataSourcesW;
      return first ? fn(henv, SQL_FETCH_FIRST, w, n, len, wother, 64, &other_len)
                   : fn(henv, SQL_FETCH_FIRST, wother, 64, &other_len, w, n, len);
    }
    auto fn = drivers ? SQLDrivers : SQLDataSources;
    return first ? fn(henv, SQL_FETCH_FIRST, a, n, len, other, 64, &other_len)
                 : fn(henv, SQL_FETCH_FIRST, other, 64, &other_len, a, n, len);
  }

  SQLHENV henv = SQL_NULL_HENV;
};

TEST_F(EnumerationCutTest, EveryBufferSize) {
  struct Case {
    bool drivers;
    bool first;
    const char* text;
  } cases[] = {{false, true, "Sales-east"},
               {false, false, "Sales driver, version 2"},
               {true, true, "Sales driver, version 2"},
               {true, false, "Installed"}};
  for (const Case& k : cases) {
    for (const bool wide : {false, true}) {
      SCOPED_TRACE(std::string(k.drivers ? "SQLDrivers" : "SQLDataSources") + (wide ? "W " : " ") +
                   (k.first ? "first buffer" : "second buffer"));
      guard_sweep::sweep(Units{wide, false}, guard_sweep::Expect{k.text}, [&](void* buf, long n, long* returned) {
        SQLSMALLINT len = -1;
        const SQLRETURN rc = call(k.drivers, wide, k.first, buf, static_cast<SQLSMALLINT>(n), &len);
        *returned = len;
        if (rc == SQL_SUCCESS_WITH_INFO) {
          EXPECT_TRUE(has_01004(SQL_HANDLE_ENV, henv));
        }
        return rc;
      });
    }
  }
}

// The wide forms count characters of the decoded name, not its UTF-8 bytes.
TEST_F(EnumerationCutTest, WideLengthsCountDecodedCharacters) {
  yarvo_test::write_file(file(".odbc.ini"), "[ODBC Data Sources]\n\u20ac\u20aca=K\u00f6ln\n");
  SQLWCHAR name[16], text[16];
  SQLSMALLINT name_len = -1, text_len = -1;
  ASSERT_EQ(SQLDataSourcesW(henv, SQL_FETCH_FIRST, name, 16, &name_len, text, 16, &text_len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(name), L"\u20ac\u20aca");
  EXPECT_EQ(name_len, 3);
  EXPECT_EQ(text_len, 4);
  // Cut, and without a buffer at all: the same whole lengths.
  ASSERT_EQ(SQLDataSourcesW(henv, SQL_FETCH_FIRST, name, 2, &name_len, nullptr, 0, &text_len), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(std::wstring(name), L"\u20ac");
  EXPECT_EQ(name_len, 3);
  EXPECT_EQ(text_len, 4);
  ASSERT_EQ(SQLDataSourcesW(henv, SQL_FETCH_FIRST, nullptr, 0, &name_len, nullptr, 0, &text_len), SQL_SUCCESS);
  EXPECT_EQ(name_len, 3);
  EXPECT_EQ(text_len, 4);
}

}  // namespace
