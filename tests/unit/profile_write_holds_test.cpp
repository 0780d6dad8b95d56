// Profile writes that the file cannot hold as given (line breaks, comments,
// white space the parser cuts, keys it cannot find again) are refused and
// leave the file as it was; what can be held reads back exactly.
#include <gtest/gtest.h>

#include <odbcinst.h>
#include <sql.h>

#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_connstr.h"
#include "dm_inst.h"
#include "inst_helpers.h"
#include "marker_test_util.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::get_profile;
using yarvo_test::installer_errors;
using yarvo_test::read_file;
using yarvo_test::write_file;
using Errors = std::vector<int>;

// Compared byte for byte after each refusal, so a rewrite that kept the keys but changed the
// spacing would also fail.
constexpr char kOriginal[] = "[ODBC Data Sources]\nSales = fake\n\n[Sales]\nDriver = /lib/x.so\n";

class ProfileWriteHolds : public connect_test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    ini = file("odbc.ini");
    write_file(ini, kOriginal);
  }
  std::string ini;
};

struct Pair {
  const char *name;
  const char *section;
  const char *key;
  const char *value;
};

const Pair kRefused[] = {
    {"value with a line break and a section", "Sales", "Description", "Sales\n[prod]\nDriver=/p/evil.so"},
    {"value with a carriage return", "Sales", "Description", "a\rb"},
    {"value with an end-of-file byte", "Sales", "Description",
     "a\x1a"
     "b"},
    {"value with an inline comment", "Sales", "Description", "a ;b"},
    {"value with an inline # comment", "Sales", "Description", "a\t#b"},
    {"value beginning with ;", "Sales", "Description", ";b"},
    {"value beginning with #", "Sales", "Description", "#b"},
    {"value with leading blanks", "Sales", "Description", "  a"},
    {"value with trailing blanks", "Sales", "Description", "a  "},
    {"key holding =", "Sales", "A=B", "c"},
    {"key beginning with [", "Sales", "[prod]", "c"},
    {"key beginning with ;", "Sales", ";k", "c"},
    {"key beginning with a blank", "Sales", " k", "c"},
    {"key ending with a blank", "Sales", "k ", "c"},
    {"empty key", "Sales", "", "c"},
    {"key with a line break", "Sales", "k\nDriver", "c"},
    {"quoted key found only without its quotes", "Sales", "'k'", "c"},
    {"section with a line break", "Sales]\n[prod", "Driver", "c"},
    {"section holding ]", "a]b", "k", "c"},
    {"section with trailing blanks", "Sales ", "k", "c"},
};

TEST_F(ProfileWriteHolds, WhatCannotReadBackIsRefusedAndTheFileKept) {
  for (const Pair &p : kRefused) {
    SCOPED_TRACE(p.name);
    EXPECT_FALSE(SQLWritePrivateProfileString(p.section, p.key, p.value, ini.c_str()));
    ASSERT_FALSE(installer_errors().empty());
    EXPECT_EQ(installer_errors().back(), ODBC_ERROR_INVALID_KEYWORD_VALUE);
    EXPECT_EQ(read_file(ini), kOriginal);
    // The same through the file data source call and the keyword call.
    const std::string dsn = file("refused.dsn");
    EXPECT_FALSE(SQLWriteFileDSN(dsn.c_str(), p.section, p.key, p.value));
    EXPECT_EQ(installer_errors().back(), ODBC_ERROR_INVALID_KEYWORD_VALUE);
    EXPECT_FALSE(yarvo_test::file_exists(dsn));
    EXPECT_FALSE(SQLSetKeywordValue(p.section, p.key, p.value));
    EXPECT_EQ(read_file(ini), kOriginal);
  }
}

TEST_F(ProfileWriteHolds, WhatCanBeHeldReadsBackExactly) {
  const Pair kept[] = {
      {"plain", "Sales", "Description", "Sales data"},
      {"; without a blank before it", "Sales", "Path", "a;b"},
      {"quoted ;", "Sales", "Note", "'x ;y'"},
      {"= in the value", "Sales", "Host", "db=main"},
      {"# without a blank before it", "Sales", "Tag", "a#b"},
      {"[ inside a key", "Sales", "k[1]", "v"},
      {"new section", "New One", "Key", "value"},
  };
  for (const Pair &p : kept) {
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(SQLWritePrivateProfileString(p.section, p.key, p.value, ini.c_str()));
    EXPECT_EQ(installer_errors(), Errors{});
    EXPECT_EQ(get_profile(p.section, p.key, "<none>", ini.c_str()).text, p.value);
  }
}

TEST_F(ProfileWriteHolds, DeletesAreNotChecked) {
  EXPECT_TRUE(SQLWritePrivateProfileString("Sales", "no\nsuch", nullptr, ini.c_str()));
  EXPECT_EQ(read_file(ini), kOriginal);
}

TEST_F(ProfileWriteHolds, ALineBreakNeverMakesADataSource) {
  marker_test::Marker marker(env, home());
  const std::string value = "Sales\n[prod]\nDriver=" + marker_test::Marker::library();
  EXPECT_FALSE(SQLWritePrivateProfileString("ODBC Data Sources", "Sales", value.c_str(), "odbc.ini"));
  connect_test::Conn c;
  EXPECT_EQ(c.connect("prod"), SQL_ERROR);
  EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{"IM002"});
  EXPECT_FALSE(marker.left()) << "the marker library was loaded";
  EXPECT_EQ(read_file(ini), kOriginal);
}

TEST_F(ProfileWriteHolds, SaveFileRefusesAPairTheFileCannotHold) {
  env.set("FILEDSNPATH", home());
  const std::string original = "[ODBC]\nDRIVER=old\n";
  write_file(file("keep.dsn"), original);
  for (const char *text : {"DRIVER=new;DESC={a ;b}", "DRIVER=new;DESC={x #b}", "DRIVER=new;DESC= a"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(_yarvodm_cfg_savefile("keep", text, 0), -1);
    EXPECT_EQ(read_file(file("keep.dsn")), original);
  }
}

}  // namespace
