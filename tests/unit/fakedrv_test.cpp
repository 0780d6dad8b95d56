// The fake test drivers themselves: which names each variant exports, and that
// the call recorder and the scripted answers work when called directly.
#include <dlfcn.h>
#include <elf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../drivers/fakedrv_control.h"
#include "connect_test_util.h"
#include "dm_aforms.h"
#include "yarvo_test.h"

namespace {

using connect_test::narrow;
using connect_test::wide;

// Tests the fake drivers that other tests rely on, by calling them directly through
// fakedrv::Control. One part reads each library's ELF symbol table and compares it with the names
// its variant should and should not export. The rest calls ODBC entry points, then asks the
// control object what was recorded, or scripts an answer first and checks that the call returns
// it. Scripts and recorded calls belong to the control side and are cleared by reset(), while
// handles and connections live in the driver and outlast it, so tests free them in the usual ODBC
// order.
std::string driver_file(const std::string& variant) { return yarvo_test::driver_path("lib" + variant + ".so"); }

// The defined global symbols of a shared library's dynamic symbol table.
std::set<std::string> dynamic_exports(const std::string& path) {
  // Opening at the end makes tellg() return the file size. If the file can't be opened it returns
  // -1, which the max below turns into an empty image.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string image(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(image.data(), static_cast<std::streamsize>(image.size()));
  std::set<std::string> out;
  // A missing or too short file gives an empty set, which the calling test reports with the path
  // before it looks at single names.
  if (image.size() < sizeof(Elf64_Ehdr)) return out;
  const char* base = image.data();
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sections[i].sh_type != SHT_DYNSYM) continue;
    // For a dynamic symbol section, sh_link is the index of the section that holds its strings;
    // st_name is an offset into that table.
    const char* names = base + sections[sections[i].sh_link].sh_offset;
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sections[i].sh_offset);
    const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
    for (size_t k = 0; k < count; ++k) {
      const int bind = ELF64_ST_BIND(syms[k].st_info);
      // Undefined entries are names the library imports, not exports. Local symbols and entries
      // without a name (st_name 0) are left out too, while weak definitions count because the
      // loader can bind to them.
      if (syms[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK) && syms[k].st_name) {
        out.insert(names + syms[k].st_name);
      }
    }
  }
  return out;
}

// Builds both the symbol name and the function type from one token: ENTRY(drv, SQLFetch) looks up
// "SQLFetch" and casts it to the type declared in the ODBC headers. A function must therefore be
// declared there to be called this way.
#define ENTRY(drv, fn) (drv).entry<decltype(fn)>(#fn)

// --- exported names ----------------------------------------------------------

struct ExportCase {
  // Serves three purposes: the library file name without "lib" and ".so", the text variant() must
  // return, and the suffix of the generated test name.
  const char* variant;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

// The lists are samples, not full inventories. An SQL name found in neither list does not fail the
// test; only the names listed and the prefix rule at the end are checked.
const ExportCase export_cases[] = {
    {"fakedrv3",
     {"SQLConnect", "SQLAllocHandle", "SQLSetEnvAttr", "SQLGetDiagRec", "SQLGetDiagField", "SQLGetFunctions",
      "SQLAllocEnv", "SQLSetStmtOption"},
     {"SQLConnectW", "SQLConnectA", "SQLGetDiagRecW"}},
    {"fakedrv3w",
     {"SQLConnect", "SQLConnectW", "SQLDriverConnectW", "SQLGetInfoW", "SQLGetDiagRecW", "SQLGetDiagFieldW",
      "SQLSetConnectAttrW", "SQLNativeSqlW", "SQLErrorW"},
     {"SQLConnectA", "SQLGetInfoA"}},
    {"fakedrvw",
     {"SQLConnectW", "SQLGetInfoW", "SQLAllocHandle", "SQLFetch"},
     {"SQLConnect", "SQLConnectA", "SQLGetInfo"}},
    {"fakedrv2",
     {"SQLAllocEnv", "SQLAllocConnect", "SQLConnect", "SQLError", "SQLTransact", "SQLSetConnectOption",
      "SQLGetFunctions", "SQLExtendedFetch"},
     {"SQLAllocHandle", "SQLGetDiagRec", "SQLGetDiagField", "SQLSetEnvAttr", "SQLFreeHandle", "SQLEndTran",
      "SQLConnectW", "SQLSetConnectAttr", "SQLCloseCursor"}},
    {"fakedrva",
     {"SQLConnectA", "SQLDriverConnectA", "SQLGetDiagRecA", "SQLSetStmtOptionA", "SQLAllocHandle", "SQLFetch"},
     {"SQLConnect", "SQLDriverConnect", "SQLGetDiagRec", "SQLSetStmtOption", "SQLConnectW"}},
    {"fakedrv3_noconnect", {"SQLDriverConnect", "SQLAllocHandle"}, {"SQLConnect"}},
    {"fakedrv3_nogetfunctions", {"SQLConnect", "SQLGetInfo"}, {"SQLGetFunctions"}},
    {"fakedrv3_noallocstmt", {"SQLAllocHandle"}, {"SQLAllocStmt"}},
    {"fakedrv3_nodiagfield", {"SQLGetDiagRec"}, {"SQLGetDiagField"}},
    {"fakedrv3w_nonativesqlw", {"SQLNativeSql", "SQLConnectW"}, {"SQLNativeSqlW"}},
    {"fakedrv2_noallocstmt", {"SQLAllocEnv"}, {"SQLAllocStmt", "SQLAllocHandle"}},
    {"fakedrv2_allochandle",
     {"SQLAllocHandle", "SQLCloseCursor", "SQLAllocEnv", "SQLFreeEnv", "SQLError"},
     {"SQLSetEnvAttr", "SQLGetDiagRec", "SQLFreeHandle", "SQLEndTran", "SQLFetchScroll"}},
};

class FakeDriverExports : public ::testing::TestWithParam<ExportCase> {};

TEST_P(FakeDriverExports, ExportsExactlyItsNames) {
  const ExportCase& tc = GetParam();
  const std::string path = driver_file(tc.variant);
  fakedrv::Control drv(path);
  EXPECT_STREQ(drv.variant(), tc.variant);
  const std::set<std::string> exports = dynamic_exports(path);
  ASSERT_FALSE(exports.empty()) << path;
  for (const char* name : tc.present) {
    EXPECT_TRUE(exports.count(name)) << tc.variant << " lacks " << name;
    // Each name is checked twice, in the symbol table on disk and through the lookup the other
    // tests use, so the two views must agree.
    EXPECT_NE(drv.symbol(name), nullptr) << name;
  }
  for (const char* name : tc.absent) {
    EXPECT_FALSE(exports.count(name)) << tc.variant << " exports " << name;
    // The lookup must return null for a name the driver lacks, even though the test program is
    // itself linked against functions of the same names.
    EXPECT_EQ(drv.symbol(name), nullptr) << name;
  }
  // Nothing but ODBC names and the control API leaves the library.
  for (const std::string& name : exports) {
    EXPECT_TRUE(name.rfind("SQL", 0) == 0 || name.rfind("fakedrv_", 0) == 0) << tc.variant << " exports " << name;
  }
}

// gtest needs these suffixes to be unique and made of letters, digits and underscores, so a new
// variant has to keep to that.
INSTANTIATE_TEST_SUITE_P(Variants, FakeDriverExports, ::testing::ValuesIn(export_cases),
                         [](const auto& param_info) { return std::string(param_info.param.variant); });

// --- a connected ODBC 3 driver --------------------------------------------------

class FakeDriver : public ::testing::Test {
 protected:
  explicit FakeDriver(const char* variant = "fakedrv3") : drv(driver_file(variant)) {}

  // Clears the call record, so that tests can address their first calls by fixed indexes from 0.
  void SetUp() override { drv.reset(); }

  // Works from whatever state a test left behind. The result of SQLDisconnect is ignored because
  // some tests never connect, and a test that frees a handle itself has to null the member so that
  // it is not freed again. Statements need no call of their own, as the disconnect frees them.
  void TearDown() override {
    if (dbc) {
      ENTRY(drv, SQLDisconnect)(dbc);
      ENTRY(drv, SQLFreeConnect)(dbc);
    }
    if (env) ENTRY(drv, SQLFreeEnv)(env);
    drv.reset();
  }

  // An environment of the given ODBC version and an unconnected connection.
  void allocate(SQLINTEGER version = SQL_OV_ODBC3) {
    ASSERT_EQ(ENTRY(drv, SQLAllocHandle)(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    // The version travels as an integer inside the pointer argument, not as an address. ODBC 3
    // wants it set before a connection is allocated from the environment.
    ASSERT_EQ(ENTRY(drv, SQLSetEnvAttr)(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(intptr_t{version}), 0),
              SQL_SUCCESS);
    ASSERT_EQ(ENTRY(drv, SQLAllocHandle)(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
  }

  // Mixes SQL_NTS with an explicit length of 2 for the password, so both ways of passing text are
  // recorded. A failing ASSERT in allocate() leaves only allocate(), and this function would carry
  // on with null handles.
  void connect(const char* dsn = "fake") {
    allocate();
    ASSERT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow(dsn), SQL_NTS, narrow("user"), SQL_NTS, narrow("pw"), 2), SQL_SUCCESS);
  }

  SQLHSTMT statement() {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    // EXPECT is used because gtest's ASSERT macros work only in functions returning void. On
    // failure the caller gets a null handle.
    EXPECT_EQ(ENTRY(drv, SQLAllocHandle)(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
    return stmt;
  }

  // SQLSTATE and message of record rec of a handle, through SQLGetDiagRec.
  std::pair<std::string, std::string> diag(SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec = 1) {
    SQLCHAR state[6] = {}, msg[256] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    // Any result other than SQL_SUCCESS gives two empty strings. That covers a missing record as
    // well as a message too long for 255 characters.
    if (ENTRY(drv, SQLGetDiagRec)(type, h, rec, state, &native, msg, sizeof msg, &len) != SQL_SUCCESS) return {};
    return {reinterpret_cast<char*>(state), reinterpret_cast<char*>(msg)};
  }

  // Index of the latest recorded call of func, or -1 if there is none. It keeps restarting the
  // search one past the last hit: after connect(), "SQLAllocHandle" is found at 0, then at 2, then
  // not at all, so the result is 2.
  int last(const char* func) {
    int found = -1;
    for (int i = drv.find_call(func, 0); i >= 0; i = drv.find_call(func, i + 1)) found = i;
    return found;
  }

  fakedrv::Control drv;
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
};

TEST_F(FakeDriver, RecordsEveryCallWithItsArgumentsAndResult) {
  connect("mydsn");
  EXPECT_STREQ(drv.call_names(), "SQLAllocHandle SQLSetEnvAttr SQLAllocHandle SQLConnect");
  ASSERT_EQ(drv.call_count(), 4);
  EXPECT_EQ(drv.call_int(0, "HandleType"), SQL_HANDLE_ENV);
  // A leading asterisk in an argument name means the value the driver stored through that pointer.
  // Handles are recorded as integers, hence the cast.
  EXPECT_EQ(drv.call_int(0, "*OutputHandlePtr"), reinterpret_cast<intptr_t>(env));
  EXPECT_EQ(drv.call_int(1, "Attribute"), SQL_ATTR_ODBC_VERSION);
  EXPECT_EQ(drv.call_int(1, "ValuePtr"), SQL_OV_ODBC3);
  EXPECT_EQ(drv.call_int(2, "InputHandle"), reinterpret_cast<intptr_t>(env));
  const int c = 3;
  EXPECT_STREQ(drv.call_name(c), "SQLConnect");
  EXPECT_EQ(drv.call_int(c, "ConnectionHandle"), drv.call_int(2, "*OutputHandlePtr"));
  EXPECT_STREQ(drv.call_str(c, "ServerName"), "mydsn");
  // The length is kept as passed, here SQL_NTS, while the text beside it is already decoded.
  EXPECT_EQ(drv.call_int(c, "NameLength1"), SQL_NTS);
  EXPECT_STREQ(drv.call_str(c, "UserName"), "user");
  EXPECT_STREQ(drv.call_str(c, "Authentication"), "pw");
  EXPECT_EQ(drv.call_int(c, "NameLength3"), 2);
  EXPECT_EQ(drv.call_rc(c), SQL_SUCCESS);
  EXPECT_TRUE(drv.call_has(c, "NameLength2"));
  // call_str() returns null both for an unknown argument and for a null one; call_has() tells them
  // apart.
  EXPECT_FALSE(drv.call_has(c, "NoSuchArgument"));
  EXPECT_EQ(drv.call_str(c, "NoSuchArgument"), nullptr);
  EXPECT_NE(std::string(drv.call_text(c)).find("ServerName=\"mydsn\""), std::string::npos) << drv.call_text(c);
  EXPECT_EQ(drv.call_name(99), nullptr);
}

TEST_F(FakeDriver, ExplicitLengthsAndNullTextAreRecordedAsGiven) {
  allocate();
  // The result is not checked because only the record matters here. The length 3 cuts "abcdef" to
  // "abc", and the null user name is recorded as an argument without text.
  ENTRY(drv, SQLConnect)(dbc, narrow("abcdef"), 3, nullptr, 0, narrow("x"), SQL_NTS);
  const int c = last("SQLConnect");
  EXPECT_STREQ(drv.call_str(c, "ServerName"), "abc");
  EXPECT_TRUE(drv.call_has(c, "UserName"));
  EXPECT_EQ(drv.call_str(c, "UserName"), nullptr);
  EXPECT_EQ(drv.call_int(c, "NameLength2"), 0);
}

TEST_F(FakeDriver, ScriptedReturnCodesReplaceTheAnswer) {
  allocate();
  // script_rc() holds until it is replaced or reset, script_rc_once() for a single call. The
  // diagnostic is tied to the function name and shows up on the handle once that call has run.
  drv.script_rc("SQLConnect", SQL_ERROR);
  drv.push_diag("SQLConnect", "28000", 18, "bad login");
  EXPECT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(drv.call_rc(last("SQLConnect")), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc), std::make_pair(std::string("28000"), std::string("bad login")));
  // Still refused: the script holds for every call; nothing was connected.
  EXPECT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
  drv.script_rc("SQLConnect", SQL_SUCCESS_WITH_INFO);
  // The single answer goes first although the standing one was set earlier. The two calls below
  // therefore return SQL_INVALID_HANDLE and then SQL_SUCCESS_WITH_INFO.
  drv.script_rc_once("SQLConnect", SQL_INVALID_HANDLE);
  EXPECT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_INVALID_HANDLE);
  EXPECT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS_WITH_INFO);
  // A scripted success does the work: the connection is now in use.
  drv.script_rc("SQLConnect", SQL_SUCCESS);
  // Reset drops the scripts but not the connection, which the scripted SQL_SUCCESS_WITH_INFO above
  // really opened. The next SQLConnect is thus refused by the driver itself with 08002.
  drv.reset();
  EXPECT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).first, "08002");
  // Two calls since the reset: the refused SQLConnect and the SQLGetDiagRec made by diag().
  // Reading diagnostics through the driver is recorded too.
  EXPECT_EQ(drv.call_count(), 2) << drv.call_names();
  // A script without a name holds for the next call of any function.
  drv.script_rc_once(nullptr, SQL_SUCCESS_WITH_INFO);
  SQLUINTEGER value = 0;
  EXPECT_EQ(ENTRY(drv, SQLGetConnectAttr)(dbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(ENTRY(drv, SQLGetConnectAttr)(dbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr), SQL_SUCCESS);
}

TEST_F(FakeDriver, DiagnosticFunctionsReadTheRecordsOfTheLastCall) {
  connect();
  // Without a function name the records go to the next call, which is the SQLGetInfo below. They
  // keep the order in which they were pushed.
  drv.push_diag(nullptr, "01S02", 7, "first");
  drv.push_diag(nullptr, "HY000", 8, "second");
  drv.script_rc_once("SQLGetInfo", SQL_SUCCESS_WITH_INFO);
  SQLCHAR buf[64];
  SQLSMALLINT len = 0;
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_DBMS_NAME, buf, sizeof buf, &len), SQL_SUCCESS_WITH_INFO);

  SQLINTEGER count = 0;
  // Record 0 is the header, which holds the record count and the return code of the call that was
  // diagnosed. Reading it leaves the list as it was, so several reads in a row see the same two
  // records.
  EXPECT_EQ(ENTRY(drv, SQLGetDiagField)(SQL_HANDLE_DBC, dbc, 0, SQL_DIAG_NUMBER, &count, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(count, 2);
  SQLRETURN rc = 0;
  ENTRY(drv, SQLGetDiagField)(SQL_HANDLE_DBC, dbc, 0, SQL_DIAG_RETURNCODE, &rc, 0, nullptr);
  EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO);
  SQLINTEGER native = 0;
  ENTRY(drv, SQLGetDiagField)(SQL_HANDLE_DBC, dbc, 2, SQL_DIAG_NATIVE, &native, 0, nullptr);
  EXPECT_EQ(native, 8);
  SQLCHAR text[4];
  SQLSMALLINT text_len = 0;
  // Four bytes hold "fir" and the terminator, while the length reports all 5 characters of
  // "first".
  EXPECT_EQ(ENTRY(drv, SQLGetDiagField)(SQL_HANDLE_DBC, dbc, 1, SQL_DIAG_MESSAGE_TEXT, text, sizeof text, &text_len),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "fir");
  EXPECT_EQ(text_len, 5);
  EXPECT_EQ(ENTRY(drv, SQLGetDiagRec)(SQL_HANDLE_DBC, dbc, 3, text, &native, text, sizeof text, &text_len),
            SQL_NO_DATA);
  // Status records count from 1. Number 0 is an error here, unlike in SQLGetDiagField, where it
  // selects the header; a number past the end, as above, is SQL_NO_DATA.
  EXPECT_EQ(ENTRY(drv, SQLGetDiagRec)(SQL_HANDLE_DBC, dbc, 0, text, &native, text, sizeof text, &text_len), SQL_ERROR);

  // SQLError returns the same records once each, then no more.
  SQLCHAR state[6], msg[32];
  EXPECT_EQ(ENTRY(drv, SQLError)(nullptr, dbc, nullptr, state, &native, msg, sizeof msg, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "01S02");
  EXPECT_EQ(native, 7);
  // A record whose message is cut is used up all the same: "second" comes back as "sec" with
  // length 6, and the next SQLError finds nothing more.
  EXPECT_EQ(ENTRY(drv, SQLError)(nullptr, dbc, nullptr, state, &native, msg, 4, &len), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(reinterpret_cast<char*>(msg), "sec");
  EXPECT_EQ(len, 6);
  EXPECT_EQ(ENTRY(drv, SQLError)(nullptr, dbc, nullptr, state, &native, msg, sizeof msg, &len), SQL_NO_DATA_FOUND);
  // The next call starts with an empty list.
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_DBMS_NAME, buf, sizeof buf, &len), SQL_SUCCESS);
  EXPECT_EQ(ENTRY(drv, SQLGetDiagField)(SQL_HANDLE_DBC, dbc, 0, SQL_DIAG_NUMBER, &count, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(count, 0);
}

TEST_F(FakeDriver, AnswersInformationTypesWithScriptedOverrides) {
  allocate();
  SQLCHAR buf[64];
  SQLSMALLINT len = 0;
  // The connection is allocated but not open, so the driver answers 08003 before it looks at the
  // information type.
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_DBMS_NAME, buf, sizeof buf, &len), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).first, "08003");
  ASSERT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("mydsn"), SQL_NTS, narrow("bob"), SQL_NTS, nullptr, 0), SQL_SUCCESS);

  struct TextCase {
    SQLUSMALLINT type;
    const char* expected;
  };
  for (const TextCase& tc : {TextCase{SQL_DRIVER_ODBC_VER, "03.52"}, TextCase{SQL_DBMS_NAME, "FakeDB"},
                             TextCase{SQL_DATA_SOURCE_NAME, "mydsn"}, TextCase{SQL_USER_NAME, "bob"},
                             TextCase{SQL_DRIVER_NAME, "libfakedrv3.so"}}) {
    EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, tc.type, buf, sizeof buf, &len), SQL_SUCCESS) << tc.type;
    EXPECT_STREQ(reinterpret_cast<char*>(buf), tc.expected);
    EXPECT_EQ(len, static_cast<SQLSMALLINT>(std::strlen(tc.expected)));
  }
  // Starts from a value that is neither of the expected answers, so an untouched output would be
  // noticed.
  SQLUSMALLINT commit = 99, rollback = 99;
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &commit, 2, &len), SQL_SUCCESS);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_CURSOR_ROLLBACK_BEHAVIOR, &rollback, 2, nullptr), SQL_SUCCESS);
  EXPECT_EQ(commit, SQL_CB_CLOSE);
  EXPECT_EQ(rollback, SQL_CB_PRESERVE);

  drv.set_info_str(SQL_DBMS_NAME, "OtherDB");
  drv.set_info_int(SQL_CURSOR_COMMIT_BEHAVIOR, SQL_CB_DELETE, 2);
  // The scripted name has 7 characters and the buffer 4 bytes: three fit beside the terminator,
  // the length still says 7, and the driver adds 01004 on its own.
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_DBMS_NAME, buf, 4, &len), SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "Oth");
  EXPECT_EQ(len, 7);
  EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).first, "01004");
  ENTRY(drv, SQLGetInfo)(dbc, SQL_CURSOR_COMMIT_BEHAVIOR, &commit, 2, nullptr);
  EXPECT_EQ(commit, SQL_CB_DELETE);
  EXPECT_EQ(drv.call_int(last("SQLGetInfo"), "InfoType"), SQL_CURSOR_COMMIT_BEHAVIOR);
  EXPECT_EQ(drv.call_int(last("SQLGetInfo"), "BufferLength"), 2);

  drv.drop_info(SQL_DRIVER_ODBC_VER);
  // A dropped type is refused with HY096, although the driver answered it earlier in this test.
  // The unknown type 55555 below is an error as well.
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_DRIVER_ODBC_VER, buf, sizeof buf, &len), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).first, "HY096");
  EXPECT_EQ(ENTRY(drv, SQLGetInfo)(dbc, 55555, buf, sizeof buf, &len), SQL_ERROR);
}

TEST_F(FakeDriver, KeepsConnectionAttributesAndRefusesScriptedOnes) {
  allocate();
  ASSERT_EQ(ENTRY(drv, SQLSetConnectAttr)(dbc, SQL_ATTR_CURRENT_CATALOG, const_cast<char*>("cat1"), SQL_NTS),
            SQL_SUCCESS);
  EXPECT_STREQ(drv.call_str(last("SQLSetConnectAttr"), "Value"), "cat1");
  char text[16];
  SQLINTEGER len = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetConnectAttr)(dbc, SQL_ATTR_CURRENT_CATALOG, text, sizeof text, &len), SQL_SUCCESS);
  EXPECT_STREQ(text, "cat1");
  EXPECT_EQ(len, 4);

  ASSERT_EQ(ENTRY(drv, SQLSetConnectOption)(dbc, SQL_LOGIN_TIMEOUT, 30), SQL_SUCCESS);
  EXPECT_EQ(drv.call_int(last("SQLSetConnectOption"), "ValuePtr"), 30);
  SQLUINTEGER value = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetConnectOption)(dbc, SQL_LOGIN_TIMEOUT, &value), SQL_SUCCESS);
  EXPECT_EQ(value, 30u);
  // Never set in this test, so this is the driver's default.
  ASSERT_EQ(ENTRY(drv, SQLGetConnectAttr)(dbc, SQL_ATTR_AUTOCOMMIT, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, SQL_AUTOCOMMIT_ON);

  // A scripted refusal of one attribute also keeps the new value out: the 5 below is rejected and
  // the stored 30 stays.
  drv.script_attr_rc(SQL_LOGIN_TIMEOUT, SQL_ERROR);
  EXPECT_EQ(ENTRY(drv, SQLSetConnectOption)(dbc, SQL_LOGIN_TIMEOUT, 5), SQL_ERROR);
  ENTRY(drv, SQLGetConnectOption)(dbc, SQL_LOGIN_TIMEOUT, &value);
  EXPECT_EQ(value, 30u);

  // Places a value in the driver without an ODBC call, which lets a test make a connection look
  // dead.
  drv.set_attr_int(SQL_ATTR_CONNECTION_DEAD, SQL_CD_TRUE);
  ASSERT_EQ(ENTRY(drv, SQLGetConnectAttr)(dbc, SQL_ATTR_CONNECTION_DEAD, &value, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(value, SQL_CD_TRUE);
  EXPECT_EQ(ENTRY(drv, SQLGetConnectAttr)(dbc, 4321, &value, 0, nullptr), SQL_ERROR);
}

TEST_F(FakeDriver, EnvironmentAcceptsTheOdbcVersionsOnly) {
  ASSERT_EQ(ENTRY(drv, SQLAllocHandle)(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
  // Takes intptr_t so that the number can be passed inside the pointer argument.
  auto set_version = [&](intptr_t v) {
    return ENTRY(drv, SQLSetEnvAttr)(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(v), 0);
  };
  EXPECT_EQ(set_version(SQL_OV_ODBC2), SQL_SUCCESS);
  SQLINTEGER version = 0;
  ENTRY(drv, SQLGetEnvAttr)(env, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr);
  EXPECT_EQ(version, SQL_OV_ODBC2);
  EXPECT_EQ(set_version(7), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_ENV, env).first, "S1009");  // the environment is ODBC 2 now
  // A scripted success still does the work, so the version really changes to ODBC 3, as the read
  // below shows.
  drv.script_rc("SQLSetEnvAttr", SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(set_version(SQL_OV_ODBC3), SQL_SUCCESS_WITH_INFO);
  ENTRY(drv, SQLGetEnvAttr)(env, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr);
  EXPECT_EQ(version, SQL_OV_ODBC3);
}

TEST_F(FakeDriver, TracksHandlesAndRefusesStaleOnes) {
  connect();
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_ENV), 1);
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_DBC), 1);
  SQLHSTMT stmt = statement();
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_STMT), 1);
  // One statement brings four descriptors: the application and the implementation one, each for
  // rows and for parameters.
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_DESC), 4);  // the implicit descriptors
  SQLHDESC ard = SQL_NULL_HDESC;
  ASSERT_EQ(ENTRY(drv, SQLGetStmtAttr)(stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr), SQL_SUCCESS);
  EXPECT_NE(ard, nullptr);
  // An implicit descriptor belongs to its statement and can't be freed by itself; the driver
  // answers HY017 and the handle stays valid.
  EXPECT_EQ(ENTRY(drv, SQLFreeHandle)(SQL_HANDLE_DESC, ard), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_DESC, ard).first, "HY017");
  EXPECT_EQ(ENTRY(drv, SQLFreeHandle)(SQL_HANDLE_DBC, dbc), SQL_ERROR);  // still connected
  // The handle is live but of another type. The driver checks the type as well as the address and
  // treats a mismatch as an invalid handle.
  EXPECT_EQ(ENTRY(drv, SQLFreeHandle)(SQL_HANDLE_STMT, dbc), SQL_INVALID_HANDLE);
  // Disconnecting frees the statements of the connection.
  ASSERT_EQ(ENTRY(drv, SQLDisconnect)(dbc), SQL_SUCCESS);
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_STMT), 0);
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_DESC), 0);
  // The statement went with the disconnect. The driver still recognises the old value as stale and
  // returns SQL_INVALID_HANDLE.
  EXPECT_EQ(ENTRY(drv, SQLFreeStmt)(stmt, SQL_CLOSE), SQL_INVALID_HANDLE);
  EXPECT_EQ(ENTRY(drv, SQLDisconnect)(dbc), SQL_ERROR);
  EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).first, "08003");
  EXPECT_EQ(ENTRY(drv, SQLFreeHandle)(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
  // Keeps TearDown from disconnecting and freeing the handle a second time. The environment is
  // still left for it to free.
  dbc = SQL_NULL_HDBC;
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_DBC), 0);
}

TEST_F(FakeDriver, ServesAScriptedResultSet) {
  connect();
  // In the scripted text a backslash escapes a comma inside a value, so row 3 holds "a,b" as one
  // field, and \N is NULL. A null statement text makes this the answer for every text without a
  // result of its own.
  ASSERT_TRUE(drv.set_result(nullptr, "id:INTEGER,name:VARCHAR(20);1,alice;2,\\N;3,a\\,b"));
  ASSERT_TRUE(drv.set_result("select 1", "one:SMALLINT;1"));
  // A column needs a type after a colon; a script without one is refused and leaves the two
  // results above in force.
  EXPECT_FALSE(drv.set_result("bad", "no type here"));
  SQLHSTMT stmt = statement();
  ASSERT_EQ(ENTRY(drv, SQLExecDirect)(stmt, narrow("select * from t"), SQL_NTS), SQL_SUCCESS);
  EXPECT_STREQ(drv.call_str(last("SQLExecDirect"), "StatementText"), "select * from t");
  SQLSMALLINT cols = 0;
  ENTRY(drv, SQLNumResultCols)(stmt, &cols);
  EXPECT_EQ(cols, 2);
  SQLCHAR name[8];
  SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  ASSERT_EQ(ENTRY(drv, SQLDescribeCol)(stmt, 2, name, sizeof name, &name_len, &type, &size, &digits, &nullable),
            SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "name");
  EXPECT_EQ(type, SQL_VARCHAR);
  EXPECT_EQ(size, 20u);
  EXPECT_EQ(ENTRY(drv, SQLDescribeCol)(stmt, 3, name, sizeof name, &name_len, &type, &size, &digits, &nullable),
            SQL_ERROR);

  SQLINTEGER id = 0;
  SQLLEN ind = 0;
  SQLLEN bound_ind = 0;
  // Column 1 is bound and refilled by each fetch, while column 2 is read with SQLGetData. Separate
  // indicators keep the two from overwriting each other.
  ASSERT_EQ(ENTRY(drv, SQLBindCol)(stmt, 1, SQL_C_SLONG, &id, 0, &bound_ind), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
  EXPECT_EQ(id, 1);
  char part[3];
  std::string whole;
  SQLRETURN rc;
  // Each call goes on where the previous one stopped. With room for two characters and a
  // terminator, "alice" arrives as "al", "ic" and "e", and only the call after the last piece
  // returns SQL_NO_DATA.
  while ((rc = ENTRY(drv, SQLGetData)(stmt, 2, SQL_C_CHAR, part, sizeof part, &ind)) != SQL_NO_DATA) {
    ASSERT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
    whole += part;
  }
  EXPECT_EQ(whole, "alice");
  ASSERT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
  EXPECT_EQ(id, 2);
  // A NULL is a successful read: the indicator alone says so, and the buffer is not to be looked
  // at.
  EXPECT_EQ(ENTRY(drv, SQLGetData)(stmt, 2, SQL_C_CHAR, part, sizeof part, &ind), SQL_SUCCESS);
  EXPECT_EQ(ind, SQL_NULL_DATA);
  ASSERT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
  char text[8];
  EXPECT_EQ(ENTRY(drv, SQLGetData)(stmt, 2, SQL_C_CHAR, text, sizeof text, &ind), SQL_SUCCESS);
  EXPECT_STREQ(text, "a,b");
  EXPECT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_NO_DATA);
  // Running past the last row does not close the cursor. It has to be closed before the statement
  // can be prepared again.
  EXPECT_EQ(ENTRY(drv, SQLCloseCursor)(stmt), SQL_SUCCESS);

  // A prepared text with its own result.
  ASSERT_EQ(ENTRY(drv, SQLPrepare)(stmt, narrow("select 1"), SQL_NTS), SQL_SUCCESS);
  // The columns are already known after SQLPrepare, before anything is executed.
  ASSERT_EQ(ENTRY(drv, SQLNumResultCols)(stmt, &cols), SQL_SUCCESS);
  EXPECT_EQ(cols, 1);
  ASSERT_EQ(ENTRY(drv, SQLExecute)(stmt), SQL_SUCCESS);
  // Closing the cursor leaves bindings in place, so column 1 would still be written to id. A null
  // target address removes the binding before the column is read with SQLGetData.
  ENTRY(drv, SQLBindCol)(stmt, 1, SQL_C_SLONG, nullptr, 0, nullptr);
  ASSERT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
  SQLSMALLINT one = 0;
  EXPECT_EQ(ENTRY(drv, SQLGetData)(stmt, 1, SQL_C_SSHORT, &one, 0, &ind), SQL_SUCCESS);
  EXPECT_EQ(one, 1);
  // A number is delivered in one piece, so a second read of the same column in the same row finds
  // no more data.
  EXPECT_EQ(ENTRY(drv, SQLGetData)(stmt, 1, SQL_C_SSHORT, &one, 0, &ind), SQL_NO_DATA);
  EXPECT_EQ(ENTRY(drv, SQLFreeStmt)(stmt, SQL_DROP), SQL_SUCCESS);
}

TEST_F(FakeDriver, ReportsTheFunctionsTheLibraryExports) {
  connect();
  SQLUSMALLINT yes = 9;
  ASSERT_EQ(ENTRY(drv, SQLGetFunctions)(dbc, SQL_API_SQLCONNECT, &yes), SQL_SUCCESS);
  EXPECT_EQ(yes, SQL_TRUE);
  // The library does not export SQLDataSources, a function that ODBC leaves to the driver manager,
  // so the answer is SQL_FALSE.
  ENTRY(drv, SQLGetFunctions)(dbc, SQL_API_SQLDATASOURCES, &yes);
  EXPECT_EQ(yes, SQL_FALSE);
  SQLUSMALLINT bits[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];
  ASSERT_EQ(ENTRY(drv, SQLGetFunctions)(dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bits), SQL_SUCCESS);
  // The bitmap packs 16 function codes into each word: the upper bits of the code pick the word,
  // the low four the bit. SQL_API_SQLALLOCHANDLE is 1001, so it sits in word 62 (1001 >> 4) at bit
  // 9 (1001 & 15).
  auto has = [&](int code) { return (bits[code >> 4] >> (code & 15)) & 1; };
  EXPECT_TRUE(has(SQL_API_SQLALLOCHANDLE));
  EXPECT_TRUE(has(SQL_API_SQLGETDIAGREC));
  EXPECT_TRUE(has(SQL_API_SQLEXECDIRECT));
  EXPECT_TRUE(has(SQL_API_SQLCOPYDESC));
  EXPECT_TRUE(has(SQL_API_SQLSETPOS));
  EXPECT_FALSE(has(SQL_API_SQLDRIVERS));
  EXPECT_FALSE(has(SQL_API_SQLDATASOURCES));
  // The older form has one element per function, indexed directly by its code. It has 100
  // elements, so codes such as 1001 can only be asked for singly or through the bitmap.
  SQLUSMALLINT flags[100];
  ASSERT_EQ(ENTRY(drv, SQLGetFunctions)(dbc, SQL_API_ALL_FUNCTIONS, flags), SQL_SUCCESS);
  EXPECT_EQ(flags[SQL_API_SQLFETCH], SQL_TRUE);
  EXPECT_EQ(flags[SQL_API_SQLDRIVERS], SQL_FALSE);
  // A scripted answer wins over the export table: the library still has no SQLDrivers, yet the
  // driver now claims it.
  drv.set_function(SQL_API_SQLDRIVERS, 1);
  ENTRY(drv, SQLGetFunctions)(dbc, SQL_API_SQLDRIVERS, &yes);
  EXPECT_EQ(yes, SQL_TRUE);
}

TEST(FakeDriverVariants, GetFunctionsFollowsTheExportsOfEachVariant) {
  struct Case {
    const char* variant;
    int api;
    SQLUSMALLINT expected;
  };
  for (const Case& tc :
       {Case{"fakedrv3_noconnect", SQL_API_SQLCONNECT, SQL_FALSE},
        Case{"fakedrv3_noconnect", SQL_API_SQLDRIVERCONNECT, SQL_TRUE}, Case{"fakedrva", SQL_API_SQLCONNECT, SQL_TRUE},
        Case{"fakedrvw", SQL_API_SQLPREPARE, SQL_TRUE}, Case{"fakedrv2", SQL_API_SQLALLOCHANDLE, SQL_FALSE},
        Case{"fakedrv2", SQL_API_SQLERROR, SQL_TRUE}}) {
    fakedrv::Control drv(driver_file(tc.variant));
    drv.reset();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // The ODBC 2 allocation calls are used because the loop also covers fakedrv2, which does not
    // export SQLAllocHandle.
    ASSERT_EQ(ENTRY(drv, SQLAllocEnv)(&env), SQL_SUCCESS);
    ASSERT_EQ(ENTRY(drv, SQLAllocConnect)(env, &dbc), SQL_SUCCESS);
    // SQLConnect can't serve here, as fakedrv3_noconnect lacks it. The plain name is tried first,
    // then the A form for fakedrva, and a library with neither, such as fakedrvw, is connected
    // through the W form.
    auto* driver_connect = reinterpret_cast<decltype(SQLDriverConnect)*>(drv.symbol("SQLDriverConnect"));
    if (!driver_connect) {
      driver_connect = reinterpret_cast<decltype(SQLDriverConnect)*>(drv.symbol("SQLDriverConnectA"));
    }
    if (driver_connect) {
      ASSERT_EQ(driver_connect(dbc, nullptr, narrow("DSN=x"), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
                SQL_SUCCESS);
    } else {
      ASSERT_EQ(ENTRY(drv, SQLDriverConnectW)(dbc, nullptr, wide(L"DSN=x"), SQL_NTS, nullptr, 0, nullptr,
                                              SQL_DRIVER_NOPROMPT),
                SQL_SUCCESS);
    }
    SQLUSMALLINT yes = 9;
    ASSERT_EQ(ENTRY(drv, SQLGetFunctions)(dbc, static_cast<SQLUSMALLINT>(tc.api), &yes), SQL_SUCCESS);
    // A function counts as present under any of its names: fakedrva exports SQLConnectA but not
    // SQLConnect and still reports SQL_API_SQLCONNECT as true.
    EXPECT_EQ(yes, tc.expected) << tc.variant << " " << tc.api;
    ENTRY(drv, SQLDisconnect)(dbc);
    ENTRY(drv, SQLFreeConnect)(dbc);
    ENTRY(drv, SQLFreeEnv)(env);
  }
}

// --- other widths and versions ----------------------------------------------

class FakeDriverWide : public FakeDriver {
 protected:
  FakeDriverWide() : FakeDriver("fakedrv3w") {}
};

TEST_F(FakeDriverWide, DecodesWideArgumentsAndAnswersInWideText) {
  allocate();
  // Name lengths of SQLConnectW count characters, so 2 cuts the user name to "ab". The server name
  // has two characters outside ASCII, which the record keeps as UTF-8 in two and four bytes.
  ASSERT_EQ(ENTRY(drv, SQLConnectW)(dbc, wide(L"dsn\u00e9\U0001F600"), SQL_NTS, wide(L"abcdef"), 2, nullptr, 0),
            SQL_SUCCESS);
  // Searching by the plain name also finds the W form; call_name() then gives the name that was
  // really called.
  const int c = last("SQLConnect");
  EXPECT_STREQ(drv.call_name(c), "SQLConnectW");
  EXPECT_STREQ(drv.call_str(c, "ServerName"), "dsn\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_STREQ(drv.call_str(c, "UserName"), "ab");

  SQLWCHAR buf[16];
  SQLSMALLINT len = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetInfoW)(dbc, SQL_DATA_SOURCE_NAME, buf, sizeof buf, &len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(buf), L"dsn\u00e9\U0001F600");
  // SQLWCHAR has 4 bytes here, so the whole name is 5 characters, including the one beyond 16
  // bits, and the terminator is not counted.
  EXPECT_EQ(len, 5 * 4);  // bytes
  // The buffer size is in bytes too: 16 bytes hold three characters and the terminator, while the
  // length reports the full 6 * 4 = 24.
  ASSERT_EQ(ENTRY(drv, SQLGetInfoW)(dbc, SQL_DBMS_NAME, buf, 4 * 4, &len), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(std::wstring(buf), L"Fak");
  EXPECT_EQ(len, 6 * 4);

  // For attributes the length is in bytes, unlike in SQLConnectW. 7 * 4 = 28 bytes cover "katalog"
  // and leave out the last two letters.
  ASSERT_EQ(ENTRY(drv, SQLSetConnectAttrW)(dbc, SQL_ATTR_CURRENT_CATALOG, const_cast<wchar_t*>(L"katalogXX"), 7 * 4),
            SQL_SUCCESS);
  EXPECT_STREQ(drv.call_str(last("SQLSetConnectAttr"), "Value"), "katalog");
  SQLINTEGER attr_len = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetConnectAttrW)(dbc, SQL_ATTR_CURRENT_CATALOG, buf, sizeof buf, &attr_len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(buf), L"katalog");
  EXPECT_EQ(attr_len, 7 * 4);

  SQLWCHAR out[32];
  SQLINTEGER out_len = 0;
  drv.script_text("SQLNativeSql", "native text");
  // SQLNativeSqlW counts characters both ways: 32 is the number of elements in out, and 11 is the
  // length of "native text".
  ASSERT_EQ(ENTRY(drv, SQLNativeSqlW)(dbc, wide(L"select"), SQL_NTS, out, 32, &out_len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(out), L"native text");
  EXPECT_EQ(out_len, 11);
  EXPECT_STREQ(drv.call_str(last("SQLNativeSql"), "InStatementText"), "select");

  // Scripts and diagnostics are set under the plain name and still apply to the SQLPrepareW call
  // below.
  drv.push_diag("SQLPrepare", "42000", 3, "syntax \u00e9");
  drv.script_rc("SQLPrepare", SQL_ERROR);
  SQLHSTMT stmt = statement();
  EXPECT_EQ(ENTRY(drv, SQLPrepareW)(stmt, wide(L"x"), SQL_NTS), SQL_ERROR);
  SQLWCHAR state[6], msg[32];
  SQLINTEGER native = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetDiagRecW)(SQL_HANDLE_STMT, stmt, 1, state, &native, msg, 32, &len), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(state), L"42000");
  EXPECT_EQ(std::wstring(msg), L"syntax \u00e9");
  // In the record form the length counts characters: "syntax " is 7 and the accented letter 1.
  EXPECT_EQ(len, 8);
  ASSERT_EQ(ENTRY(drv, SQLGetDiagFieldW)(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_MESSAGE_TEXT, msg, sizeof msg, &len),
            SQL_SUCCESS);
  EXPECT_EQ(len, 8 * 4);  // bytes in the field form
}

TEST_F(FakeDriverWide, ReturnsWideColumnData) {
  connect();
  ASSERT_TRUE(drv.set_result(nullptr, "w:WVARCHAR(10);h\u00e9llo"));
  SQLHSTMT stmt = statement();
  ASSERT_EQ(ENTRY(drv, SQLExecDirectW)(stmt, wide(L"select w"), SQL_NTS), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
  SQLWCHAR buf[4];
  SQLLEN ind = 0;
  // 16 bytes take three of the five characters plus the terminator. The indicator gives what was
  // left before the call, 5 * 4 bytes, and on the second call 2 * 4.
  EXPECT_EQ(ENTRY(drv, SQLGetData)(stmt, 1, SQL_C_WCHAR, buf, sizeof buf, &ind), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(std::wstring(buf), L"h\u00e9l");
  EXPECT_EQ(ind, 5 * 4);
  EXPECT_EQ(ENTRY(drv, SQLGetData)(stmt, 1, SQL_C_WCHAR, buf, sizeof buf, &ind), SQL_SUCCESS);
  EXPECT_EQ(std::wstring(buf), L"lo");
  EXPECT_EQ(ind, 2 * 4);
}

TEST(FakeDriverNarrowForms, ANamedVariantRecordsTheNameItWasCalledBy) {
  fakedrv::Control drv(driver_file("fakedrva"));
  drv.reset();
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  ASSERT_EQ(ENTRY(drv, SQLAllocHandle)(SQL_HANDLE_ENV, nullptr, &env), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLAllocHandle)(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLConnectA)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  const int c = drv.find_call("SQLConnect", 0);
  ASSERT_GE(c, 0);
  EXPECT_STREQ(drv.call_name(c), "SQLConnectA");
  // A name given with a suffix matches only that form, so the recorded SQLConnectA is not found as
  // SQLConnectW.
  EXPECT_EQ(drv.find_call("SQLConnectW", 0), -1);
  EXPECT_EQ(drv.count_calls("SQLConnectA"), 1);
  // A null name counts all calls: two allocations and the connect.
  EXPECT_EQ(drv.count_calls(nullptr), 3);
  ENTRY(drv, SQLDisconnect)(dbc);
  ENTRY(drv, SQLFreeHandle)(SQL_HANDLE_DBC, dbc);
  ENTRY(drv, SQLFreeHandle)(SQL_HANDLE_ENV, env);
}

TEST(FakeDriverOdbc2, UsesOdbc2StatesAndVersion) {
  fakedrv::Control drv(driver_file("fakedrv2"));
  drv.reset();
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  ASSERT_EQ(ENTRY(drv, SQLAllocEnv)(&env), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLAllocConnect)(env, &dbc), SQL_SUCCESS);
  // A statement needs an open connection. On failure the output handle is null, so there is
  // nothing to free from this attempt.
  EXPECT_EQ(ENTRY(drv, SQLAllocStmt)(dbc, &stmt), SQL_ERROR);
  EXPECT_EQ(stmt, nullptr);
  ASSERT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  SQLCHAR buf[16];
  SQLSMALLINT len = 0;
  ASSERT_EQ(ENTRY(drv, SQLGetInfo)(dbc, SQL_DRIVER_ODBC_VER, buf, sizeof buf, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "02.50");
  ASSERT_EQ(ENTRY(drv, SQLAllocStmt)(dbc, &stmt), SQL_SUCCESS);
  // Nothing has been prepared, so this is a sequence error, which the ODBC 2 driver reports as
  // S1010 and not as HY010.
  EXPECT_EQ(ENTRY(drv, SQLExecute)(stmt), SQL_ERROR);
  SQLCHAR state[6], msg[64];
  SQLINTEGER native = 0;
  // With all three handles given, SQLError reads the records of the innermost one, the statement.
  ASSERT_EQ(ENTRY(drv, SQLError)(env, dbc, stmt, state, &native, msg, sizeof msg, &len), SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "S1010");
  EXPECT_EQ(ENTRY(drv, SQLTransact)(env, dbc, SQL_COMMIT), SQL_SUCCESS);
  ENTRY(drv, SQLFreeStmt)(stmt, SQL_DROP);
  ENTRY(drv, SQLDisconnect)(dbc);
  ENTRY(drv, SQLFreeConnect)(dbc);
  EXPECT_EQ(ENTRY(drv, SQLFreeEnv)(env), SQL_SUCCESS);
  EXPECT_EQ(drv.live_handles(SQL_HANDLE_ENV), 0);
}

TEST_F(FakeDriver, TransactionsCloseCursorsByTheCommitBehaviour) {
  connect();
  // Two rows are needed: after the first fetch one is left, so the failing fetch below is due to
  // the closed cursor and not to the end of the data.
  ASSERT_TRUE(drv.set_result(nullptr, "a:INTEGER;1;2"));
  SQLHSTMT stmt = statement();
  ASSERT_EQ(ENTRY(drv, SQLExecDirect)(stmt, narrow("q"), SQL_NTS), SQL_SUCCESS);
  // Matches what this driver reports by default through SQLGetInfo: SQL_CB_PRESERVE for rollback
  // and SQL_CB_CLOSE for commit.
  ASSERT_EQ(ENTRY(drv, SQLEndTran)(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);  // preserves
  EXPECT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_SUCCESS);
  ASSERT_EQ(ENTRY(drv, SQLEndTran)(SQL_HANDLE_ENV, env, SQL_COMMIT), SQL_SUCCESS);  // closes
  EXPECT_EQ(ENTRY(drv, SQLFetch)(stmt), SQL_ERROR);
  // Neither commit nor rollback. The driver refuses the value, but the record keeps it as given.
  EXPECT_EQ(ENTRY(drv, SQLEndTran)(SQL_HANDLE_DBC, dbc, 7), SQL_ERROR);
  EXPECT_EQ(drv.call_int(last("SQLEndTran"), "CompletionType"), 7);
}

TEST_F(FakeDriver, ConnectStringsAndBrowsing) {
  allocate();
  SQLCHAR out[64];
  SQLSMALLINT len = 0;
  // With only a DSN the driver asks for what is missing and the connection is not open yet. The
  // second call supplies user and password and completes it.
  ASSERT_EQ(ENTRY(drv, SQLBrowseConnect)(dbc, narrow("DSN=a"), SQL_NTS, out, sizeof out, &len), SQL_NEED_DATA);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "UID:Login ID=?;PWD:Password=?");
  ASSERT_EQ(ENTRY(drv, SQLBrowseConnect)(dbc, narrow("DSN=a;UID=u;PWD=p"), SQL_NTS, out, sizeof out, &len),
            SQL_SUCCESS);
  // The connection has to be closed first, because the driver refuses to connect one that is in
  // use.
  ASSERT_EQ(ENTRY(drv, SQLDisconnect)(dbc), SQL_SUCCESS);

  drv.script_text("SQLDriverConnect", "DSN=b;UID=me;EXTRA=1");
  // The scripted reply has 20 characters and the buffer takes 8 bytes, so 7 come back with the
  // terminator. The record checked below holds the whole reply, not the cut one.
  ASSERT_EQ(ENTRY(drv, SQLDriverConnect)(dbc, nullptr, narrow("DSN=b;PWD=secret"), SQL_NTS, out, 8, &len,
                                         SQL_DRIVER_COMPLETE),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "DSN=b;U");
  EXPECT_EQ(len, 20);
  const int c = last("SQLDriverConnect");
  EXPECT_STREQ(drv.call_str(c, "InConnectionString"), "DSN=b;PWD=secret");
  EXPECT_EQ(drv.call_int(c, "DriverCompletion"), SQL_DRIVER_COMPLETE);
  EXPECT_EQ(drv.call_int(c, "BufferLength"), 8);
  EXPECT_STREQ(drv.call_str(c, "*OutConnectionString"), "DSN=b;UID=me;EXTRA=1");
}

TEST_F(FakeDriver, ResetForgetsCallsAndScripts) {
  allocate();
  drv.script_rc("SQLConnect", SQL_ERROR);
  drv.set_info_str(SQL_DBMS_NAME, "X");
  // The handles from allocate() stay valid, but both scripts are gone: the connect below succeeds
  // and the name is "FakeDB" again.
  drv.reset();
  EXPECT_EQ(drv.call_count(), 0);
  EXPECT_EQ(ENTRY(drv, SQLConnect)(dbc, narrow("d"), SQL_NTS, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  SQLCHAR buf[16];
  ENTRY(drv, SQLGetInfo)(dbc, SQL_DBMS_NAME, buf, sizeof buf, nullptr);
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "FakeDB");
}

}  // namespace
