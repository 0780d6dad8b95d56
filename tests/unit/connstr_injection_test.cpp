// Strings that try to make the manager load a library nobody configured: a
// quoted value holding "}}", names too long for their buffers, and profile
// writes whose value would add lines to odbc.ini. The marker library leaves
// a file when loaded; it must never appear.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driverconnect_test_util.h"
#include "inst_helpers.h"
#include "marker_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using dconn_test::driver_connect;
using dconn_test::Outcome;
using marker_test::Marker;

class Injection : public connect_test::ConfigTest {};

// A path of exactly n bytes that names the marker library: slashes repeated
// in the middle mean nothing to the loader.
std::string marker_path_of_length(std::size_t n) {
  const std::string lib = Marker::library();
  const std::size_t slash = lib.rfind('/');
  std::string path = lib.substr(0, slash) + std::string(n - lib.size(), '/') + lib.substr(slash);
  EXPECT_EQ(path.size(), n);
  return path;
}

struct Attempt {
  const char* name;
  std::string in;
  std::vector<std::string> states;  // empty: the connect to "fake" succeeds
};

TEST_F(Injection, ConnectStringsNeverLoadAnotherLibrary) {
  const std::string evil = Marker::library();
  const std::string name32(32, 'n');
  write_odbc_ini(section("fake", library("fakedrv3")) + section(name32, evil));
  // A 1024-byte DRIVER whose first 1023 bytes name the marker library.
  const std::string long_driver = marker_path_of_length(1023) + "X";
  const Attempt attempts[] = {
      {"a quoted user name holding \"}}\"", "DSN=fake;UID={a}};DRIVER=" + evil + ";X=}", {}},
      {"the same with the quote closed at the end", "DSN=fake;PWD={p}};DRIVER=" + evil + "};UID=u", {}},
      {"a driver path longer than the buffer", "DRIVER=" + long_driver, {"00000", "IM003"}},
      {"a data source name longer than 32 bytes", "DSN=" + name32 + "TOOLONG;UID=u", {"IM010"}},
  };
  for (const Attempt& a : attempts) {
    for (char width : {'A', 'W'}) {
      SCOPED_TRACE(std::string(a.name) + " " + width);
      Marker marker(env, home());
      auto drv = connect_test::control("fakedrv3");
      Conn c;
      const Outcome o = driver_connect(c.hdbc(), a.in, SQL_DRIVER_NOPROMPT, 512, width);
      EXPECT_FALSE(marker.left()) << "the marker library was loaded";
      if (a.states.empty()) {
        ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
        // The driver gets the string as the application wrote it.
        const int at = drv->find_call("SQLDriverConnect", 0);
        ASSERT_GE(at, 0) << drv->call_names();
        EXPECT_EQ(drv->call_str(at, "InConnectionString"), a.in);
      } else {
        EXPECT_EQ(o.rc, SQL_ERROR);
        EXPECT_EQ(o.states, a.states);
        EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0);
      }
    }
  }
}

TEST_F(Injection, NamesUpToTheirLimitsStillConnect) {
  const std::string name32(32, 'n');
  write_odbc_ini(section(name32, library("fakedrv3")));
  // 1023 bytes: the longest DRIVER the buffer holds.
  const std::string driver = library("fakedrv3");
  const std::size_t slash = driver.rfind('/');
  const std::string driver1023 =
      driver.substr(0, slash) + std::string(1023 - driver.size(), '/') + driver.substr(slash);
  for (const std::string& in : {"DSN=" + name32, "DRIVER=" + driver1023}) {
    SCOPED_TRACE(in.substr(0, 40));
    auto drv = connect_test::control("fakedrv3");
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), in, SQL_DRIVER_NOPROMPT, 2048);
    EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 1);
  }
}

TEST_F(Injection, DriverNameInBracesReadsDoubledBracesAsOne) {
  write_odbcinst_ini("[Fake}Three]\nDriver=" + library("fakedrv3") + "\n");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), "DRIVER={Fake}}Three};UID=u", SQL_DRIVER_NOPROMPT);
  EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
  EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 1);
}

}  // namespace
