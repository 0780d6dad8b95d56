// Installing drivers and translators from INF files and attribute lists into
// a temporary odbcinst.ini and odbc.ini, and the input that is refused.
#include "dm_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cfg_test_util.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

using cfg_test::Image;
using yarvo_test::get_profile;
using yarvo_test::read_file;
using yarvo_test::write_file;

namespace {

// An attribute list: each string with its terminator, then the final one.
std::string attributes(const std::vector<std::string>& items) {
  // {"Fake", "Driver=/l.so"} becomes Fake\0Driver=/l.so\0\0. An empty item adds a lone terminator,
  // which elsewhere than in first place would look like the end of the list.
  std::string s;
  for (const std::string& i : items) s += i + '\0';
  return s + '\0';
}

// Tests run in a fixed order: open() writes both files and loads them, the install call edits the
// images in memory, commit() writes them back, and driver_key() and source_key() read the result
// through the installer API. The images stay readable in between, so a test can check their
// changed flag before the commit.
class InstallTest : public yarvo_test::TempHomeTest {
 protected:
  // Both user files, with the given text, opened as images the way a caller does.
  void open(const std::string& drivers_text, const std::string& sources_text) {
    // The files must be there before the searches, which load their text. A second open() in one
    // test resets both the files and the images.
    write_file(home() + "/.odbcinst.ini", drivers_text);
    write_file(home() + "/.odbc.ini", sources_text);
    drivers = search("odbcinst.ini");
    sources = search("odbc.ini");
    // A failed ASSERT in this helper or in commit() returns from the helper only; the test itself
    // goes on.
    ASSERT_TRUE(drivers && sources);
    // Makes sure that the search picked the files in the temporary home, because commit() writes
    // to whatever path the image holds.
    ASSERT_EQ(std::string(drivers->file_path), home() + "/.odbcinst.ini");
    ASSERT_EQ(std::string(sources->file_path), home() + "/.odbc.ini");
  }
  static Image search(const char* name) {
    dm_cfg* p = nullptr;
    // A failed search gives an empty Image, which the ASSERT in open() catches before any use.
    return _yarvodm_cfg_search_init(&p, name, 1) == 0 ? Image(p) : Image();
  }
  void commit() {
    ASSERT_EQ(_yarvodm_cfg_commit(drivers.get()), 0);
    ASSERT_EQ(_yarvodm_cfg_commit(sources.get()), 0);
  }
  std::string inf(const std::string& text) {
    const std::string path = file("setup.inf");
    // Each call overwrites the same setup.inf, so a path from an earlier call now leads to the
    // newer text.
    write_file(path, text);
    return path;
  }
  // A value as the installer API reads it back from the committed files.
  static std::string driver_key(const char* section, const char* key) {
    return get_profile(section, key, "<none>", "odbcinst.ini").text;
  }
  static std::string source_key(const char* section, const char* key) {
    return get_profile(section, key, "<none>", "odbc.ini").text;
  }
  Image drivers;
  Image sources;
};

// Stale and the old path show whether the Fake section was replaced or merged; Other shows that
// its neighbour is left alone.
constexpr char kDrivers[] =
    "[ODBC Drivers]\nOther=Installed\n\n[Fake]\nDriver=/old/libfake.so\nStale=yes\n\n[Other]\nDriver=/lib/o.so\n";
// Database in Stock is lost if the section is recreated. Other is the name of a data source and
// also of a driver section, and Keep has a section but is not in the list.
constexpr char kSources[] =
    "[ODBC Data Sources]\nStock=Fake\nOther=Other\n\n[Stock]\nDriver=/old/libfake.so\nDatabase=/db/stock\n\n"
    "[Other]\nDriver=/lib/o.so\nServer=db1\n\n[Keep]\nDriver=/lib/k.so\n";

// In the component's section a quoted key takes the field between the first two commas:
// 1,/usr/lib/libfake.so,2 gives /usr/lib/libfake.so. The unquoted and the empty key are passed
// over. In the -Keys section keys are plain and values are taken whole.
constexpr char kFakeInf[] =
    "[ODBC Drivers]\nFake=1\n\n"
    "[Fake]\n"
    "\"Driver\"=1,/usr/lib/libfake.so,2\n"
    "\"Setup\"=1,/usr/lib/libfakesetup.so,\n"
    "\"Description\"=1,The fake driver,x\n"
    "\"UsageCount\"=1\n"
    "NoQuotes=1,ignored,\n"
    "\"\"=1,nothing,\n\n"
    "[Fake-Keys]\n"
    "APILevel=1,2\n"
    "CreateDSN=Sales,Stock,Other\n";

TEST_F(InstallTest, InfInstallsTheDriverItsKeysAndItsDataSources) {
  open(kDrivers, kSources);
  // The last argument chooses the kind: 1 installs a driver, 0 a translator. The result is 1 on
  // success and 0 on refusal.
  ASSERT_EQ(install_from_ini(drivers.get(), sources.get(), inf(kFakeInf).c_str(), "Fake", 1), 1);
  commit();
  EXPECT_EQ(driver_key("ODBC Drivers", "Fake"), "Installed");
  EXPECT_EQ(driver_key("ODBC Drivers", "Other"), "Installed");
  EXPECT_EQ(driver_key("Fake", "Driver"), "/usr/lib/libfake.so");
  EXPECT_EQ(driver_key("Fake", "Setup"), "/usr/lib/libfakesetup.so");
  EXPECT_EQ(driver_key("Fake", "Description"), "The fake driver");
  // A key without a second field is there with an empty value (which a read
  // answers with its default).
  EXPECT_NE(read_file(home() + "/.odbcinst.ini").find("\nUsageCount  = \n"), std::string::npos)
      << read_file(home() + "/.odbcinst.ini");
  EXPECT_EQ(driver_key("Fake", "APILevel"), "1,2");  // as it stands
  EXPECT_EQ(driver_key("Fake", "Stale"), "<none>");  // the old section was replaced
  EXPECT_EQ(driver_key("Fake", "NoQuotes"), "<none>");
  // CreateDSN is used up in making the data sources and is not stored with the driver's other
  // keys.
  EXPECT_EQ(driver_key("Fake", "CreateDSN"), "<none>");
  EXPECT_EQ(driver_key("Other", "Driver"), "/lib/o.so");

  // Other is relisted under Fake too, although its section is kept as it was.
  for (const char* name : {"Sales", "Stock", "Other"}) EXPECT_EQ(source_key("ODBC Data Sources", name), "Fake");
  EXPECT_EQ(source_key("Sales", "Driver"), "/usr/lib/libfake.so");
  // A data source the install recreates holds only its driver.
  EXPECT_EQ(source_key("Stock", "Driver"), "/usr/lib/libfake.so");
  EXPECT_EQ(source_key("Stock", "Database"), "<none>");
  // One named like a driver section is not recreated, so it keeps what it had.
  EXPECT_EQ(source_key("Other", "Driver"), "/lib/o.so");
  EXPECT_EQ(source_key("Other", "Server"), "db1");
  EXPECT_EQ(source_key("Keep", "Driver"), "/lib/k.so");
}

TEST_F(InstallTest, InfInstallsATranslator) {
  open("", "");
  const std::string path = inf(
      "[ODBC Translators]\nLatin=1\n[Latin]\n\"Translator\"=1,/lib/tr.so,\n\"Setup\"=x,/lib/trs.so,\n"
      "[Latin-Keys]\nCreateDSN=NotForTranslators\n");
  // Setup has x as its first field and still installs, so that field need not be a number.
  ASSERT_EQ(install_from_ini(drivers.get(), sources.get(), path.c_str(), "Latin", 0), 1);
  commit();
  EXPECT_EQ(driver_key("ODBC Translators", "Latin"), "Installed");
  EXPECT_EQ(driver_key("Latin", "Translator"), "/lib/tr.so");
  EXPECT_EQ(driver_key("Latin", "Setup"), "/lib/trs.so");
  EXPECT_EQ(driver_key("Latin", "CreateDSN"), "<none>");
  // For a translator the CreateDSN list in the INF is neither acted on nor stored.
  EXPECT_EQ(read_file(home() + "/.odbc.ini"), "");
}

// Descriptions that cannot be installed: FALSE, and the images (and so the
// files, even when the caller commits) are left exactly as they were.
TEST_F(InstallTest, BadDescriptionsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string inf;
    const char* component;
  };
  // With the listing and the section in place, a case built on this fails only for the line it
  // adds.
  const std::string head = "[ODBC Drivers]\nFake=1\n[Fake]\n";
  // The second field counts only when a comma closes it, so 1,/lib/f.so is refused where
  // 1,/lib/f.so, is taken. Driver and Setup must have that field; UsageCount in the full INF above
  // lacks it and is still installed. Names with a bracket or line break are refused because they
  // could not be read back as one name: "Fake\n[Evil]" would start a section of its own.
  const std::vector<Case> cases = {
      {"one comma only", head + "\"Driver\"=1,/lib/f.so\n", "Fake"},
      {"no comma", head + "\"Driver\"=/lib/f.so\n", "Fake"},
      {"adjacent commas", head + "\"Driver\"=1,,/lib/f.so\n", "Fake"},
      {"no Driver key", head + "\"Description\"=1,x,\n", "Fake"},
      {"Setup without a second field", head + "\"Driver\"=1,/lib/f.so,\n\"Setup\"=1,\n", "Fake"},
      {"not listed in ODBC Drivers", "[ODBC Drivers]\nOther=1\n[Fake]\n\"Driver\"=1,/lib/f.so,\n", "Fake"},
      {"quoted key no name can hold", head + "\"Driver\"=1,/lib/f.so,\n\"a[b\"=1,x,\n", "Fake"},
      {"-Keys key no name can hold", head + "\"Driver\"=1,/lib/f.so,\n[Fake-Keys]\n;x=1\nbad]=1\n", "Fake"},
      {"empty component name", head + "\"Driver\"=1,/lib/f.so,\n", ""},
      {"component name with a bracket", "[ODBC Drivers]\nFa]ke=1\n", "Fa]ke"},
      {"component name with a line break", "[ODBC Drivers]\n", "Fake\n[Evil]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(kDrivers, kSources);
    EXPECT_EQ(install_from_ini(drivers.get(), sources.get(), inf(c.inf).c_str(), c.component, 1), 0);
    // The flag is checked before the commit, since a change that happened to write the same text
    // would not show in the files.
    EXPECT_EQ(drivers->changed, 0);
    EXPECT_EQ(sources->changed, 0);
    commit();
    EXPECT_EQ(read_file(home() + "/.odbcinst.ini"), kDrivers);
    EXPECT_EQ(read_file(home() + "/.odbc.ini"), kSources);
  }
  open(kDrivers, kSources);
  EXPECT_EQ(install_from_ini(drivers.get(), sources.get(), file("missing.inf").c_str(), "Fake", 1), 0);
  EXPECT_EQ(drivers->changed, 0);
}

TEST_F(InstallTest, ARefusedDataSourceNameStopsTheListBeforeItIsWritten) {
  open(kDrivers, kSources);
  // The list is worked from left to right: One is created, Tw[o is refused, and Three is never
  // reached. The result is 0 but One stays in the images, so a caller who wants all or nothing
  // must not commit after a failure.
  const std::string path = inf(std::string("[ODBC Drivers]\nFake=1\n[Fake]\n\"Driver\"=1,/lib/f.so,\n") +
                               "[Fake-Keys]\nCreateDSN=One,Tw[o,Three\n");
  EXPECT_EQ(install_from_ini(drivers.get(), sources.get(), path.c_str(), "Fake", 1), 0);
  commit();
  EXPECT_EQ(source_key("ODBC Data Sources", "One"), "Fake");
  EXPECT_EQ(source_key("One", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("ODBC Data Sources", "Tw[o"), "<none>");
  EXPECT_EQ(source_key("ODBC Data Sources", "Three"), "<none>");
  // The raw text is searched as well, because a key lookup might miss a line broken by the
  // bracket.
  EXPECT_EQ(read_file(home() + "/.odbc.ini").find("Tw[o"), std::string::npos);
}

TEST_F(InstallTest, DataSourceListsWithBadNames) {
  struct Case {
    const char* list;
    std::vector<const char*> created;  // before the refused name
  };
  // Each comma divides two names, so "A,," and "A," both hold an empty name after A, and "" is a
  // single empty one. A semicolon does not divide: "A;B" is one name, refused as a whole, which is
  // why no A is created.
  const std::vector<Case> cases = {
      {"", {}},      {"A,,B", {"A"}},      {"A,", {"A"}},     {",A", {}},         {"A,B=C", {"A"}},
      {"A;B", {}},   {"{A}", {}},          {"A\nB", {}},      {"#A", {}},         {"A,B]", {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    open(kDrivers, kSources);
    // The data sources come first here and the drivers second, the reverse of install_from_ini.
    // Both have the same type, so the compiler does not notice a swap.
    EXPECT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so", c.list, "Fake"), 0);
    char buf[512];
    const int used = _yarvodm_list_entries(sources.get(), "ODBC Data Sources", buf, sizeof buf);
    // New names are added behind those already listed, in the order of the list.
    std::vector<std::string> expected = {"Stock", "Other"};
    expected.insert(expected.end(), c.created.begin(), c.created.end());
    EXPECT_EQ(yarvo_test::split_list(buf, static_cast<size_t>(used)), expected);
    commit();
    for (const char* name : c.created) EXPECT_EQ(source_key(name, "Driver"), "/lib/f.so");
  }
}

TEST_F(InstallTest, DataSourcesWithNamesAsTheyStand) {
  open(kDrivers, kSources);
  ASSERT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so", "Stock,New Sales", "Fake"), 1);
  // Without a library path nothing replaces the section, so it stays whole.
  ASSERT_EQ(do_create_dsns(sources.get(), drivers.get(), nullptr, "Keep", "Fake"), 1);
  EXPECT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so", "X", nullptr), 0);
  // A line break in the library path would put a section header of its own into odbc.ini, so the
  // path is checked like a name.
  EXPECT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so\n[Evil]", "X", "Fake"), 0);
  commit();
  EXPECT_EQ(source_key("New Sales", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("Stock", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("Stock", "Database"), "<none>");
  EXPECT_EQ(source_key("ODBC Data Sources", "Keep"), "Fake");
  EXPECT_EQ(source_key("Keep", "Driver"), "/lib/k.so");
  EXPECT_EQ(source_key("ODBC Data Sources", "X"), "<none>");
  // A null key asks for the names of the section's keys, so the default shows that there is no
  // such section.
  EXPECT_EQ(source_key("Evil", nullptr), "<none>");
}

TEST_F(InstallTest, AttributeListInstallsTheDriver) {
  open(kDrivers, kSources);
  // Attributes are applied in order. Sales and Stock get /lib/f.so, the path at that point; the
  // second Driver then replaces it, so Late and the driver itself end with /lib/f2.so.
  const std::string list = attributes({"Fake", "Driver=/lib/f.so", "Setup=/lib/fs.so", "CreateDSN=Sales,Stock",
                                       "FileUsage=1", "Driver=/lib/f2.so", "CreateDSN=Late"});
  ASSERT_EQ(install_from_string(drivers.get(), sources.get(), list.c_str(), 1), 1);
  commit();
  EXPECT_EQ(driver_key("ODBC Drivers", "Fake"), "Installed");
  EXPECT_EQ(driver_key("Fake", "Driver"), "/lib/f2.so");
  EXPECT_EQ(driver_key("Fake", "Setup"), "/lib/fs.so");
  EXPECT_EQ(driver_key("Fake", "FileUsage"), "1");
  EXPECT_EQ(driver_key("Fake", "Stale"), "<none>");
  EXPECT_EQ(driver_key("Fake", "CreateDSN"), "<none>");
  EXPECT_EQ(source_key("Sales", "Driver"), "/lib/f.so");  // the path known so far
  EXPECT_EQ(source_key("Stock", "Database"), "<none>");
  EXPECT_EQ(source_key("Late", "Driver"), "/lib/f2.so");
}

TEST_F(InstallTest, AttributeListOrderAndTheMissingDriver) {
  open(kDrivers, kSources);
  // CreateDSN before Driver: listed without a section; the existing one stays.
  ASSERT_EQ(install_from_string(drivers.get(), sources.get(),
                                attributes({"Fake", "CreateDSN=Fresh,Stock", "Driver=/lib/f.so"}).c_str(), 1),
            1);
  // A missing Driver is noticed only at the end of the list, so this returns 0 with the NoLib
  // entries already in the image.
  EXPECT_EQ(install_from_string(drivers.get(), sources.get(),
                                attributes({"NoLib", "Description=no library"}).c_str(), 1),
            0);
  commit();
  EXPECT_EQ(source_key("ODBC Data Sources", "Fresh"), "Fake");
  EXPECT_EQ(source_key("Fresh", "Driver"), "<none>");
  EXPECT_EQ(source_key("Stock", "Database"), "/db/stock");
  EXPECT_EQ(driver_key("NoLib", "Description"), "no library");  // written before the end
  EXPECT_EQ(driver_key("ODBC Drivers", "NoLib"), "Installed");
}

TEST_F(InstallTest, MalformedAttributeListsAreRefusedBeforeAnythingIsWritten) {
  // Several lists hold a good Driver ahead of the bad item and still change nothing, so the form
  // of the whole list is checked before the first write. That differs from a missing Driver, which
  // is found after writing.
  const std::vector<std::vector<std::string>> cases = {
      {"Fake", "Driver=/lib/f.so", "no equals sign"},
      {"Fake", "=value", "Driver=/lib/f.so"},
      {"Fake", "Driver=/lib/f.so", "Key=two\nlines"},
      {"Fake", "Driver=/lib/f.so\n[Evil]\nDriver=/tmp/x.so"},
      {"Fake", "Bad]Key=1", "Driver=/lib/f.so"},
      {"", "Driver=/lib/f.so"},
      {"Fa[ke", "Driver=/lib/f.so"},
  };
  for (const auto& c : cases) {
    // The first and last items are enough to tell the cases apart in a failure message.
    SCOPED_TRACE(c.front() + "/" + c.back());
    open(kDrivers, kSources);
    EXPECT_EQ(install_from_string(drivers.get(), sources.get(), attributes(c).c_str(), 1), 0);
    EXPECT_EQ(drivers->changed, 0);
    EXPECT_EQ(sources->changed, 0);
    commit();
    EXPECT_EQ(read_file(home() + "/.odbcinst.ini"), kDrivers);
    EXPECT_EQ(read_file(home() + "/.odbc.ini"), kSources);
  }
  open(kDrivers, kSources);
  EXPECT_EQ(install_from_string(drivers.get(), sources.get(), nullptr, 1), 0);
  EXPECT_EQ(install_from_string(nullptr, sources.get(), attributes({"Fake", "Driver=/l.so"}).c_str(), 1), 0);
}

TEST_F(InstallTest, AttributeListForATranslator) {
  open("", "");
  // With 0 as the last argument CreateDSN has no special meaning and is stored like another key,
  // unlike the INF route, which leaves it out.
  ASSERT_EQ(install_from_string(drivers.get(), sources.get(),
                                attributes({"Latin", "Translator=/lib/tr.so", "CreateDSN=Kept"}).c_str(), 0),
            1);
  // A translator needs a Translator key, and Driver does not stand in for it.
  EXPECT_EQ(install_from_string(drivers.get(), sources.get(), attributes({"Other", "Driver=/lib/x.so"}).c_str(), 0),
            0);
  commit();
  EXPECT_EQ(driver_key("ODBC Translators", "Latin"), "Installed");
  EXPECT_EQ(driver_key("Latin", "Translator"), "/lib/tr.so");
  EXPECT_EQ(driver_key("Latin", "CreateDSN"), "Kept");
  EXPECT_EQ(read_file(home() + "/.odbc.ini"), "");
}

}  // namespace
