// Tests of the images kept between profile reads: kept lookups answer as the
// engine does, and any change of the file is seen by the next read.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../yarvoinst/profile_cache.h"
#include "dm_cfg.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::get_profile;
using yarvo_test::installer_errors;
using yarvo_test::write_file;
using Errors = std::vector<int>;

class ProfileCacheTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ini = file("conf.ini");
    yarvo::inst::cache_settle_seconds = 0;  // keep images of fresh files too
  }
  void TearDown() override { yarvo::inst::cache_settle_seconds = saved_settle_; }

  // A read of ini that must be answered from a kept image.
  yarvo_test::ProfileRead cached_read(const char *section, const char *key, const char *def) {
    get_profile(section, key, def, ini.c_str());  // loads and keeps
    const unsigned long hits = yarvo::inst::cache_hits;
    auto r = get_profile(section, key, def, ini.c_str());
    EXPECT_EQ(yarvo::inst::cache_hits, hits + 1) << "not answered from the kept image";
    return r;
  }
  std::string ini;

 private:
  int saved_settle_ = yarvo::inst::cache_settle_seconds;
};

// What the engine's own lookup finds in the file.
std::string engine_value(const std::string &path, const char *section, const char *key, const char *missing) {
  dm_cfg *img = nullptr;
  EXPECT_EQ(_yarvodm_cfg_init(&img, path.c_str(), 0), 0);
  std::string v = _yarvodm_cfg_find(img, section, key) == 0 ? img->cur_value : missing;
  _yarvodm_cfg_done(img);
  return v;
}

TEST_F(ProfileCacheTest, KeptLookupsAnswerAsTheEngine) {
  write_file(ini,
             "top = before any section\n"
             "[Data Sources]\n"
             "'Quoted' = q\n"
             "\"dq'x\" = dq\n"
             "Mixed = m\n"
             "= empty key\n"
             "  continuation\n"
             "; comment = no\n"
             "dup = first\n"
             "dup = second\n"
             "''= only quotes\n"
             "[data sources]\n"
             "Other = in the repeated section\n"
             "[Second]\n"
             "Key = s ; comment\n"
             "[Empty]\n");
  const struct {
    const char *section;
    const char *key;
  } cases[] = {
      {"Data Sources", "Quoted"},
      {"DATA SOURCES", "quoted"},
      {"Data Sources", "'Quoted'"},
      {"Data Sources", "dq"},
      {"Data Sources", "Mixed"},
      {"Data Sources", "dup"},
      {"Data Sources", "Other"},
      {"Data Sources", "continuation"},
      {"Data Sources", "comment"},
      {"Second", "key"},
      {"Second", "Mixed"},
      {"Empty", "x"},
      {"Missing", "Key"},
      {"Data Sourcesx", "Mixed"},
      {"Data", "Mixed"},
      {"Data Sources", "''"},
      {"Data Sources", "top"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const auto r = cached_read(c.section, c.key, "<missing>");
    EXPECT_EQ(r.text, engine_value(ini, c.section, c.key, "<missing>"));
  }
  // Lists from a kept image.
  const auto sections = cached_read(nullptr, nullptr, "");
  EXPECT_EQ(sections.result, 39);  // "Data Sources\0data sources\0Second\0Empty\0"
}

TEST_F(ProfileCacheTest, TheProcessOwnWriteIsSeen) {
  write_file(ini, "[S]\nk = 1\n");
  EXPECT_EQ(cached_read("S", "k", "").text, "1");
  EXPECT_TRUE(SQLWritePrivateProfileString("S", "k", "2", ini.c_str()));
  EXPECT_EQ(get_profile("S", "k", "", ini.c_str()).text, "2");
}

TEST_F(ProfileCacheTest, AFileReplacedByAnotherIsSeen) {
  write_file(ini, "[S]\nk = 1\n");
  EXPECT_EQ(cached_read("S", "k", "").text, "1");
  // Same size, renamed into place: another file.
  write_file(ini + ".new", "[S]\nk = 2\n");
  ASSERT_EQ(std::rename((ini + ".new").c_str(), ini.c_str()), 0);
  EXPECT_EQ(get_profile("S", "k", "", ini.c_str()).text, "2");
  // Rewritten in place with another size.
  write_file(ini, "[S]\nk = 333\n");
  EXPECT_EQ(get_profile("S", "k", "", ini.c_str()).text, "333");
  // Gone.
  ASSERT_EQ(std::remove(ini.c_str()), 0);
  EXPECT_EQ(get_profile("S", "k", "dflt", ini.c_str()).text, "dflt");
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
}

TEST_F(ProfileCacheTest, AFreshlyChangedFileIsNotKept) {
  yarvo::inst::cache_settle_seconds = 2;
  // Rewritten in place, same size, at once: the file's times may not have
  // moved, so only not keeping fresh files makes the change visible.
  for (int round = 0; round < 20; ++round) {
    const std::string v = std::to_string(round % 10);
    write_file(ini, "[S]\nk = " + v + "\n");
    EXPECT_EQ(get_profile("S", "k", "", ini.c_str()).text, v);
  }
}

TEST_F(ProfileCacheTest, ManyFilesReplaceEachOtherInTheCache) {
  std::vector<std::string> files;
  for (int i = 0; i < 7; ++i) {
    files.push_back(file("f" + std::to_string(i) + ".ini"));
    write_file(files.back(), "[S]\nk = " + std::to_string(i) + "\n");
  }
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 7; ++i) EXPECT_EQ(get_profile("S", "k", "", files[i].c_str()).text, std::to_string(i));
}

}  // namespace
