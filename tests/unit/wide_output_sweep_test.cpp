// Every text output of the W entry points built so far, at every buffer size
// from 0 to past the text, with guard bytes after the buffer, in the unit the
// ODBC standard gives each: bytes for SQLGetInfoW and SQLGetConnectAttrW,
// characters for SQLErrorW, SQLNativeSqlW and the installer's wide reads.
#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>
#include <vector>

#include "connect_test_util.h"
#include "guard_sweep_util.h"

namespace {

using connect_test::Conn;
using guard_sweep::Expect;
using guard_sweep::Units;

// SQLError(W) on a connection with a message buffer of n characters.
SQLRETURN sql_error(Conn& c, bool wide, void* buf, long n, long* returned, SQLINTEGER* native) {
  SQLSMALLINT len = -1;
  const auto cap = static_cast<SQLSMALLINT>(n);
  SQLWCHAR wstate[6];
  SQLCHAR state[6];
  const SQLRETURN rc =
      wide ? SQLErrorW(c.henv, c.hdbc(), SQL_NULL_HSTMT, wstate, native, static_cast<SQLWCHAR*>(buf), cap, &len)
           : SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, state, native, static_cast<SQLCHAR*>(buf), cap, &len);
  *returned = len;
  return rc;
}

class WideOutputSweep : public connect_test::ConfigTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // A connection to the fake driver variant, connected.
  void connect(Conn& c) {
    data_source("fake", GetParam());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect("fake")));
  }
};

TEST_P(WideOutputSweep, GetInfoCountsBytes) {
  auto drv = connect_test::control(GetParam());
  drv->set_info_str(SQL_DBMS_NAME, "Fake database system");
  Conn c;
  connect(c);
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "SQLGetInfoW" : "SQLGetInfo");
    // The driver's answer, and the manager's own.
    for (const auto& [type, text] : {std::pair<SQLUSMALLINT, std::string>{SQL_DBMS_NAME, "Fake database system"},
                                     {SQL_DATA_SOURCE_NAME, "fake"}}) {
      SCOPED_TRACE(type);
      guard_sweep::sweep(Units{wide, true}, Expect{text}, [&](void* buf, long n, long* returned) {
        SQLSMALLINT len = -1;
        const auto cap = static_cast<SQLSMALLINT>(n);
        const SQLRETURN rc =
            wide ? SQLGetInfoW(c.hdbc(), type, buf, cap, &len) : SQLGetInfo(c.hdbc(), type, buf, cap, &len);
        *returned = len;
        return rc;
      });
    }
  }
}

TEST_P(WideOutputSweep, GetConnectAttrCountsBytes) {
  auto drv = connect_test::control(GetParam());
  const std::string catalog = "inventory_2024";
  drv->set_attr_str(SQL_ATTR_CURRENT_CATALOG, catalog.c_str());
  Conn c;
  connect(c);
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "SQLGetConnectAttrW" : "SQLGetConnectAttr");
    guard_sweep::sweep(Units{wide, true}, Expect{catalog}, [&](void* buf, long n, long* returned) {
      SQLINTEGER len = -1;
      const auto cap = static_cast<SQLINTEGER>(n);
      const SQLRETURN rc = wide ? SQLGetConnectAttrW(c.hdbc(), SQL_ATTR_CURRENT_CATALOG, buf, cap, &len)
                                : SQLGetConnectAttr(c.hdbc(), SQL_ATTR_CURRENT_CATALOG, buf, cap, &len);
      *returned = len;
      return rc;
    });
  }
}

TEST_P(WideOutputSweep, NativeSqlCountsCharacters) {
  auto drv = connect_test::control(GetParam());
  const std::string translated = "SELECT name FROM people";
  drv->script_text("SQLNativeSql", translated.c_str());
  Conn c;
  connect(c);
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "SQLNativeSqlW" : "SQLNativeSql");
    guard_sweep::sweep(Units{wide, false}, Expect{translated}, [&](void* buf, long n, long* returned) {
      SQLINTEGER len = -1;
      const auto cap = static_cast<SQLINTEGER>(n);
      const SQLRETURN rc = wide ? SQLNativeSqlW(c.hdbc(), connect_test::wide(L"select name from people"), SQL_NTS,
                                                static_cast<SQLWCHAR*>(buf), cap, &len)
                                : SQLNativeSql(c.hdbc(), connect_test::narrow("select name from people"), SQL_NTS,
                                               static_cast<SQLCHAR*>(buf), cap, &len);
      *returned = len;
      return rc;
    });
  }
}

// SQLError(W) on a driver's record: a failed connect for every size, read as
// an ODBC 2 application would.
TEST_P(WideOutputSweep, DriverErrorCountsCharacters) {
  data_source("fake", GetParam());
  auto drv = connect_test::control(GetParam());
  const std::string text = "Login failed for user fred";
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "SQLErrorW" : "SQLError");
    guard_sweep::sweep(Units{wide, false}, Expect{text}, [&](void* buf, long n, long* returned) {
      drv->push_diag("SQLConnect", "28000", 18456, "Login failed for user fred");
      drv->script_rc_once("SQLConnect", SQL_ERROR);
      Conn c(SQL_OV_ODBC2);
      EXPECT_EQ(c.connect("fake"), SQL_ERROR);
      SQLINTEGER native = 0;
      const SQLRETURN rc = sql_error(c, wide, buf, n, returned, &native);
      EXPECT_EQ(native, 18456);
      return rc;
    });
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, WideOutputSweep, ::testing::Values("fakedrv3", "fakedrv3w", "fakedrv2"));

using WideManagerSweep = connect_test::ConfigTest;

// SQLErrorW gives each record once: a failed connect for every size.
TEST_F(WideManagerSweep, ErrorCountsCharacters) {
  write_odbc_ini("[ODBC Data Sources]\n");
  const std::string text =
      "[Yarvo][Driver Manager]Data source name not found and no default driver specified. Driver could not be loaded";
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "SQLErrorW" : "SQLError");
    Expect e{text};
    e.exact_fit_cut = true;
    guard_sweep::sweep(Units{wide, false}, e, [&](void* buf, long n, long* returned) {
      Conn c;
      EXPECT_EQ(c.connect("missing"), SQL_ERROR);
      SQLINTEGER native = 0;
      return sql_error(c, wide, buf, n, returned, &native);
    });
  }
}

// The installer's wide reads count characters and stay inside the buffer
// (their result is the length of what the buffer holds).
TEST_F(WideManagerSweep, ProfileAndFileDataSourceReadsStayInside) {
  const std::string value = "Sales database on the east coast";
  write_odbc_ini("[sales]\nDescription=" + value + "\n");
  const std::string dsn_file = file("east.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDESCRIPTION=" + value + "\n");
  const std::wstring wfile(dsn_file.begin(), dsn_file.end());
  Expect e{value, guard_sweep::Cut::Either};
  e.has_length = false;
  {
    SCOPED_TRACE("SQLGetPrivateProfileStringW");
    guard_sweep::sweep(Units{true, false}, e, [&](void* buf, long n, long*) {
      SQLGetPrivateProfileStringW(L"sales", L"Description", L"", static_cast<wchar_t*>(buf), static_cast<int>(n),
                                  L"odbc.ini");
      return SQL_SUCCESS;
    });
  }
  // A cut read of a file data source fails (FALSE) and leaves the buffer
  // as it was; a read that succeeds has the whole value.
  for (WORD n = 0; n <= value.size() + 3; ++n) {
    SCOPED_TRACE("SQLReadFileDSNW with " + std::to_string(n) + " characters");
    std::vector<unsigned char> buf(n * sizeof(SQLWCHAR) + guard_sweep::kGuardBytes, guard_sweep::kGuard);
    WORD len = 0;
    const BOOL ok =
        SQLReadFileDSNW(wfile.c_str(), L"ODBC", L"DESCRIPTION", reinterpret_cast<wchar_t*>(buf.data()), n, &len);
    for (std::size_t i = n * sizeof(SQLWCHAR); i < buf.size(); ++i) ASSERT_EQ(buf[i], guard_sweep::kGuard) << i;
    EXPECT_EQ(ok != FALSE, n > value.size() + 1) << "room to spare for the value and its terminator";
    if (ok) {
      EXPECT_EQ(guard_sweep::text_in(buf, n * sizeof(SQLWCHAR), Units{true, false}), value);
    }
  }
}

}  // namespace
