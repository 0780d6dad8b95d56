// The SQL test program and text outside ASCII, run as a child process in both
// builds, in the C and a UTF-8 locale, with data sources in the user's and the
// system's files: lines the locale cannot convert, cells padded and cut by
// their width on screen, and a data-source list with names cut to the buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testprog_fixture.h"

namespace {

using yarvo_test::session;
using yarvo_test::TestProgram;

const char* const kLocales[] = {"C", "C.UTF-8"};
const char kUnconvertible[] = "Input line cannot be converted in the current locale; line ignored.\n";

class TestProgramText : public TestProgram {
 protected:
  void SetUp() override {
    TestProgram::SetUp();
    lib_ = yarvo_test::sqlite_driver();
    if (lib_.empty()) {
      YARVO_MISSING_REAL_DRIVER("SQLite ODBC driver");
    }
    // The driver in the user's file, the data source in the system's, as the
    // sample set-up of scripts/run.sh has them.
    configure("[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" + lib_ + "\n", "");
    yarvo_test::write_file(file("sys-odbc.ini"),
                           "[ODBC Data Sources]\nlite=SQLite3\n\n[lite]\nDriver=SQLite3\n"
                           "Database=" +
                               file("lite.db") + "\n");
  }
  yarvo_test::ChildResult sql(const std::string& input, const std::string& locale) {
    return run_on("DSN=lite", input, {{"LC_ALL", locale}});
  }
  std::string lib_;
};

TEST_P(TestProgramText, ALineTheLocaleCannotConvertIsReportedAndNotRun) {
  const std::string input =
      "create table x (id integer, v varchar(10))\n"
      "insert into x values (1, 'Gen\u00e8ve')\n"
      "select count(*) as n from x\n";
  for (const char* locale : kLocales) {
    std::filesystem::remove(file("lite.db"));
    const auto r = sql(input, locale);
    EXPECT_EQ(r.status, 0) << locale << r.err;
    // Only the wide build must widen the line; the narrow one passes its bytes on.
    const bool refused = wide() && std::string(locale) == "C";
    EXPECT_EQ(other_diagnostics(r.err), refused ? kUnconvertible : "") << locale;
    EXPECT_NE(session(r.out).find(std::string(refused ? "\nSQL>\nSQL>\n" : "rows affected.\n\nSQL>\n") +
                                  "n          \n-----------\n" + (refused ? "0" : "1")),
              std::string::npos)
        << locale << r.out;
  }
}

TEST_P(TestProgramText, ALineTheLocaleCannotConvertAtTheConnectPromptIsReported) {
  // The wide build says so and prompts again; the narrow one tries the name.
  const auto r = run("DSN=l\u00e8te\nquit\n", {}, {{"LC_ALL", "C"}});
  EXPECT_EQ(r.status, wide() ? 0 : 1) << r.err;
  if (wide()) {
    EXPECT_EQ(r.err, kUnconvertible);
  } else {
    EXPECT_NE(r.err.find("SQLSTATE=IM002"), std::string::npos) << r.err;
  }
}

TEST_P(TestProgramText, AnArgumentTheLocaleCannotConvertIsRefusedBeforeAnyCall) {
  const auto r = run("", {"DSN=l\u00e8te"}, {{"LC_ALL", "C"}});
  EXPECT_EQ(r.status, 1);
  if (wide()) {
    EXPECT_EQ(r.out, banner());
    EXPECT_EQ(r.err, "Connect string cannot be converted in the current locale.\n");
  } else {
    EXPECT_NE(r.err.find("SQLSTATE=IM002"), std::string::npos) << r.err;
  }
}

TEST_P(TestProgramText, CellsArePaddedAndCutByTheirWidthOnScreen) {
  std::string accents, kanji;
  for (int i = 0; i < 20; ++i) accents += "\u00e9";
  for (int i = 0; i < 20; ++i) kanji += "\u6771";
  const std::string input =
      "create table c (city varchar(20), n integer)\n"
      "insert into c values ('Z\u00fcrich', 1)\n"
      "insert into c values ('\u6771\u4eac', 2)\n"
      "insert into c values ('" +
      accents +
      "', 3)\n"
      "insert into c values ('" +
      kanji +
      "', 4)\n"
      "select city, n from c order by n\n";
  const auto r = sql(input, "C.UTF-8");
  EXPECT_EQ(other_diagnostics(r.err), "");
  const std::string kanji_cut = kanji.substr(0, 10 * 3);  // ten characters of two columns each
  EXPECT_NE(session(r.out).find("\ncity                |n          \n"
                                "--------------------+-----------\n"
                                "Z\u00fcrich              |1          \n"
                                "\u6771\u4eac                |2          \n" +
                                accents + "|3          \n" + kanji_cut + "|4          \n"),
            std::string::npos)
      << r.out;
}

TEST_P(TestProgramText, AColumnIsAsWideAsItsNameHasCharacters) {
  // The width is the name's length in characters; a name of double-width
  // characters is cut on screen to the columns that gives.
  std::string name, shown;
  for (int i = 0; i < 6; ++i) name += "\u6771\u4eac";
  for (int i = 0; i < 3; ++i) shown += "\u6771\u4eac";
  const auto r = sql("select 7 as \"" + name + "\"\n", "C.UTF-8");
  EXPECT_EQ(other_diagnostics(r.err), "");
  EXPECT_NE(session(r.out).find("\n" + shown + "\n------------\n7           \n"), std::string::npos) << r.out;
}

TEST_P(TestProgramText, InTheCLocaleEachByteTakesAColumn) {
  // The narrow build passes the bytes through; a terminal in the C locale
  // shows one column for each. ASCII text is the same in both builds.
  const auto r =
      sql("create table c (city varchar(8))\ninsert into c values ('Z\u00fcrich')\n"
          "insert into c values ('Bern')\nselect city from c\n",
          "C");
  EXPECT_EQ(other_diagnostics(r.err), wide() ? kUnconvertible : "");
  const std::string rows = wide() ? "Bern    \n" : "Z\u00fcrich \nBern    \n";
  EXPECT_NE(session(r.out).find("\ncity    \n--------\n" + rows), std::string::npos) << r.out;
}

TEST_P(TestProgramText, TheListShowsEveryDataSourceAlsoAfterACutName) {
  const std::string long_name(40, 'n');
  configure("[SQLite3]\nDriver=" + lib_ + "\n",
            "[ODBC Data Sources]\nalpha=SQLite3\n" + long_name + "=SQLite3\nomega=SQLite3\n");
  yarvo_test::write_file(file("sys-odbc.ini"), "[ODBC Data Sources]\nsample=SQLite3\n");
  for (const char* locale : kLocales) {
    const auto r = run("?\nquit\n", {}, {{"LC_ALL", locale}});
    EXPECT_EQ(r.status, 0) << locale;
    for (const std::string& name :
         {std::string("alpha"), long_name.substr(0, 32), std::string("omega"), std::string("sample")})
      EXPECT_NE(r.err.find("\n" + name + std::string(name.size() < 32 ? 32 - name.size() : 0, ' ') + " | SQLite3"),
                std::string::npos)
          << locale << " " << name << "\n"
          << r.err;
    // Nothing of the cut is reported, neither in the list nor after quit.
    EXPECT_EQ(r.err.find("01004"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("truncated"), std::string::npos) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, TestProgramText, ::testing::ValuesIn(yarvo_test::kProgramBuilds),
                         yarvo_test::build_name);

}  // namespace
