// The SQL test program on the real SQLite driver, run as a child process in
// both builds: statements and their tables, the built-in commands, input
// lines, the column limit and the display widths.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "testprog_fixture.h"

namespace {

using yarvo_test::occurrences;
using yarvo_test::session;
using yarvo_test::TestProgram;

// Feeds each test's whole input script to a child process through sql(), then judges the exit
// status, the standard output and the diagnostics as text. SetUp() must have written the
// configuration first, since sql() connects by the data source name "lite" defined there. The
// tables live in the file lite.db rather than in the child, so a second sql() call in one test
// sees what the first one created. session() cuts the prompt-and-answer part out of the output,
// and other_diagnostics() gives the error text to compare.
class TestProgramSqlite : public TestProgram {
 protected:
  void SetUp() override {
    TestProgram::SetUp();
    const std::string lib = yarvo_test::sqlite_driver();
    if (lib.empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    // The name resolves in two steps: DSN=lite finds section [lite], whose Driver=SQLite3 names
    // the section in the first text that holds the library's path. The names in both texts and in
    // sql() must stay in step.
    configure("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" + lib + "\n",
              "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\nDatabase=" + file("lite.db") + "\n");
  }
  yarvo_test::ChildResult sql(const std::string& input, std::map<std::string, std::string> vars = {}) {
    return run_on("DSN=lite", input, std::move(vars));
  }
};

// Three lines, so three prompts are answered before a test's own statement. The second row has a
// NULL in a text and in a date column, to show how each is displayed.
const char kPeople[] =
    "create table people (id integer, name varchar(12), born date)\n"
    "insert into people values (1, 'Ada', '1815-12-10')\n"
    "insert into people values (2, NULL, NULL)\n";

TEST_P(TestProgramSqlite, StatementsPrintTheirTablesAndSummaries) {
  const auto r = sql(std::string(kPeople) + "select id, name, born from people\nquit\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with(banner() + "Driver Manager: ")) << r.out;
  EXPECT_NE(r.out.find("\nDriver: "), std::string::npos);
  EXPECT_NE(r.out.find(" (sqlite3odbc.so)\n"), std::string::npos) << r.out;
  // The whole session is compared, so any stray output fails. The integer column takes 11 places,
  // name its declared 12 and born 10; a NULL is shown as asterisks over the full width.
  EXPECT_EQ(session(r.out),
            "\nSQL>Statement executed. 0 rows affected.\n"
            "\nSQL>Statement executed. 1 rows affected.\n"
            "\nSQL>Statement executed. 1 rows affected.\n"
            "\nSQL>\n"
            "id         |name        |born      \n"
            "-----------+------------+----------\n"
            "1          |Ada         |1815-12-10\n"
            "2          |************|**********\n"
            "\n result set 1 returned 2 rows.\n\n"
            "\nSQL>\nHave a nice day.");
  EXPECT_EQ(other_diagnostics(r.err), "");
}

TEST_P(TestProgramSqlite, QuitExitAndEndOfInputEndTheLoop) {
  // The statement after quit or exit must not run. The empty ending is end of input after a
  // complete line, and the last case is a command cut off by end of input.
  for (const char* end : {"quit\nselect 1\n", "exit\nselect 1\n", "", "quit"}) {
    const auto r = sql(std::string("select 9\n") + end);
    EXPECT_EQ(r.status, 0) << end;
    // A "select 1" that still ran would bring this count to 2.
    EXPECT_EQ(occurrences(r.out, "result set 1 returned"), 1u) << r.out;
    EXPECT_TRUE(r.out.ends_with("\n\nSQL>\nHave a nice day.")) << r.out;
  }
}

TEST_P(TestProgramSqlite, CatalogCommandsPrintTheirResultSets) {
  struct Case {
    const char* command;
    const char* header_start;
    const char* must_show;
  };
  const Case cases[] = {
      {"tables", "\nTABLE_CAT ", "|people "},
      {"qualifiers", "\nTABLE_CAT ", " result set 1 returned "},
      {"owners", "\nTABLE_CAT ", " result set 1 returned "},
      {"types", "\nTABLE_CAT ", "|TABLE "},
      {"datatypes", "\nTYPE_NAME", "|varchar"},
  };
  for (const Case& c : cases) {
    // The database file outlasts the child, so without this the second case's "create table
    // people" would fail and its diagnostics would break the check below.
    std::filesystem::remove(file("lite.db"));
    const auto r = sql(std::string(kPeople) + c.command + "\n");
    EXPECT_EQ(r.status, 0) << c.command;
    const std::string s = session(r.out);
    // header_start begins with a line break, so the heading has to follow the prompt directly.
    EXPECT_NE(s.find(std::string("\nSQL>") + c.header_start), std::string::npos) << c.command << s;
    EXPECT_NE(s.find(c.must_show), std::string::npos) << c.command << s;
    EXPECT_EQ(other_diagnostics(r.err), "") << c.command;
  }
}

// A trailing blank, upper case and a leading blank are each enough to make the text an ordinary
// statement. The refusal leaves the exit status at 0.
TEST_P(TestProgramSqlite, CommandsAreComparedExactlyAndOtherwiseSentAsSql) {
  // Neither is a command: each goes to the driver, which refuses it.
  for (const char* text : {"tables ", "TABLES", " tables"}) {
    const auto r = sql(std::string(text) + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(session(r.out).find("TABLE_CAT"), std::string::npos) << text;
    EXPECT_TRUE(
        std::regex_search(other_diagnostics(r.err), std::regex("^1: SQL(Prepare|Exec) = .*syntax error.*\\(1\\) "
                                                               "SQLSTATE=HY000\n$")))
        << text << r.err;
  }
}

TEST_P(TestProgramSqlite, ReconnectConnectsAgainWithoutPrompting) {
  const auto r = sql(std::string(kPeople) + "reconnect\nselect name from people where id = 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The first prompt took "reconnect", which prints nothing of its own, and the second took the
  // select. The row is still found because it was stored in the file.
  EXPECT_NE(session(r.out).find("\nSQL>\nSQL>\nname        \n------------\nAda         \n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Enter ODBC"), std::string::npos);
  EXPECT_EQ(other_diagnostics(r.err), "");
}

TEST_P(TestProgramSqlite, EnvironmentListsTheProcessEnvironment) {
  // A variable with a known value gives the listing one entry that can be checked on any machine.
  const auto r = sql("environment\n", {{"YARVO_PROBE", "on air"}});
  EXPECT_EQ(r.status, 0);
  const std::string listing = other_diagnostics(r.err);
  EXPECT_TRUE(listing.starts_with("000: [")) << listing;
  EXPECT_TRUE(std::regex_search(listing, std::regex("\n[0-9]{3}: \\[YARVO_PROBE=on air\\]\n"))) << listing;
  // Numbered from 0 without gaps.
  std::istringstream in(listing);
  std::string line;
  int index = 0;
  while (std::getline(in, line)) {
    char expected[16];
    // The number is padded to three digits, so entry 7 must start with "007: [". An entry spread
    // over two lines would fail here too.
    std::snprintf(expected, sizeof expected, "%03d: [", index++);
    EXPECT_TRUE(line.starts_with(expected)) << line;
  }
  EXPECT_EQ(session(r.out), "\nSQL>\nSQL>\nHave a nice day.");
}

TEST_P(TestProgramSqlite, ResultsOfMoreThan32ColumnsAreCut) {
  std::string select = "select 1";
  // Gives 40 columns, 8 more than are shown.
  for (int i = 2; i <= 40; ++i) select += ", " + std::to_string(i);
  const auto r = sql(select + "\n");
  EXPECT_EQ(other_diagnostics(r.err), "NOTE: Resultset truncated to 32 columns.\n");
  std::string header, underline, row;
  // Header and row are the same text because each unnamed column is headed by its own expression.
  // Every cell is 11 wide, with 31 separators between the 32 cells.
  for (int i = 1; i <= 32; ++i) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "%-11d", i);
    header += cell;
    row += cell;
    underline += std::string(11, '-');
    if (i < 32) {
      header += "|";
      row += "|";
      underline += "+";
    }
  }
  EXPECT_EQ(session(r.out), "\nSQL>\n" + header + "\n" + underline + "\n" + row +
                                "\n\n result set 1 returned 1 rows.\n\n\nSQL>\nHave a nice day.");
}

TEST_P(TestProgramSqlite, WidthsFollowTheTypeAndTheName) {
  // CHAR(1) named CODE: the name's 4; VARCHAR(40): its size; a NULL fills its width.
  const auto r =
      sql("create table w (CODE char(1), v varchar(40))\ninsert into w values ('x', 'long')\n"
          "insert into w values (NULL, NULL)\nselect CODE, v from w\n");
  // Each line of column v adds up to 40: "v" and 39 blanks, "long" and 36 blanks, or 40 asterisks.
  EXPECT_NE(session(r.out).find("\nCODE|v" + std::string(39, ' ') + "\n----+" + std::string(40, '-') + "\nx   |long" +
                                std::string(36, ' ') + "\n****|" + std::string(40, '*') +
                                "\n\n result set 1 returned 2 rows."),
            std::string::npos)
      << r.out;
}

TEST_P(TestProgramSqlite, ALastLineWithoutNewlineKeepsItsLastCharacter) {
  // Dropping the last character as if it were a line break would run "select 4" and print 4.
  const auto r = sql("select 42");
  EXPECT_EQ(session(r.out),
            "\nSQL>\n42         \n-----------\n42         \n\n result set 1 returned 1 rows.\n\n"
            "\nSQL>\nHave a nice day.");
}

TEST_P(TestProgramSqlite, AnOverLongLineIsRefusedAndNeverSplit) {
  // Split at the buffer, the tail would be the command "quit".
  const auto r = sql(std::string(4095, ' ') + "quit\nselect 7\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(other_diagnostics(r.err), "Input line too long: at most 4095 characters are taken; line ignored.\n");
  EXPECT_EQ(session(r.out),
            "\nSQL>\nSQL>\n7          \n-----------\n7          \n\n result set 1 returned 1 rows.\n\n"
            "\nSQL>\nHave a nice day.");
}

TEST_P(TestProgramSqlite, ALineThatJustFitsIsTakenWhole) {
  // 4095 characters: the statement padded with blanks up to the buffer.
  const std::string statement = "select 8" + std::string(4095 - 8, ' ');
  const auto r = sql(statement + "\n");
  EXPECT_EQ(other_diagnostics(r.err), "");
  EXPECT_NE(session(r.out).find("\n8          \n"), std::string::npos) << r.out;
}

TEST_P(TestProgramSqlite, AFailedStatementPrintsEachRecordOnceWithItsNativeError) {
  const auto r = sql("select * from nowhere\nselect 3\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(
      std::regex_match(other_diagnostics(r.err),
                       std::regex("1: SQL(Prepare|Exec) = no such table: nowhere \\(1\\) \\(1\\) SQLSTATE=HY000\n")))
      << r.err;
  EXPECT_NE(session(r.out).find("\n3          \n"), std::string::npos);
}

TEST_P(TestProgramSqlite, TextOutsideAsciiComesBackAsTyped) {
  // Widened by the wide build, narrowed again for the driver, and back.
  const auto r =
      sql("create table u (v varchar(10))\ninsert into u values ('\u00e4\u00f6\u00fc \u20ac')\n"
          "select v from u where v like '\u00e4%'\n");
  EXPECT_EQ(other_diagnostics(r.err), "");
  EXPECT_NE(session(r.out).find("\n\u00e4\u00f6\u00fc \u20ac"), std::string::npos) << r.out;
  // One row means the pattern's first letter reached the driver in the same form as the stored
  // one.
  EXPECT_NE(session(r.out).find(" result set 1 returned 1 rows."), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Builds, TestProgramSqlite, ::testing::ValuesIn(yarvo_test::kProgramBuilds),
                         yarvo_test::build_name);

}  // namespace
