// A wide application on the real narrow drivers (SQLite, and PostgreSQL's
// narrow library): a column named with characters of two, three and four
// bytes in UTF-8, described, read as attributes and as descriptor fields;
// cursor names, the translated statement and information strings. At every
// buffer size from 0 to past the text the buffer holds whole characters,
// terminated inside it with the guard bytes after it untouched, and the
// length is the whole text's in the standard's unit for each argument.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "../unit/guard_sweep_util.h"
#include "dm_conv.h"
#include "odbc_connection_test.h"

namespace {

using guard_sweep::Expect;
using guard_sweep::Units;

using guard_sweep::widened;

// Both the column alias in the SQL and the expected text of the sweeps come from this one name, so
// they cannot drift apart. As a reference it makes no copy.
const std::string& kName = guard_sweep::kMultibyteName;

// A wide text read back as UTF-8.
std::string utf8(const SQLWCHAR* text) {
  // The converted text is a separate allocation, which the unique_ptr releases after the return
  // value has been copied from it. A null result becomes an empty string, so a caller cannot tell
  // it from an empty text.
  const std::unique_ptr<char, guard_sweep::FreeDeleter> u8(dm_SQL_WtoU8(text, SQL_NTS));
  return u8 != nullptr ? u8.get() : "";
}

// Both settings serve W functions and differ only in the second flag, which is set where the ODBC
// function counts its buffer and length in bytes. With a two-byte SQLWCHAR, a text of three units
// has length 3 under the first and 6 under the second.
const Units kChars{true, false};
const Units kBytes{true, true};

// The parameter is the driver's short name, so each test body runs once per driver, on its own
// connection with one statement.
class WideTextAnswers : public yarvo_test::OdbcConnectionTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The base set-up has to come first, because hdbc_ is used below without being allocated here.
  void SetUp() override {
    OdbcConnectionTest::SetUp();
    std::string connstr;
    if (postgres()) {
      connstr = yarvo_test::postgres_connect_string();
      if (connstr.empty()) {
        YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT)");
      }
    } else {
      const std::string lib = yarvo_test::sqlite_driver();
      if (lib.empty()) {
        YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
      }
      connstr = "DRIVER=" + lib + ";Database=" + file("answers.db");
    }
    const auto wide_connstr = widened(connstr);
    // The connection itself already goes through a W function. A failure here is fatal to the
    // set-up, and GoogleTest then leaves out the test body, which would otherwise work on a null
    // statement.
    ASSERT_TRUE(SQL_SUCCEEDED(
        SQLDriverConnectW(hdbc_, nullptr, wide_connstr.get(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        << diagnostics();
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_), SQL_SUCCESS);
  }
  void TearDown() override {
    // GoogleTest calls this even when SetUp failed or skipped, so the handle may still be null.
    // The statement belongs to the connection and is freed before the base takes that down.
    if (hstmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    OdbcConnectionTest::TearDown();
  }
  // The parameter is a plain char pointer; building a std::string makes this compare the text, not
  // the addresses.
  bool postgres() const { return std::string(GetParam()) == "postgres"; }
  std::string stmt_diag() const { return yarvo_test::diagnostics(SQL_HANDLE_STMT, hstmt_); }

  // A result with one column named kName, prepared and executed in wide text.
  void select_named_column() {
    // The double quotes make the name a delimited identifier, which keeps its characters and case
    // as written.
    const auto sql = widened("select 1 as \"" + kName + "\"");
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(hstmt_, sql.get(), SQL_NTS))) << stmt_diag();
  }
  // The statement's row descriptor.
  SQLHDESC row_descriptor() const {
    SQLHDESC ird = SQL_NULL_HDESC;
    // ASSERT macros need a function returning void, so this one uses EXPECT and the callers test
    // the handle for null. The descriptor is owned by the statement and must not be freed by them.
    EXPECT_EQ(SQLGetStmtAttrW(hstmt_, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr), SQL_SUCCESS);
    return ird;
  }

  SQLHSTMT hstmt_ = SQL_NULL_HSTMT;
};

TEST_P(WideTextAnswers, ColumnNameDescribedInCharacters) {
  select_named_column();
  guard_sweep::sweep(kChars, Expect{kName}, [&](void* buf, long n, long* returned) {
    // The start value of -1 shows up in the sweep if the call never writes a length; 0 could pass
    // for an empty text.
    SQLSMALLINT len = -1;
    const SQLRETURN rc = SQLDescribeColW(hstmt_, 1, static_cast<SQLWCHAR*>(buf), static_cast<SQLSMALLINT>(n), &len,
                                         nullptr, nullptr, nullptr, nullptr);
    *returned = len;
    return rc;
  });
}

TEST_P(WideTextAnswers, ColumnAttributesInBytes) {
  select_named_column();
  // The flag chooses between the ODBC 3 function and its ODBC 2 predecessor, each with a field
  // identifier of its own generation.
  struct Form {
    const char* name;
    bool odbc3;
    SQLUSMALLINT field;
  };
  for (const Form& f : {Form{"SQLColAttributeW(SQL_DESC_NAME)", true, SQL_DESC_NAME},
                        Form{"SQLColAttributeW(SQL_DESC_LABEL)", true, SQL_DESC_LABEL},
                        Form{"SQLColAttributesW(SQL_COLUMN_NAME)", false, SQL_COLUMN_NAME}}) {
    SCOPED_TRACE(f.name);
    guard_sweep::sweep(kBytes, Expect{kName}, [&](void* buf, long n, long* returned) {
      SQLSMALLINT len = -1;
      const auto cap = static_cast<SQLSMALLINT>(n);
      // Both functions take the same argument types, so one lambda serves them. The last argument
      // is for numeric attributes and stays null, as a name comes back through the buffer.
      const SQLRETURN rc = f.odbc3 ? SQLColAttributeW(hstmt_, 1, f.field, buf, cap, &len, nullptr)
                                   : SQLColAttributesW(hstmt_, 1, f.field, buf, cap, &len, nullptr);
      *returned = len;
      return rc;
    });
  }
}

TEST_P(WideTextAnswers, RowDescriptorFieldInBytes) {
  select_named_column();
  const SQLHDESC ird = row_descriptor();
  ASSERT_NE(ird, nullptr);
  const auto get_field = [&](void* buf, long n, long* returned) {
    // The length is an SQLINTEGER here, not the SQLSMALLINT of the column functions, and the
    // variable must match what the call writes.
    SQLINTEGER len = -1;
    const SQLRETURN rc = SQLGetDescFieldW(ird, 1, SQL_DESC_NAME, buf, static_cast<SQLINTEGER>(n), &len);
    *returned = len;
    return rc;
  };
  SQLWCHAR probe[64];
  long probe_len = 0;
  // One call with ample room finds out whether the driver supports this at all, so that a lack of
  // support is a skip and not a failure at every size. The size is sizeof probe because this
  // function counts bytes.
  if (!SQL_SUCCEEDED(get_field(probe, sizeof probe, &probe_len))) {
    GTEST_SKIP() << GetParam() << " answers no descriptor fields";
  }
  guard_sweep::sweep(kBytes, Expect{kName}, get_field);
}

TEST_P(WideTextAnswers, RowDescriptorRecordInCharacters) {
  select_named_column();
  const SQLHDESC ird = row_descriptor();
  ASSERT_NE(ird, nullptr);
  const auto get_rec = [&](void* buf, long n, long* returned) {
    SQLSMALLINT len = -1, type = 0, subtype = 0, precision = 0, scale = 0, nullable = 0;
    SQLLEN length = 0;
    // The sweep looks only at the name and its length; the other outputs just need somewhere to
    // go.
    const SQLRETURN rc = SQLGetDescRecW(ird, 1, static_cast<SQLWCHAR*>(buf), static_cast<SQLSMALLINT>(n), &len, &type,
                                        &subtype, &length, &precision, &scale, &nullable);
    *returned = len;
    return rc;
  };
  SQLWCHAR probe[64];
  long probe_len = 0;
  // The size is 64 here, not sizeof probe, because this function counts characters.
  if (!SQL_SUCCEEDED(get_rec(probe, 64, &probe_len))) {
    GTEST_SKIP() << GetParam() << " answers no descriptor records";
  }
  guard_sweep::sweep(kChars, Expect{kName}, get_rec);
}

TEST_P(WideTextAnswers, CursorNameInCharacters) {
  // These six characters take 12 bytes in UTF-8 (1+2+1+1+3+4) and seven units in UTF-16, where the
  // last one needs a surrogate pair. The escape before the r ends there because r is no
  // hexadecimal digit.
  const std::string name = "c\xc3\xbcr_\xe6\x97\xa5\xf0\x9d\x84\x9e";  // "cür_日𝄞"
  ASSERT_EQ(SQLSetCursorNameW(hstmt_, widened(name).get(), SQL_NTS), SQL_SUCCESS) << stmt_diag();
  guard_sweep::sweep(kChars, Expect{name}, [&](void* buf, long n, long* returned) {
    SQLSMALLINT len = -1;
    const SQLRETURN rc = SQLGetCursorNameW(hstmt_, static_cast<SQLWCHAR*>(buf), static_cast<SQLSMALLINT>(n), &len);
    *returned = len;
    return rc;
  });
}

// An ODBC 3 application's statement without a name set: the driver names it
// (SQLite at once, PostgreSQL once its cursor is open).
TEST_P(WideTextAnswers, UnnamedCursorIsNamedByTheDriver) {
  // The statement is only prepared at this point, so the first reading happens before any cursor
  // is open.
  ASSERT_EQ(SQLPrepareW(hstmt_, widened("select 1").get(), SQL_NTS), SQL_SUCCESS) << stmt_diag();
  const auto read_name = [&] {
    SQLWCHAR name[64] = {};
    SQLSMALLINT len = -1;
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetCursorNameW(hstmt_, name, 64, &len))) << stmt_diag();
    const std::string got = utf8(name);
    // The driver picks the name, so the expected length is worked out from the text that came
    // back.
    EXPECT_EQ(len, static_cast<SQLSMALLINT>(guard_sweep::characters(got).size()));
    // The same name through the narrow form.
    SQLCHAR narrow[64] = {};
    EXPECT_TRUE(SQL_SUCCEEDED(SQLGetCursorName(hstmt_, narrow, sizeof narrow, &len))) << stmt_diag();
    EXPECT_EQ(reinterpret_cast<char*>(narrow), got);
    return got;
  };
  const std::string before = read_name();
  // Nothing is asserted about PostgreSQL's name here, since it may still be empty before
  // execution.
  if (!postgres()) {
    EXPECT_FALSE(before.empty());
  }
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecute(hstmt_))) << stmt_diag();
  const std::string open = read_name();
  EXPECT_FALSE(open.empty());
  if (postgres()) {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the name begins with this prefix.
    EXPECT_EQ(open.rfind("SQL_CUR", 0), 0u) << open;
  }
}

TEST_P(WideTextAnswers, NativeSqlInCharacters) {
  // The statement holds no ODBC escape sequence, so the translated text is expected to equal the
  // input.
  const std::string sql = "select '" + kName + "'";
  const auto in = widened(sql);
  guard_sweep::sweep(kChars, Expect{sql}, [&](void* buf, long n, long* returned) {
    SQLINTEGER len = -1;
    const SQLRETURN rc =
        SQLNativeSqlW(hdbc_, in.get(), SQL_NTS, static_cast<SQLWCHAR*>(buf), static_cast<SQLINTEGER>(n), &len);
    *returned = len;
    return rc;
  });
}

TEST_P(WideTextAnswers, InformationStringsInBytes) {
  for (const SQLUSMALLINT type : {SQLUSMALLINT{SQL_DBMS_NAME}, SQLUSMALLINT{SQL_DRIVER_VER}}) {
    SCOPED_TRACE(type);
    // The answer differs between drivers and versions, so the narrow call supplies the text that
    // the wide call must repeat.
    char narrow[256] = {};
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetInfo(hdbc_, type, narrow, sizeof narrow, nullptr))) << diagnostics();
    // An empty answer would leave the sweep nothing to cut short.
    ASSERT_NE(narrow[0], '\0');
    guard_sweep::sweep(kBytes, Expect{narrow}, [&](void* buf, long n, long* returned) {
      SQLSMALLINT len = -1;
      const SQLRETURN rc = SQLGetInfoW(hdbc_, type, buf, static_cast<SQLSMALLINT>(n), &len);
      *returned = len;
      return rc;
    });
  }
}

// The fixture compares only with "postgres"; any other value added here would take the SQLite
// path.
INSTANTIATE_TEST_SUITE_P(Drivers, WideTextAnswers, ::testing::Values("sqlite", "postgres"));

}  // namespace
