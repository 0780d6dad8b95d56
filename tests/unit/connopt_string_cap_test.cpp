// String options read through SQLGetConnectOption(W), whose buffer has no
// length: the manager never writes more than SQL_MAX_OPTION_STRING_LENGTH
// bytes into it, in either width, terminated, with "01004" when cut.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "connect_test_util.h"
#include "guard_sweep_util.h"

namespace {

using connect_test::Conn;

constexpr std::size_t kOptionBytes = SQL_MAX_OPTION_STRING_LENGTH;

struct Case {
  const char* name;
  const char* variant;  // NULL: the trace file, answered by the manager unconnected
  bool wide_caller;
  std::size_t length;  // of the option's value, in characters (ASCII)
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class OptionStringTest : public connect_test::ConfigTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OptionStringTest, NeverMoreThanTheOptionStringLength) {
  const Case& p = GetParam();
  std::string value;
  for (std::size_t i = 0; i < p.length; ++i) value += static_cast<char>('a' + i % 26);
  Conn c(SQL_OV_ODBC2);
  std::unique_ptr<fakedrv::Control> drv;
  SQLUSMALLINT option = SQL_OPT_TRACEFILE;
  if (p.variant == nullptr) {
    // Named only: tracing stays off, so no such file is made.
    ASSERT_EQ(SQLSetConnectOption(c.hdbc(), SQL_OPT_TRACEFILE, reinterpret_cast<SQLULEN>(value.c_str())), SQL_SUCCESS);
  } else {
    option = SQL_CURRENT_QUALIFIER;
    data_source("fake", p.variant);
    drv = connect_test::control(p.variant);
    drv->set_attr_str(SQL_CURRENT_QUALIFIER, value.c_str());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connect("fake"))) << drv->call_names();
  }

  const guard_sweep::Units u{p.wide_caller, true};
  std::vector<unsigned char> buf(kOptionBytes + guard_sweep::kGuardBytes, guard_sweep::kGuard);
  const SQLRETURN rc = p.wide_caller ? SQLGetConnectOptionW(c.hdbc(), option, buf.data())
                                     : SQLGetConnectOption(c.hdbc(), option, buf.data());
  for (std::size_t i = kOptionBytes; i < buf.size(); ++i)
    ASSERT_EQ(buf[i], guard_sweep::kGuard) << "byte " << i << " written past the option buffer";
  const std::size_t room = kOptionBytes / u.char_bytes() - 1;  // characters besides the terminator
  if (value.size() <= room) {
    EXPECT_EQ(rc, SQL_SUCCESS);
    EXPECT_EQ(guard_sweep::text_in(buf, kOptionBytes, u), value);
    EXPECT_TRUE(connect_test::states(c.hdbc()).empty());
  } else {
    EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(guard_sweep::text_in(buf, kOptionBytes, u), value.substr(0, room));
    const std::vector<std::string> states = connect_test::states(c.hdbc());
    EXPECT_NE(std::find(states.begin(), states.end(), "01004"), states.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionStringTest,
    ::testing::Values(Case{"trace_file_wide_long", nullptr, true, 100},
                      Case{"trace_file_wide_short", nullptr, true, 10},
                      Case{"trace_file_narrow_long", nullptr, false, 300},
                      Case{"trace_file_narrow_short", nullptr, false, 100},
                      Case{"catalog_wide_of_narrow_driver_long", "fakedrv2", true, 100},
                      Case{"catalog_wide_of_narrow_driver_fits", "fakedrv2", true, 63},
                      Case{"catalog_wide_of_narrow_odbc3_driver", "fakedrv3", true, 200},
                      Case{"catalog_narrow_of_unicode_driver_long", "fakedrvw", false, 300},
                      Case{"catalog_narrow_of_unicode_driver_fits", "fakedrvw", false, 255},
                      // The same width: the driver's SQLGetConnectOptionW is not trusted with the caller's buffer.
                      Case{"catalog_wide_of_unicode_driver_long", "fakedrvw", true, 100},
                      Case{"catalog_wide_of_unicode_driver_fits", "fakedrvw", true, 63}),
    [](const ::testing::TestParamInfo<Case>& param_info) { return std::string(param_info.param.name); });

}  // namespace
