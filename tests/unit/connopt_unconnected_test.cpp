// Connection options and attributes before a driver is bound: what the manager
// records and answers itself, the trace options, the refusals by state, and
// that strings given with a length and results read into short buffers stay
// within what the caller handed over.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "dm_aforms.h"
#include "dm_connopt.h"
#include "dm_lock.h"
#include "dm_trace.h"
#include "handle_test_util.h"
#include "yarvo_test.h"

namespace {

using handle_test::int_value;
using handle_test::one;
using handle_test::states;

// Exercises the option and attribute calls on a connection that has no driver, comparing their
// return codes and SQLSTATEs with the fields of the manager's own connection record. The fixture
// gives each test new handles, its set and get helpers wrap the ODBC calls, and recorded() exposes
// the list of driver-specific options. Trace settings go through the same calls but belong to the
// process, so the tests that turn tracing on also turn it off. Buffer tests fill the memory with a
// guard byte and check that the part beyond the stated size is unchanged.
constexpr unsigned char kGuard = 0xAB;

class ConnOptions : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, so the handles are allocated with the temporary home already in
    // place.
    TempHomeTest::SetUp();
    handles_ = std::make_unique<handle_test::EnvDbc>();
    ASSERT_NE(handles_->hdbc, nullptr);
  }
  void TearDown() override { handles_.reset(); }

  SQLHDBC hdbc() const { return handles_->hdbc; }
  dm_dbc* dbc() const { return handles_->dbc(); }

  SQLRETURN set(SQLUSMALLINT option, SQLULEN value) { return SQLSetConnectOption(hdbc(), option, value); }
  SQLRETURN set_text(SQLUSMALLINT option, const char* text) {
    // The option calls carry a string as a pointer cast to SQLULEN. No length goes with it, so the
    // text must be terminated.
    return SQLSetConnectOption(hdbc(), option, reinterpret_cast<SQLULEN>(text));
  }
  SQLRETURN set_wtext(SQLUSMALLINT option, const wchar_t* text) {
    return SQLSetConnectOptionW(hdbc(), option, reinterpret_cast<SQLULEN>(text));
  }
  // Every integer option the manager answers itself is an SQLUINTEGER.
  SQLULEN get_number(SQLUSMALLINT option) {
    // Prefilled so that a call which reports success without storing anything returns 0xDEADBEEF
    // instead of a believable zero.
    SQLUINTEGER v = 0xDEADBEEFu;
    EXPECT_EQ(SQLGetConnectOption(hdbc(), option, &v), SQL_SUCCESS) << "option " << option;
    return v;
  }
  std::string get_text(SQLUSMALLINT option) {
    char buffer[SQL_MAX_OPTION_STRING_LENGTH + 1] = {};
    EXPECT_EQ(SQLGetConnectOption(hdbc(), option, buffer), SQL_SUCCESS);
    return buffer;
  }
  std::wstring get_wtext(SQLUSMALLINT option) {
    wchar_t buffer[SQL_MAX_OPTION_STRING_LENGTH + 1] = {};
    EXPECT_EQ(SQLGetConnectOptionW(hdbc(), option, buffer), SQL_SUCCESS);
    return buffer;
  }

  // Recorded driver-specific options, newest first.
  std::vector<const dm_drvopt*> recorded() const {
    std::vector<const dm_drvopt*> out;
    // The pointers are borrowed from the connection's list, so tests call this again after each
    // set instead of holding on to an earlier result.
    for (const dm_drvopt* r = dbc()->drvopt_list; r != nullptr; r = r->next) out.push_back(r);
    return out;
  }

 private:
  std::unique_ptr<handle_test::EnvDbc> handles_;
};

int trace_flag() {
  // The lock is held until the flag has been copied into the return value.
  yarvo::GlobalLock held;
  return ODBCSharedTraceFlag;
}

// --- values kept before connecting ------------------------------------------

TEST_F(ConnOptions, LoginTimeoutIsKeptAndReadBackBeforeConnecting) {
  EXPECT_EQ(set(SQL_LOGIN_TIMEOUT, 30), SQL_SUCCESS);
  EXPECT_EQ(dbc()->login_timeout, 30u);
  EXPECT_EQ(get_number(SQL_LOGIN_TIMEOUT), 30u);
  // The attribute call must see the value stored through the option call, because both read the
  // same field.
  SQLUINTEGER through_attr = 0;
  EXPECT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_LOGIN_TIMEOUT, &through_attr, SQL_IS_UINTEGER, nullptr), SQL_SUCCESS);
  EXPECT_EQ(through_attr, 30u);
}

TEST_F(ConnOptions, RecordedOptionsStartAtTheirDefaults) {
  EXPECT_EQ(get_number(SQL_ACCESS_MODE), 0u);
  EXPECT_EQ(get_number(SQL_AUTOCOMMIT), 1u);
  EXPECT_EQ(get_number(SQL_LOGIN_TIMEOUT), 0u);
}

TEST_F(ConnOptions, EveryManagedOptionIsRecordedBeforeConnecting) {
  const struct {
    SQLUSMALLINT option;
    // A pointer to member lets one loop check a different field of the connection record for each
    // option.
    uint64_t dm_dbc::*field;
  } cases[] = {
      {SQL_ACCESS_MODE, &dm_dbc::access_mode},     {SQL_AUTOCOMMIT, &dm_dbc::autocommit},
      {SQL_LOGIN_TIMEOUT, &dm_dbc::login_timeout}, {SQL_TXN_ISOLATION, &dm_dbc::txn_isolation},
      {SQL_ODBC_CURSORS, &dm_dbc::odbc_cursors},   {SQL_QUIET_MODE, &dm_dbc::quiet_mode},
      {SQL_PACKET_SIZE, &dm_dbc::packet_size},
  };
  SQLULEN value = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // The increment comes first, so the options get 41 to 47 in turn. As the values all differ,
    // one stored in the wrong field would not match.
    EXPECT_EQ(set(c.option, ++value), SQL_SUCCESS);
    EXPECT_EQ(dbc()->*c.field, value);
  }
  // Anything else is accepted and not kept.
  EXPECT_EQ(set(SQL_ATTR_CONNECTION_TIMEOUT, 9), SQL_SUCCESS);
  // An option without a field of its own does not end up in the list of driver-specific records
  // either.
  EXPECT_EQ(recorded().size(), 0u);
}

TEST_F(ConnOptions, ReadingAnOptionThatNeedsTheDriverIs08003) {
  // Some of these, such as SQL_PACKET_SIZE, are recorded when set before connecting, yet reading
  // them back still needs the driver.
  for (int option : {SQL_TRANSLATE_DLL, SQL_TRANSLATE_OPTION, SQL_TXN_ISOLATION, SQL_CURRENT_QUALIFIER,
                     SQL_ODBC_CURSORS, SQL_QUIET_MODE, SQL_PACKET_SIZE, 1051, 4}) {
    SCOPED_TRACE(option);
    char buffer[SQL_MAX_OPTION_STRING_LENGTH * sizeof(wchar_t)] = {};
    EXPECT_EQ(SQLGetConnectOption(hdbc(), static_cast<SQLUSMALLINT>(option), buffer), SQL_ERROR);
    EXPECT_EQ(states(hdbc()), one("08003"));
  }
}

TEST_F(ConnOptions, TranslateOptionsBeforeConnectingAre08003) {
  // Unlike the options that are recorded for later, the translation options are refused on setting
  // too.
  EXPECT_EQ(set_text(SQL_TRANSLATE_DLL, "libtranslate.so"), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("08003"));
  EXPECT_EQ(set(SQL_TRANSLATE_OPTION, 1), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("08003"));
}

// --- tracing ---------------------------------------------------------------

TEST_F(ConnOptions, TraceValueOtherThanZeroOrOneIsHY024) {
  // The third value has 2 in its low 32 bits, so it is refused just like a plain 2. Further down,
  // 0x100000000 has zero there and counts as off.
  for (SQLULEN value : {SQLULEN{2}, SQLULEN{0xFFFFFFFFu}, SQLULEN{0x100000002ull}}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(set(SQL_OPT_TRACE, value), SQL_ERROR);
    EXPECT_EQ(states(hdbc()), one("HY024"));
    EXPECT_EQ(trace_flag(), 0);
  }
  // Only the low 32 bits count.
  EXPECT_EQ(set(SQL_OPT_TRACE, 0x100000000ull), SQL_SUCCESS);
  EXPECT_EQ(trace_flag(), 0);
}

TEST_F(ConnOptions, TraceSwitchIsReadBackAsTheProcessSwitch) {
  const std::string log = file("calls.log");
  // The file is named before tracing is switched on, so that any trace output goes to the test's
  // own directory.
  ASSERT_EQ(set_text(SQL_OPT_TRACEFILE, log.c_str()), SQL_SUCCESS);
  ASSERT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_ON), SQL_SUCCESS);
  // Compared with the flag itself, not with 1: the option has to report the process switch,
  // whatever value switching on left there.
  EXPECT_EQ(get_number(SQL_OPT_TRACE), static_cast<SQLULEN>(trace_flag()));
  ASSERT_EQ(set(SQL_OPT_TRACE, SQL_OPT_TRACE_OFF), SQL_SUCCESS);
  EXPECT_EQ(trace_flag(), 0);
  EXPECT_EQ(get_number(SQL_OPT_TRACE), 0u);
}

TEST_F(ConnOptions, TraceFileIsNamedAndReadBackInEitherWidth) {
  const std::string narrow = file("narrow.log");
  ASSERT_EQ(SQLSetConnectOptionA(hdbc(), SQL_OPT_TRACEFILE, reinterpret_cast<SQLULEN>(narrow.c_str())), SQL_SUCCESS);
  EXPECT_EQ(get_text(SQL_OPT_TRACEFILE), narrow);
  // Widening byte by byte is correct only for ASCII, so this expectation relies on an ASCII path.
  EXPECT_EQ(get_wtext(SQL_OPT_TRACEFILE), std::wstring(narrow.begin(), narrow.end()));

  // A wide name is kept as UTF-8.
  const std::wstring wide = std::wstring(narrow.begin(), narrow.end() - 4) + L"-\u00e9.log";
  ASSERT_EQ(set_wtext(SQL_OPT_TRACEFILE, wide.c_str()), SQL_SUCCESS);
  // The character U+00E9 becomes the two bytes C3 A9, so the narrow name has one byte more than
  // the wide name has characters.
  EXPECT_EQ(get_text(SQL_OPT_TRACEFILE), narrow.substr(0, narrow.size() - 4) + "-\xc3\xa9.log");
  EXPECT_EQ(get_wtext(SQL_OPT_TRACEFILE), wide);
}

TEST_F(ConnOptions, NullOrEmptyTraceFileIsHY009AndKeepsTheName) {
  const std::string log = file("kept.log");
  ASSERT_EQ(set_text(SQL_OPT_TRACEFILE, log.c_str()), SQL_SUCCESS);
  EXPECT_EQ(set_text(SQL_OPT_TRACEFILE, nullptr), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY009"));
  EXPECT_EQ(set_text(SQL_OPT_TRACEFILE, ""), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY009"));
  EXPECT_EQ(set_wtext(SQL_OPT_TRACEFILE, L""), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY009"));
  // The attribute form takes a real pointer and a length, but a null string gets the same HY009.
  EXPECT_EQ(SQLSetConnectAttr(hdbc(), SQL_ATTR_TRACEFILE, nullptr, SQL_NTS), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY009"));
  // None of the four refused calls may have cleared or replaced the name set at the start.
  EXPECT_EQ(get_text(SQL_OPT_TRACEFILE), log);
}

// --- strings given with a length --------------------------------------------

TEST_F(ConnOptions, SetConnectAttrReadsAStringOnlyUpToItsLength) {
  // Neither copy is terminated: reading past the length would be caught.
  const std::string name = file("exact.log");
  std::vector<char> narrow(name.begin(), name.end());
  // These two extra characters follow the stated length directly; if they were read, they would
  // show up in the name.
  narrow.insert(narrow.end(), {'X', 'Y'});
  ASSERT_EQ(SQLSetConnectAttr(hdbc(), SQL_ATTR_TRACEFILE, narrow.data(), static_cast<SQLINTEGER>(name.size())),
            SQL_SUCCESS);
  EXPECT_EQ(get_text(SQL_OPT_TRACEFILE), name);

  // Without ".log" this differs from the name just set, so the earlier setting cannot satisfy the
  // check below.
  const std::wstring wname(name.begin(), name.end() - 4);
  std::vector<wchar_t> wide(wname.begin(), wname.end());
  wide.push_back(L'Z');
  // The wide form also takes its length in bytes. With a four-byte wchar_t, a name of 5 characters
  // is passed as 20.
  ASSERT_EQ(SQLSetConnectAttrW(hdbc(), SQL_ATTR_TRACEFILE, wide.data(),
                               static_cast<SQLINTEGER>(wname.size() * sizeof(wchar_t))),
            SQL_SUCCESS);
  EXPECT_EQ(get_wtext(SQL_OPT_TRACEFILE), wname);
}

TEST_F(ConnOptions, SetConnectAttrRecordsStringsOfTheGivenLength) {
  const char qualifier[] = {'s', 'a', 'l', 'e', 's', '!'};
  // Five of the six characters are passed, so the copy must stop before the '!' and add its own
  // terminator.
  ASSERT_EQ(SQLSetConnectAttr(hdbc(), SQL_ATTR_CURRENT_CATALOG, const_cast<char*>(qualifier), 5), SQL_SUCCESS);
  ASSERT_NE(dbc()->current_qualifier, nullptr);
  EXPECT_STREQ(dbc()->current_qualifier.get(), "sales");

  const char option[] = {'k', '=', 'v', '#'};
  // The same rule for a driver-specific option: three of the four characters count, which leaves
  // out the '#'.
  ASSERT_EQ(SQLSetConnectAttr(hdbc(), 1051, const_cast<char*>(option), 3), SQL_SUCCESS);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_STREQ(static_cast<const char*>(recorded()[0]->value), "k=v");
}

// --- results read into the caller's buffer ----------------------------------

struct Guarded {
  // The usable bytes are followed by 16 guard bytes, all with the same fill. With a size of 0 the
  // data pointer is still valid, but every byte behind it is guard.
  explicit Guarded(size_t size_in) : bytes(size_in + 16, kGuard), size(size_in) {}
  void* data() { return bytes.data(); }
  bool guard_intact() const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kGuard) return false;
    return true;
  }
  std::vector<unsigned char> bytes;
  size_t size;
};

TEST_F(ConnOptions, GetConnectAttrCutsAStringToTheCallersBuffer) {
  const std::string name = file("a-rather-long-trace-file-name.log");
  ASSERT_EQ(set_text(SQL_OPT_TRACEFILE, name.c_str()), SQL_SUCCESS);

  // Eight bytes hold seven characters and the terminator.
  Guarded narrow(8);
  SQLINTEGER length = -1;
  EXPECT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_TRACEFILE, narrow.data(), 8, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(states(hdbc()), one("01004"));
  EXPECT_EQ(std::string(static_cast<char*>(narrow.data())), name.substr(0, 7));
  EXPECT_TRUE(narrow.guard_intact());
  // The reported length is that of the whole value without its terminator, not of the part that
  // fitted, so a caller can size a second call from it.
  EXPECT_EQ(length, static_cast<SQLINTEGER>(name.size()));

  Guarded wide(8 * sizeof(wchar_t));
  // Reset so that the length left by the previous call cannot pass for this one's.
  length = -1;
  EXPECT_EQ(SQLGetConnectAttrW(hdbc(), SQL_ATTR_TRACEFILE, wide.data(), 8 * sizeof(wchar_t), &length),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(std::wstring(static_cast<wchar_t*>(wide.data())), std::wstring(name.begin(), name.begin() + 7));
  EXPECT_TRUE(wide.guard_intact());
  EXPECT_EQ(length, static_cast<SQLINTEGER>(name.size() * sizeof(wchar_t)));

  // With no room at all, not even a terminator may be written, yet the full length is still
  // reported.
  Guarded none(0);
  length = -1;
  EXPECT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_TRACEFILE, none.data(), 0, &length), SQL_SUCCESS_WITH_INFO);
  EXPECT_TRUE(none.guard_intact());
  EXPECT_EQ(length, static_cast<SQLINTEGER>(name.size()));

  // A buffer that holds it gets it whole.
  Guarded whole(name.size() + 1);
  // One byte more than the name is the smallest buffer that avoids the cut, so this pins the exact
  // boundary.
  EXPECT_EQ(
      SQLGetConnectAttr(hdbc(), SQL_ATTR_TRACEFILE, whole.data(), static_cast<SQLINTEGER>(name.size() + 1), &length),
      SQL_SUCCESS);
  EXPECT_EQ(std::string(static_cast<char*>(whole.data())), name);
  EXPECT_TRUE(whole.guard_intact());
}

TEST_F(ConnOptions, GetConnectAttrStoresAnIntegerAtTheWidthTheCallerNames) {
  // The value fits in two bytes, so the small-integer widths below can return it without loss.
  ASSERT_EQ(set(SQL_LOGIN_TIMEOUT, 0x1234), SQL_SUCCESS);
  const struct {
    SQLINTEGER buffer_length;
    size_t written;
  } cases[] = {{SQL_IS_UINTEGER, 4},
               {SQL_IS_INTEGER, 4},
               {SQL_IS_USMALLINT, 2},
               {SQL_IS_SMALLINT, 2},
               {4, 4},
               {8, 8},
               // No width named: the attribute's own, an SQLUINTEGER.
               {0, 4},
               {SQL_NTS, 4},
               {SQL_IS_POINTER, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffer_length);
    // The guard starts right after the expected width, so storing eight bytes where four were
    // named is caught.
    Guarded value(c.written);
    SQLINTEGER length = -1;
    EXPECT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_LOGIN_TIMEOUT, value.data(), c.buffer_length, &length), SQL_SUCCESS);
    EXPECT_TRUE(value.guard_intact());
    uint64_t got = 0;
    // The bytes go to the start of a zeroed 64-bit integer, which yields the stored number on a
    // little-endian machine.
    std::memcpy(&got, value.data(), c.written);
    EXPECT_EQ(got, 0x1234u);
    // For an integer the length is set to 0 and not to the bytes stored, whichever width was
    // named.
    EXPECT_EQ(length, 0);
  }
}

// --- driver-specific options ------------------------------------------------

TEST_F(ConnOptions, DriverOptionIsRecordedAndReplacedInPlace) {
  ASSERT_EQ(set_text(1051, "first"), SQL_SUCCESS);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0]->option, 1051);
  // The mode tells whether the value is held as narrow or wide text, and so which pointer type a
  // reader must cast it to.
  EXPECT_EQ(recorded()[0]->wa_mode, 'A');
  EXPECT_STREQ(static_cast<const char*>(recorded()[0]->value), "first");

  ASSERT_EQ(set_text(1051, "second"), SQL_SUCCESS);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_STREQ(static_cast<const char*>(recorded()[0]->value), "second");

  // Setting the option through the wide call replaces both text and mode, and the record count
  // stays at one.
  ASSERT_EQ(set_wtext(1051, L"third"), SQL_SUCCESS);
  ASSERT_EQ(recorded().size(), 1u);
  EXPECT_EQ(recorded()[0]->wa_mode, 'W');
  EXPECT_STREQ(static_cast<const wchar_t*>(recorded()[0]->value), L"third");

  // Another option goes to the head; an integer option keeps the value itself.
  ASSERT_EQ(set(1500, 77), SQL_SUCCESS);
  ASSERT_EQ(recorded().size(), 2u);
  EXPECT_EQ(recorded()[0]->option, 1500);
  // The pointer field holds the number 77 itself here, so it must not be followed as an address.
  EXPECT_EQ(recorded()[0]->value, reinterpret_cast<void*>(77));
  EXPECT_EQ(recorded()[1]->option, 1051);
}

TEST_F(ConnOptions, RecordedStringOutlivesTheApplicationsBuffer) {
  for (SQLUSMALLINT option :
       {SQLUSMALLINT{1051}, SQLUSMALLINT{1207}, SQLUSMALLINT{1212}, SQLUSMALLINT{1214}, SQLUSMALLINT{1254}}) {
    SCOPED_TRACE(option);
    auto buffer = std::make_unique<std::string>("host=db1");
    ASSERT_EQ(set_text(option, buffer->c_str()), SQL_SUCCESS);
    // Noted while the string is alive and later only compared, never read through.
    const void* app_pointer = buffer->c_str();
    // The text is overwritten before it is freed, so a record that had kept the application's
    // pointer would no longer read "host=db1".
    buffer->assign("XXXXXXXX");
    buffer.reset();
    // Each option in the loop is new to the connection and goes to the head of the list, so index
    // 0 is the one just set.
    const dm_drvopt* rec = recorded()[0];
    EXPECT_EQ(rec->option, option);
    EXPECT_NE(rec->value, app_pointer);
    EXPECT_STREQ(static_cast<const char*>(rec->value), "host=db1");
  }
}

// --- current qualifier ------------------------------------------------------

TEST_F(ConnOptions, CurrentQualifierIsCopiedWithItsWidth) {
  ASSERT_EQ(set_wtext(SQL_CURRENT_QUALIFIER, L"sal\u00e9s"), SQL_SUCCESS);
  ASSERT_NE(dbc()->current_qualifier, nullptr);
  EXPECT_EQ(dbc()->current_qualifier_wa, 'W');
  // Wide text is kept behind the same char pointer as narrow text, so current_qualifier_wa must be
  // consulted before reading it.
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(dbc()->current_qualifier.get()), L"sal\u00e9s");

  ASSERT_EQ(set_text(SQL_CURRENT_QUALIFIER, "hr"), SQL_SUCCESS);
  EXPECT_EQ(dbc()->current_qualifier_wa, 'A');
  EXPECT_STREQ(dbc()->current_qualifier.get(), "hr");

  // A null qualifier is accepted and clears the stored one, whereas a null trace file name is an
  // error.
  ASSERT_EQ(set_text(SQL_CURRENT_QUALIFIER, nullptr), SQL_SUCCESS);
  EXPECT_EQ(dbc()->current_qualifier, nullptr);
}

// --- refusals --------------------------------------------------------------

TEST_F(ConnOptions, AutoIpdWithoutTheDriversAttributeEntryIsHY092) {
  EXPECT_EQ(SQLSetConnectAttr(hdbc(), SQL_ATTR_AUTO_IPD, int_value(1), 0), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY092"));
}

TEST_F(ConnOptions, ConnectionWaitingForBrowseDataRefusesEveryCall) {
  // The state is forced by hand, as no browse dialogue takes place here.
  dbc()->dbc_state = DBC_NEED_DATA;
  SQLULEN value = 0;
  EXPECT_EQ(set(SQL_LOGIN_TIMEOUT, 5), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("S1010"));
  EXPECT_EQ(SQLGetConnectOption(hdbc(), SQL_LOGIN_TIMEOUT, &value), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("S1010"));
  // The same refusal is S1010 from the option calls but HY010 from the attribute calls.
  EXPECT_EQ(SQLSetConnectAttr(hdbc(), SQL_ATTR_LOGIN_TIMEOUT, int_value(5), 0), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY010"));
  EXPECT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_LOGIN_TIMEOUT, &value, 0, nullptr), SQL_ERROR);
  EXPECT_EQ(states(hdbc()), one("HY010"));
  // Put back before the fixture releases the handles. The timeout below is still 0, so neither
  // refused call stored its 5.
  dbc()->dbc_state = DBC_ALLOCATED;
  EXPECT_EQ(dbc()->login_timeout, 0u);
}

TEST_F(ConnOptions, StatementInDataAtExecutionOrAsynchronousCallRefusesSetting) {
  dm_stmt stmt;
  stmt.owner_dbc = dbc();
  // The statement lives on the stack and is linked in by hand, so the connection's list points at
  // memory it does not own.
  dbc()->stmt_list = &stmt;
  const struct {
    int32_t state;
    int32_t pending;
    SQLRETURN rc;
  } cases[] = {{7, 0, SQL_ERROR}, {8, 0, SQL_ERROR}, {9, 0, SQL_ERROR}, {1, 23, SQL_ERROR}, {6, 0, SQL_SUCCESS}};
  // States 7, 8 and 9 refuse by themselves. State 1 refuses only because a call is pending, and
  // state 6 with nothing pending lets the option through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    stmt.stmt_state = static_cast<StmtState>(c.state);
    stmt.pending_call = c.pending;
    EXPECT_EQ(set(SQL_LOGIN_TIMEOUT, 5), c.rc);
    if (c.rc == SQL_ERROR) {
      EXPECT_EQ(states(hdbc()), one("S1010"));
    }
  }
  // Unlinked before stmt goes out of scope; otherwise the connection would be torn down with a
  // dangling list head.
  dbc()->stmt_list = nullptr;
}

// Needs no fixture: a null handle has to be rejected before anything else is looked at.
TEST(ConnOptionsHandles, InvalidHandleIsRefusedByEveryForm) {
  SQLULEN value = 0;
  SQLINTEGER length = 0;
  EXPECT_EQ(SQLSetConnectOption(nullptr, SQL_LOGIN_TIMEOUT, 1), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLSetConnectOptionA(nullptr, SQL_LOGIN_TIMEOUT, 1), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLSetConnectOptionW(nullptr, SQL_LOGIN_TIMEOUT, 1), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLGetConnectOption(nullptr, SQL_LOGIN_TIMEOUT, &value), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLGetConnectOptionA(nullptr, SQL_LOGIN_TIMEOUT, &value), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLGetConnectOptionW(nullptr, SQL_LOGIN_TIMEOUT, &value), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLSetConnectAttr(nullptr, SQL_ATTR_LOGIN_TIMEOUT, nullptr, 0), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLSetConnectAttrA(nullptr, SQL_ATTR_LOGIN_TIMEOUT, nullptr, 0), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLSetConnectAttrW(nullptr, SQL_ATTR_LOGIN_TIMEOUT, nullptr, 0), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLGetConnectAttr(nullptr, SQL_ATTR_LOGIN_TIMEOUT, &value, 0, &length), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLGetConnectAttrA(nullptr, SQL_ATTR_LOGIN_TIMEOUT, &value, 0, &length), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLGetConnectAttrW(nullptr, SQL_ATTR_LOGIN_TIMEOUT, &value, 0, &length), SQL_INVALID_HANDLE);
}

}  // namespace
