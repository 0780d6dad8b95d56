// The SQL test program on a fake driver scripted through FAKEDRV_SCRIPT, run
// as a child process in both builds: display widths of every type, several
// result sets, and the warnings and failures no real driver produces at will.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testprog_fixture.h"

namespace {

using yarvo_test::session;
using yarvo_test::TestProgram;

// Scripts the fake driver, types input into the program and compares what it prints with tables
// built here. A test hands script lines and input to scripted(), which starts a new child process,
// so no driver state passes from one run to the next. session() cuts standard output down to the
// part from the first prompt, and table() builds the text expected there. Diagnostics are compared
// separately, from standard error. The greeting constant includes the last prompt, the one at
// which the input ends.
const char kGreeting[] = "\nSQL>\nHave a nice day.";

class TestProgramFake : public TestProgram {
 protected:
  // DSN=fake resolves in two steps: the data source names the driver Fake3, and the driver file
  // maps that name to the library.
  void SetUp() override {
    TestProgram::SetUp();
    configure("[Fake3]\nDriver=" + yarvo_test::driver_path("libfakedrv3.so") + "\n",
              "[ODBC Data Sources]\nfake=Fake3\n\n[fake]\nDriver=Fake3\n");
  }
  // Runs input on the fake data source with the driver scripted by lines of
  // tab-separated fields (see fakedrv_envscript.cpp).
  yarvo_test::ChildResult scripted(const std::vector<std::string>& script, const std::string& input) {
    // Every script line gets a newline, the last one too, and the whole text travels in one
    // environment variable, so no script file is needed.
    std::string text;
    for (const std::string& line : script) text += line + "\n";
    return run_on("DSN=fake", input, {{"FAKEDRV_SCRIPT", text}});
  }
};

// One column of a table as the program must print it.
struct Shown {
  std::string name;
  // Header, underline and values all use this width; 0 stands for a column whose value is not
  // shown.
  size_t width;
  std::string value;  // as printed, before padding
  // False leaves out both the name and its separator. The underline and the rows still get their
  // separators for such a column, so a width of 0 alone would not describe it.
  bool in_header = true;
};

// Cuts first and fills afterwards, so the subtraction cannot wrap below zero. With a width of 4,
// "abcdef" becomes "abcd" and "x" gets three blanks.
std::string pad(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  return out + std::string(width - out.size(), ' ');
}

// The table the program prints for one result set with these rows of values.
std::string table(const std::vector<Shown>& columns, const std::vector<std::vector<std::string>>& rows, int set = 1) {
  // Both lines grow in one pass, with no separator after the last column. Widths 11 and 8 give 11
  // dashes, a plus sign and 8 dashes.
  std::string header, underline;
  for (size_t i = 0; i < columns.size(); ++i) {
    const bool last = i + 1 == columns.size();
    if (columns[i].in_header) header += pad(columns[i].name, columns[i].width) + (last ? "" : "|");
    underline += std::string(columns[i].width, '-') + (last ? "" : "+");
  }
  std::string out = "\n" + header + "\n" + underline + "\n";
  for (const auto& values : rows) {
    // Each row needs at least as many values as there are columns, since the index is not checked.
    // The value field of the columns is not used in this overload.
    for (size_t i = 0; i < columns.size(); ++i)
      out += pad(values[i], columns[i].width) + (i + 1 == columns.size() ? "" : "|");
    out += "\n";
  }
  return out + "\n result set " + std::to_string(set) + " returned " + std::to_string(rows.size()) + " rows.\n\n";
}

// The same, with count copies of the row the columns show.
std::string table(const std::vector<Shown>& columns, int count, int set = 1) {
  // Collects the value fields into one row and passes copies of it to the overload above. With
  // kTwoColumns and a count of 2, the row "7", "seven" appears twice.
  std::vector<std::string> row;
  for (const Shown& c : columns) row.push_back(c.value);
  return table(columns, std::vector<std::vector<std::string>>(static_cast<size_t>(count), row), set);
}

// Describes the output of the script text below, so the two must change together. ID gets 11
// characters as an INTEGER, and NAME gets the 8 of its VARCHAR(8).
const std::vector<Shown> kTwoColumns = {{"ID", 11, "7"}, {"NAME", 8, "seven"}};
// The column list comes first, and each semicolon starts a row, here two equal ones.
const char kTwoColumnsResult[] = "ID:INTEGER,NAME:VARCHAR(8);7,seven;7,seven";

TEST_P(TestProgramFake, EveryTypeGetsItsDisplayWidth) {
  const std::string long_text(2000, 'L');
  const std::string over_long(1500, 'v');  // cut at 1023 characters by the value buffer, without a diagnostic
  // Types are given by name or by number, with the size in brackets. The escaped comma keeps
  // 93(19,3) together as one column, and the \N at the end makes the last value a NULL.
  const std::string result =
      "ID:INTEGER,CODE:CHAR(1),TS:93(19\\,3),TS0:TIMESTAMP,T2:11,V:VARCHAR(2000),B:-3(8),LONG:LONGVARCHAR,"
      "WL:-10,LB:-4,N:DOUBLE,R:7(7),F:6(15),F:-7,BIN:-2(3),DT:DATE,D2:9,TM:TIME,T:10,NUM:2(5),DEC:3(4),"
      "WC:WCHAR(3),WV:WVARCHAR(4),BIG:BIGINT,S:SMALLINT,TI:-6(3),G:-11(36),IV:103(9),C5:CHAR(5);"
      "1,Q,2020-01-02 03:04:05.678,2020-01-02 03:04:05,2021-01-01 00:00:00," +
      over_long + ",b," + long_text +
      ",wl,lb,1.5,2.5,3.5,1,ab,2020-01-02,2020-01-03,01:02:03,04:05:06,12.34,5.6,"
      "wc,wv,99,5,3,0123-4567,iv,\\N";
  // The wider of type and name decides: CODE is a CHAR(1) but gets 4. BIN has size 3 and gets 6,
  // NUM has size 5 and gets 7, and TS gets 19 + 1 + 3 = 23. V stops at 1023 and the long types at
  // 30. B and IV have values in the script, but nothing of them is shown. The NULL in C5 fills its
  // five places with asterisks.
  const std::vector<Shown> shown = {
      {"ID", 11, "1"},
      {"CODE", 4, "Q"},
      {"TS", 23, "2020-01-02 03:04:05.678"},
      {"TS0", 19, "2020-01-02 03:04:05"},
      {"T2", 19, "2021-01-01 00:00:00"},
      {"V", 1023, over_long},
      {"B", 0, "", false},
      {"LONG", 30, long_text},
      {"WL", 30, "wl"},
      {"LB", 30, "lb"},
      {"N", 17, "1.5"},
      {"R", 9, "2.5"},
      {"F", 17, "3.5"},
      {"F", 1, "1"},
      {"BIN", 6, "ab"},
      {"DT", 10, "2020-01-02"},
      {"D2", 10, "2020-01-03"},
      {"TM", 8, "01:02:03"},
      {"T", 8, "04:05:06"},
      {"NUM", 7, "12.34"},
      {"DEC", 6, "5.6"},
      {"WC", 3, "wc"},
      {"WV", 4, "wv"},
      {"BIG", 20, "99"},
      {"S", 6, "5"},
      {"TI", 4, "3"},
      {"G", 36, "0123-4567"},
      {"IV", 0, "", false},
      {"C5", 5, "*****"},
  };
  const auto r = scripted({"result\t*\t" + result}, "select everything\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(session(r.out), "\nSQL>" + table(shown, 1) + kGreeting);
}

TEST_P(TestProgramFake, EveryResultSetIsPrintedWithItsNumber) {
  // The suffixes #2 and #3 script the later result sets of the same statement.
  const auto r = scripted({std::string("result\tthree sets\t") + kTwoColumnsResult,
                           "result\tthree sets#2\tX:CHAR(2);ab", "result\tthree sets#3\tY:SMALLINT;1;2;3"},
                          "three sets\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(session(r.out), "\nSQL>" + table(kTwoColumns, 2) + table({{"X", 2, "ab"}}, 1, 2) +
                                table({{"Y", 6, ""}}, {{"1"}, {"2"}, {"3"}}, 3) + kGreeting);
}

// A warning from any step is reported under the step's label and the work goes on.
TEST_P(TestProgramFake, WarningsArePrintedAndNothingIsDropped) {
  struct Case {
    const char* function;
    const char* label;
  };
  // The printed label is not always the function's name: SQLExecute is reported as SQLExec and
  // SQLFetchScroll as Fetch.
  const Case cases[] = {
      {"SQLPrepare", "SQLPrepare"},
      {"SQLExecute", "SQLExec"},
      {"SQLDescribeCol", "SQLDescribeCol"},
      {"SQLFetchScroll", "Fetch"},
  };
  for (const Case& c : cases) {
    // Return code 1 is SQL_SUCCESS_WITH_INFO: the call has done its work, so a warned fetch has
    // still delivered a row. The full table of two rows is therefore expected in all four cases.
    const auto r = scripted({std::string("result\t*\t") + kTwoColumnsResult, std::string("once\t") + c.function + "\t1",
                             std::string("diag\t") + c.function + "\t01000\t4711\tjust a note"},
                            "select two\n");
    EXPECT_EQ(r.err, std::string("1: ") + c.label + " = just a note (4711) SQLSTATE=01000\n") << c.function;
    EXPECT_EQ(session(r.out), "\nSQL>" + table(kTwoColumns, 2) + kGreeting) << c.function;
  }
}

TEST_P(TestProgramFake, AWarningFromMoreResultsStillPrintsTheNextSet) {
  // A warning here still means that another set is ready. Taking it for the end of the results
  // would lose the table of X.
  const auto r = scripted({std::string("result\ttwo sets\t") + kTwoColumnsResult, "result\ttwo sets#2\tX:CHAR(2);ab",
                           "once\tSQLMoreResults\t1", "diag\tSQLMoreResults\t01000\t5\tnext set"},
                          "two sets\n");
  EXPECT_EQ(r.err, "1: SQLMoreResults = next set (5) SQLSTATE=01000\n");
  EXPECT_EQ(session(r.out), "\nSQL>" + table(kTwoColumns, 2) + table({{"X", 2, "ab"}}, 1, 2) + kGreeting);
}

TEST_P(TestProgramFake, AWarningFromACatalogCallStillPrintsItsResult) {
  // Both names are longer than their types' sizes, so the widths are 9 and 10 instead of 4 and 6.
  // The NULL in the first row becomes nine asterisks.
  const std::string tables = "TABLE_CAT:VARCHAR(4),TABLE_NAME:VARCHAR(6);\\N,first;cat,second";
  const std::string expected =
      table({{"TABLE_CAT", 9, ""}, {"TABLE_NAME", 10, ""}}, {{"*********", "first"}, {"cat", "second"}});
  // These four commands all end in SQLTables, so one script serves them, and the label tells them
  // apart by the command in brackets.
  for (const char* command : {"tables", "qualifiers", "owners", "types"}) {
    const auto r =
        scripted({"result\tSQLTables\t" + tables, "once\tSQLTables\t1", "diag\tSQLTables\t01000\t3\tcatalog note"},
                 std::string(command) + "\n");
    EXPECT_EQ(r.err, std::string("1: SQLTables(") + command + ") = catalog note (3) SQLSTATE=01000\n");
    EXPECT_EQ(session(r.out), "\nSQL>" + expected + kGreeting) << command;
  }
  const auto r = scripted({"result\tSQLGetTypeInfo\tTYPE_NAME:VARCHAR(9);INTEGER;VARCHAR", "once\tSQLGetTypeInfo\t1",
                           "diag\tSQLGetTypeInfo\t01000\t3\ttype note"},
                          "datatypes\n");
  EXPECT_EQ(r.err, "1: SQLGetTypeInfo = type note (3) SQLSTATE=01000\n");
  EXPECT_EQ(session(r.out), "\nSQL>" + table({{"TYPE_NAME", 9, ""}}, {{"INTEGER"}, {"VARCHAR"}}) + kGreeting);
}

TEST_P(TestProgramFake, FailuresAreReportedUnderTheirLabels) {
  struct Case {
    const char* function;
    const char* label;
    const char* summary;  // the set's summary, when it is still written
  };
  // The summary depends on where the failure strikes. A failed first fetch still closes the set
  // with 0 rows, a failed SQLMoreResults comes after both rows were counted, and a failed
  // SQLGetData leaves no summary at all.
  const Case cases[] = {
      {"SQLPrepare", "SQLPrepare", nullptr},
      {"SQLExecute", "SQLExec", nullptr},
      {"SQLDescribeCol", "SQLDescribeCol", nullptr},
      {"SQLFetchScroll", "Fetch", " result set 1 returned 0 rows."},
      {"SQLGetData", "SQLGetData", nullptr},
      {"SQLMoreResults", "SQLMoreResults", " result set 1 returned 2 rows."},
  };
  for (const Case& c : cases) {
    const auto r =
        scripted({std::string("result\t*\t") + kTwoColumnsResult, std::string("once\t") + c.function + "\t-1",
                  std::string("diag\t") + c.function + "\t42000\t99\tit failed"},
                 "select two\nquit\n");
    // A failed statement does not end the program: it goes on to read "quit" and exits with 0.
    EXPECT_EQ(r.status, 0) << c.function;
    EXPECT_EQ(r.err, std::string("1: ") + c.label + " = it failed (99) SQLSTATE=42000\n") << c.function;
    const std::string s = session(r.out);
    EXPECT_EQ(yarvo_test::occurrences(s, " result set "), c.summary ? 1u : 0u) << c.function << s;
    if (c.summary) {
      EXPECT_NE(s.find(c.summary), std::string::npos) << c.function << s;
    }
    EXPECT_TRUE(r.out.ends_with(kGreeting)) << c.function;
  }
}

TEST_P(TestProgramFake, EachRecordShowsItsOwnNativeError) {
  // Two records with their own native errors, then a record without one: the
  // number printed is never the one of an earlier record.
  const auto r =
      scripted({"once\tSQLPrepare\t-1", "diag\tSQLPrepare\t42000\t11\tfirst", "diag\tSQLPrepare\t42S02\t-22\tsecond",
                "once\tSQLExecute\t-1", "diag\tSQLExecute\t08S01\t0\tthird"},
               "select one\nselect two\n");
  // Record numbers start again at 1 for each failed call, so the third record is numbered 1 and
  // not 3.
  EXPECT_EQ(r.err,
            "1: SQLPrepare = first (11) SQLSTATE=42000\n"
            "2: SQLPrepare = second (-22) SQLSTATE=42S02\n"
            "1: SQLExec = third (0) SQLSTATE=08S01\n");
}

TEST_P(TestProgramFake, AFailedReconnectEndsWithANonZeroStatus) {
  // The connect string the driver completed names a data source that does not exist.
  const auto r = scripted({"text\tSQLDriverConnect\tDSN=nosuch"}, "reconnect\nselect 1\n");
  EXPECT_EQ(r.status, 1);
  // A single prompt shows that the program stopped after the failed reconnect and never took
  // "select 1".
  EXPECT_EQ(session(r.out), "\nSQL>\nHave a nice day.");
  const std::string text =
      " = [Yarvo][Driver Manager]Data source name not found and no default driver specified. "
      "Driver could not be loaded (0) SQLSTATE=IM002\n";
  // The same record comes out twice, first under the reconnect's label and then under ODBC_Test.
  EXPECT_EQ(r.err, "1: DriverConnect (reconnect)" + text + "1: ODBC_Test" + text);
}

TEST_P(TestProgramFake, ReconnectUsesTheCompletedConnectString) {
  const auto r =
      scripted({"text\tSQLDriverConnect\tDSN=fake;UID=again", std::string("result\t*\t") + kTwoColumnsResult},
               "reconnect\nselect two\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The reconnect itself prints nothing, so its prompt is followed directly by the prompt of the
  // statement.
  EXPECT_EQ(session(r.out), "\nSQL>\nSQL>" + table(kTwoColumns, 2) + kGreeting);
}

TEST_P(TestProgramFake, AFailedConnectPrintsItsRecordsTwiceAndEndsWithANonZeroStatus) {
  const auto r = scripted({"rc\tSQLDriverConnect\t-1", "diag\tSQLDriverConnect\t28000\t1045\tno entry"}, "select 1\n");
  EXPECT_EQ(r.status, 1);
  // The first label depends on the build, while ODBC_Connect is the same in both.
  EXPECT_EQ(r.err, "1: " + connect_label() +
                       " = no entry (1045) SQLSTATE=28000\n1: ODBC_Connect = no entry (1045) "
                       "SQLSTATE=28000\n");
  EXPECT_TRUE(r.out.ends_with("\nHave a nice day.")) << r.out;
  EXPECT_EQ(r.out.find("SQL>"), std::string::npos);
}

// Runs every test above once per build, with the program's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Builds, TestProgramFake, ::testing::ValuesIn(yarvo_test::kProgramBuilds),
                         yarvo_test::build_name);

}  // namespace
