// Connection options and attributes on a connected driver: which entry point
// each call reaches, what is refused before the driver sees it, and the
// conversion of string values between the caller's and the driver's width.
// The connection is bound to a fake driver by hand, as binding leaves it.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "dm_aforms.h"
#include "dm_connopt.h"
#include "dm_lock.h"
#include "dm_trace.h"
#include "drv_test_util.h"

namespace {

using drv_test::BindOptions;
using drv_test::Bound;

// Differs from a zero terminator and from every ASCII character, so a stray write of either into
// the guard area shows.
constexpr unsigned char kGuard = 0xAB;

// A connection bound to a fake driver and connected: the driver's own
// environment and connection handles exist, the manager's state is CONNECTED.
class Connected {
 public:
  // The handles come straight from the driver's own entry points and not through the manager. They
  // are then stored in the manager's records, which is where a real connect would have left them.
  Connected(const std::string& variant, BindOptions o) : bound_(variant, o), control_(drv_test::library(variant)) {
    control_.reset();
    auto alloc_env = control_.entry<decltype(SQLAllocEnv)>("SQLAllocEnv");
    auto alloc_dbc = control_.entry<decltype(SQLAllocConnect)>("SQLAllocConnect");
    // The environment comes first because the connection is allocated from it. If it fails, the
    // second call is not made.
    if (alloc_env(&henv_) != SQL_SUCCESS || alloc_dbc(henv_, &hdbc_) != SQL_SUCCESS)
      throw std::runtime_error("the fake driver refused its handles");
    bound_.rec->driver_henv = henv_;
    bound_.dbc.driver_hdbc = hdbc_;
    // With this state set, the option functions treat the connection as connected and turn to the
    // driver instead of recording values for later.
    bound_.dbc.dbc_state = DBC_CONNECTED;
    control_.reset();  // the calls above are not the test's
  }
  // Frees the connection before the environment it belongs to, again directly in the driver. No
  // disconnect is needed, since the connected state was only set by hand.
  ~Connected() {
    control_.entry<decltype(SQLFreeConnect)>("SQLFreeConnect")(hdbc_);
    control_.entry<decltype(SQLFreeEnv)>("SQLFreeEnv")(henv_);
  }
  // A copy would free the same driver handles a second time in its destructor.
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;

  // SQLHDBC carries no type, so the address must already be that of the dm_head part when the type
  // is lost.
  SQLHDBC handle() { return static_cast<dm_head*>(&bound_.dbc); }
  dm_dbc& dbc() { return bound_.dbc; }
  fakedrv::Control& driver() { return control_; }
  std::vector<std::string> states() { return drv_test::states(&bound_.dbc); }
  // The name the first call of func (by base name) came in through, or "".
  std::string called(const char* func) {
    const int i = control_.find_call(func, 0);
    return i < 0 ? "" : control_.call_name(i);
  }

 private:
  Bound bound_;
  fakedrv::Control control_;
  SQLHENV henv_ = nullptr;
  SQLHDBC hdbc_ = nullptr;
};

std::vector<std::string> one(const char* s) { return {s}; }

// Option functions take every value as an integer, so a string travels as its address and must
// stay alive during the call.
SQLULEN text_value(const void* p) { return reinterpret_cast<SQLULEN>(p); }
// Attribute functions take a pointer, and an integer value is carried in the pointer itself.
SQLPOINTER int_value(intptr_t v) { return reinterpret_cast<SQLPOINTER>(v); }

// A buffer of the size told to the manager, followed by 16 guard bytes. Guarded(4) holds 20 bytes:
// the call may write bytes 0 to 3, and guard_intact() checks that bytes 4 to 19 still have the
// fill value.
struct Guarded {
  explicit Guarded(size_t size_in) : bytes(size_in + 16, kGuard), size(size_in) {}
  // Untyped so that the same buffer serves narrow and wide reads. The size is in bytes, so wide
  // tests multiply by sizeof(wchar_t).
  void* data() { return bytes.data(); }
  bool guard_intact() const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
  std::vector<unsigned char> bytes;
  size_t size;
};

// --- entry choice -----------------------------------------------------------

struct EntryCase {
  const char* variant;
  // ODBC versions of the application and of the driver. Together with the entry points the library
  // exports, they decide which setter is called.
  int app;
  int drv;
  const char* option_reaches;  // SQLSetConnectOption(SQL_ACCESS_MODE)
  const char* attr_reaches;    // SQLSetConnectAttr(SQL_ATTR_ACCESS_MODE)
};

// GoogleTest finds this by its name and uses it to describe the parameter in failure messages.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.variant << ", ODBC " << c.app << " application"; }

class EntryChoice : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryChoice, OptionAndAttributeReachTheEntryTheirRuleChooses) {
  const EntryCase& c = GetParam();
  Connected conn(c.variant, BindOptions{.app_version = c.app, .driver_version = c.drv});
  ASSERT_EQ(SQLSetConnectOption(conn.handle(), SQL_ACCESS_MODE, SQL_MODE_READ_ONLY), SQL_SUCCESS);
  // Comparing the whole list of names also proves that nothing else was called, such as a first
  // try at another entry.
  EXPECT_EQ(conn.driver().call_names(), std::string(c.option_reaches));
  // Without this the second comparison would also see the call made by the option function.
  conn.driver().reset();
  ASSERT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_ACCESS_MODE, int_value(SQL_MODE_READ_ONLY), 0), SQL_SUCCESS);
  EXPECT_EQ(conn.driver().call_names(), std::string(c.attr_reaches));
}

INSTANTIATE_TEST_SUITE_P(Drivers, EntryChoice,
                         ::testing::Values(
                             // An ODBC 3 application on an ODBC 3 driver uses the attribute entry throughout.
                             EntryCase{"fakedrv3", 3, 3, "SQLSetConnectAttr", "SQLSetConnectAttr"},
                             // An ODBC 2 application keeps to the option entry the driver has.
                             EntryCase{"fakedrv3", 2, 3, "SQLSetConnectOption", "SQLSetConnectOption"},
                             // An ODBC 2 driver has only the option entry.
                             EntryCase{"fakedrv2", 3, 2, "SQLSetConnectOption", "SQLSetConnectOption"},
                             // Narrow drivers without plain names, and Unicode drivers.
                             EntryCase{"fakedrva", 3, 3, "SQLSetConnectAttrA", "SQLSetConnectAttrA"},
                             EntryCase{"fakedrv3w", 3, 3, "SQLSetConnectAttrW", "SQLSetConnectAttrW"},
                             EntryCase{"fakedrvw", 2, 3, "SQLSetConnectOptionW", "SQLSetConnectOptionW"}),
                         [](const ::testing::TestParamInfo<EntryCase>& param_info) {
                           // Test names must be unique, and fakedrv3 appears twice, so the
                           // application version is added: fakedrv3_app3 and fakedrv3_app2.
                           return std::string(param_info.param.variant) + "_app" + std::to_string(param_info.param.app);
                         });

TEST(ConnectedOptions, AttributeEntryGetsIntegersWithLengthZeroAndStringsTerminated) {
  Connected conn("fakedrv3", BindOptions{});
  // These options carry integers. Each one must arrive under the same number, with 0 as its string
  // length.
  for (SQLUSMALLINT option : {SQL_ACCESS_MODE, SQL_AUTOCOMMIT, SQL_LOGIN_TIMEOUT, SQL_TRANSLATE_OPTION,
                              SQL_TXN_ISOLATION, SQL_QUIET_MODE, SQL_PACKET_SIZE}) {
    SCOPED_TRACE(option);
    conn.driver().reset();
    ASSERT_EQ(SQLSetConnectOption(conn.handle(), option, 1), SQL_SUCCESS);
    ASSERT_EQ(conn.driver().call_count(), 1);
    EXPECT_EQ(conn.driver().call_int(0, "Attribute"), option);
    EXPECT_EQ(conn.driver().call_int(0, "StringLength"), 0);
  }
  conn.driver().reset();
  ASSERT_EQ(SQLSetConnectOption(conn.handle(), 1051, text_value("k=v")), SQL_SUCCESS);
  // The option function has no length argument, so a string value is passed on as terminated text.
  EXPECT_EQ(conn.driver().call_int(0, "StringLength"), SQL_NTS);
  EXPECT_STREQ(conn.driver().call_str(0, "Value"), "k=v");
  EXPECT_EQ(conn.dbc().drvopt_list, nullptr);  // once connected nothing is recorded
}

TEST(ConnectedOptions, OptionsTheAttributeEntryRefusesAreIM001) {
  Connected conn("fakedrv3", BindOptions{});
  for (SQLUSMALLINT option :
       {SQLUSMALLINT{SQL_ATTR_ASYNC_ENABLE}, SQLUSMALLINT{SQL_ATTR_CONNECTION_TIMEOUT},
        SQLUSMALLINT{SQL_ATTR_CONNECTION_DEAD}, SQLUSMALLINT{SQL_ATTR_AUTO_IPD}, SQLUSMALLINT{SQL_ATTR_METADATA_ID}}) {
    SCOPED_TRACE(option);
    // The manager answers IM001 by itself for both setting and reading. The count after the loop
    // confirms that none of these ten calls reached the driver.
    EXPECT_EQ(SQLSetConnectOption(conn.handle(), option, 1), SQL_ERROR);
    EXPECT_EQ(conn.states(), one("IM001"));
    SQLULEN value = 0;
    EXPECT_EQ(SQLGetConnectOption(conn.handle(), option, &value), SQL_ERROR);
    EXPECT_EQ(conn.states(), one("IM001"));
  }
  EXPECT_EQ(conn.driver().call_count(), 0);
}

TEST(ConnectedOptions, RefusedOptionStillReachesAnOptionEntry) {
  // Only the application version differs from the test above. With version 2 the option entry is
  // chosen, and the refusal, which belongs to the attribute entry, no longer applies.
  Connected conn("fakedrv3", BindOptions{.app_version = 2});
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_ATTR_CONNECTION_TIMEOUT, 5), SQL_SUCCESS);
  EXPECT_EQ(conn.called("SQLSetConnectOption"), "SQLSetConnectOption");
}

// Hides the driver's option and attribute setters from the entry-point lookup.
void* without_setters(void* dll, const char* name) {
  // The first 13 characters are exactly "SQLSetConnect", so both setters vanish in every width.
  // Other names go on to the normal lookup.
  return std::strncmp(name, "SQLSetConnect", 13) == 0 ? nullptr : _yarvodm_dllproc(dll, name);
}

TEST(ConnectedOptions, DriverWithNeitherEntryIsIM001) {
  Connected conn("fakedrv3", BindOptions{});
  // The lookup function is shared by all connections, so the previous one is kept to be put back
  // below.
  const yarvo::drv::LookupFn previous = yarvo::drv::set_lookup_fn(&without_setters);
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_ACCESS_MODE, 1), SQL_ERROR);
  EXPECT_EQ(conn.states(), one("IM001"));
  EXPECT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_ACCESS_MODE, int_value(1), 0), SQL_ERROR);
  EXPECT_EQ(conn.states(), one("IM001"));
  // The checks above are EXPECTs, which carry on after a failure, so this line is still reached
  // and later tests get the normal lookup.
  yarvo::drv::set_lookup_fn(previous);
  EXPECT_EQ(conn.driver().call_count(), 0);
  // A value that no driver took must not show up in the manager's own copy.
  EXPECT_EQ(conn.dbc().access_mode, 0u);
}

// --- refusals and recording once connected ------------------------------------

TEST(ConnectedOptions, OdbcCursorsAfterConnectingIs08002) {
  Connected conn("fakedrv3", BindOptions{});
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_ODBC_CURSORS, SQL_CUR_USE_ODBC), SQL_ERROR);
  EXPECT_EQ(conn.states(), one("08002"));
  // The attribute function does not apply the 08002 rule here, because the driver has an attribute
  // entry of its own to pass the call to.
  EXPECT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_ODBC_CURSORS, int_value(SQL_CUR_USE_ODBC), 0), SQL_SUCCESS)
      << "an ODBC 3 driver's own attribute entry decides";
  Connected odbc2("fakedrv2", BindOptions{.driver_version = 2});
  // This driver lacks the attribute entry, so the call falls under the rule for options and is
  // refused before the driver sees it.
  EXPECT_EQ(SQLSetConnectAttr(odbc2.handle(), SQL_ATTR_ODBC_CURSORS, int_value(SQL_CUR_USE_ODBC), 0), SQL_ERROR);
  EXPECT_EQ(odbc2.states(), one("08002"));
  EXPECT_EQ(odbc2.driver().call_count(), 0);
}

TEST(ConnectedOptions, AccessModeAndAutocommitAreKeptOnlyWhenTheDriverAccepts) {
  Connected conn("fakedrv3", BindOptions{});
  conn.driver().script_attr_rc(SQL_ATTR_ACCESS_MODE, SQL_ERROR);
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_ACCESS_MODE, SQL_MODE_READ_ONLY), SQL_ERROR);
  // SQL_MODE_READ_ONLY is 1, so a copy made before the driver answered would show here as 1.
  EXPECT_EQ(conn.dbc().access_mode, 0u);
  // The driver's return code is kept on the connection even when the value is not.
  EXPECT_EQ(conn.dbc().last_rc, SQL_ERROR);

  conn.driver().script_attr_rc(SQL_ATTR_AUTOCOMMIT, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_SUCCESS_WITH_INFO);
  // SQL_SUCCESS_WITH_INFO counts as accepted, so the copy takes the new value, and
  // SQL_AUTOCOMMIT_OFF is 0.
  EXPECT_EQ(conn.dbc().autocommit, 0u);

  // The other copies belong to the time before connecting.
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_LOGIN_TIMEOUT, 30), SQL_SUCCESS);
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_PACKET_SIZE, 4096), SQL_SUCCESS);
  // The driver accepted 30 and 4096, yet both copies stay at 0.
  EXPECT_EQ(conn.dbc().login_timeout, 0u);
  EXPECT_EQ(conn.dbc().packet_size, 0u);
}

TEST(ConnectedOptions, AutoIpdIsHY092WithoutTheAttributeEntryAndReachesItOtherwise) {
  Connected odbc2("fakedrv2", BindOptions{.driver_version = 2});
  EXPECT_EQ(SQLSetConnectAttr(odbc2.handle(), SQL_ATTR_AUTO_IPD, int_value(1), 0), SQL_ERROR);
  // The attribute has no counterpart that the option entry could take, so the manager refuses it
  // instead of passing the number on.
  EXPECT_EQ(odbc2.states(), one("HY092"));
  EXPECT_EQ(odbc2.driver().call_count(), 0);

  Connected odbc3("fakedrv3", BindOptions{});
  // The result is not checked, because the test is about which entry is reached and not about what
  // the driver makes of the attribute.
  SQLSetConnectAttr(odbc3.handle(), SQL_ATTR_AUTO_IPD, int_value(1), 0);
  EXPECT_EQ(odbc3.called("SQLSetConnectAttr"), "SQLSetConnectAttr");
}

// --- trace attributes --------------------------------------------------------

int trace_flag() {
  // Held until the return value has been copied, then released as the function ends.
  yarvo::GlobalLock held;
  return ODBCSharedTraceFlag;
}

TEST(ConnectedOptions, TraceAttributeGoesToAnOdbc3DriverAndLeavesTheManagersTracing) {
  Connected conn("fakedrv3", BindOptions{});
  ASSERT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_TRACE, int_value(SQL_OPT_TRACE_ON), 0), SQL_SUCCESS);
  ASSERT_EQ(conn.driver().call_count(), 1);
  EXPECT_EQ(conn.driver().call_int(0, "Attribute"), SQL_ATTR_TRACE);
  // The driver got the request, as checked above, and the manager's own tracing stays off.
  EXPECT_EQ(trace_flag(), 0);
  // The option function answers the trace options itself.
  conn.driver().reset();
  // Starts at 9 so that the 0 expected below must have been written by the call.
  SQLULEN on = 9;
  EXPECT_EQ(SQLGetConnectOption(conn.handle(), SQL_OPT_TRACE, &on), SQL_SUCCESS);
  EXPECT_EQ(on, 0u);
  // 2 is neither SQL_OPT_TRACE_OFF (0) nor SQL_OPT_TRACE_ON (1), so the manager rejects it with
  // HY024.
  EXPECT_EQ(SQLSetConnectOption(conn.handle(), SQL_OPT_TRACE, 2), SQL_ERROR);
  EXPECT_EQ(conn.states(), one("HY024"));
  EXPECT_EQ(conn.driver().call_count(), 0);
}

TEST(ConnectedOptions, TraceAttributeOfAnOdbc2ApplicationSwitchesTheManagersTracing) {
  // The driver is the same as in the test above. The application version alone moves the attribute
  // from the driver to the manager.
  Connected conn("fakedrv3", BindOptions{.app_version = 2});
  EXPECT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_TRACE, int_value(7), 0), SQL_ERROR);
  EXPECT_EQ(conn.states(), one("HY024"));
  // OFF is the only valid value sent, so the test checks that the manager accepts it without
  // starting a trace.
  EXPECT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_TRACE, int_value(SQL_OPT_TRACE_OFF), 0), SQL_SUCCESS);
  EXPECT_EQ(conn.driver().call_count(), 0);
}

// --- width conversion ---------------------------------------------------------

TEST(ConnectedOptions, WideCatalogReachesAnOdbc2NarrowDriverConvertedOnce) {
  Connected conn("fakedrv2", BindOptions{.driver_version = 2});
  ASSERT_EQ(SQLSetConnectAttrW(conn.handle(), SQL_ATTR_CURRENT_CATALOG, const_cast<wchar_t*>(L"sal\u00e9s"), SQL_NTS),
            SQL_SUCCESS);
  ASSERT_EQ(conn.driver().count_calls(nullptr), 1);
  EXPECT_EQ(conn.called("SQLSetConnectOption"), "SQLSetConnectOption");
  EXPECT_STREQ(conn.driver().call_str(0, "Value"), "sal\xc3\xa9s");

  // With an explicit length and no terminator.
  conn.driver().reset();
  // The length passed covers two characters, 8 bytes where wchar_t has 4. If it were ignored, the
  // x would turn up in the driver's text.
  const wchar_t unterminated[] = {L'h', L'r', L'x'};
  ASSERT_EQ(SQLSetConnectAttrW(conn.handle(), SQL_ATTR_CURRENT_CATALOG, const_cast<wchar_t*>(unterminated),
                               2 * sizeof(wchar_t)),
            SQL_SUCCESS);
  EXPECT_STREQ(conn.driver().call_str(0, "Value"), "hr");

  conn.driver().reset();
  // This function has no length argument, so here the text must be terminated.
  ASSERT_EQ(SQLSetConnectOptionW(conn.handle(), SQL_CURRENT_QUALIFIER, text_value(L"ops")), SQL_SUCCESS);
  EXPECT_STREQ(conn.driver().call_str(0, "Value"), "ops");
}

TEST(ConnectedOptions, NarrowCatalogReachesAUnicodeDriverWidened) {
  Connected conn("fakedrvw", BindOptions{});
  // The # stands right after the five characters that count and would show up if the conversion
  // ran past the given length.
  const char unterminated[] = {'s', 'a', 'l', 'e', 's', '#'};
  ASSERT_EQ(SQLSetConnectAttr(conn.handle(), SQL_ATTR_CURRENT_CATALOG, const_cast<char*>(unterminated), 5),
            SQL_SUCCESS);
  EXPECT_EQ(conn.called("SQLSetConnectAttr"), "SQLSetConnectAttrW");
  EXPECT_STREQ(conn.driver().call_str(0, "Value"), "sales");
  // The driver gets a converted, terminated copy, so the caller's length of 5 is replaced by
  // SQL_NTS.
  EXPECT_EQ(conn.driver().call_int(0, "StringLength"), SQL_NTS);

  conn.driver().reset();
  // A driver's own option has no type the manager knows, but its string is converted like the
  // catalog.
  ASSERT_EQ(SQLSetConnectOption(conn.handle(), 1051, text_value("k=v")), SQL_SUCCESS);
  EXPECT_STREQ(conn.driver().call_str(0, "Value"), "k=v");
}

TEST(ConnectedOptions, WideReadOfANarrowDriversCatalogHasRoomForTheCallersCharacters) {
  Connected conn("fakedrv3", BindOptions{});
  wchar_t name[32] = {};
  SQLINTEGER length = -1;
  // 32 wide characters are offered, of which one is kept for the terminator, leaving 31 for text.
  ASSERT_EQ(SQLGetConnectAttrW(conn.handle(), SQL_ATTR_CURRENT_CATALOG, name, sizeof name, &length), SQL_SUCCESS);
  EXPECT_STREQ(name, L"fakedb");
  // The driver counted 6 narrow bytes. The caller is told the size in its own width, 6 characters
  // of 4 bytes, without the terminator.
  EXPECT_EQ(length, 6 * 4);
  // The caller's 31 characters in the locale's longest encoding, and a terminator.
  EXPECT_EQ(conn.driver().call_int(0, "BufferLength"), static_cast<long long>(31 * MB_CUR_MAX + 1));

  // Asked for the length alone, the caller gets it in its own width.
  length = -1;
  // The value still has to be fetched and measured, although the caller gave no buffer to put it
  // in.
  ASSERT_EQ(SQLGetConnectAttrW(conn.handle(), SQL_ATTR_CURRENT_CATALOG, nullptr, 0, &length), SQL_SUCCESS);
  EXPECT_EQ(length, 6 * 4);

  // A short buffer is cut inside itself.
  Guarded small(4 * sizeof(wchar_t));
  // Four wide characters of room hold "fak" and the terminator, so the six-character name is cut
  // and the result is SQL_SUCCESS_WITH_INFO.
  ASSERT_EQ(SQLGetConnectAttrW(conn.handle(), SQL_ATTR_CURRENT_CATALOG, small.data(), 4 * sizeof(wchar_t), &length),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(static_cast<wchar_t*>(small.data()), L"fak");
  EXPECT_TRUE(small.guard_intact());
}

TEST(ConnectedOptions, NarrowReadOfAUnicodeDriversCatalogIsNarrowed) {
  Connected conn("fakedrvw", BindOptions{});
  char name[32] = {};
  SQLINTEGER length = -1;
  ASSERT_EQ(SQLGetConnectAttr(conn.handle(), SQL_ATTR_CURRENT_CATALOG, name, sizeof name, &length), SQL_SUCCESS);
  EXPECT_STREQ(name, "fakedb");
  EXPECT_EQ(length, 6);
  // The driver writes wide characters, so each of the caller's 32 bytes gets room for one of 4
  // bytes, 128 in all.
  EXPECT_EQ(conn.driver().call_int(0, "BufferLength"), static_cast<long long>(sizeof name * 4));

  Guarded small(4);
  // Either success code is accepted. What matters here is that the text is cut to three characters
  // and a terminator inside the 4 bytes.
  ASSERT_TRUE(SQL_SUCCEEDED(SQLGetConnectAttr(conn.handle(), SQL_ATTR_CURRENT_CATALOG, small.data(), 4, &length)));
  EXPECT_STREQ(static_cast<char*>(small.data()), "fak");
  EXPECT_TRUE(small.guard_intact());
}

TEST(ConnectedOptions, OptionReadOfTheOtherWidthGoesThroughABufferOfTheDriversWidth) {
  Connected narrow("fakedrv2", BindOptions{.driver_version = 2});
  // The option function is never told how large the buffer is, so the caller has to provide the
  // maximum length that ODBC sets for option strings.
  wchar_t wide_name[SQL_MAX_OPTION_STRING_LENGTH] = {};
  ASSERT_EQ(SQLGetConnectOptionW(narrow.handle(), SQL_CURRENT_QUALIFIER, wide_name), SQL_SUCCESS);
  EXPECT_STREQ(wide_name, L"fakedb");

  // Version 2 keeps the call on the option entry, which the check of the called name relies on.
  Connected unicode("fakedrvw", BindOptions{.app_version = 2});
  char name[SQL_MAX_OPTION_STRING_LENGTH] = {};
  ASSERT_EQ(SQLGetConnectOption(unicode.handle(), SQL_CURRENT_QUALIFIER, name), SQL_SUCCESS);
  EXPECT_EQ(unicode.called("SQLGetConnectOption"), "SQLGetConnectOptionW");
  EXPECT_STREQ(name, "fakedb");
}

TEST(ConnectedOptions, AttributeReadThroughTheOptionEntryStaysInsideTheBuffer) {
  Connected conn("fakedrv2", BindOptions{.driver_version = 2});
  // "fakedb" with its terminator needs 7 bytes. The option entry takes no buffer size, so a driver
  // writing straight into these 4 bytes would run over into the guard.
  Guarded small(4);
  SQLINTEGER length = -1;
  EXPECT_EQ(SQLGetConnectAttr(conn.handle(), SQL_ATTR_CURRENT_CATALOG, small.data(), 4, &length),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(conn.called("SQLGetConnectOption"), "SQLGetConnectOption");
  // The driver knows nothing of the cut, so the manager itself has to report the truncation.
  EXPECT_EQ(conn.states(), one("01004"));
  EXPECT_STREQ(static_cast<char*>(small.data()), "fak");
  EXPECT_TRUE(small.guard_intact());
  // The full length is reported and not the three characters stored, so the caller can see how
  // much room it needs.
  EXPECT_EQ(length, 6);

  Guarded wide(3 * sizeof(wchar_t));
  EXPECT_EQ(SQLGetConnectAttrW(conn.handle(), SQL_ATTR_CURRENT_CATALOG, wide.data(), 3 * sizeof(wchar_t), &length),
            SQL_SUCCESS_WITH_INFO);
  // Room for three wide characters leaves two for text. The length below is again that of the
  // whole name, 24 bytes.
  EXPECT_STREQ(static_cast<wchar_t*>(wide.data()), L"fa");
  EXPECT_TRUE(wide.guard_intact());
  EXPECT_EQ(length, 6 * 4);
}

}  // namespace
