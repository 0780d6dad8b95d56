// SQLBrowseConnect through the manager on the real SQLite ODBC driver, from a
// narrow and from a wide caller: the manager hands the driver's own answer
// back (this driver does not browse), leaves the connection unconnected
// with the driver bound, and the same connection then connects as usual.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../unit/connect_test_util.h"
#include "dm_conv.h"
#include "dm_handles.h"
#include "yarvo_test.h"

namespace {

class SqliteBrowse : public yarvo_test::TempHomeTest, public testing::WithParamInterface<char> {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    const std::string lib = yarvo_test::sqlite_driver();
    if (lib.empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    yarvo_test::write_file(file("sys-odbcinst.ini"), "[SQLite]\nDriver=" + lib + "\n");
    yarvo_test::write_file(
        file("sys-odbc.ini"),
        "[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=SQLite\nDatabase=" + file("b.db") + "\n");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_), SQL_SUCCESS);
    ASSERT_EQ(SQLSetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_), SQL_SUCCESS);
  }
  void TearDown() override {
    if (hdbc_ != SQL_NULL_HDBC) {
      SQLDisconnect(hdbc_);
      SQLFreeHandle(SQL_HANDLE_DBC, hdbc_);
    }
    if (henv_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, henv_);
  }

  // One browse call in the width of the parameter, with guard units behind
  // the buffer; out is UTF-8.
  SQLRETURN browse(const std::string& in, std::string& out, SQLSMALLINT& length) {
    constexpr SQLSMALLINT kMax = 256;
    length = -999;
    if (GetParam() == 'W') {
      wchar_t* w = dm_SQL_U8toW(in.c_str(), SQL_NTS);
      std::vector<SQLWCHAR> buffer(kMax + 4, 0x7e7e);
      buffer[0] = 0;
      const SQLRETURN rc = SQLBrowseConnectW(hdbc_, w, SQL_NTS, buffer.data(), kMax, &length);
      std::free(w);
      for (std::size_t i = kMax; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x7e7eu);
      char* u = dm_SQL_WtoU8(buffer.data(), SQL_NTS);
      out = u != nullptr ? u : "";
      std::free(u);
      return rc;
    }
    std::vector<SQLCHAR> buffer(kMax + 4, 0x7e);
    buffer[0] = 0;
    const SQLRETURN rc = SQLBrowseConnect(hdbc_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.c_str())), SQL_NTS,
                                          buffer.data(), kMax, &length);
    for (std::size_t i = kMax; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0x7e);
    out = reinterpret_cast<char*>(buffer.data());
    return rc;
  }

  // The connection's records; their messages go to messages_.
  std::vector<std::string> states() {
    std::vector<std::string> out;
    for (const connect_test::Diag& d : connect_test::diags(hdbc_)) {
      out.push_back(d.state);
      messages_.push_back(d.message);
    }
    return out;
  }

  SQLHENV henv_ = SQL_NULL_HENV;
  SQLHDBC hdbc_ = SQL_NULL_HDBC;
  std::vector<std::string> messages_;
};

constexpr char kManagerPrefix[] = "[Yarvo][Driver Manager]";

bool from_manager(const std::string& message) { return message.rfind(kManagerPrefix, 0) == 0; }

TEST_P(SqliteBrowse, TheDriversRefusalComesBackAndTheConnectionStillConnects) {
  std::string out;
  SQLSMALLINT length = 0;
  // The driver's own SQLBrowseConnect answers that it does not browse: an
  // error with its record, which the manager passes on as it is.
  ASSERT_EQ(browse("DSN=lite", out, length), SQL_ERROR);
  EXPECT_EQ(states(), std::vector<std::string>{"IM001"});
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_FALSE(from_manager(messages_[0])) << messages_[0] << ": the driver's record, not the manager's";
  EXPECT_EQ(out, "");
  EXPECT_EQ(length, -999) << "no length on an error";
  const dm_dbc* rec = dm_record<dm_dbc>(hdbc_);
  EXPECT_EQ(rec->dbc_state, DBC_ALLOCATED);
  EXPECT_NE(rec->driver_rec, nullptr) << "the driver stays bound";

  // A second attempt starts from the parse again and gets the same answer.
  messages_.clear();
  ASSERT_EQ(browse("DRIVER=SQLite;Database=" + file("b.db"), out, length), SQL_ERROR);
  EXPECT_EQ(states(), std::vector<std::string>{"IM001"});

  SQLCHAR completed[512];
  SQLSMALLINT completed_len = 0;
  ASSERT_EQ(SQLDriverConnect(hdbc_, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>("DSN=lite")), SQL_NTS,
                             completed, sizeof completed, &completed_len, SQL_DRIVER_NOPROMPT),
            SQL_SUCCESS);
  messages_.clear();
  EXPECT_EQ(browse("DSN=lite", out, length), SQL_ERROR);
  EXPECT_EQ(states(), std::vector<std::string>{"08002"});
  ASSERT_FALSE(messages_.empty());
  EXPECT_TRUE(from_manager(messages_[0])) << messages_[0];
  EXPECT_EQ(SQLDisconnect(hdbc_), SQL_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Widths, SqliteBrowse, testing::Values('A', 'W'));

}  // namespace
