// Installing drivers and translators from INF files and attribute lists into
// a temporary odbcinst.ini and odbc.ini, and the input that is refused.
#include "dm_install.h"

#include <gtest/gtest.h>
#include <odbcinst.h>

#include <functional>
#include <string>
#include <vector>

#include "cfg_test_util.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

using cfg_test::Image;
using yarvo_test::get_profile;
using yarvo_test::installer_errors;
using yarvo_test::read_file;
using yarvo_test::write_file;

namespace {

// An attribute list: each string with its terminator, then the final one.
std::string attributes(const std::vector<std::string>& items) {
  // {"Fake", "Driver=/l.so"} becomes Fake\0Driver=/l.so\0\0. The terminator is added as a char,
  // because a "\0" literal would append nothing. An empty first item makes the list start with a
  // terminator, which reads as an empty component name.
  std::string s;
  for (const std::string& i : items) s += i + '\0';
  return s + '\0';
}

// A test calls open(), installs into the two images, calls commit() and then reads the values
// back. The install changes only the images, and the read helpers look at the files, so a read
// before commit() would still see the old text.
class InstallTest : public yarvo_test::TempHomeTest {
 protected:
  // Both user files, with the given text, opened as images the way a caller does.
  void open(const std::string& drivers_text, const std::string& sources_text) {
    // The files must exist before the search, which is what loads them. Calling open() again
    // rewrites both and replaces the images, so a loop can start each case afresh.
    write_file(home() + "/.odbcinst.ini", drivers_text);
    write_file(home() + "/.odbc.ini", sources_text);
    drivers = search("odbcinst.ini");
    sources = search("odbc.ini");
    // A failed ASSERT leaves only this helper, not the test that called it. The path checks below
    // make sure that commit() will write to the temporary home and not to some other configuration
    // file the search found.
    ASSERT_TRUE(drivers && sources);
    ASSERT_EQ(std::string(drivers->file_path), home() + "/.odbcinst.ini");
    ASSERT_EQ(std::string(sources->file_path), home() + "/.odbc.ini");
  }
  static Image search(const char* name) {
    dm_cfg* p = nullptr;
    // A failed search gives an empty Image, which the ASSERT in open() then reports.
    return _yarvodm_cfg_search_init(&p, name, 1) == 0 ? Image(p) : Image();
  }
  void commit() {
    // If this first commit fails, the ASSERT returns at once and the sources are not written.
    ASSERT_EQ(_yarvodm_cfg_commit(drivers.get()), 0);
    ASSERT_EQ(_yarvodm_cfg_commit(sources.get()), 0);
  }
  std::string inf(const std::string& text) {
    // The path is the same on every call, so a second INF overwrites the first; install from one
    // before making the next.
    const std::string path = file("setup.inf");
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
  // The fixture owns both images; the install functions get plain pointers from get(), which the
  // next open() makes stale.
  Image drivers;
  Image sources;
};

// Fake has a section but no entry in the driver list, so an install has to add the entry and also
// replace the section, dropping Stale. Other is there to show that unrelated drivers survive.
constexpr char kDrivers[] =
    "[ODBC Drivers]\nOther=Installed\n\n[Fake]\nDriver=/old/libfake.so\nStale=yes\n\n[Other]\nDriver=/lib/o.so\n";
// Stock already belongs to Fake and has an extra key, Other shares its name with a driver section,
// and Keep has a section without being listed. An install treats these three differently.
constexpr char kSources[] =
    "[ODBC Data Sources]\nStock=Fake\nOther=Other\n\n[Stock]\nDriver=/old/libfake.so\nDatabase=/db/stock\n\n"
    "[Other]\nDriver=/lib/o.so\nServer=db1\n\n[Keep]\nDriver=/lib/k.so\n";

// In the driver section only quoted, non-empty keys count, and the value is the field between the
// first and second comma: 1,/usr/lib/libfake.so,2 gives /usr/lib/libfake.so. Keys in the "-Keys"
// section are copied whole, except CreateDSN, which names data sources to create.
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
  // The last argument selects the kind of component: 1 for a driver, 0 for a translator.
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
  EXPECT_EQ(driver_key("Fake", "CreateDSN"), "<none>");
  EXPECT_EQ(driver_key("Other", "Driver"), "/lib/o.so");

  // The list entry of Other changes from Other to Fake, although its section is left alone as
  // checked below.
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
  const std::string path =
      inf("[ODBC Translators]\nLatin=1\n[Latin]\n\"Translator\"=1,/lib/tr.so,\n\"Setup\"=x,/lib/trs.so,\n"
          "[Latin-Keys]\nCreateDSN=NotForTranslators\n");
  // For a translator the first field may be anything, here x, and CreateDSN in "-Keys" is neither
  // acted on nor copied, so odbc.ini stays empty.
  ASSERT_EQ(install_from_ini(drivers.get(), sources.get(), path.c_str(), "Latin", 0), 1);
  commit();
  EXPECT_EQ(driver_key("ODBC Translators", "Latin"), "Installed");
  EXPECT_EQ(driver_key("Latin", "Translator"), "/lib/tr.so");
  EXPECT_EQ(driver_key("Latin", "Setup"), "/lib/trs.so");
  EXPECT_EQ(driver_key("Latin", "CreateDSN"), "<none>");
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
  // The head ends inside [Fake], so the text a case appends becomes keys of that section. Cases
  // about the list or the component name write their own INF.
  const std::string head = "[ODBC Drivers]\nFake=1\n[Fake]\n";
  // A second field counts only when a second comma closes it: 1,/lib/f.so has none, and
  // 1,,/lib/f.so has an empty one, with the path in third place. Driver and Setup must have a
  // value there, unlike UsageCount in the INF above, which is stored empty.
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
    // The flags show that the images were not touched; the commit and the comparison after it show
    // that saving an unchanged image leaves the file's text identical.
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
  const std::string path = inf(std::string("[ODBC Drivers]\nFake=1\n[Fake]\n\"Driver\"=1,/lib/f.so,\n") +
                               "[Fake-Keys]\nCreateDSN=One,Tw[o,Three\n");
  // Here a result of 0 does not mean that nothing changed. Names are checked for bad characters as
  // the list is walked, so One is already in the images when Tw[o is refused, Three is not
  // reached, and the commit saves One.
  EXPECT_EQ(install_from_ini(drivers.get(), sources.get(), path.c_str(), "Fake", 1), 0);
  commit();
  EXPECT_EQ(source_key("ODBC Data Sources", "One"), "Fake");
  EXPECT_EQ(source_key("One", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("ODBC Data Sources", "Tw[o"), "<none>");
  EXPECT_EQ(source_key("ODBC Data Sources", "Three"), "<none>");
  EXPECT_EQ(read_file(home() + "/.odbc.ini").find("Tw[o"), std::string::npos);
}

TEST_F(InstallTest, DataSourceListsWithBadNames) {
  struct Case {
    const char* list;
    std::vector<const char*> created;  // before the refused name
  };
  // Only the comma separates names, and an empty name is refused like a bad one: "A,,B" and "A,"
  // create A and then fail, while ",A" creates nothing. "A;B" is one bad name, not two good ones.
  const std::vector<Case> cases = {
      {"", {}},    {"A,,B", {"A"}}, {"A,", {"A"}}, {",A", {}}, {"A,B=C", {"A"}},
      {"A;B", {}}, {"{A}", {}},     {"A\nB", {}},  {"#A", {}}, {"A,B]", {"A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    open(kDrivers, kSources);
    // The sources image comes first here and the drivers image second, the reverse of
    // install_from_ini and install_from_string. Both have the same type, so the compiler would
    // accept them swapped.
    EXPECT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so", c.list, "Fake"), 0);
    char buf[512];
    // The names are read from the image before the commit. New ones follow Stock and Other, in the
    // order of the list, so the comparison checks order as well as content.
    const int used = _yarvodm_list_entries(sources.get(), "ODBC Data Sources", buf, sizeof buf);
    std::vector<std::string> expected = {"Stock", "Other"};
    expected.insert(expected.end(), c.created.begin(), c.created.end());
    EXPECT_EQ(yarvo_test::split_list(buf, static_cast<size_t>(used)), expected);
    commit();
    for (const char* name : c.created) EXPECT_EQ(source_key(name, "Driver"), "/lib/f.so");
  }
}

TEST_F(InstallTest, DataSourcesWithNamesAsTheyStand) {
  open(kDrivers, kSources);
  // A blank inside a name is allowed, and Stock is recreated without its Database key because a
  // library path is given.
  ASSERT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so", "Stock,New Sales", "Fake"), 1);
  // Without a library path nothing replaces the section, so it stays whole.
  ASSERT_EQ(do_create_dsns(sources.get(), drivers.get(), nullptr, "Keep", "Fake"), 1);
  // A missing driver name is refused, and so is a library path with a line break, which would
  // otherwise put an [Evil] section into the file. In both cases X must not be listed either.
  EXPECT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so", "X", nullptr), 0);
  EXPECT_EQ(do_create_dsns(sources.get(), drivers.get(), "/lib/f.so\n[Evil]", "X", "Fake"), 0);
  commit();
  EXPECT_EQ(source_key("New Sales", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("Stock", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("Stock", "Database"), "<none>");
  EXPECT_EQ(source_key("ODBC Data Sources", "Keep"), "Fake");
  EXPECT_EQ(source_key("Keep", "Driver"), "/lib/k.so");
  EXPECT_EQ(source_key("ODBC Data Sources", "X"), "<none>");
  // A null key asks for the names of the keys in the section, so the default shows that there are
  // none.
  EXPECT_EQ(source_key("Evil", nullptr), "<none>");
}

TEST_F(InstallTest, AttributeListInstallsTheDriver) {
  open(kDrivers, kSources);
  // Items take effect in order. Sales is created while the path is f.so and Late after it became
  // f2.so, so each keeps the path of its moment, while the driver section ends up with the last
  // one.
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
  // This runs on the same images as the install above, not yet committed. It gives 0 because the
  // list ends without a Driver, but its pairs were written on the way and the commit below saves
  // them along with the first install.
  EXPECT_EQ(
      install_from_string(drivers.get(), sources.get(), attributes({"NoLib", "Description=no library"}).c_str(), 1), 0);
  commit();
  EXPECT_EQ(source_key("ODBC Data Sources", "Fresh"), "Fake");
  EXPECT_EQ(source_key("Fresh", "Driver"), "<none>");
  EXPECT_EQ(source_key("Stock", "Database"), "/db/stock");
  EXPECT_EQ(driver_key("NoLib", "Description"), "no library");  // written before the end
  EXPECT_EQ(driver_key("ODBC Drivers", "NoLib"), "Installed");
}

TEST_F(InstallTest, MalformedAttributeListsAreRefusedBeforeAnythingIsWritten) {
  // The whole list is checked before the first write: in the first case a good Driver comes before
  // the bad item and still leaves no trace. Line breaks are refused in values because the text
  // after one would be read as new lines of the file, such as a section of its own.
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
  // A null list and a null image give 0 as well, instead of being dereferenced.
  EXPECT_EQ(install_from_string(drivers.get(), sources.get(), nullptr, 1), 0);
  EXPECT_EQ(install_from_string(nullptr, sources.get(), attributes({"Fake", "Driver=/l.so"}).c_str(), 1), 0);
}

TEST_F(InstallTest, AttributeListForATranslator) {
  open("", "");
  // In an attribute list for a translator, CreateDSN is an ordinary key and is stored, unlike in
  // an INF, where it is dropped. No data source comes of it in either case.
  ASSERT_EQ(install_from_string(drivers.get(), sources.get(),
                                attributes({"Latin", "Translator=/lib/tr.so", "CreateDSN=Kept"}).c_str(), 0),
            1);
  // A translator needs a Translator key; a Driver key does not stand in for it.
  EXPECT_EQ(install_from_string(drivers.get(), sources.get(), attributes({"Other", "Driver=/lib/x.so"}).c_str(), 0), 0);
  commit();
  EXPECT_EQ(driver_key("ODBC Translators", "Latin"), "Installed");
  EXPECT_EQ(driver_key("Latin", "Translator"), "/lib/tr.so");
  EXPECT_EQ(driver_key("Latin", "CreateDSN"), "Kept");
  EXPECT_EQ(read_file(home() + "/.odbc.ini"), "");
}

// Both files with every section the store keeps for itself.
constexpr char kStoreDrivers[] =
    "[ODBC Drivers]\nOther=Installed\n\n[Other]\nDriver=/lib/o.so\n\n[ODBC Translators]\nLatin=Installed\n\n"
    "[ODBC Connection Pooling]\nRetry Wait=60\n\n[ODBC]\nFileDSNPath=/srv/dsn\n";
// A refused install must leave these tracing keys and the data source list as they are; the files
// are compared as whole text, so even a reordering would show.
constexpr char kStoreSources[] =
    "[ODBC Data Sources]\nStock=Other\n\n[Stock]\nDriver=/lib/o.so\n\n[ODBC]\nTrace=1\nTraceFile=/tmp/t.log\n";

// One install attempt and what it must leave behind: FALSE, exactly one
// installer error, and both images (so both files) as they were.
struct Refusal {
  std::string what;
  // The call is stored and not made at once, because the images it works on exist only after
  // expect_refused() has opened them for that case.
  std::function<int32_t(dm_cfg* drivers, dm_cfg* sources)> install;
  int error;
};

// Tests build a list of cases with from_string(), from_inf() and create(), then hand it to
// expect_refused(), which runs each on freshly opened files.
class InstallRefusalTest : public InstallTest {
 protected:
  void expect_refused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.what);
      open(kStoreDrivers, kStoreSources);
      EXPECT_EQ(c.install(drivers.get(), sources.get()), 0);
      // The stack is read right after the install, before other calls can change it. The exact
      // comparison also shows that nothing is left from the case before.
      EXPECT_EQ(installer_errors(), std::vector<int>{c.error});
      EXPECT_EQ(drivers->changed, 0);
      EXPECT_EQ(sources->changed, 0);
      commit();
      EXPECT_EQ(read_file(home() + "/.odbcinst.ini"), kStoreDrivers);
      EXPECT_EQ(read_file(home() + "/.odbc.ini"), kStoreSources);
    }
  }
  Refusal from_string(const std::string& what, const std::vector<std::string>& items, int error, int32_t driver = 1) {
    // The lambda runs after this function has returned, so it holds its own copy of the list.
    // Copying the std::string keeps the terminators inside it, which a copy made from a char
    // pointer would cut at the first one.
    const std::string list = attributes(items);
    return {what, [list, driver](dm_cfg* d, dm_cfg* s) { return install_from_string(d, s, list.c_str(), driver); },
            error};
  }
  Refusal from_inf(const std::string& what, const std::string& text, const std::string& component, int error,
                   int32_t driver = 1) {
    // Cases are all built before the first one runs, so each needs a file of its own. With the
    // single path of inf(), they would all read the text written last.
    const std::string path = file("refused-" + std::to_string(inf_count_++) + ".inf");
    write_file(path, text);
    return {what,
            [path, component, driver](dm_cfg* d, dm_cfg* s) {
              return install_from_ini(d, s, path.c_str(), component.c_str(), driver);
            },
            error};
  }
  static Refusal create(const std::string& what, const std::string& list, int error) {
    // The images are passed on in swapped order, because do_create_dsns takes the sources first.
    return {what, [list](dm_cfg* d, dm_cfg* s) { return do_create_dsns(s, d, "/lib/f.so", list.c_str(), "Fake"); },
            error};
  }

 private:
  int inf_count_ = 0;
};

// Names of the store's own sections: installing under one of them would
// replace the data-source list, the tracing keys, the driver list or the
// pooling keys.
TEST_F(InstallRefusalTest, TheStoresOwnSectionsAreNoComponentOrDataSourceName) {
  const std::string driver_inf_head = "\"Driver\"=1,/lib/f.so,\n";
  std::vector<Refusal> cases;
  // The lower-case "odbc drivers" shows that letter case does not get a name past the check.
  for (const char* name :
       {"ODBC Data Sources", "ODBC", "ODBC Drivers", "ODBC Connection Pooling", "odbc drivers", "ODBC Translators"}) {
    const std::string n = name;
    // A component named like the INF's list has its keys in that section.
    const bool list_itself = n == "ODBC Drivers" || n == "odbc drivers";
    cases.push_back(from_string("component " + n, {n, "Driver=/lib/f.so"}, ODBC_ERROR_INVALID_NAME));
    cases.push_back(from_string("translator " + n, {n, "Translator=/lib/t.so"}, ODBC_ERROR_INVALID_NAME, 0));
    cases.push_back(from_inf("INF component " + n,
                             "[ODBC Drivers]\n" + n + "=1\n" + (list_itself ? "" : "\n[" + n + "]\n") + driver_inf_head,
                             n, ODBC_ERROR_INVALID_NAME));
    cases.push_back(
        from_string("CreateDSN=" + n, {"Fake", "Driver=/lib/f.so", "CreateDSN=" + n}, ODBC_ERROR_INVALID_DSN));
    // Fresh is a good name and comes first, yet it must not be created. The store's own names are
    // looked for in the whole list before anything is written, unlike Tw[o above, which is met
    // only after One exists.
    cases.push_back(from_string("CreateDSN=Fresh," + n + " (nothing of Fresh either)",
                                {"Fake", "Driver=/lib/f.so", "CreateDSN=Fresh," + n}, ODBC_ERROR_INVALID_DSN));
    cases.push_back(
        from_inf("INF CreateDSN=" + n,
                 "[ODBC Drivers]\nFake=1\n[Fake]\n" + driver_inf_head + "[Fake-Keys]\nCreateDSN=" + n + "\n", "Fake",
                 ODBC_ERROR_INVALID_DSN));
    cases.push_back(create("do_create_dsns " + n, "Fresh," + n, ODBC_ERROR_INVALID_DSN));
  }
  expect_refused(cases);
}

// Names that only begin like the store's sections are names like any other.
TEST_F(InstallRefusalTest, NamesLikeTheStoresSectionsAreInstalled) {
  open(kStoreDrivers, kStoreSources);
  // The names start with "ODBC" or with a whole reserved name, so a check that compared only the
  // beginning would refuse them.
  ASSERT_EQ(
      install_from_string(drivers.get(), sources.get(),
                          attributes({"ODBC 2", "Driver=/lib/f.so", "CreateDSN=ODBC Data Sources 2,ODBCX"}).c_str(), 1),
      1);
  EXPECT_EQ(installer_errors(), std::vector<int>{});
  commit();
  EXPECT_EQ(driver_key("ODBC Drivers", "ODBC 2"), "Installed");
  EXPECT_EQ(driver_key("ODBC Drivers", "Other"), "Installed");
  EXPECT_EQ(driver_key("ODBC 2", "Driver"), "/lib/f.so");
  // The value of a list entry is the driver's name, here "ODBC 2", while the section of the data
  // source holds the library path.
  EXPECT_EQ(source_key("ODBC Data Sources", "ODBC Data Sources 2"), "ODBC 2");
  EXPECT_EQ(source_key("ODBC Data Sources", "Stock"), "Other");
  EXPECT_EQ(source_key("ODBCX", "Driver"), "/lib/f.so");
  EXPECT_EQ(source_key("ODBC", "TraceFile"), "/tmp/t.log");
}

// Keys and values that a file would not give back as written are refused
// wherever an install would write them, and they are exactly the ones a
// profile write refuses. An INF is read by the same parser, so only what it
// can carry is tried there: quoted keys, keys of "-Keys" holding quotes,
// second fields that keep their blanks or begin with a comment sign.
TEST_F(InstallRefusalTest, PairsThatWouldNotReadBackAreRefusedAsProfileWritesRefuseThem) {
  // The keys have blanks at an end or are wholly in quotes. The values have blanks at both ends,
  // or a comment sign at the start or after a blank or tab.
  const std::vector<std::string> bad_keys = {"  padded  ", " k", "k ", "'k'", "\"k\""};
  const std::vector<std::string> bad_values = {"a ;b", ";starts", "  padded  ", "#hash", "a\t#b"};
  const std::vector<std::string> inf_keys_keys = {"'k'", "\"k\""};
  const std::vector<std::string> inf_fields = {";starts", "  padded  ", "#hash"};
  const int bad = ODBC_ERROR_INVALID_KEYWORD_VALUE;
  // The profile writes go to a file that does not exist yet. A refused write must not create it,
  // which is checked after both loops.
  const std::string ini = file("check.ini");
  for (const std::string& key : bad_keys) {
    EXPECT_FALSE(SQLWritePrivateProfileString("Fake", key.c_str(), "v", ini.c_str())) << key;
    EXPECT_EQ(installer_errors(), std::vector<int>{bad}) << key;
  }
  for (const std::string& value : bad_values) {
    EXPECT_FALSE(SQLWritePrivateProfileString("Fake", "Description", value.c_str(), ini.c_str())) << value;
    EXPECT_EQ(installer_errors(), std::vector<int>{bad}) << value;
  }
  EXPECT_FALSE(yarvo_test::file_exists(ini));

  const std::string head = "[ODBC Drivers]\nFake=1\n[Fake]\n";
  const std::string driver = "\"Driver\"=1,/lib/f.so,\n";
  std::vector<Refusal> cases;
  // Each key is tried in every role in which an install would write it as a name: attribute,
  // component, data source and quoted INF key. A data source name refused for this reason gives
  // the keyword-value error, not the DSN error that reserved names give.
  for (const std::string& key : bad_keys) {
    cases.push_back(from_string("attribute key [" + key + "]", {"Fake", "Driver=/lib/f.so", key + "=v"}, bad));
    cases.push_back(from_string("component [" + key + "]", {key, "Driver=/lib/f.so"}, bad));
    cases.push_back(from_string("CreateDSN [" + key + "]", {"Fake", "Driver=/lib/f.so", "CreateDSN=" + key}, bad));
    cases.push_back(create("do_create_dsns [" + key + "]", "Fresh," + key, bad));
    cases.push_back(from_inf("INF quoted key [" + key + "]", head + driver + "\"" + key + "\"=1,v,\n", "Fake", bad));
    // The bad name stands between Fresh and Last, so its blanks are inside the value and not at
    // its ends. Fresh must not be created although it comes first.
    cases.push_back(from_inf("INF CreateDSN [" + key + "]",
                             head + driver + "[Fake-Keys]\nCreateDSN=Fresh," + key + ",Last\n", "Fake", bad));
  }
  for (const std::string& key : inf_keys_keys)
    cases.push_back(
        from_inf("INF -Keys key [" + key + "]", head + driver + "[Fake-Keys]\n" + key + "=v\n", "Fake", bad));
  for (const std::string& value : bad_values) {
    cases.push_back(
        from_string("attribute value [" + value + "]", {"Fake", "Driver=/lib/f.so", "Description=" + value}, bad));
    // The library path is checked like any other value, so a Driver key alone is enough to have
    // the install refused.
    cases.push_back(from_string("library path [" + value + "]", {"Fake", "Driver=" + value}, bad));
    cases.push_back(
        from_string("translator value [" + value + "]", {"Latin", "Translator=/t.so", "K=" + value}, bad, 0));
  }
  for (const std::string& value : inf_fields) {
    cases.push_back(from_inf("INF quoted key value [" + value + "]",
                             head + driver + "\"Description\"=1," + value + ",\n", "Fake", bad));
    // The usual Driver line is left out here, because the Driver value itself is what is being
    // tried.
    cases.push_back(from_inf("INF library [" + value + "]", head + "\"Driver\"=1," + value + ",\n", "Fake", bad));
    cases.push_back(from_inf("INF Setup [" + value + "]", head + driver + "\"Setup\"=1," + value + ",\n", "Fake", bad));
  }
  expect_refused(cases);
}

}  // namespace
