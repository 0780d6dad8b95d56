// A program that carries the manager exports its ODBC and installer API and
// its shared state in the dynamic symbol table, so that drivers loaded into
// the process bind them from the program itself.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <thread>

#include "dm_handles.h"
#include "dm_inifile.h"
#include "dm_lock.h"
#include "dm_trace.h"
#include "yarvo_test.h"

namespace {

// Looks names up the way a loaded driver would, through the dynamic linker, and compares the
// answers with the addresses this program was linked against.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null path opens the main program itself, with the libraries loaded along with it. Only
    // names in dynamic symbol tables can be found this way, so a function that is merely linked in
    // gives null.
    self_ = dlopen(nullptr, RTLD_NOW);
    // A fatal failure in SetUp skips the test body, so lookup is not used without a handle.
    ASSERT_NE(self_, nullptr) << dlerror();
  }
  void TearDown() override { dlclose(self_); }
  void* lookup(const char* name) const { return dlsym(self_, name); }
  void* self_ = nullptr;
};

TEST_F(Exports, ApiFunctionsResolveToTheManagersOwn) {
  // Each row pairs a name with the address the compiler and linker resolved. Equality catches both
  // a missing export, where the lookup gives null, and a name bound to some other library's
  // definition.
  const struct {
    const char* name;
    void* address;
  } functions[] = {
      {"SQLAllocHandle", reinterpret_cast<void*>(&SQLAllocHandle)},
      {"SQLAllocHandleStd", reinterpret_cast<void*>(&SQLAllocHandleStd)},
      {"SQLAllocEnv", reinterpret_cast<void*>(&SQLAllocEnv)},
      {"SQLAllocConnect", reinterpret_cast<void*>(&SQLAllocConnect)},
      {"SQLFreeHandle", reinterpret_cast<void*>(&SQLFreeHandle)},
      {"SQLFreeConnect", reinterpret_cast<void*>(&SQLFreeConnect)},
      {"SQLFreeEnv", reinterpret_cast<void*>(&SQLFreeEnv)},
      {"SQLSetEnvAttr", reinterpret_cast<void*>(&SQLSetEnvAttr)},
      {"SQLGetEnvAttr", reinterpret_cast<void*>(&SQLGetEnvAttr)},
      {"SQLGetPrivateProfileString", reinterpret_cast<void*>(&SQLGetPrivateProfileString)},
      {"SQLSetConfigMode", reinterpret_cast<void*>(&SQLSetConfigMode)},
  };
  for (const auto& f : functions) {
    EXPECT_EQ(lookup(f.name), f.address) << f.name << " is not exported";
  }
}

TEST_F(Exports, SharedStateIsExported) {
  // For variables the address matters as much as the name: a driver bound to a second copy would
  // read a flag, counter or lock that the manager does not use.
  EXPECT_EQ(lookup("ODBCSharedTraceFlag"), static_cast<void*>(&ODBCSharedTraceFlag));
  EXPECT_EQ(lookup("_yarvo_env_counter"), static_cast<void*>(&_yarvo_env_counter));
  EXPECT_EQ(lookup("_yarvodm_attr_connection_pooling"), static_cast<void*>(&_yarvodm_attr_connection_pooling));
  EXPECT_EQ(lookup("yarvodm_global_lock"), static_cast<void*>(&yarvodm_global_lock));
}

// A library in C that declares the file selector extern binds the program's
// one process-wide variable: it sees what the installer calls leave there
// and its writes are the program's.
class ExportsSelector : public yarvo_test::TempHomeTest {};

TEST_F(ExportsSelector, LibraryDeclaringTheSelectorExternSharesIt) {
  const std::string path = yarvo_test::driver_dir() + "/libyarvoselector.so";
  void* lib = dlopen(path.c_str(), RTLD_NOW);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto address = reinterpret_cast<unsigned short* (*)()>(dlsym(lib, "selector_address"));
  auto read = reinterpret_cast<unsigned short (*)()>(dlsym(lib, "selector_read"));
  auto write = reinterpret_cast<void (*)(unsigned short)>(dlsym(lib, "selector_write"));
  ASSERT_TRUE(address != nullptr && read != nullptr && write != nullptr);

  ASSERT_EQ(static_cast<void*>(address()), static_cast<void*>(&wSystemDSN));
  ASSERT_EQ(SQLSetConfigMode(ODBC_SYSTEM_DSN), TRUE);
  ASSERT_EQ(read(), 0) << "the selector is 0 between calls";

  write(1);
  EXPECT_EQ(wSystemDSN, 1);
  // The same variable for every thread of the process.
  unsigned short seen_elsewhere = 0;
  std::thread([&] { seen_elsewhere = read(); }).join();
  EXPECT_EQ(seen_elsewhere, 1);
  ASSERT_EQ(SQLSetConfigMode(ODBC_BOTH_DSN), TRUE);
  EXPECT_EQ(read(), 0) << "SQLSetConfigMode sets the selector back to 0";

  // A profile read ends with the selector at 0 as well.
  write(1);
  char value[16] = "x";
  SQLGetPrivateProfileString("ODBC", "NoSuchKey", "", value, sizeof value, "odbc.ini");
  EXPECT_EQ(read(), 0);
  dlclose(lib);
}

// What a driver does: find the entry point by name and call through it.
TEST_F(Exports, ApiCalledThroughTheDynamicSymbolWorks) {
  using AllocHandleFn = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
  using FreeHandleFn = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE);
  // The lookup gives an untyped pointer, so the cast must match the real signature exactly;
  // nothing checks it at run time.
  auto alloc = reinterpret_cast<AllocHandleFn>(lookup("SQLAllocHandle"));
  auto release = reinterpret_cast<FreeHandleFn>(lookup("SQLFreeHandle"));
  ASSERT_NE(alloc, nullptr);
  ASSERT_NE(release, nullptr);
  SQLHANDLE henv = SQL_NULL_HANDLE;
  ASSERT_EQ(alloc(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  // The handle is released through the looked-up function as well, so both halves of the pair are
  // proved callable.
  EXPECT_EQ(release(SQL_HANDLE_ENV, henv), SQL_SUCCESS);
}

}  // namespace
