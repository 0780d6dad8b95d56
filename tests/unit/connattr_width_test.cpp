// Integer connection attributes and options that the manager answers itself,
// before connecting and after, are written at the width their ODBC type gives
// them: the usual caller hands over the address of an SQLUINTEGER and passes
// no buffer length (or one that does not name a width), and nothing past the
// value may be touched, in any form of SQLGetConnectAttr or
// SQLGetConnectOption.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_aforms.h"
#include "handle_test_util.h"

namespace {

constexpr unsigned char kGuard = 0xAB;
constexpr size_t kGuardBytes = 16;

// One way of reading an integer option: the place and, for the attribute
// functions, the buffer length given with it.
struct Reader {
  const char* name;
  std::function<SQLRETURN(SQLHDBC, SQLUSMALLINT, SQLPOINTER)> get;
};

Reader attr(const char* name, decltype(&SQLGetConnectAttr) fn, SQLINTEGER buffer_length) {
  return {name, [=](SQLHDBC h, SQLUSMALLINT option, SQLPOINTER place) {
            SQLINTEGER length = -1;
            const SQLRETURN rc = fn(h, option, place, buffer_length, &length);
            EXPECT_EQ(length, 0) << "an integer has no length";
            return rc;
          }};
}
Reader option(const char* name, decltype(&SQLGetConnectOption) fn) {
  return {name, [=](SQLHDBC h, SQLUSMALLINT o, SQLPOINTER place) { return fn(h, o, place); }};
}

const std::vector<Reader>& attribute_readers() {
  static const std::vector<Reader> readers = {
      attr("SQLGetConnectAttr, length 0", SQLGetConnectAttr, 0),
      attr("SQLGetConnectAttrA, length 0", SQLGetConnectAttrA, 0),
      attr("SQLGetConnectAttrW, length 0", SQLGetConnectAttrW, 0),
      attr("SQLGetConnectAttr, SQL_IS_POINTER", SQLGetConnectAttr, SQL_IS_POINTER),
      attr("SQLGetConnectAttr, SQL_NTS", SQLGetConnectAttr, SQL_NTS),
  };
  return readers;
}
const std::vector<Reader>& option_readers() {
  static const std::vector<Reader> readers = {
      option("SQLGetConnectOption", SQLGetConnectOption),
      option("SQLGetConnectOptionA", SQLGetConnectOptionA),
      option("SQLGetConnectOptionW", SQLGetConnectOptionW),
  };
  return readers;
}
std::vector<Reader> every_reader() {
  std::vector<Reader> all = attribute_readers();
  all.insert(all.end(), option_readers().begin(), option_readers().end());
  return all;
}

// Reads option through a place of exactly sizeof(SQLUINTEGER) bytes with
// guard bytes behind it; the guard must stay intact and the value must be
// the one expected. Then once more into a lone SQLUINTEGER on the stack,
// where the address sanitizer sees any byte written past it.
void expect_uinteger(const Reader& r, SQLHDBC h, SQLUSMALLINT option, SQLUINTEGER expected) {
  SCOPED_TRACE(std::string(r.name) + ", option " + std::to_string(option));
  std::vector<unsigned char> bytes(sizeof(SQLUINTEGER) + kGuardBytes, kGuard);
  ASSERT_EQ(r.get(h, option, bytes.data()), SQL_SUCCESS);
  SQLUINTEGER got = 0;
  std::memcpy(&got, bytes.data(), sizeof got);
  EXPECT_EQ(got, expected);
  for (size_t i = sizeof(SQLUINTEGER); i < bytes.size(); ++i)
    EXPECT_EQ(bytes[i], kGuard) << "byte " << i << " past the SQLUINTEGER was written";

  SQLUINTEGER alone = ~expected;
  ASSERT_EQ(r.get(h, option, &alone), SQL_SUCCESS);
  EXPECT_EQ(alone, expected);
}

// --- before connecting ------------------------------------------------------

// A connection allocated, once the home of its own is set, and never connected.
class BeforeConnecting : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    ASSERT_NE(handles.emplace().hdbc, nullptr);
  }
  SQLHDBC hdbc() const { return handles->hdbc; }
  std::optional<handle_test::EnvDbc> handles;
};

TEST_F(BeforeConnecting, EveryKeptOptionIsAnSQLUINTEGER) {
  const struct {
    SQLUSMALLINT option;
    SQLUINTEGER value;
  } kept[] = {
      {SQL_ACCESS_MODE, SQL_MODE_READ_ONLY},
      {SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF},
      {SQL_LOGIN_TIMEOUT, 0x12345678u},
  };
  for (const auto& k : kept) ASSERT_EQ(SQLSetConnectOption(hdbc(), k.option, k.value), SQL_SUCCESS);
  for (const Reader& r : every_reader())
    for (const auto& k : kept) expect_uinteger(r, hdbc(), k.option, k.value);
}

TEST_F(BeforeConnecting, TraceSwitchIsAnSQLUINTEGER) {
  for (const Reader& r : every_reader()) expect_uinteger(r, hdbc(), SQL_OPT_TRACE, SQL_OPT_TRACE_OFF);
}

// A caller that names the width gets that width, as before.
TEST_F(BeforeConnecting, NamedWidthIsKept) {
  ASSERT_EQ(SQLSetConnectOption(hdbc(), SQL_LOGIN_TIMEOUT, 0x1234), SQL_SUCCESS);
  SQLULEN wide = ~SQLULEN{0};
  ASSERT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_LOGIN_TIMEOUT, &wide, sizeof wide, nullptr), SQL_SUCCESS);
  EXPECT_EQ(wide, 0x1234u) << "a buffer of 8 bytes gets the whole 64-bit value";
  unsigned char narrow[sizeof(SQLUSMALLINT) + kGuardBytes];
  std::memset(narrow, kGuard, sizeof narrow);
  ASSERT_EQ(SQLGetConnectAttr(hdbc(), SQL_ATTR_LOGIN_TIMEOUT, narrow, SQL_IS_USMALLINT, nullptr), SQL_SUCCESS);
  SQLUSMALLINT got = 0;
  std::memcpy(&got, narrow, sizeof got);
  EXPECT_EQ(got, 0x1234u);
  for (size_t i = sizeof(SQLUSMALLINT); i < sizeof narrow; ++i) EXPECT_EQ(narrow[i], kGuard) << "byte " << i;
}

// --- connected: the trace switch is still the manager's ----------------------

class Connected : public connect_test::ConfigTest {
 protected:
  void connect_to(const std::string& variant) {
    data_source("fake", variant);
    conn_ = std::make_unique<connect_test::Conn>(SQL_OV_ODBC3);
    ASSERT_TRUE(SQL_SUCCEEDED(conn_->connect("fake")));
  }
  void TearDown() override {
    conn_.reset();
    ConfigTest::TearDown();
  }
  SQLHDBC hdbc() const { return conn_->hdbc(); }

 private:
  std::unique_ptr<connect_test::Conn> conn_;
};

// An ODBC 2 driver has no attribute entry: the attribute functions fall
// back to the options, and the manager answers the trace switch itself.
TEST_F(Connected, TraceSwitchOnAnOdbc2DriverIsAnSQLUINTEGER) {
  connect_to("fakedrv2");
  for (const Reader& r : every_reader()) expect_uinteger(r, hdbc(), SQL_OPT_TRACE, SQL_OPT_TRACE_OFF);
}

// An ODBC 3 driver answers the attributes; the options' trace switch stays the manager's.
TEST_F(Connected, TraceOptionOnAnOdbc3DriverIsAnSQLUINTEGER) {
  connect_to("fakedrv3");
  for (const Reader& r : option_readers()) expect_uinteger(r, hdbc(), SQL_OPT_TRACE, SQL_OPT_TRACE_OFF);
}

}  // namespace
