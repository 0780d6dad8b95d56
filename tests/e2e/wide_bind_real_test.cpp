// Columns bound as wide text by a wide application, on the two real narrow
// drivers (SQLite, PostgreSQL): values that fit arrive whole, cut values
// keep whole characters, rows the driver did not fill stay as the
// application left them, and descriptor changes are followed. Every element
// and indicator lies between guard bytes and starts out as a fill pattern.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "guarded_buffer.h"
#include "odbc_connection_test.h"

namespace {

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::vector<SQLWCHAR> wide_text(const std::wstring& s) {
  std::vector<SQLWCHAR> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

using yarvo_test::Guarded;
constexpr unsigned char kFill = Guarded::kFill;
constexpr SQLLEN kIndicatorFill = -777;

// One narrow real driver behind a connection string.
struct Backend {
  const char* name;
};

class WideBindReal : public yarvo_test::OdbcConnectionTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override {
    OdbcConnectionTest::SetUp();
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no UTF-8 locale";
    std::string connstr;
    if (std::string(GetParam().name) == "sqlite") {
      const std::string lib = yarvo_test::sqlite_driver();
      if (lib.empty()) {
        YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
      }
      connstr = "DRIVER=" + lib + ";Database=" + file("wide.db");
    } else {
      connstr = yarvo_test::postgres_connect_string();
      if (connstr.empty()) {
        YARVO_MISSING_REAL_DRIVER("PostgreSQL ODBC driver or its test server (YARVO_PG_PORT)");
      }
    }
    const std::vector<SQLWCHAR> w = wide_text(std::wstring(connstr.begin(), connstr.end()));
    ASSERT_TRUE(ok(SQLDriverConnectW(hdbc_, nullptr, const_cast<SQLWCHAR*>(w.data()), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)))
        << diagnostics();
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &hstmt_), SQL_SUCCESS);
    const bool pg = std::string(GetParam().name) == "postgres";
    exec(pg ? L"CREATE TEMPORARY TABLE wb (id INTEGER, t VARCHAR(20))"
            : L"CREATE TABLE wb (id INTEGER, t VARCHAR(20))");
  }
  void TearDown() override {
    if (hstmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, hstmt_);
    OdbcConnectionTest::TearDown();
    std::setlocale(LC_CTYPE, "");
  }
  std::string stmt_diag(SQLHSTMT h) { return yarvo_test::diagnostics(SQL_HANDLE_STMT, h); }
  void exec(const std::wstring& sql, SQLHSTMT h = SQL_NULL_HSTMT) {
    if (h == SQL_NULL_HSTMT) h = hstmt_;
    std::vector<SQLWCHAR> w = wide_text(sql);
    ASSERT_TRUE(ok(SQLExecDirectW(h, w.data(), SQL_NTS))) << stmt_diag(h);
    SQLFreeStmt(h, SQL_CLOSE);
  }
  void insert(const std::vector<std::wstring>& values) {
    for (size_t i = 0; i < values.size(); ++i)
      exec(L"INSERT INTO wb VALUES (" + std::to_wstring(i + 1) + L", '" + values[i] + L"')");
  }
  void select(const std::wstring& sql, SQLHSTMT h = SQL_NULL_HSTMT) {
    if (h == SQL_NULL_HSTMT) h = hstmt_;
    std::vector<SQLWCHAR> w = wide_text(sql);
    ASSERT_TRUE(ok(SQLExecDirectW(h, w.data(), SQL_NTS))) << stmt_diag(h);
  }
  bool has_state(SQLHSTMT h, const char* state) {
    SQLWCHAR s[6] = {};
    SQLWCHAR message[256];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; ok(SQLGetDiagRecW(SQL_HANDLE_STMT, h, i, s, &native, message, 256, &length)); ++i)
      if (std::wstring(reinterpret_cast<wchar_t*>(s)) == std::wstring(state, state + 5)) return true;
    return false;
  }
  std::string first_state(SQLHSTMT h) {
    SQLWCHAR s[6] = {};
    SQLWCHAR message[256];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!ok(SQLGetDiagRecW(SQL_HANDLE_STMT, h, 1, s, &native, message, 256, &length))) return std::string();
    return std::string(s, s + 5);
  }
  // What the driver does with the first row of "SELECT t FROM wb" bound as
  // narrow text without an indicator (the manager converts nothing there).
  struct Outcome {
    SQLRETURN rc = SQL_SUCCESS;
    std::string state;
    bool text_written = false;
    std::string text;
  };
  Outcome null_bound_narrow() {
    Outcome out;
    select(L"SELECT t FROM wb");
    Guarded element(16);
    EXPECT_EQ(SQLBindCol(hstmt_, 1, SQL_C_CHAR, element.data(), 16, nullptr), SQL_SUCCESS);
    out.rc = SQLFetch(hstmt_);
    out.state = first_state(hstmt_);
    out.text_written = !element.untouched(0, element.size());
    if (out.text_written) out.text = std::string(element.narrow(), strnlen(element.narrow(), element.size()));
    SQLFreeStmt(hstmt_, SQL_CLOSE);
    SQLFreeStmt(hstmt_, SQL_UNBIND);
    return out;
  }
  void set_attr(SQLINTEGER attr, SQLULEN value) {
    ASSERT_TRUE(ok(SQLSetStmtAttrW(hstmt_, attr, reinterpret_cast<SQLPOINTER>(value), 0))) << stmt_diag(hstmt_);
  }
  void set_ptr(SQLINTEGER attr, void* value) {
    ASSERT_TRUE(ok(SQLSetStmtAttrW(hstmt_, attr, value, 0))) << stmt_diag(hstmt_);
  }

  SQLHSTMT hstmt_ = SQL_NULL_HSTMT;
};

// Texts of 1-, 2-, 3- and 4-byte UTF-8 characters, and the empty text.
const std::wstring kTexts[] = {
    L"abc", L"\u00e9\u00e9\u00e9",       L"\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57", L"\U0001F600\U0001F600",
    L"",    L"x\u00e9\u6f22\U0001F600y",
};

// Every text through elements from no room at all to room past the text:
// what fits arrives whole with its wide length and no "01004"; what does
// not fit keeps the whole characters that fit, terminated, with "01004".
TEST_P(WideBindReal, EveryElementSizeGetsWhatFitsAndNothingPastIt) {
  std::vector<std::wstring> values(std::begin(kTexts), std::end(kTexts));
  insert(values);
  for (size_t v = 0; v < values.size(); ++v) {
    const std::wstring& text = values[v];
    for (size_t chars = 0; chars <= text.size() + 2; ++chars) {
      SCOPED_TRACE(testing::Message() << "value " << v << ", element of " << chars << " characters");
      select(L"SELECT t FROM wb WHERE id = " + std::to_wstring(v + 1));
      Guarded element(chars * sizeof(SQLWCHAR));
      Guarded indicator(sizeof(SQLLEN));
      ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, element.data(), static_cast<SQLLEN>(element.size()),
                           reinterpret_cast<SQLLEN*>(indicator.data())),
                SQL_SUCCESS);
      const SQLRETURN rc = SQLFetch(hstmt_);
      SQLLEN ind = 0;
      std::memcpy(&ind, indicator.data(), sizeof ind);
      const bool fits = text.size() + 1 <= chars;
      if (fits) {
        EXPECT_EQ(rc, SQL_SUCCESS) << stmt_diag(hstmt_);
        EXPECT_EQ(element.wide_at(0, chars), text);
        EXPECT_EQ(ind, static_cast<SQLLEN>(text.size() * sizeof(SQLWCHAR)));
      } else {
        EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO);
        EXPECT_TRUE(has_state(hstmt_, "01004"));
        if (chars > 0) {
          EXPECT_EQ(element.wide_at(0, chars), text.substr(0, chars - 1));
        }
        EXPECT_GE(ind, static_cast<SQLLEN>(text.size() * sizeof(SQLWCHAR)));
      }
      // Past the terminator the element is as it was.
      const size_t written = chars == 0 ? 0 : (std::min(text.size(), chars - 1) + 1) * sizeof(SQLWCHAR);
      EXPECT_TRUE(element.untouched(written, element.size()));
      EXPECT_TRUE(element.guards_intact());
      EXPECT_TRUE(indicator.guards_intact());
      SQLFreeStmt(hstmt_, SQL_CLOSE);
      SQLFreeStmt(hstmt_, SQL_UNBIND);
    }
  }
}

// The fault as it was met: six CJK characters in an element of seven wide
// characters arrive whole, like SQLGetData of the same value delivers them.
TEST_P(WideBindReal, SixCjkCharactersFitAnElementOfSeven) {
  const std::wstring text = L"\u6f22\u5b57\u6f22\u5b57\u6f22\u5b57";
  insert({text});
  select(L"SELECT t FROM wb");
  SQLWCHAR bound[7];
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, bound, sizeof bound, &ind), SQL_SUCCESS);
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(bound)), text);
  EXPECT_EQ(ind, 24);
  SQLFreeStmt(hstmt_, SQL_CLOSE);
  SQLFreeStmt(hstmt_, SQL_UNBIND);
  select(L"SELECT t FROM wb");
  ASSERT_TRUE(ok(SQLFetch(hstmt_)));
  SQLWCHAR got[7];
  ASSERT_EQ(SQLGetData(hstmt_, 1, SQL_C_WCHAR, got, sizeof got, &ind), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t*>(got)), text);
}

// Where the rows of a rowset lie, column-wise or row-wise.
struct Layout {
  bool row_wise;
  int counting;  // 0: neither rows fetched nor statuses; 1: rows fetched; 2: statuses; 3: both
};

// Row array size 4 over six rows: the second rowset holds two rows, and the
// elements and indicators of rows 3 and 4 stay as they were, with no false
// "01004", whatever the application set for counting the rows.
TEST_P(WideBindReal, PartialRowsetsLeaveTheRowsNotFetched) {
  const std::vector<std::wstring> values = {L"one", L"\u00e9t\u00e9", L"\u6f22\u5b57", L"\U0001F600", L"", L"sixth"};
  insert(values);
  constexpr size_t kRows = 4;
  constexpr size_t kChars = 8;
  for (const Layout layout : {Layout{false, 0}, Layout{false, 1}, Layout{false, 2}, Layout{false, 3}, Layout{true, 0},
                              Layout{true, 1}, Layout{true, 2}, Layout{true, 3}}) {
    SCOPED_TRACE(testing::Message() << (layout.row_wise ? "row-wise" : "column-wise") << ", counting "
                                    << layout.counting);
    struct Row {
      SQLWCHAR text[kChars];
      SQLLEN ind;
    };
    const size_t element = kChars * sizeof(SQLWCHAR);
    Guarded data(layout.row_wise ? kRows * sizeof(Row) : kRows * element);
    Guarded inds(kRows * sizeof(SQLLEN));
    auto value_at = [&](size_t r) { return layout.row_wise ? r * sizeof(Row) : r * element; };
    char* ind_base =
        layout.row_wise ? static_cast<char*>(data.data()) + offsetof(Row, ind) : static_cast<char*>(inds.data());
    auto ind_at = [&](size_t r) {
      SQLLEN v = 0;
      std::memcpy(&v, ind_base + (layout.row_wise ? r * sizeof(Row) : r * sizeof(SQLLEN)), sizeof v);
      return v;
    };
    SQLULEN fetched = 99;
    SQLUSMALLINT status[kRows + 1];
    for (SQLUSMALLINT& s : status) s = 0xBEEF;
    set_attr(SQL_ATTR_ROW_ARRAY_SIZE, kRows);
    set_attr(SQL_ATTR_ROW_BIND_TYPE, layout.row_wise ? sizeof(Row) : SQL_BIND_BY_COLUMN);
    set_ptr(SQL_ATTR_ROWS_FETCHED_PTR, (layout.counting & 1) != 0 ? &fetched : nullptr);
    set_ptr(SQL_ATTR_ROW_STATUS_PTR, (layout.counting & 2) != 0 ? status : nullptr);
    select(L"SELECT t FROM wb ORDER BY id");
    ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, data.data(), element, reinterpret_cast<SQLLEN*>(ind_base)),
              SQL_SUCCESS);
    EXPECT_EQ(SQLFetchScroll(hstmt_, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << stmt_diag(hstmt_);
    for (size_t r = 0; r < kRows; ++r) {
      EXPECT_EQ(data.wide_at(value_at(r), kChars), values[r]) << r;
      EXPECT_EQ(ind_at(r), static_cast<SQLLEN>(values[r].size() * sizeof(SQLWCHAR))) << r;
    }
    // The second rowset over the patterns again.
    std::memset(data.data(), kFill, data.size());
    std::memset(inds.data(), kFill, inds.size());
    EXPECT_EQ(SQLFetchScroll(hstmt_, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << stmt_diag(hstmt_);
    EXPECT_FALSE(has_state(hstmt_, "01004"));
    for (size_t r = 0; r < 2; ++r) {
      EXPECT_EQ(data.wide_at(value_at(r), kChars), values[4 + r]) << r;
      EXPECT_EQ(ind_at(r), static_cast<SQLLEN>(values[4 + r].size() * sizeof(SQLWCHAR))) << r;
    }
    for (size_t r = 2; r < kRows; ++r) {
      EXPECT_TRUE(data.untouched(value_at(r), value_at(r) + element)) << r;
      SQLLEN fill = 0;
      std::memset(&fill, kFill, sizeof fill);
      EXPECT_EQ(ind_at(r), fill) << r;
    }
    if ((layout.counting & 1) != 0) {
      EXPECT_EQ(fetched, 2u);
    }
    if ((layout.counting & 2) != 0) {
      EXPECT_EQ(status[0], SQL_ROW_SUCCESS);
      EXPECT_EQ(status[2], SQL_ROW_NOROW);
      EXPECT_EQ(status[kRows], 0xBEEF);
    }
    EXPECT_TRUE(data.guards_intact());
    EXPECT_TRUE(inds.guards_intact());
    // An application that set no place of its own still reads none back.
    if ((layout.counting & 1) == 0) {
      void* place = &fetched;
      ASSERT_TRUE(ok(SQLGetStmtAttrW(hstmt_, SQL_ATTR_ROWS_FETCHED_PTR, &place, 0, nullptr)));
      EXPECT_EQ(place, nullptr);
    }
    SQLFreeStmt(hstmt_, SQL_CLOSE);
    SQLFreeStmt(hstmt_, SQL_UNBIND);
  }
}

// The rowset size and the row bind offset changed after the binding: the
// fetch fills every row of the larger rowset, at the addresses the offset
// gives, and writes nothing past them (the manager's buffers follow).
TEST_P(WideBindReal, RowsetAndBindOffsetSetAfterBindingAreFollowed) {
  const std::vector<std::wstring> values = {L"\u6f22\u5b57\u6f22", L"\U0001F600\u00e9", L"abcdefg", L"z"};
  insert(values);
  constexpr size_t kChars = 8;
  constexpr size_t kElement = kChars * sizeof(SQLWCHAR);
  Guarded data(2 * 4 * kElement);  // two rowsets' room: the offset moves to the second half
  Guarded inds(2 * 4 * sizeof(SQLLEN));
  select(L"SELECT t FROM wb ORDER BY id");
  SQLULEN offset = 0;
  set_ptr(SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset);
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, data.data(), kElement, reinterpret_cast<SQLLEN*>(inds.data())),
            SQL_SUCCESS);
  ASSERT_EQ(SQLFetchScroll(hstmt_, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(data.wide_at(0, kChars), values[0]);
  EXPECT_TRUE(data.untouched(kElement, data.size()));
  SQLFreeStmt(hstmt_, SQL_CLOSE);
  set_attr(SQL_ATTR_ROW_ARRAY_SIZE, 4);
  offset = 4 * kElement;  // the data half; the indicators' offset is the same bytes
  Guarded far_inds(8 * kElement);
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, data.data(), kElement, reinterpret_cast<SQLLEN*>(far_inds.data())),
            SQL_SUCCESS);
  select(L"SELECT t FROM wb ORDER BY id");
  ASSERT_EQ(SQLFetchScroll(hstmt_, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << stmt_diag(hstmt_);
  for (size_t r = 0; r < 4; ++r) {
    EXPECT_EQ(data.wide_at(4 * kElement + r * kElement, kChars), values[r]) << r;
    SQLLEN ind = 0;
    std::memcpy(&ind, static_cast<char*>(far_inds.data()) + 4 * kElement + r * sizeof(SQLLEN), sizeof ind);
    EXPECT_EQ(ind, static_cast<SQLLEN>(values[r].size() * sizeof(SQLWCHAR))) << r;
  }
  EXPECT_TRUE(data.guards_intact());
  EXPECT_TRUE(far_inds.guards_intact());
  EXPECT_TRUE(far_inds.untouched(0, 4 * kElement));
}

// A NULL value bound as wide text without an indicator fares as the same
// column bound as narrow text without one: the driver's own error (the
// PostgreSQL driver fails the fetch) or its own value (the SQLite driver
// writes an empty text), never a success that leaves the element alone.
TEST_P(WideBindReal, NullWithoutIndicatorFaresAsBoundDirectly) {
  exec(L"INSERT INTO wb VALUES (1, NULL)");
  const Outcome direct = null_bound_narrow();
  select(L"SELECT t FROM wb");
  Guarded element(16 * sizeof(SQLWCHAR));
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, element.data(), static_cast<SQLLEN>(element.size()), nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(SQLFetch(hstmt_), direct.rc);
  EXPECT_EQ(first_state(hstmt_), direct.state);
  if (direct.text_written) {
    EXPECT_EQ(element.wide_at(0, 16), std::wstring(direct.text.begin(), direct.text.end()));
  } else {
    EXPECT_TRUE(element.untouched(0, element.size()));
  }
  EXPECT_TRUE(element.guards_intact());
  SQLFreeStmt(hstmt_, SQL_CLOSE);
}

INSTANTIATE_TEST_SUITE_P(Drivers, WideBindReal, ::testing::Values(Backend{"sqlite"}, Backend{"postgres"}),
                         [](const testing::TestParamInfo<Backend>& param_info) {
                           return std::string(param_info.param.name);
                         });

// Descriptor changes of a wide-bound column (the PostgreSQL driver keeps
// descriptors the application can change).
class WideBindDesc : public WideBindReal {
 protected:
  SQLHDESC ard(SQLHSTMT h) {
    SQLHDESC d = SQL_NULL_HDESC;
    EXPECT_EQ(SQLGetStmtAttrW(h, SQL_ATTR_APP_ROW_DESC, &d, 0, nullptr), SQL_SUCCESS);
    return d;
  }
  const std::wstring text_ = L"\u6f22\u5b57\u00e9!";
};

// The data pointer moved through the descriptor: the fetch widens into the
// new buffer only; the old one, already freed, is never written (ASan).
TEST_P(WideBindDesc, DataPointerSetThroughTheDescriptorIsTheBufferWidened) {
  insert({text_});
  select(L"SELECT t FROM wb");
  auto* old = new SQLWCHAR[16];
  SQLLEN ind = kIndicatorFill;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, old, 16 * sizeof(SQLWCHAR), &ind), SQL_SUCCESS);
  Guarded other(16 * sizeof(SQLWCHAR));
  ASSERT_TRUE(ok(SQLSetDescFieldW(ard(hstmt_), 1, SQL_DESC_DATA_PTR, other.data(), 0))) << stmt_diag(hstmt_);
  delete[] old;
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(other.wide_at(0, 16), text_);
  EXPECT_EQ(ind, static_cast<SQLLEN>(text_.size() * sizeof(SQLWCHAR)));
  EXPECT_TRUE(other.guards_intact());
}

// SQL_DESC_COUNT below a wide-bound column unbinds it: the fetch fills the
// columns still bound and writes nothing of that one.
TEST_P(WideBindDesc, CountBelowTheColumnLeavesItsBufferAlone) {
  insert({text_});
  select(L"SELECT id, t FROM wb");
  SQLINTEGER id = 0;
  SQLLEN id_ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_SLONG, &id, 0, &id_ind), SQL_SUCCESS);
  Guarded buffer(16 * sizeof(SQLWCHAR));
  Guarded ind(sizeof(SQLLEN));
  ASSERT_EQ(
      SQLBindCol(hstmt_, 2, SQL_C_WCHAR, buffer.data(), 16 * sizeof(SQLWCHAR), reinterpret_cast<SQLLEN*>(ind.data())),
      SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLSetDescFieldW(ard(hstmt_), 0, SQL_DESC_COUNT, reinterpret_cast<SQLPOINTER>(1), 0)));
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(buffer.untouched(0, buffer.size()));
  EXPECT_TRUE(ind.untouched(0, ind.size()));
  EXPECT_TRUE(buffer.guards_intact());
}

// The column given another type through the descriptor: the driver fills
// the application's buffer as that type (narrow text here), with nothing
// widened over it.
TEST_P(WideBindDesc, TypeSetToNarrowTextFillsTheBufferNarrow) {
  insert({text_});
  select(L"SELECT t FROM wb");
  Guarded buffer(16 * sizeof(SQLWCHAR));
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, buffer.data(), 16 * sizeof(SQLWCHAR), &ind), SQL_SUCCESS);
  SQLHDESC d = ard(hstmt_);
  ASSERT_TRUE(ok(SQLSetDescFieldW(d, 1, SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(SQL_C_CHAR), 0)))
      << yarvo_test::diagnostics(SQL_HANDLE_DESC, d);
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(std::string(buffer.narrow()), "\xE6\xBC\xA2\xE5\xAD\x97\xC3\xA9!");
  EXPECT_EQ(ind, 9);
  EXPECT_TRUE(buffer.guards_intact());
}

// A row descriptor copied into another statement's: that statement's fetch
// puts wide text into the buffer bound as wide text, as the first one does.
TEST_P(WideBindDesc, CopiedRowDescriptorWidensForTheOtherStatement) {
  insert({text_, L"\U0001F600x"});
  SQLHSTMT other = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc_, &other), SQL_SUCCESS);
  Guarded buffer(16 * sizeof(SQLWCHAR));
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, buffer.data(), 16 * sizeof(SQLWCHAR), &ind), SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLCopyDesc(ard(hstmt_), ard(other)))) << stmt_diag(hstmt_);
  select(L"SELECT t FROM wb WHERE id = 2", other);
  EXPECT_EQ(SQLFetch(other), SQL_SUCCESS) << stmt_diag(other);
  EXPECT_EQ(buffer.wide_at(0, 16), L"\U0001F600x");
  EXPECT_EQ(ind, 8);
  SQLFreeHandle(SQL_HANDLE_STMT, other);
  // The first statement's binding is its own and still widened.
  select(L"SELECT t FROM wb WHERE id = 1");
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(buffer.wide_at(0, 16), text_);
  EXPECT_TRUE(buffer.guards_intact());
}

// An allocated row descriptor put in force, bound, then replaced by the
// statement's own again: the fetch follows the descriptor in force.
TEST_P(WideBindDesc, ReplacedRowDescriptorKeepsItsOwnBindings) {
  insert({text_});
  SQLHDESC mine = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc_, &mine), SQL_SUCCESS);
  ASSERT_TRUE(ok(SQLSetStmtAttrW(hstmt_, SQL_ATTR_APP_ROW_DESC, mine, 0))) << stmt_diag(hstmt_);
  Guarded in_mine(16 * sizeof(SQLWCHAR));
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, in_mine.data(), 16 * sizeof(SQLWCHAR), &ind), SQL_SUCCESS);
  select(L"SELECT t FROM wb");
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(in_mine.wide_at(0, 16), text_);
  SQLFreeStmt(hstmt_, SQL_CLOSE);
  ASSERT_TRUE(ok(SQLSetStmtAttrW(hstmt_, SQL_ATTR_APP_ROW_DESC, SQL_NULL_HDESC, 0))) << stmt_diag(hstmt_);
  std::memset(in_mine.data(), kFill, in_mine.size());
  Guarded own(8 * sizeof(SQLWCHAR));
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, own.data(), 8 * sizeof(SQLWCHAR), &ind), SQL_SUCCESS);
  select(L"SELECT t FROM wb");
  EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(own.wide_at(0, 8), text_);
  EXPECT_TRUE(in_mine.untouched(0, in_mine.size()));
  SQLFreeStmt(hstmt_, SQL_CLOSE);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, mine), SQL_SUCCESS);
  EXPECT_TRUE(own.guards_intact());
  EXPECT_TRUE(in_mine.guards_intact());
}

// Reading a wide-bound record back answers the application's binding.
TEST_P(WideBindDesc, TheRecordReadBackIsTheApplicationsBinding) {
  SQLWCHAR buffer[12];
  SQLLEN ind = 0;
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, buffer, sizeof buffer, &ind), SQL_SUCCESS);
  SQLHDESC d = ard(hstmt_);
  SQLPOINTER data = nullptr;
  SQLPOINTER ind_ptr = nullptr;
  SQLLEN octets = 0;
  SQLSMALLINT type = 0;
  ASSERT_TRUE(ok(SQLGetDescFieldW(d, 1, SQL_DESC_DATA_PTR, &data, 0, nullptr)));
  ASSERT_TRUE(ok(SQLGetDescFieldW(d, 1, SQL_DESC_INDICATOR_PTR, &ind_ptr, 0, nullptr)));
  ASSERT_TRUE(ok(SQLGetDescFieldW(d, 1, SQL_DESC_OCTET_LENGTH, &octets, 0, nullptr)));
  ASSERT_TRUE(ok(SQLGetDescFieldW(d, 1, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr)));
  EXPECT_EQ(data, static_cast<SQLPOINTER>(buffer));
  EXPECT_EQ(ind_ptr, static_cast<SQLPOINTER>(&ind));
  EXPECT_EQ(octets, static_cast<SQLLEN>(sizeof buffer));
  EXPECT_EQ(type, SQL_C_WCHAR);
}

// The rows-fetched place set through the implementation row descriptor is
// the application's: the driver writes it, and the rows it did not count stay
// as they were.
TEST_P(WideBindDesc, RowsProcessedPlaceOfTheRowDescriptorCountsThePartialRowset) {
  insert({L"a", L"\u00e9", L"\u6f22"});
  SQLHDESC ird = SQL_NULL_HDESC;
  ASSERT_EQ(SQLGetStmtAttrW(hstmt_, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr), SQL_SUCCESS);
  SQLULEN processed = 99;
  ASSERT_TRUE(ok(SQLSetDescFieldW(ird, 0, SQL_DESC_ROWS_PROCESSED_PTR, &processed, 0)))
      << yarvo_test::diagnostics(SQL_HANDLE_DESC, ird);
  set_attr(SQL_ATTR_ROW_ARRAY_SIZE, 2);
  Guarded data(2 * 8 * sizeof(SQLWCHAR));
  SQLLEN inds[2] = {};
  select(L"SELECT t FROM wb ORDER BY id");
  ASSERT_EQ(SQLBindCol(hstmt_, 1, SQL_C_WCHAR, data.data(), 8 * sizeof(SQLWCHAR), inds), SQL_SUCCESS);
  ASSERT_EQ(SQLFetchScroll(hstmt_, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(processed, 2u);
  std::memset(data.data(), kFill, data.size());
  inds[1] = kIndicatorFill;
  ASSERT_EQ(SQLFetchScroll(hstmt_, SQL_FETCH_NEXT, 0), SQL_SUCCESS) << stmt_diag(hstmt_);
  EXPECT_EQ(processed, 1u);
  EXPECT_EQ(data.wide_at(0, 8), L"\u6f22");
  EXPECT_TRUE(data.untouched(8 * sizeof(SQLWCHAR), data.size()));
  EXPECT_EQ(inds[1], kIndicatorFill);
  EXPECT_TRUE(data.guards_intact());
}

// The indicator places taken away or given through the descriptor: the
// driver is bound with or without lengths as the application is, so a NULL
// value fails with the driver's "22002" or arrives as SQL_NULL_DATA.
TEST_P(WideBindDesc, IndicatorPlacesSetThroughTheDescriptorDecideNullHandling) {
  exec(L"INSERT INTO wb VALUES (1, NULL)");
  const Outcome direct = null_bound_narrow();
  ASSERT_EQ(direct.rc, SQL_ERROR);
  insert({text_});  // id 1 again, a value after the NULL
  for (const bool give : {false, true}) {
    SCOPED_TRACE(give ? "places given" : "places taken away");
    select(L"SELECT t FROM wb ORDER BY t NULLS FIRST");
    Guarded element(16 * sizeof(SQLWCHAR));
    SQLLEN ind = kIndicatorFill;
    ASSERT_EQ(
        SQLBindCol(hstmt_, 1, SQL_C_WCHAR, element.data(), static_cast<SQLLEN>(element.size()), give ? nullptr : &ind),
        SQL_SUCCESS);
    SQLHDESC d = ard(hstmt_);
    for (const SQLSMALLINT field : {SQL_DESC_INDICATOR_PTR, SQL_DESC_OCTET_LENGTH_PTR}) {
      ASSERT_TRUE(ok(SQLSetDescFieldW(d, 1, field, give ? &ind : nullptr, 0)))
          << yarvo_test::diagnostics(SQL_HANDLE_DESC, d);
    }
    const SQLRETURN rc = SQLFetch(hstmt_);
    if (give) {
      EXPECT_EQ(rc, SQL_SUCCESS) << stmt_diag(hstmt_);
      EXPECT_EQ(ind, SQL_NULL_DATA);
    } else {
      // This driver fails such a fetch (see NullWithoutIndicatorFaresAsBoundDirectly).
      EXPECT_EQ(rc, SQL_ERROR);
      EXPECT_EQ(first_state(hstmt_), direct.state);
      EXPECT_EQ(ind, kIndicatorFill);
    }
    EXPECT_TRUE(element.untouched(0, element.size()));
    EXPECT_EQ(SQLFetch(hstmt_), SQL_SUCCESS) << stmt_diag(hstmt_);
    EXPECT_EQ(element.wide_at(0, 16), text_);
    if (give) {
      EXPECT_EQ(ind, static_cast<SQLLEN>(text_.size() * sizeof(SQLWCHAR)));
    }
    EXPECT_TRUE(element.guards_intact());
    SQLFreeStmt(hstmt_, SQL_CLOSE);
    SQLFreeStmt(hstmt_, SQL_UNBIND);
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, WideBindDesc, ::testing::Values(Backend{"postgres"}),
                         [](const testing::TestParamInfo<Backend>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
