// The process-wide list of driver libraries: one record per path, open
// counting, unloading only when marked safe, and failed opens.
#include "dm_dll.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "yarvo_test.h"

namespace {

dm_dll* record_of(const std::string& path) {
  for (dm_dll* rec = pRoot; rec; rec = rec->next) {
    if (rec->path == path) return rec;
  }
  return nullptr;
}

int records_of(const std::string& path) {
  int n = 0;
  for (dm_dll* rec = pRoot; rec; rec = rec->next) n += rec->path == path;
  return n;
}

// Whether the loader still has the library mapped.
bool loaded(const std::string& path) {
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// Each test uses its own driver library, so that nothing else holds it open.
TEST(DriverLibraries, SamePathSharesOneRecordAndIsCounted) {
  const std::string path = yarvo_test::driver_path("libfakedrv3_noallocstmt.so");
  void* first = _yarvodm_dllopen(path.c_str());
  ASSERT_NE(first, nullptr) << _yarvodm_dllerror();
  void* second = _yarvodm_dllopen(path.c_str());
  EXPECT_EQ(second, first);
  ASSERT_EQ(records_of(path), 1);
  dm_dll* rec = record_of(path);
  EXPECT_EQ(pRoot, rec);  // newest first
  EXPECT_EQ(rec->open_count, 2);
  EXPECT_NE(_yarvodm_dllproc(first, "SQLAllocHandle"), nullptr);
  EXPECT_EQ(_yarvodm_dllproc(first, "SQLAllocStmt"), nullptr);

  // Not marked safe: the library stays loaded after its last close, and the
  // next open reuses the handle without a new record.
  EXPECT_EQ(_yarvodm_dllclose(first), 0);
  EXPECT_EQ(rec->open_count, 1);
  EXPECT_EQ(_yarvodm_dllclose(first), 0);
  EXPECT_EQ(rec->open_count, 0);
  EXPECT_EQ(rec->dll_handle, first);
  EXPECT_TRUE(loaded(path));
  EXPECT_EQ(_yarvodm_dllopen(path.c_str()), first);
  EXPECT_EQ(rec->open_count, 1);
  EXPECT_EQ(records_of(path), 1);
  _yarvodm_dllclose(first);
}

TEST(DriverLibraries, LastCloseUnloadsOnlyALibraryMarkedSafe) {
  const std::string path = yarvo_test::driver_path("libfakedrv3_nodiagfield.so");
  void* h = _yarvodm_dllopen(path.c_str());
  ASSERT_NE(h, nullptr) << _yarvodm_dllerror();
  _yarvodm_dllopen(path.c_str());
  _yarvodm_safe_unload(h);
  dm_dll* rec = record_of(path);
  EXPECT_EQ(rec->unload_safe, 1);
  _yarvodm_dllclose(h);
  EXPECT_TRUE(loaded(path));
  EXPECT_EQ(rec->dll_handle, h);
  _yarvodm_dllclose(h);
  EXPECT_EQ(rec->open_count, 0);
  EXPECT_EQ(rec->dll_handle, nullptr);
  EXPECT_FALSE(loaded(path));
  // The record stays; the next open calls the loader again and keeps the mark.
  void* again = _yarvodm_dllopen(path.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(records_of(path), 1);
  EXPECT_EQ(rec->open_count, 1);
  EXPECT_EQ(rec->unload_safe, 1);
  _yarvodm_dllclose(again);
  EXPECT_FALSE(loaded(path));
}

TEST(DriverLibraries, FailedOpenKeepsItsRecordWithoutCountingAnOpen) {
  yarvo_test::TempDir dir;
  const std::string path = dir.file("libnot-there-yet.so");
  EXPECT_EQ(_yarvodm_dllopen(path.c_str()), nullptr);
  const char* error = _yarvodm_dllerror();
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("libnot-there-yet.so"), std::string::npos) << error;
  EXPECT_EQ(_yarvodm_dllopen(path.c_str()), nullptr);
  ASSERT_EQ(records_of(path), 1);
  dm_dll* rec = record_of(path);
  EXPECT_EQ(rec->open_count, 0);
  EXPECT_EQ(rec->dll_handle, nullptr);
  // Closing or marking "no handle" must not touch the failed record.
  EXPECT_EQ(_yarvodm_dllclose(nullptr), -1);
  _yarvodm_safe_unload(nullptr);
  EXPECT_EQ(rec->open_count, 0);
  EXPECT_EQ(rec->unload_safe, 0);

  // Once the file exists the loader is asked again; the earlier failures left
  // no open behind, so one close unloads a library marked safe.
  std::filesystem::copy_file(yarvo_test::driver_path("libfakedrv2_noallocstmt.so"), path);
  void* h = _yarvodm_dllopen(path.c_str());
  ASSERT_NE(h, nullptr) << _yarvodm_dllerror();
  EXPECT_EQ(rec->open_count, 1);
  _yarvodm_safe_unload(h);
  EXPECT_EQ(_yarvodm_dllclose(h), 0);
  EXPECT_EQ(rec->open_count, 0);
  EXPECT_EQ(rec->dll_handle, nullptr);
  EXPECT_FALSE(loaded(path));
}

TEST(DriverLibraries, UnknownHandlesAndPathsAreRefused) {
  int not_a_library = 0;
  EXPECT_EQ(_yarvodm_dllclose(&not_a_library), -1);
  _yarvodm_safe_unload(&not_a_library);  // no effect, no crash
  EXPECT_EQ(_yarvodm_dllopen(nullptr), nullptr);
  EXPECT_EQ(_yarvodm_dllproc(nullptr, "SQLConnect"), nullptr);
}

TEST(DriverLibraries, PathsAreComparedByteForByte) {
  const std::string path = yarvo_test::driver_path("libfakedrv3w_nonativesqlw.so");
  const std::string other = std::filesystem::path(path).parent_path().string() + "/./libfakedrv3w_nonativesqlw.so";
  void* a = _yarvodm_dllopen(path.c_str());
  void* b = _yarvodm_dllopen(other.c_str());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);  // the loader knows it is one library
  EXPECT_EQ(records_of(path), 1);
  EXPECT_EQ(records_of(other), 1);
  EXPECT_EQ(record_of(path)->open_count, 1);
  EXPECT_EQ(record_of(other)->open_count, 1);
  _yarvodm_dllclose(a);
  _yarvodm_dllclose(b);
}

}  // namespace
