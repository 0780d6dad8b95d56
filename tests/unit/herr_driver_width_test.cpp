// A driver's diagnostic records read by a caller of the other width: a narrow
// caller of a Unicode driver and a wide caller of a narrow one, with buffers
// just big enough, cut ones, and guard units after each caller's buffer.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "dm_conv.h"

namespace {

using connect_test::Conn;

constexpr const char* kAsciiMessage = "Login failed for user fred";  // 26 characters
constexpr int kAsciiLength = 26;
constexpr const char* kAccentedMessage = "Login failed for user \xc3\xa9mile";  // 27 characters, 28 bytes
constexpr int kGuardUnits = 4;
constexpr unsigned char kGuardByte = 0xA5;

// A caller's text buffer of `units` characters of its width, followed by
// guard units the manager must never touch. Both widths pass the number of
// characters as the buffer's length, except SQLGetDiagFieldW, which counts
// bytes (see field()).
class CallerBuffer {
 public:
  CallerBuffer(bool wide, int units)
      : wide_(wide), units_(units), bytes_(static_cast<size_t>(units + kGuardUnits) * unit()) {
    std::memset(bytes_.data(), kGuardByte, bytes_.size());
  }
  SQLPOINTER data() { return bytes_.data(); }
  SQLCHAR* narrow() { return reinterpret_cast<SQLCHAR*>(bytes_.data()); }
  SQLWCHAR* wide() { return reinterpret_cast<SQLWCHAR*>(bytes_.data()); }
  SQLSMALLINT length() const { return static_cast<SQLSMALLINT>(units_); }

  bool terminated() const {
    for (int i = 0; i < units_; ++i)
      if (unit_at(i) == 0) return true;
    return false;
  }
  // The text up to its terminator, in UTF-8.
  std::string text() const {
    if (!terminated()) return "<not terminated>";
    if (!wide_) return reinterpret_cast<const char*>(bytes_.data());
    char* u = dm_SQL_WtoU8(reinterpret_cast<const SQLWCHAR*>(bytes_.data()), SQL_NTS);
    std::string out = u != nullptr ? u : "<conversion failed>";
    std::free(u);
    return out;
  }
  bool guards_intact() const {
    for (size_t i = static_cast<size_t>(units_) * unit(); i < bytes_.size(); ++i)
      if (bytes_[i] != kGuardByte) return false;
    return true;
  }

 private:
  size_t unit() const { return wide_ ? sizeof(SQLWCHAR) : 1; }
  long unit_at(int i) const {
    if (!wide_) return bytes_[static_cast<size_t>(i)];
    SQLWCHAR c;
    std::memcpy(&c, bytes_.data() + static_cast<size_t>(i) * sizeof c, sizeof c);
    return static_cast<long>(c);
  }

  bool wide_;
  int units_;
  std::vector<unsigned char> bytes_;
};

struct Case {
  const char* variant;
  bool wide_caller;
  bool driver_wide;
};

class DriverRecordWidthTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Case> {
 protected:
  bool wide() const { return GetParam().wide_caller; }

  // A connect that fails with one record of the driver, "28000" with the
  // message; leaves in rec the number the record is read under.
  void fail_connect(Conn& c, const char* message) {
    data_source("fake", GetParam().variant);
    drv = connect_test::control(GetParam().variant);
    drv->push_diag("SQLConnect", "28000", 18456, message);
    drv->script_rc_once("SQLConnect", SQL_ERROR);
    ASSERT_EQ(c.connect("fake"), SQL_ERROR) << drv->call_names();
    const std::vector<connect_test::Diag> all = connect_test::diags(c.hdbc());
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].state == "28000") rec = static_cast<SQLSMALLINT>(i + 1);
    ASSERT_GT(rec, 0) << "the driver's record is not readable";
  }

  // SQLGetDiagFieldW counts its buffer and the lengths it returns in bytes.
  SQLSMALLINT field_units(int chars) const {
    return static_cast<SQLSMALLINT>(wide() ? chars * sizeof(SQLWCHAR) : chars);
  }

  SQLRETURN field(SQLHDBC h, SQLSMALLINT id, CallerBuffer* buf, SQLSMALLINT* len) {
    SQLPOINTER data = buf != nullptr ? buf->data() : nullptr;
    const SQLSMALLINT cap = buf != nullptr ? field_units(buf->length()) : 0;
    if (wide()) return SQLGetDiagFieldW(SQL_HANDLE_DBC, h, rec, id, data, cap, len);
    return SQLGetDiagField(SQL_HANDLE_DBC, h, rec, id, data, cap, len);
  }

  std::unique_ptr<fakedrv::Control> drv;
  SQLSMALLINT rec = 0;
};

TEST_P(DriverRecordWidthTest, SqlstateFitsTheUsualSixUnitBuffer) {
  Conn c;
  fail_connect(c, kAsciiMessage);
  CallerBuffer state(wide(), 6);
  SQLSMALLINT len = -1;
  EXPECT_EQ(field(c.hdbc(), SQL_DIAG_SQLSTATE, &state, &len), SQL_SUCCESS);
  EXPECT_EQ(state.text(), "28000");
  EXPECT_EQ(len, field_units(5));
  EXPECT_TRUE(state.guards_intact());
}

TEST_P(DriverRecordWidthTest, MessageIsCutInsideTheBufferAndReportsItsFullLength) {
  for (const int units : {1, 2, 10, kAsciiLength, kAsciiLength + 1}) {
    SCOPED_TRACE(units);
    // A fresh record each round: a driver read through SQLError gives its record up.
    Conn c;
    fail_connect(c, kAsciiMessage);
    CallerBuffer msg(wide(), units);
    SQLSMALLINT len = -1;
    const SQLRETURN rc = field(c.hdbc(), SQL_DIAG_MESSAGE_TEXT, &msg, &len);
    const bool cut = units <= kAsciiLength;
    EXPECT_EQ(rc, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
    EXPECT_EQ(msg.text(), std::string(kAsciiMessage).substr(0, static_cast<size_t>(units - 1)));
    EXPECT_EQ(len, field_units(kAsciiLength));
    EXPECT_TRUE(msg.guards_intact());
  }
}

TEST_P(DriverRecordWidthTest, WholeMessageArrivesWithTheLengthOfTheDriversText) {
  Conn c;
  fail_connect(c, kAccentedMessage);
  CallerBuffer msg(wide(), 64);
  SQLSMALLINT len = -1;
  EXPECT_EQ(field(c.hdbc(), SQL_DIAG_MESSAGE_TEXT, &msg, &len), SQL_SUCCESS);
  EXPECT_EQ(msg.text(), kAccentedMessage);
  // Converted text reports its source's length: the driver's characters
  // (wide ones of a Unicode driver, UTF-8 bytes of a narrow one).
  EXPECT_EQ(len, field_units(GetParam().driver_wide ? 27 : 28));
  EXPECT_TRUE(msg.guards_intact());
}

TEST_P(DriverRecordWidthTest, LengthAloneWithoutABuffer) {
  Conn c;
  fail_connect(c, kAsciiMessage);
  SQLSMALLINT len = -1;
  const SQLRETURN rc = field(c.hdbc(), SQL_DIAG_MESSAGE_TEXT, nullptr, &len);
  EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
  EXPECT_EQ(len, field_units(kAsciiLength));
}

TEST_P(DriverRecordWidthTest, DiagRecCutsInsideTheCallersBuffers) {
  Conn c;
  fail_connect(c, kAsciiMessage);
  CallerBuffer state(wide(), 6);
  CallerBuffer msg(wide(), 10);
  SQLINTEGER native = 0;
  SQLSMALLINT len = -1;
  const SQLRETURN rc =
      wide() ? SQLGetDiagRecW(SQL_HANDLE_DBC, c.hdbc(), rec, state.wide(), &native, msg.wide(), msg.length(), &len)
             : SQLGetDiagRec(SQL_HANDLE_DBC, c.hdbc(), rec, state.narrow(), &native, msg.narrow(), msg.length(), &len);
  EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(state.text(), "28000");
  EXPECT_EQ(native, 18456);
  EXPECT_EQ(msg.text(), "Login fai");
  EXPECT_EQ(len, kAsciiLength) << "the driver's full length";
  EXPECT_TRUE(state.guards_intact());
  EXPECT_TRUE(msg.guards_intact());
}

TEST_P(DriverRecordWidthTest, SQLErrorCutsInsideTheCallersBuffers) {
  Conn c;
  fail_connect(c, kAsciiMessage);
  // SQLError returns the manager's records first; the driver's comes last.
  for (SQLSMALLINT own = 1; own < rec; ++own)
    ASSERT_EQ(SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, nullptr, nullptr, nullptr, 0, nullptr), SQL_SUCCESS);
  CallerBuffer state(wide(), 6);
  CallerBuffer msg(wide(), 10);
  SQLINTEGER native = 0;
  SQLSMALLINT len = -1;
  const SQLRETURN rc =
      wide() ? SQLErrorW(c.henv, c.hdbc(), SQL_NULL_HSTMT, state.wide(), &native, msg.wide(), msg.length(), &len)
             : SQLError(c.henv, c.hdbc(), SQL_NULL_HSTMT, state.narrow(), &native, msg.narrow(), msg.length(), &len);
  EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(state.text(), "28000");
  EXPECT_EQ(native, 18456);
  EXPECT_EQ(msg.text(), "Login fai");
  EXPECT_EQ(len, kAsciiLength);
  EXPECT_TRUE(state.guards_intact());
  EXPECT_TRUE(msg.guards_intact());
}

INSTANTIATE_TEST_SUITE_P(Widths, DriverRecordWidthTest,
                         ::testing::Values(Case{"fakedrv3w", false, true}, Case{"fakedrvw", false, true},
                                           Case{"fakedrv3", true, false},
                                           // Without SQLGetDiagField the driver's SQLError stands in.
                                           Case{"fakedrv3_nodiagfield", true, false},
                                           Case{"fakedrv3_nodiagfield", false, false}, Case{"fakedrv3", false, false}),
                         [](const ::testing::TestParamInfo<Case>& param_info) {
                           return std::string(param_info.param.variant) +
                                  (param_info.param.wide_caller ? "_wide_caller" : "_narrow_caller");
                         });

}  // namespace
