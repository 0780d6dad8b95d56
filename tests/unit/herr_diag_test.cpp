// Tests of SQLError, SQLGetDiagRec and SQLGetDiagField on the manager's own
// records: order, prefix, truncation in both widths, the fields, the SQLSTATE
// read back for "S1009", invalid handles and lengths, and the end of the records.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "dm_aforms.h"
#include "dm_diag.h"
#include "dm_handles.h"
#include "yarvo_test.h"

namespace {

const std::string kPrefix = "[Yarvo][Driver Manager]";
// Must stay below kPrefix: constants in one source file are initialized in the order they are
// defined, and this one is built from the other. The length is 23 characters of prefix plus 23 of
// text.
const std::string kS1010Msg = kPrefix + "Function sequence error";  // 46 characters

// Widens byte by byte, which is right for ASCII only; the expected texts in these tests are ASCII.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// An environment and a connection from the public API; pushes are made onto
// them white-box where no public call produces the code yet.
class DiagTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_EQ(SQLAllocEnv(&henv_), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocConnect(henv_, &hdbc_), SQL_SUCCESS);
  }
  // The null checks cover a SetUp that stopped halfway. The connection goes first because an
  // environment that still has one refuses to be released.
  void TearDown() override {
    if (hdbc_ != nullptr) {
      EXPECT_EQ(SQLFreeConnect(hdbc_), SQL_SUCCESS);
    }
    if (henv_ != nullptr) {
      EXPECT_EQ(SQLFreeEnv(henv_), SQL_SUCCESS);
    }
  }
  dm_head* env_rec() const { return static_cast<dm_head*>(henv_); }
  dm_head* dbc_rec() const { return static_cast<dm_head*>(hdbc_); }
  // Pushes from left to right, so the first code listed is the oldest and becomes record 1.
  void push(dm_head* h, std::initializer_list<dm_sqlerr_code> codes) {
    for (dm_sqlerr_code c : codes) dm_push_diag(h, c);
  }

  // A copy of what one call gave back. Outputs the call did not write keep the helper's fill
  // values, such as "xxxxx" for the state and -99 for the length.
  struct Rec {
    SQLRETURN rc;
    std::string state;
    std::string msg;
    SQLSMALLINT len;
  };
  // Reads record n and leaves it in place. The default capacity is larger than the longest message
  // SQLGetDiagRec gives (255 characters), so it does not cut. A zero or negative cap is passed on
  // unchanged, with a one-byte buffer behind it.
  Rec diag_rec(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT n, SQLSMALLINT cap = 512) {
    SQLCHAR state[6] = "xxxxx";
    std::vector<SQLCHAR> msg((cap > 0 ? cap : 0) + 1, 'x');
    msg.back() = '\0';  // readable even when the call wrote nothing
    SQLSMALLINT len = -99;
    SQLINTEGER native = -7;
    Rec r;
    r.rc = SQLGetDiagRec(type, h, n, state, &native, msg.data(), cap, &len);
    r.state = reinterpret_cast<char*>(state);
    r.msg = reinterpret_cast<char*>(msg.data());
    r.len = len;
    return r;
  }
  // The same for SQLError, with one big difference: a successful call removes the record it
  // returns, so two calls in a row give different records.
  Rec sql_error(SQLHENV e, SQLHDBC d, SQLHSTMT s, SQLSMALLINT cap = 512) {
    SQLCHAR state[6] = "xxxxx";
    std::vector<SQLCHAR> msg((cap > 0 ? cap : 0) + 1, 'x');
    msg.back() = '\0';  // readable even when the call wrote nothing
    SQLSMALLINT len = -99;
    SQLINTEGER native = -7;
    Rec r;
    r.rc = SQLError(e, d, s, state, &native, msg.data(), cap, &len);
    // The manager's own records carry native error 0. After a failed call the value is not looked
    // at, since nothing need have been written.
    if (r.rc == SQL_SUCCESS || r.rc == SQL_SUCCESS_WITH_INFO) {
      EXPECT_EQ(native, 0);
    }
    r.state = reinterpret_cast<char*>(state);
    r.msg = reinterpret_cast<char*>(msg.data());
    r.len = len;
    return r;
  }
  // Record 0 is the header, and its count does not change when it is read. A failed call is
  // reported and gives -1.
  SQLINTEGER diag_number(SQLSMALLINT type, SQLHANDLE h) {
    SQLINTEGER n = -1;
    EXPECT_EQ(SQLGetDiagField(type, h, 0, SQL_DIAG_NUMBER, &n, 0, nullptr), SQL_SUCCESS);
    return n;
  }

  SQLHENV henv_ = nullptr;
  SQLHDBC hdbc_ = nullptr;
};

// A statement or descriptor record made white-box on the real connection,
// for the handle types no public call can allocate yet.
struct FakeStmt : dm_stmt {
  // A handle points at the record's dm_head part, so the cast goes through dm_head first and then
  // down to the connection. Without an owner_dbc the statement would be refused as an invalid
  // handle.
  explicit FakeStmt(SQLHDBC dbc) { owner_dbc = static_cast<dm_dbc*>(static_cast<dm_head*>(dbc)); }
  // No release call runs for a record on the stack, so the diagnostics pushed onto it are freed
  // here.
  ~FakeStmt() { dm_clear_diag(this); }
};
// The same arrangement for descriptors: linked to its connection on construction, diagnostics
// freed on destruction.
struct FakeDesc : dm_desc {
  explicit FakeDesc(SQLHDBC dbc) { owner_dbc = static_cast<dm_dbc*>(static_cast<dm_head*>(dbc)); }
  ~FakeDesc() { dm_clear_diag(this); }
};

TEST_F(DiagTest, DiagRecReadsOldestFirstAndSQLErrorNewestFirst) {
  FakeStmt stmt(hdbc_);
  // The middle code, en_S1009, is meant to come back as HY009; the other two read back as pushed.
  push(&stmt, {en_S1010, en_S1009, en_IM001});
  struct Want {
    const char* state;
    const char* text;
  };
  const Want want[] = {{"S1010", "Function sequence error"},
                       {"HY009", "Invalid argument value"},
                       {"IM001", "Driver does not support this function"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Rec r = diag_rec(SQL_HANDLE_STMT, &stmt, static_cast<SQLSMALLINT>(i + 1));
    EXPECT_EQ(r.rc, SQL_SUCCESS);
    EXPECT_EQ(r.state, want[i].state);
    EXPECT_EQ(r.msg, kPrefix + want[i].text);
    EXPECT_EQ(r.len, static_cast<SQLSMALLINT>(r.msg.size()));
  }
  EXPECT_EQ(error_rec_count(stmt.diag_list), 3);  // reading removes nothing
  // Runs backwards because SQLError gives the newest first: IM001, then HY009, then S1010, each
  // gone once read.
  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    Rec r = sql_error(nullptr, nullptr, &stmt);
    EXPECT_EQ(r.rc, SQL_SUCCESS);
    EXPECT_EQ(r.state, want[i].state);
    EXPECT_EQ(r.msg, kPrefix + want[i].text);
  }
  EXPECT_EQ(stmt.diag_list, nullptr);
  // Next come the driver's records; with no driver to ask there are none.
  EXPECT_EQ(sql_error(nullptr, nullptr, &stmt).rc, SQL_NO_DATA);
}

TEST_F(DiagTest, WideFormsReadTheSameRecords) {
  push(dbc_rec(), {en_S1010, en_S1009});
  SQLWCHAR state[6];
  SQLWCHAR msg[128];
  SQLSMALLINT len = 0;
  SQLINTEGER native = -1;
  ASSERT_EQ(SQLGetDiagRecW(SQL_HANDLE_DBC, hdbc_, 2, state, &native, msg, 128, &len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(state), L"HY009");
  EXPECT_EQ(std::wstring(msg), widen(kPrefix + "Invalid argument value"));
  // Counts characters, not bytes: 23 of prefix and 22 of text make 45, whatever the size of
  // SQLWCHAR.
  EXPECT_EQ(len, static_cast<SQLSMALLINT>(kPrefix.size() + 22));
  // The SQLGetDiagRecW call above removed nothing, so SQLErrorW still starts with the newer
  // record, then gives the older one, then reports the end.
  ASSERT_EQ(SQLErrorW(nullptr, hdbc_, nullptr, state, &native, msg, 128, &len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(state), L"HY009");
  EXPECT_EQ(native, 0);
  ASSERT_EQ(SQLErrorW(nullptr, hdbc_, nullptr, state, &native, msg, 128, &len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(state), L"S1010");
  EXPECT_EQ(std::wstring(msg), widen(kS1010Msg));
  EXPECT_EQ(SQLErrorW(nullptr, hdbc_, nullptr, state, &native, msg, 128, &len), SQL_NO_DATA);
}

TEST_F(DiagTest, ConnectionWithoutDriverEndsAfterTheManagersRecords) {
  push(dbc_rec(), {en_IM002});
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).state, "IM002");
  // Past the last record there is nothing more to read, not a failure.
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 2).rc, SQL_NO_DATA);
  // Reading past the end must not disturb the list: record 1 is still there for this call and for
  // the SQLError after it.
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).state, "IM002");
  EXPECT_EQ(sql_error(nullptr, hdbc_, nullptr).state, "IM002");
  EXPECT_EQ(sql_error(nullptr, hdbc_, nullptr).rc, SQL_NO_DATA);
  // An environment never has driver records.
  push(env_rec(), {en_S1010});
  EXPECT_EQ(diag_rec(SQL_HANDLE_ENV, henv_, 2).rc, SQL_NO_DATA);
  EXPECT_EQ(sql_error(henv_, nullptr, nullptr).state, "S1010");
  EXPECT_EQ(sql_error(henv_, nullptr, nullptr).rc, SQL_NO_DATA);
  // SQLError has taken the environment's one record, so even record 1 is now past the end.
  EXPECT_EQ(diag_rec(SQL_HANDLE_ENV, henv_, 1).rc, SQL_NO_DATA);
}

TEST_F(DiagTest, SQLErrorTakesTheStatementThenTheConnectionThenTheEnvironment) {
  FakeStmt stmt(hdbc_);
  push(&stmt, {en_S1090});
  push(dbc_rec(), {en_08003});
  push(env_rec(), {en_IM002});
  // One call takes one record from one handle. Here that is the statement, so the connection and
  // environment keep theirs for the next two calls.
  EXPECT_EQ(sql_error(henv_, hdbc_, &stmt).state, "S1090");
  EXPECT_EQ(sql_error(henv_, hdbc_, nullptr).state, "08003");
  EXPECT_EQ(sql_error(henv_, nullptr, nullptr).state, "IM002");
  // A handle of the wrong kind in a place is passed over.
  push(env_rec(), {en_S1001});
  // The environment handle is tried in all three places and counts only in the last, because the
  // check goes by the record's tag.
  EXPECT_EQ(sql_error(henv_, henv_, henv_).state, "S1001");
  FakeStmt orphan(hdbc_);
  // A statement without its connection is not a valid handle, so the call moves on to the
  // connection instead of failing.
  orphan.owner_dbc = nullptr;
  push(dbc_rec(), {en_S1009});
  EXPECT_EQ(sql_error(nullptr, hdbc_, &orphan).state, "HY009");
}

TEST_F(DiagTest, SeventyPushesLeaveSixtyFourRecords) {
  // With the push after the loop this makes 70. The list holds 64, and the last push must be among
  // them, so IM003 is record 64 with an S1000 before it.
  for (int i = 0; i < 69; ++i) dm_push_diag(dbc_rec(), en_S1000);
  dm_push_diag(dbc_rec(), en_IM003);
  EXPECT_EQ(diag_number(SQL_HANDLE_DBC, hdbc_), 64);
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 64).state, "IM003");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 63).state, "S1000");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 65).rc, SQL_NO_DATA);
  // The newest record is taken off the end, which leaves 63.
  EXPECT_EQ(sql_error(nullptr, hdbc_, nullptr).state, "IM003");
  EXPECT_EQ(diag_number(SQL_HANDLE_DBC, hdbc_), 63);
}

// Message truncation, for the record of code 75 (46 characters with the prefix).
struct CutCase {
  // In characters for both widths, with room for the terminator included.
  SQLSMALLINT cap;
  SQLRETURN rc;
  size_t stored;           // characters in the buffer
  SQLSMALLINT narrow_len;  // what the narrow form reports: the full length, as the wide form
  SQLSMALLINT wide_len;    // what the wide form reports
};
// The buffer gets the smaller of cap - 1 and 46 characters: cap 10 stores 9, cap 48 stores 46.
// SQL_SUCCESS needs 48, two more than the text, so 47 holds the whole message and still returns
// SQL_SUCCESS_WITH_INFO.
const CutCase kCuts[] = {
    {10, SQL_SUCCESS_WITH_INFO, 9, 46, 46},  {1, SQL_SUCCESS_WITH_INFO, 0, 46, 46},
    {46, SQL_SUCCESS_WITH_INFO, 45, 46, 46}, {47, SQL_SUCCESS_WITH_INFO, 46, 46, 46},  // exact fit still reports a cut
    {48, SQL_SUCCESS, 46, 46, 46},           {300, SQL_SUCCESS, 46, 46, 46},
};

TEST_F(DiagTest, MessageIsCutToTheBufferInBothWidths) {
  push(dbc_rec(), {en_S1010});
  for (const CutCase& c : kCuts) {
    SCOPED_TRACE(c.cap);
    for (bool use_sqlerror : {false, true}) {
      SCOPED_TRACE(use_sqlerror ? "SQLError" : "SQLGetDiagRec");
      // Eight extra elements lie behind the stated capacity. The one at index cap is the first the
      // call may not touch, and it must still be '#' afterwards.
      std::vector<SQLCHAR> msg(c.cap + 8, '#');
      SQLSMALLINT len = -1;
      const SQLRETURN rc = use_sqlerror
                               ? SQLError(nullptr, hdbc_, nullptr, nullptr, nullptr, msg.data(), c.cap, &len)
                               : SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, 1, nullptr, nullptr, msg.data(), c.cap, &len);
      EXPECT_EQ(rc, c.rc);
      EXPECT_EQ(len, c.narrow_len);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(msg.data())), kS1010Msg.substr(0, c.stored));
      EXPECT_EQ(msg[c.cap], '#');  // nothing written past the buffer
      // SQLError has used up the record, so it is pushed again for the wide call; the push after
      // that call does the same for the next round. The SQLGetDiagRec pass leaves its record in
      // place and needs neither.
      if (use_sqlerror) push(dbc_rec(), {en_S1010});

      std::vector<SQLWCHAR> wmsg(c.cap + 8, L'#');
      len = -1;
      const SQLRETURN wrc = use_sqlerror
                                ? SQLErrorW(nullptr, hdbc_, nullptr, nullptr, nullptr, wmsg.data(), c.cap, &len)
                                : SQLGetDiagRecW(SQL_HANDLE_DBC, hdbc_, 1, nullptr, nullptr, wmsg.data(), c.cap, &len);
      EXPECT_EQ(wrc, c.rc);
      EXPECT_EQ(len, c.wide_len);
      EXPECT_EQ(std::wstring(wmsg.data()), widen(kS1010Msg.substr(0, c.stored)));
      EXPECT_EQ(wmsg[c.cap], L'#');
      if (use_sqlerror) push(dbc_rec(), {en_S1010});
    }
  }
}

// Without room for the message its full length is still reported.
TEST_F(DiagTest, NoMessageBufferOrZeroLengthReportsTheFullLength) {
  push(dbc_rec(), {en_S1010});
  // Known contents, so that a single byte written despite the zero length, even a terminator,
  // would show.
  SQLCHAR msg[8] = "keep";
  SQLCHAR state[6];
  SQLSMALLINT len = -1;
  const auto full = static_cast<SQLSMALLINT>(kS1010Msg.size());
  // Plain SQL_SUCCESS: a length of zero asks for no text and does not count as a cut, unlike a
  // length of 1 in kCuts. The state is still delivered.
  EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, 1, state, nullptr, msg, 0, &len), SQL_SUCCESS);
  EXPECT_EQ(len, full);
  EXPECT_STREQ(reinterpret_cast<char*>(msg), "keep");
  EXPECT_STREQ(reinterpret_cast<char*>(state), "S1010");
  len = -1;
  // The other way to ask for no text: a null buffer, whose stated length of 100 then has no
  // effect.
  EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, 1, nullptr, nullptr, nullptr, 100, &len), SQL_SUCCESS);
  EXPECT_EQ(len, full);
  SQLWCHAR wmsg[4] = L"abc";
  len = -1;
  EXPECT_EQ(SQLErrorW(nullptr, hdbc_, nullptr, nullptr, nullptr, wmsg, 0, &len), SQL_SUCCESS);
  EXPECT_EQ(len, full);
  EXPECT_EQ(std::wstring(wmsg), L"abc");
  EXPECT_EQ(dbc_rec()->diag_list, nullptr);  // SQLError took the record all the same
}

TEST_F(DiagTest, LongOwnTextIsCutAt255Characters) {
  const std::string loader_msg(400, 'e');
  // Own text replaces the standard message for the code. With the prefix it comes to 423
  // characters, of which the first 255 are given: the prefix and 232 of the 400.
  dm_push_diag(dbc_rec(), en_IM003, loader_msg.c_str());
  Rec r = diag_rec(SQL_HANDLE_DBC, hdbc_, 1, 1024);
  // The 255 limit is not reported as a cut, because the caller's buffer of 1024 was large enough.
  // The length is 255 too, so nothing tells the caller that text is missing.
  EXPECT_EQ(r.rc, SQL_SUCCESS);
  EXPECT_EQ(r.len, 255);
  EXPECT_EQ(r.msg, (kPrefix + loader_msg).substr(0, 255));
  // SQLGetDiagField gives the text whole, without the prefix.
  SQLCHAR text[512];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_MESSAGE_TEXT, text, 512, &len), SQL_SUCCESS);
  EXPECT_EQ(len, 400);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text)), loader_msg);
}

// The push must copy the text. Loader messages often sit in a buffer that the next loader call
// reuses, which the second strcpy imitates.
TEST_F(DiagTest, OwnTextSurvivesItsSource) {
  char loader_msg[64];
  std::strcpy(loader_msg, "libx.so: cannot open shared object file");
  dm_push_diag(dbc_rec(), en_IM003, loader_msg);
  std::strcpy(loader_msg, "overwritten by the next loader call");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).msg, kPrefix + "libx.so: cannot open shared object file");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).state, "IM003");
}

// Stands in for the diagnostics allocator and fails every request.
void* no_memory(std::size_t) { return nullptr; }

// A push that gets no memory is dropped without a trace. Both kinds are tried, one with the
// standard message and one with its own text, and the two older records must stay as they were.
TEST_F(DiagTest, PushWithoutMemoryKeepsTheHandlesRecords) {
  push(dbc_rec(), {en_S1010, en_IM001});
  yarvo::DiagAllocFn saved = yarvo::set_diag_allocator(no_memory);
  dm_push_diag(dbc_rec(), en_S1001);
  dm_push_diag(dbc_rec(), en_IM003, "loader text");
  // Put back before anything is checked. The replacement is not tied to this fixture, so leaving
  // it in place would make pushes in later tests fail too.
  yarvo::set_diag_allocator(saved);
  EXPECT_EQ(diag_number(SQL_HANDLE_DBC, hdbc_), 2);
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).state, "S1010");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 2).state, "IM001");
}

// Two codes share the state HY009 and differ in their message, so the message shows which one a
// record holds: "Invalid argument value" for en_S1009, "Invalid use of null pointer" for en_HY009.
TEST_F(DiagTest, S1009ReadsBackAsHY009Everywhere) {
  push(dbc_rec(), {en_S1009, en_HY009});
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).state, "HY009");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 1).msg, kPrefix + "Invalid argument value");
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 2).msg, kPrefix + "Invalid use of null pointer");
  SQLCHAR state[6];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_SQLSTATE, state, 6, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "HY009");
  // Five characters, without the terminator that also has to fit in the 6-byte buffer.
  EXPECT_EQ(len, 5);
  // Named for the position in the list: SQLError gives the newest first, so record 2 arrives
  // before record 1.
  Rec second = sql_error(nullptr, hdbc_, nullptr);
  EXPECT_EQ(second.state, "HY009");
  EXPECT_EQ(second.msg, kPrefix + "Invalid use of null pointer");
  Rec first = sql_error(nullptr, hdbc_, nullptr);
  EXPECT_EQ(first.state, "HY009");
  EXPECT_EQ(first.msg, kPrefix + "Invalid argument value");
}

// Shows that the call reports en_S1009 and not en_HY009: the state would be the same, but the
// message would differ.
TEST_F(DiagTest, NullOutputPointerOfSQLAllocConnectReadsAsHY009) {
  EXPECT_EQ(SQLAllocConnect(henv_, nullptr), SQL_ERROR);
  Rec r = diag_rec(SQL_HANDLE_ENV, henv_, 1);
  EXPECT_EQ(r.rc, SQL_SUCCESS);
  EXPECT_EQ(r.state, "HY009");
  EXPECT_EQ(r.msg, kPrefix + "Invalid argument value");
}

TEST_F(DiagTest, ClassOriginByCode) {
  // The origin belongs to the code and cannot be worked out from the SQLSTATE. IM002 and IM015
  // differ, and en_S1009 gives "ISO 9075" although its state reads back as HY009, while en_HY001
  // and en_HY010 give "ODBC 3.0".
  struct Case {
    dm_sqlerr_code code;
    const char* origin;
  } cases[] = {{en_IM002, "ODBC 3.0"}, {en_S1010, "ISO 9075"}, {en_IM015, "ISO 9075"}, {en_HY001, "ODBC 3.0"},
               {en_IM014, "ODBC 3.0"}, {en_70100, "ISO 9075"}, {en_S1009, "ISO 9075"}, {en_HY010, "ODBC 3.0"}};
  for (const Case& c : cases) dm_push_diag(dbc_rec(), c.code);
  // Moves in step with the cases: they were pushed in table order and records are read oldest
  // first, so case i is record i + 1.
  SQLSMALLINT n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    for (SQLSMALLINT id : {SQL_DIAG_CLASS_ORIGIN, SQL_DIAG_SUBCLASS_ORIGIN}) {
      SQLCHAR buf[16] = {};
      SQLSMALLINT len = 0;
      EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, n, id, buf, 16, &len), SQL_SUCCESS);
      EXPECT_STREQ(reinterpret_cast<char*>(buf), c.origin);
      // Both possible origins are eight characters long, so one number fits every case.
      EXPECT_EQ(len, 8);
    }
    SQLWCHAR wbuf[16] = {};
    SQLSMALLINT len = 0;
    EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_DBC, hdbc_, n, SQL_DIAG_CLASS_ORIGIN, wbuf, sizeof wbuf, &len), SQL_SUCCESS);
    EXPECT_EQ(std::wstring(wbuf), widen(c.origin));
    EXPECT_EQ(len, 8 * SQLSMALLINT{sizeof(SQLWCHAR)}) << "SQLGetDiagFieldW counts bytes";
    ++n;
  }
}

// Differs from SQLGetDiagRec in two ways: the text has no prefix, and a cut still returns
// SQL_SUCCESS. A caller notices the cut by the length: with a buffer of 23 the length is 23, but
// 22 characters are stored. From 24 on the text is whole.
TEST_F(DiagTest, MessageTextFieldIsCutButSucceeds) {
  push(dbc_rec(), {en_S1010});
  struct Case {
    SQLSMALLINT cap;
    const char* stored;
  } cases[] = {{5, "Func"},
               {1, ""},
               {23, "Function sequence erro"},
               {24, "Function sequence error"},
               {100, "Function sequence error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    std::vector<SQLCHAR> buf(c.cap + 4, '#');
    SQLSMALLINT len = -1;
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_MESSAGE_TEXT, buf.data(), c.cap, &len), SQL_SUCCESS);
    EXPECT_EQ(len, 23);
    EXPECT_STREQ(reinterpret_cast<char*>(buf.data()), c.stored);
    EXPECT_EQ(buf[c.cap], '#');

    // The wide form counts its buffer and the length in bytes.
    std::vector<SQLWCHAR> wbuf(c.cap + 4, L'#');
    len = -1;
    // The same room in characters, given in bytes: with a 4-byte SQLWCHAR a cap of 5 becomes 20
    // bytes, which hold "Func" and its terminator.
    const auto wcap = static_cast<SQLSMALLINT>(c.cap * sizeof(SQLWCHAR));
    EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_MESSAGE_TEXT, wbuf.data(), wcap, &len), SQL_SUCCESS);
    EXPECT_EQ(len, 23 * SQLSMALLINT{sizeof(SQLWCHAR)});
    EXPECT_EQ(std::wstring(wbuf.data()), widen(c.stored));
    EXPECT_EQ(wbuf[c.cap], L'#');
  }
  // No room at all: nothing written, the full length still reported.
  SQLCHAR keep[4] = "abc";
  SQLSMALLINT len = -1;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_MESSAGE_TEXT, keep, 0, &len), SQL_SUCCESS);
  EXPECT_EQ(len, 23);
  EXPECT_STREQ(reinterpret_cast<char*>(keep), "abc");
  // A negative length is treated here like zero. SQLGetDiagRec and SQLError instead fail when they
  // get one together with a buffer.
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_MESSAGE_TEXT, keep, -4, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(keep), "abc");
  EXPECT_EQ(error_rec_count(dbc_rec()->diag_list), 1);
}

TEST_F(DiagTest, HeaderFields) {
  push(dbc_rec(), {en_S1010, en_IM001});
  EXPECT_EQ(diag_number(SQL_HANDLE_DBC, hdbc_), 2);
  EXPECT_EQ(diag_number(SQL_HANDLE_ENV, henv_), 0);
  // Written straight into the record, so the field is checked against a known value and not
  // against whatever the last call returned.
  dbc_rec()->last_rc = SQL_SUCCESS_WITH_INFO;
  SQLRETURN rc_field = -99;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 0, SQL_DIAG_RETURNCODE, &rc_field, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(rc_field, SQL_SUCCESS_WITH_INFO);
  // NULL places are fine.
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 0, SQL_DIAG_NUMBER, nullptr, 0, nullptr), SQL_SUCCESS);
  SQLLEN rows = 0;
  // Three kinds of field are refused in record 0 of a connection: header fields that belong to
  // statements, fields that belong to a single record and need a number from 1 up, and an unknown
  // identifier.
  const SQLSMALLINT not_for_a_connection[] = {SQL_DIAG_ROW_COUNT,        SQL_DIAG_DYNAMIC_FUNCTION_CODE,
                                              SQL_DIAG_CURSOR_ROW_COUNT, SQL_DIAG_SQLSTATE,
                                              SQL_DIAG_MESSAGE_TEXT,     999};
  for (SQLSMALLINT id : not_for_a_connection) {
    SCOPED_TRACE(id);
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 0, id, &rows, sizeof rows, nullptr), SQL_ERROR);
  }
  FakeStmt stmt(hdbc_);
  stmt.stmt_state = SS_PREPARED;  // nothing executed to count
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, &stmt, 0, SQL_DIAG_ROW_COUNT, &rows, sizeof rows, nullptr), SQL_ERROR);
  // None of the refused calls added a diagnostic or removed one; the two pushed at the start are
  // still there.
  EXPECT_EQ(error_rec_count(dbc_rec()->diag_list), 2);
}

TEST_F(DiagTest, RecordFieldsOfTheManager) {
  FakeStmt stmt(hdbc_);
  push(&stmt, {en_S1010});
  // Set before each read to something other than the expected result, so a call that returns
  // success without writing the value would be caught.
  SQLINTEGER value = -7;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, &stmt, 1, SQL_DIAG_NATIVE, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, 0);
  value = 0;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, &stmt, 1, SQL_DIAG_ROW_NUMBER, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, SQL_ROW_NUMBER_UNKNOWN);
  value = 0;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, &stmt, 1, SQL_DIAG_COLUMN_NUMBER, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, SQL_COLUMN_NUMBER_UNKNOWN);
  SQLWCHAR wstate[6];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetDiagFieldW(SQL_HANDLE_STMT, &stmt, 1, SQL_DIAG_SQLSTATE, wstate, sizeof wstate, &len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(wstate), L"S1010");
  EXPECT_EQ(len, 5 * SQLSMALLINT{sizeof(SQLWCHAR)});
  // An identifier that is not a known field is an error even on a record that exists, so it cannot
  // be mistaken for the end of the records.
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_STMT, &stmt, 1, SQLSMALLINT(999), &value, 0, nullptr), SQL_ERROR);

  // Row and column numbers belong to statements only.
  push(dbc_rec(), {en_S1010});
  for (SQLSMALLINT id : {SQL_DIAG_ROW_NUMBER, SQL_DIAG_COLUMN_NUMBER})
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 1, id, &value, 0, nullptr), SQL_ERROR) << id;

  // An environment has no server: the empty string.
  push(env_rec(), {en_S1010});
  // Filled with other characters, so the check passes only if the call really writes the empty
  // string.
  SQLCHAR name[8] = "xxxxxxx";
  len = -1;
  for (SQLSMALLINT id : {SQL_DIAG_SERVER_NAME, SQL_DIAG_CONNECTION_NAME}) {
    EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_ENV, henv_, 1, id, name, 8, &len), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "");
    EXPECT_EQ(len, 0);
  }
}

TEST_F(DiagTest, DescriptorRecordsReadThroughTheDescriptorHandle) {
  // The diagnostics are pushed onto the descriptor itself, so they must be found there and not on
  // the connection that owns it.
  FakeDesc desc(hdbc_);
  push(&desc, {en_HY091});
  EXPECT_EQ(diag_rec(SQL_HANDLE_DESC, &desc, 1).state, "HY091");
  EXPECT_EQ(diag_number(SQL_HANDLE_DESC, &desc), 1);
  EXPECT_EQ(diag_rec(SQL_HANDLE_DESC, &desc, 2).rc, SQL_NO_DATA);  // no driver bound
  // The wrong handle type for the record is refused.
  EXPECT_EQ(diag_rec(SQL_HANDLE_STMT, &desc, 1).rc, SQL_INVALID_HANDLE);
}

// The end of the records is SQL_NO_DATA, whether records came before it, as on the connection, or
// there were none, as on the environment. SQL_INVALID_HANDLE and SQL_ERROR are kept for bad
// handles and bad arguments.
TEST_F(DiagTest, RecordsPastTheEnd) {
  push(dbc_rec(), {en_S1010});
  SQLCHAR buf[32];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, 2, SQL_DIAG_SQLSTATE, buf, 32, &len), SQL_NO_DATA);
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_ENV, henv_, 1, SQL_DIAG_SQLSTATE, buf, 32, &len), SQL_NO_DATA);
  EXPECT_EQ(sql_error(henv_, nullptr, nullptr).rc, SQL_NO_DATA);
}

TEST_F(DiagTest, InvalidHandlesAndTypes) {
  // One record on each real handle, counted again at the end: a refused call must not push, take
  // or clear anything, even on a handle passed with the wrong type.
  push(dbc_rec(), {en_S1010});
  push(env_rec(), {en_S1010});
  EXPECT_EQ(sql_error(nullptr, nullptr, nullptr).rc, SQL_INVALID_HANDLE);
  FakeStmt orphan(hdbc_);
  orphan.owner_dbc = nullptr;
  EXPECT_EQ(sql_error(nullptr, nullptr, &orphan).rc, SQL_INVALID_HANDLE);
  EXPECT_EQ(sql_error(nullptr, henv_, nullptr).rc,
            SQL_INVALID_HANDLE);  // environment in the connection's place

  // Covers a null handle, real handles given with another type, a statement without its
  // connection, and the numbers 0, 5 and -1, which name no handle type.
  struct Case {
    SQLSMALLINT type;
    SQLHANDLE handle;
  } cases[] = {{SQL_HANDLE_DBC, nullptr},
               {SQL_HANDLE_DBC, henv_},
               {SQL_HANDLE_ENV, hdbc_},
               {SQL_HANDLE_STMT, hdbc_},
               {SQL_HANDLE_STMT, &orphan},
               {SQL_HANDLE_DESC, hdbc_},
               {0, hdbc_},
               {5, henv_},
               {-1, hdbc_}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(diag_rec(c.type, c.handle, 1).rc, SQL_INVALID_HANDLE);
    SQLCHAR buf[8];
    EXPECT_EQ(SQLGetDiagField(c.type, c.handle, 1, SQL_DIAG_SQLSTATE, buf, 8, nullptr), SQL_INVALID_HANDLE);
    // The header goes through the same handle check, so asking for the record count does not get
    // past it.
    EXPECT_EQ(SQLGetDiagField(c.type, c.handle, 0, SQL_DIAG_NUMBER, buf, 8, nullptr), SQL_INVALID_HANDLE);
  }
  // A released record is no longer a handle.
  FakeStmt released(hdbc_);
  // The connection link is still set, so the tag alone must make the call refuse this record.
  released.handle_tag = DM_TAG_RELEASED;
  EXPECT_EQ(diag_rec(SQL_HANDLE_STMT, &released, 1).rc, SQL_INVALID_HANDLE);
  EXPECT_EQ(error_rec_count(dbc_rec()->diag_list), 1);
  EXPECT_EQ(error_rec_count(env_rec()->diag_list), 1);
}

TEST_F(DiagTest, BadNumbersAndLengthsFailWithoutADiagnostic) {
  push(dbc_rec(), {en_S1010});
  SQLCHAR msg[64];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLError(nullptr, hdbc_, nullptr, nullptr, nullptr, msg, -1, &len), SQL_ERROR);
  SQLWCHAR wmsg[8];
  EXPECT_EQ(SQLErrorW(nullptr, hdbc_, nullptr, nullptr, nullptr, wmsg, -5, &len), SQL_ERROR);
  EXPECT_EQ(error_rec_count(dbc_rec()->diag_list), 1);  // refused calls take nothing
  // SQLGetDiagRec counts records from 1. Record 0 is the header, which SQLGetDiagField can read,
  // but a negative number is refused there too.
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, 0).rc, SQL_ERROR);
  EXPECT_EQ(diag_rec(SQL_HANDLE_DBC, hdbc_, -1).rc, SQL_ERROR);
  EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, hdbc_, 1, nullptr, nullptr, msg, -1, &len), SQL_ERROR);
  EXPECT_EQ(SQLGetDiagRecW(SQL_HANDLE_DBC, hdbc_, 1, nullptr, nullptr, wmsg, -1, &len), SQL_ERROR);
  EXPECT_EQ(SQLGetDiagField(SQL_HANDLE_DBC, hdbc_, -1, SQL_DIAG_SQLSTATE, msg, 64, &len), SQL_ERROR);
  // A negative length without a buffer is no error.
  EXPECT_EQ(SQLError(nullptr, hdbc_, nullptr, nullptr, nullptr, nullptr, -1, &len), SQL_SUCCESS);
  // The last SQLError succeeded and so took the record, even though there was no buffer to receive
  // its message.
  EXPECT_EQ(dbc_rec()->diag_list, nullptr);
}

TEST_F(DiagTest, AFormsMatchThePlainForms) {
  push(dbc_rec(), {en_S1010, en_IM001});
  SQLCHAR state[6];
  SQLCHAR msg[128];
  SQLSMALLINT len = 0;
  EXPECT_EQ(SQLGetDiagRecA(SQL_HANDLE_DBC, hdbc_, 2, state, nullptr, msg, 128, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "IM001");
  EXPECT_EQ(SQLGetDiagFieldA(SQL_HANDLE_DBC, hdbc_, 1, SQL_DIAG_SQLSTATE, state, 6, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "S1010");
  // Takes the newest record, IM001, like SQLError, while the two calls before it left both records
  // in place.
  EXPECT_EQ(SQLErrorA(nullptr, hdbc_, nullptr, state, nullptr, msg, 128, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "IM001");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(msg)), kPrefix + "Driver does not support this function");
}

}  // namespace
