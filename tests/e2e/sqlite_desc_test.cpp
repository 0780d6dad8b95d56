// Descriptors through the manager on the real SQLite ODBC driver: the row
// descriptor of a prepared query copied to an application descriptor and read.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_handles.h"
#include "sqlite_test_util.h"

namespace {

SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::vector<std::string> states(SQLSMALLINT type, SQLHANDLE h) {
  std::vector<std::string> out;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[512] = {};
    SQLSMALLINT length = 0;
    if (!ok(SQLGetDiagRec(type, h, i, state, &native, message, sizeof message, &length))) break;
    out.emplace_back(reinterpret_cast<char*>(state));
  }
  return out;
}

// A statement on the "lite" data source.
class SqliteDesc : public sqlite_test::SqliteStmtTest {
 protected:
  SQLHDESC stmt_desc(SQLINTEGER attr) {
    SQLHDESC h = SQL_NULL_HDESC;
    EXPECT_EQ(SQLGetStmtAttr(hstmt_, attr, &h, SQL_IS_POINTER, nullptr), SQL_SUCCESS);
    return h;
  }
};

// The statement's descriptors are the driver's own, which answers every
// descriptor call itself (this driver refuses them all without a record):
// the manager reaches it with its handles and adds nothing of its own.
TEST_F(SqliteDesc, RowDescriptorOfAPreparedQueryGoesToTheDriver) {
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("SELECT 1 AS one, 'two' AS two"), SQL_NTS), SQL_SUCCESS);
  const SQLHDESC ird = stmt_desc(SQL_ATTR_IMP_ROW_DESC);
  const SQLHDESC ard = stmt_desc(SQL_ATTR_APP_ROW_DESC);
  ASSERT_NE(dm_record<dm_desc>(ird)->driver_hdesc, nullptr);

  const SQLRETURN copied = SQLCopyDesc(ird, ard);
  const int16_t driver_rc = dm_record<dm_desc>(ird)->last_rc;
  EXPECT_FALSE(ok(copied));
  EXPECT_EQ(driver_rc, copied) << "the driver answered the copy";
  EXPECT_EQ(states(SQL_HANDLE_DESC, ird), std::vector<std::string>{});

  SQLSMALLINT count = -7;
  EXPECT_EQ(SQLGetDescField(ard, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr),
            dm_record<dm_desc>(ard)->last_rc);
  EXPECT_EQ(states(SQL_HANDLE_DESC, ard), std::vector<std::string>{});

  // A wide caller of this narrow driver: nothing reaches its buffer when the driver fails.
  wchar_t name[8];
  std::memset(name, 0x5A, sizeof name);
  SQLINTEGER length = -7;
  const SQLRETURN by_field = SQLGetDescFieldW(ird, 1, SQL_DESC_NAME, name, sizeof name, &length);
  EXPECT_EQ(by_field, dm_record<dm_desc>(ird)->last_rc);
  SQLSMALLINT name_length = -7, type = 0, subtype = 0, precision = 0, scale = 0, nullable = 0;
  SQLLEN octets = 0;
  const SQLRETURN by_rec =
      SQLGetDescRecW(ird, 1, name, 8, &name_length, &type, &subtype, &octets, &precision, &scale, &nullable);
  EXPECT_EQ(by_rec, dm_record<dm_desc>(ird)->last_rc);
  if (!ok(by_field) && !ok(by_rec)) {
    const std::vector<unsigned char> untouched(sizeof name, 0x5A);
    EXPECT_EQ(std::memcmp(name, untouched.data(), sizeof name), 0);
  } else {
    // A driver that does answer: the first column's name.
    EXPECT_EQ(std::wstring(name), L"one");
  }
  EXPECT_EQ(states(SQL_HANDLE_DESC, ird), std::vector<std::string>{});

  // The driver allocates no descriptors of its own: the manager frees its record.
  SQLHDESC explicit_desc = reinterpret_cast<SQLHDESC>(1);
  const SQLRETURN allocated = SQLAllocHandle(SQL_HANDLE_DESC, hdbc_, &explicit_desc);
  if (ok(allocated)) {
    EXPECT_TRUE(ok(SQLCopyDesc(ird, explicit_desc)));
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, explicit_desc), SQL_SUCCESS);
  } else {
    EXPECT_EQ(explicit_desc, nullptr);
  }
}

// The row descriptor of this driver's statement is not handed to another driver.
TEST_F(SqliteDesc, CopyToADescriptorOfAnotherDriverIsRefused) {
  yarvo_test::write_file(file("odbc.ini"),
                         "[ODBC Data Sources]\nlite=SQLite3\nfake=fakedrv3\n\n[lite]\n"
                         "Driver=SQLite3\nDatabase=" +
                             file("lite.db") + "\n\n[fake]\nDriver=" + yarvo_test::driver_path("libfakedrv3.so") +
                             "\n");
  SQLHDBC fake = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &fake), SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLConnect(fake, narrow("fake"), SQL_NTS, nullptr, 0, nullptr, 0)));
  SQLHDESC foreign = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, fake, &foreign), SQL_SUCCESS);
  ASSERT_EQ(SQLPrepare(hstmt_, narrow("SELECT 1 AS one"), SQL_NTS), SQL_SUCCESS);
  const SQLHDESC ird = stmt_desc(SQL_ATTR_IMP_ROW_DESC);
  dm_record<dm_desc>(ird)->last_rc = 42;
  EXPECT_EQ(SQLCopyDesc(ird, foreign), SQL_ERROR);
  EXPECT_EQ(dm_record<dm_desc>(ird)->last_rc, 0) << "no driver was called";
  EXPECT_EQ(states(SQL_HANDLE_DESC, ird), std::vector<std::string>{"HYC00"});
  EXPECT_EQ(SQLCopyDesc(foreign, ird), SQL_ERROR);
  EXPECT_EQ(states(SQL_HANDLE_DESC, foreign), std::vector<std::string>{"HYC00"});
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, foreign), SQL_SUCCESS);
  EXPECT_EQ(SQLDisconnect(fake), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, fake), SQL_SUCCESS);
}

}  // namespace
