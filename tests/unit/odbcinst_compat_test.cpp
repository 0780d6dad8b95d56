// The installer library under its usual name: a driver that opens it by name
// and looks the installer API up there reaches the program's configuration.
#include <dlfcn.h>
#include <odbcinst.h>

#include <gtest/gtest.h>

#include <string>

#include "yarvo_test.h"

namespace {

// Each test writes its own odbc.ini and reaches the installer functions through pointers looked up
// in the opened library, so the calls do not depend on what the test binary itself is linked
// against.
class OdbcinstCompat : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    env.set("ODBCINI", file("odbc.ini"));
    yarvo_test::write_file(file("odbc.ini"), "[lite]\nDatabase=/data/lite.db\n");
    lib_ = dlopen("libodbcinst.so.2", RTLD_NOW);
    ASSERT_NE(lib_, nullptr) << dlerror();
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when lib_ is still null, hence the
    // check.
    if (lib_ != nullptr) dlclose(lib_);
  }
  // Fn is a function type taken with decltype from the header's declaration, so the pointer has
  // the declared signature. dlsym gives null for a name it cannot find, so callers assert before
  // they call.
  template <class Fn>
  Fn* entry(const char* name) {
    return reinterpret_cast<Fn*>(dlsym(lib_, name));
  }
  void* lib_ = nullptr;
};

TEST_F(OdbcinstCompat, ProfileReadByNameReachesTheProgramsConfiguration) {
  auto* get = entry<decltype(SQLGetPrivateProfileString)>("SQLGetPrivateProfileString");
  ASSERT_NE(get, nullptr);
  char value[64] = {};
  // The result is the length without the terminator: "/data/" is 6 characters and "lite.db" is 7,
  // so 13.
  EXPECT_EQ(get("lite", "Database", "", value, sizeof value, "odbc.ini"), 13);
  EXPECT_STREQ(value, "/data/lite.db");
}

TEST_F(OdbcinstCompat, WritesAndModesGoThroughToo) {
  auto* set_mode = entry<decltype(SQLSetConfigMode)>("SQLSetConfigMode");
  auto* get_mode = entry<decltype(SQLGetConfigMode)>("SQLGetConfigMode");
  auto* write = entry<decltype(SQLWritePrivateProfileString)>("SQLWritePrivateProfileString");
  ASSERT_NE(set_mode, nullptr);
  ASSERT_NE(get_mode, nullptr);
  ASSERT_NE(write, nullptr);
  EXPECT_TRUE(set_mode(ODBC_USER_DSN));
  // Starts at a value other than ODBC_USER_DSN, so the comparison below shows that the call stored
  // the mode.
  UWORD mode = 99;
  EXPECT_TRUE(get_mode(&mode));
  EXPECT_EQ(mode, ODBC_USER_DSN);
  EXPECT_TRUE(write("lite", "Timeout", "5", "odbc.ini"));
  EXPECT_NE(yarvo_test::read_file(file("odbc.ini")).find("Timeout"), std::string::npos);
}

TEST_F(OdbcinstCompat, WideReadReachesTheProgramsConfiguration) {
  auto* get = entry<decltype(SQLGetPrivateProfileStringW)>("SQLGetPrivateProfileStringW");
  ASSERT_NE(get, nullptr);
  wchar_t value[64] = {};
  // The buffer size is given in characters here, not in bytes as sizeof would give.
  EXPECT_EQ(get(L"lite", L"Database", L"", value, 64, L"odbc.ini"), 13);
  EXPECT_EQ(std::wstring(value), L"/data/lite.db");
}

}  // namespace
