// Tracing switched on by section "ODBC" of odbc.ini while a program works
// with the real SQLite ODBC driver: an ENTER and an EXIT record for every API
// call it made, in order, each with its arguments, and no password anywhere.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <regex>
#include <string>
#include <vector>

#include "yarvo_test.h"

namespace {

// Makes a fixed series of ODBC calls with tracing on, then compares the log with the list of names
// collected on the way. Each call is passed through called, which notes its name, and records
// splits the log into its ENTER and EXIT parts. The call at index k must therefore own records 2k
// and 2k + 1. The log is read only after the environment is freed, so that the last call is in it
// too.
SQLCHAR* narrow(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

// The records of a trace: the head line's phase and function, and the lines below it.
struct Record {
  std::string phase;
  std::string function;
  std::string body;
};

// Works in two passes: the first notes where each head line starts and ends, the second cuts the
// text between one head's end and the next head's start as the body. Text before the first head is
// dropped, and a log without heads gives an empty vector.
std::vector<Record> records(const std::string& trace) {
  // EXIT is padded to the width of ENTER, so the blank belongs to the match. A head needs a
  // newline of its own on both sides: two heads sharing a single newline would lose the second,
  // because the first match has consumed it.
  static const std::regex head(R"(\nApplication     [0-9A-F]{8,} (ENTER|EXIT ) (\w+)[^\n]*\n)");
  std::vector<Record> out;
  std::vector<size_t> starts, ends;
  for (auto it = std::sregex_iterator(trace.begin(), trace.end(), head); it != std::sregex_iterator(); ++it) {
    // Removes the padding, so callers can compare with plain "EXIT".
    out.push_back({(*it)[1].str() == "ENTER" ? "ENTER" : "EXIT", (*it)[2].str(), ""});
    starts.push_back(static_cast<size_t>(it->position()));
    ends.push_back(static_cast<size_t>(it->position() + it->length()));
  }
  for (size_t i = 0; i < out.size(); ++i) {
    // The last record has no successor and runs to the end of the log.
    const size_t until = i + 1 < out.size() ? starts[i + 1] : trace.size();
    out[i].body = trace.substr(ends[i], until - ends[i]);
  }
  return out;
}

class SqliteTraceCalls : public yarvo_test::TempHomeTest {};

TEST_F(SqliteTraceCalls, EveryCallHasItsTwoRecordsInOrderWithItsArguments) {
  const std::string lib = yarvo_test::sqlite_driver();
  if (lib.empty()) {
    YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
  }
  const std::string log = file("calls.log");
  yarvo_test::write_file(file("sys-odbcinst.ini"), "[SQLite]\nDriver=" + lib + "\n");
  // Written before the first ODBC call, because even the first SQLAllocHandle is expected in the
  // trace.
  yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC]\nTrace=1\nTraceFile=" + log +
                                                   "\n\n[ODBC Data Sources]\nlite=SQLite\n\n[lite]\nDriver=SQLite\n"
                                                   "Database=" +
                                                   file("lite.db") + "\n");
  std::vector<std::string> calls;  // the functions called, in order
  // The ODBC call is evaluated as an argument, so the name is added after it returns; as the calls
  // are not nested, the order stays the same. The name is typed by hand and must match the
  // function called, or the comparison below fails.
  auto called = [&](const char* fn, SQLRETURN rc) {
    calls.push_back(fn);
    return rc;
  };
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_EQ(called("SQLAllocHandle", SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv)), SQL_SUCCESS);
  ASSERT_EQ(called("SQLSetEnvAttr",
                   SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)),
            SQL_SUCCESS);
  SQLINTEGER version = 0;
  EXPECT_EQ(called("SQLGetEnvAttr", SQLGetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr)), SQL_SUCCESS);
  ASSERT_EQ(called("SQLAllocHandle", SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc)), SQL_SUCCESS);
  SQLCHAR dsn[64], desc[64];
  SQLSMALLINT dsn_len = 0, desc_len = 0;
  EXPECT_EQ(called("SQLDataSources",
                   SQLDataSources(henv, SQL_FETCH_FIRST, dsn, sizeof dsn, &dsn_len, desc, sizeof desc, &desc_len)),
            SQL_SUCCESS);
  // The user name comes with an explicit length and the password with SQL_NTS, so the trace has to
  // handle both forms.
  const SQLRETURN connected =
      called("SQLConnect", SQLConnect(hdbc, narrow("lite"), SQL_NTS, narrow("me"), 2, narrow("secret"), SQL_NTS));
  ASSERT_TRUE(SQL_SUCCEEDED(connected)) << connected;
  SQLUSMALLINT exists = 0;
  EXPECT_EQ(called("SQLGetFunctions", SQLGetFunctions(hdbc, SQL_API_SQLEXECUTE, &exists)), SQL_SUCCESS);
  SQLCHAR dbms[64];
  SQLSMALLINT dbms_len = 0;
  EXPECT_EQ(called("SQLGetInfo", SQLGetInfo(hdbc, SQL_DBMS_NAME, dbms, sizeof dbms, &dbms_len)), SQL_SUCCESS);
  // SQLNativeSql is left out: this driver takes its connection handle for a statement and crashes.
  EXPECT_TRUE(SQL_SUCCEEDED(
      called("SQLSetConnectAttr",
             SQLSetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0))));
  SQLUINTEGER autocommit = 0;
  EXPECT_TRUE(SQL_SUCCEEDED(
      called("SQLGetConnectAttr", SQLGetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr))));
  SQLCHAR state[6];
  SQLINTEGER native_error = 0;
  SQLCHAR message[256];
  SQLSMALLINT message_len = 0;
  // The result is left unchecked, since the connection may have no diagnostic to return; the call
  // is made for its two trace records.
  called("SQLGetDiagRec",
         SQLGetDiagRec(SQL_HANDLE_DBC, hdbc, 1, state, &native_error, message, sizeof message, &message_len));
  EXPECT_EQ(called("SQLDisconnect", SQLDisconnect(hdbc)), SQL_SUCCESS);
  // The connection is freed before the environment that owns it, and the last check below relies
  // on this order.
  EXPECT_EQ(called("SQLFreeHandle", SQLFreeHandle(SQL_HANDLE_DBC, hdbc)), SQL_SUCCESS);
  EXPECT_EQ(called("SQLFreeHandle", SQLFreeHandle(SQL_HANDLE_ENV, henv)), SQL_SUCCESS);

  const std::string trace = yarvo_test::read_file(log);
  // Searches the raw log, not the parsed records, so text that belongs to no record is covered as
  // well.
  EXPECT_EQ(trace.find("secret"), std::string::npos) << trace;
  const std::vector<Record> got = records(trace);
  // Must stop the test on a mismatch, because the loop indexes calls by i / 2. The 14 calls above
  // make 28 records.
  ASSERT_EQ(got.size(), 2 * calls.size()) << trace;
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].phase, i % 2 == 0 ? "ENTER" : "EXIT") << trace;
    // Records 10 and 11, for example, both belong to calls[5], the SQLConnect.
    EXPECT_EQ(got[i].function, calls[i / 2]) << trace;
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix of two tabs.
    EXPECT_EQ(got[i].body.rfind("\t\t", 0), 0u) << "arguments follow the head\n" << got[i].body;
  }
  // Returns the first match only, which matters for functions called twice. If there is none, the
  // empty string makes the searches below fail.
  auto record_of = [&](const std::string& fn, const std::string& phase) -> std::string {
    for (const Record& r : got)
      if (r.function == fn && r.phase == phase) return r.body;
    return "";
  };
  const std::string connect = record_of("SQLConnect", "ENTER");
  EXPECT_NE(connect.find("| lite "), std::string::npos) << connect;
  EXPECT_NE(connect.find("| me "), std::string::npos) << connect;
  // Four stars stand for a password of six characters, so its length is not shown either.
  EXPECT_NE(connect.find("| **** "), std::string::npos) << connect;
  // Output arguments are looked up in the EXIT record, as their buffers are filled only once the
  // call has run.
  EXPECT_NE(record_of("SQLDataSources", "EXIT").find("| lite "), std::string::npos) << trace;
  // Input codes are expected as number and symbolic name together, already in the ENTER record.
  EXPECT_NE(record_of("SQLGetFunctions", "ENTER").find("12 (SQL_API_SQLEXECUTE)"), std::string::npos) << trace;
  EXPECT_NE(record_of("SQLGetInfo", "EXIT").find("| SQLite "), std::string::npos) << trace;
  EXPECT_NE(record_of("SQLSetConnectAttr", "ENTER").find("102 (SQL_ATTR_AUTOCOMMIT)"), std::string::npos) << trace;
  EXPECT_NE(record_of("SQLSetEnvAttr", "ENTER").find("200 (SQL_ATTR_ODBC_VERSION)"), std::string::npos) << trace;
  EXPECT_NE(record_of("SQLGetDiagRec", "ENTER").find("2 (SQL_HANDLE_DBC)"), std::string::npos) << trace;
  // SQLFreeHandle ran twice; the first match is the connection's, hence this handle type.
  EXPECT_NE(record_of("SQLFreeHandle", "ENTER").find("SQLHDBC"), std::string::npos) << trace;
}

}  // namespace
