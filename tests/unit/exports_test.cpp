// A program that carries the manager exports its ODBC and installer API and
// its shared state in the dynamic symbol table, so that drivers loaded into
// the process bind them from the program itself.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include "dm_handles.h"
#include "dm_lock.h"
#include "dm_trace.h"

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
