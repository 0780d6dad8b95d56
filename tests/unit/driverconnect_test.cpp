// SQLDriverConnect against the fake drivers without a prompt library: the
// refusals, the data source or driver a string selects, the widths, the
// output string with its cut and length rules, FILEDSN, SAVEFILE, pooling and
// the configuration mode the driver is called in.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driverconnect_test_util.h"
#include "prompt_child.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using dconn_test::driver_connect;
using dconn_test::ends_with;
using dconn_test::Outcome;
using dconn_test::pairs;

// Holds the data sources most tests share. They are written on request and not in SetUp, because
// several tests need their own odbc.ini.
class DriverConnectTest : public connect_test::ConfigTest {
 protected:
  // Data sources "fake" (fakedrv3) and "wide" (fakedrv3w), plus the text given.
  void two_data_sources(const std::string& extra = "") {
    write_odbc_ini(section("fake", library("fakedrv3")) + section("wide", library("fakedrv3w")) + extra);
  }
};

// ---- refusals --------------------------------------------------------------

struct Refusal {
  // One refused call: a label for the trace, the arguments that matter, and the one SQLSTATE
  // expected.
  const char* name;
  const char* in;
  SQLSMALLINT in_len;
  SQLSMALLINT out_max;
  SQLUSMALLINT completion;
  const char* state;
};

// Runs each case in both widths and checks that a refusal leaves no trace: no driver call,
// untouched output buffer and length, and a connection still in the allocated state.
TEST_F(DriverConnectTest, RefusedBeforeAnyDriverCall) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  // SQL_NTS is -3, so -5 is a negative length without a special meaning, and SQL_NTS itself is
  // valid as an input length but not as a capacity. SQL_DRIVER_COMPLETE_REQUIRED is 3, which makes
  // 4 the first completion out of range.
  const Refusal cases[] = {
      {"negative input length", "DSN=fake", -5, 100, SQL_DRIVER_NOPROMPT, "S1090"},
      {"negative capacity", "DSN=fake", SQL_NTS, -1, SQL_DRIVER_NOPROMPT, "S1090"},
      {"capacity SQL_NTS", "DSN=fake", SQL_NTS, SQL_NTS, SQL_DRIVER_NOPROMPT, "S1090"},
      {"most negative capacity", "DSN=fake", SQL_NTS, -32768, SQL_DRIVER_NOPROMPT, "S1090"},
      {"completion above 3", "DSN=fake", SQL_NTS, 100, 4, "S1110"},
      {"no data source or driver without prompting", "UID=u;PWD=p", SQL_NTS, 100, SQL_DRIVER_NOPROMPT, "IM007"},
      {"unknown data source", "DSN=nosuch", SQL_NTS, 100, SQL_DRIVER_NOPROMPT, "IM002"},
      {"missing file data source", "FILEDSN=/nonexistent/dir/x.dsn", SQL_NTS, 100, SQL_DRIVER_NOPROMPT, "IM015"},
  };
  for (const Refusal& r : cases) {
    for (char width : {'A', 'W'}) {
      SCOPED_TRACE(std::string(r.name) + " " + width);
      Conn c;
      // Clears the recorded calls, so the count of 0 below belongs to this case alone.
      drv->reset();
      // The output buffer is one character larger than any capacity used above.
      std::vector<SQLWCHAR> wout(101, L'x');
      std::vector<SQLCHAR> out(101, 'x');
      // A value no call would report, so any write to it shows.
      SQLSMALLINT length = -999;
      SQLRETURN rc;
      if (width == 'W') {
        const std::wstring in = dconn_test::widen(r.in);
        rc = SQLDriverConnectW(c.hdbc(), nullptr, const_cast<SQLWCHAR*>(in.c_str()), r.in_len, wout.data(), r.out_max,
                               &length, r.completion);
      } else {
        rc = SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow(r.in), r.in_len, out.data(), r.out_max, &length,
                              r.completion);
      }
      EXPECT_EQ(rc, SQL_ERROR);
      EXPECT_EQ(connect_test::states(c.hdbc()), std::vector<std::string>{r.state});
      EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0) << drv->call_names();
      EXPECT_EQ(length, -999) << "no length for a refused call";
      // Only one of the two buffers was passed, but both are checked, which saves a branch on the
      // width.
      EXPECT_EQ(out[0], 'x');
      EXPECT_EQ(wout[0], L'x');
      EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
    }
  }
}

// A second connect on the same handle gives 08002 and leaves the first connection up. The reset
// between the two calls makes the count cover the second alone.
TEST_F(DriverConnectTest, ConnectedConnectionIsRefused) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  ASSERT_EQ(driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_NOPROMPT).rc, SQL_SUCCESS);
  drv->reset();
  const Outcome again = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_NOPROMPT);
  EXPECT_EQ(again.rc, SQL_ERROR);
  EXPECT_EQ(again.states, std::vector<std::string>{"08002"});
  EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0);
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

// ---- what the driver receives and returns ----------------------------------

TEST_F(DriverConnectTest, ByDataSourceThroughTheDriver) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  // The reply differs from the input by ";EXTRA=1", so the output checked below can only come from
  // the driver.
  drv->script_text("SQLDriverConnect", "DSN=fake;UID=u;EXTRA=1");
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), "DSN=fake;UID=u", SQL_DRIVER_COMPLETE, 100);
  ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
  EXPECT_EQ(o.out, "DSN=fake;UID=u;EXTRA=1");
  // 8 for "DSN=fake", 6 for ";UID=u" and 8 for ";EXTRA=1"; the terminator is not counted.
  EXPECT_EQ(o.length, 22);
  const int at = drv->find_call("SQLDriverConnect", 0);
  ASSERT_GE(at, 0) << drv->call_names();
  EXPECT_STREQ(drv->call_str(at, "InConnectionString"), "DSN=fake;UID=u");
  EXPECT_EQ(drv->call_int(at, "StringLength1"), SQL_NTS);
  // Caller and driver have the same width and no file name has to be added, so the driver gets the
  // caller's own capacity.
  EXPECT_EQ(drv->call_int(at, "BufferLength"), 100);
  EXPECT_EQ(drv->call_int(at, "DriverCompletion"), SQL_DRIVER_COMPLETE) << "a named data source needs no dialog";
  EXPECT_EQ(drv->call_int(at, "WindowHandle"), reinterpret_cast<long long>(dconn_test::window()));
  // The driver is given the handle it allocated itself, not the manager's handle that the
  // application holds.
  EXPECT_EQ(drv->call_int(at, "ConnectionHandle"), reinterpret_cast<long long>(c.rec()->driver_hdbc));
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
  EXPECT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
}

TEST_F(DriverConnectTest, ExplicitInputLengthIsPassedOnUnchanged) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  // Only the first 8 bytes count: the rest would name another data source.
  const Outcome o = driver_connect(c.hdbc(), "DSN=fakeXYZ", SQL_DRIVER_NOPROMPT, 100, 'A', 8);
  ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
  const int at = drv->find_call("SQLDriverConnect", 0);
  // The length goes on as 8 and is not turned into SQL_NTS. If it were ignored, the name would be
  // "fakeXYZ", which is not configured.
  EXPECT_EQ(drv->call_int(at, "StringLength1"), 8);
  EXPECT_STREQ(drv->call_str(at, "InConnectionString"), "DSN=fake");
}

// Pairs a driver library and a caller's width with the entry point that must be called, which may
// be the plain, the W or the A name.
struct WidthCase {
  const char* variant;
  char width;
  const char* entry;  // the driver entry point called
};

// Covers calls that need no conversion and calls converted in either direction. Text must come
// through intact on the way in and out, while length follows the caller's unit.
TEST_F(DriverConnectTest, EveryWidthOfCallerAndDriver) {
  const WidthCase cases[] = {
      {"fakedrv3", 'A', "SQLDriverConnect"},  {"fakedrv3", 'W', "SQLDriverConnect"},
      {"fakedrvw", 'A', "SQLDriverConnectW"}, {"fakedrv3w", 'W', "SQLDriverConnectW"},
      {"fakedrva", 'A', "SQLDriverConnectA"}, {"fakedrva", 'W', "SQLDriverConnectA"},
  };
  // Non-ASCII text, so that every conversion shows; the locale is UTF-8.
  const std::string in = "DSN=d;UID=jos\xc3\xa9";
  // 26 bytes but 24 characters, so a length in the wrong unit cannot pass.
  const std::string completed = in + ";CITY=K\xc3\xb6ln";
  for (const WidthCase& w : cases) {
    SCOPED_TRACE(std::string(w.variant) + " " + w.width);
    // The same data source name is pointed at another library for each case, before the connect
    // that reads it.
    write_odbc_ini(section("d", library(w.variant)));
    auto drv = connect_test::control(w.variant);
    drv->script_text("SQLDriverConnect", completed.c_str());
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), in, SQL_DRIVER_NOPROMPT, 64, w.width);
    ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states) << drv->call_names();
    EXPECT_EQ(o.out, completed);
    // Bytes for a narrow caller, characters for a wide one.
    const SQLSMALLINT expected = w.width == 'W' ? static_cast<SQLSMALLINT>(dconn_test::widen(completed).size())
                                                : static_cast<SQLSMALLINT>(completed.size());
    EXPECT_EQ(o.length, expected);
    // The plain name finds the call whichever entry point took it; call_name below tells which one
    // it was.
    const int at = drv->find_call("SQLDriverConnect", 0);
    ASSERT_GE(at, 0) << drv->call_names();
    EXPECT_STREQ(drv->call_name(at), w.entry);
    // Recorded text compares as UTF-8 even for a wide driver, so one expected string serves all
    // cases.
    EXPECT_STREQ(drv->call_str(at, "InConnectionString"), in.c_str());
    EXPECT_EQ(drv->call_int(at, "BufferLength"), 64) << "the capacity counts characters in every width";
  }
}

// A capacity with the text, length and return code it must give. The text is written for "fake"
// and adapted for the other data source.
struct CutCase {
  char width;
  SQLSMALLINT max;
  const char* out;
  SQLSMALLINT length;
  SQLRETURN rc;
};

// The length is the whole string's, in the caller's units, however much of it the buffer holds.
TEST_F(DriverConnectTest, OutputIsCutInsideTheBufferAndItsLengthIsTheWholeLength) {
  // Here "wide" is fakedrvw, not the fakedrv3w of the shared data sources.
  write_odbc_ini(section("fake", library("fakedrv3")) + section("wide", library("fakedrvw")));
  auto drv = connect_test::control("fakedrv3");
  auto wdrv = connect_test::control("fakedrvw");
  drv->script_text("SQLDriverConnect", "DSN=fake;UID=u;EXTRA=1");
  wdrv->script_text("SQLDriverConnect", "DSN=wide;UID=u;EXTRA=1");
  // The capacity includes the terminator: 23 holds all 22 characters, 22 loses the last one, 10
  // keeps nine and 1 keeps none. The length stays 22 throughout.
  const CutCase cases[] = {
      {'A', 10, "DSN=fake;", 22, SQL_SUCCESS_WITH_INFO},
      {'A', 23, "DSN=fake;UID=u;EXTRA=1", 22, SQL_SUCCESS},
      {'A', 22, "DSN=fake;UID=u;EXTRA=", 22, SQL_SUCCESS_WITH_INFO},
      {'A', 1, "", 22, SQL_SUCCESS_WITH_INFO},
      {'W', 10, "DSN=fake;", 22, SQL_SUCCESS_WITH_INFO},
      {'W', 23, "DSN=fake;UID=u;EXTRA=1", 22, SQL_SUCCESS},
      {'W', 1, "", 22, SQL_SUCCESS_WITH_INFO},
  };
  for (const CutCase& k : cases) {
    for (const char* dsn : {"fake", "wide"}) {
      SCOPED_TRACE(std::string(dsn) + " " + k.width + " max " + std::to_string(k.max));
      Conn c;
      const Outcome o =
          driver_connect(c.hdbc(), std::string("DSN=") + dsn + ";UID=u", SQL_DRIVER_NOPROMPT, k.max, k.width);
      EXPECT_EQ(o.rc, k.rc) << testing::PrintToString(o.states);
      std::string expected = k.out;
      // Puts the data source name over the four characters after "DSN=". Both names have four
      // letters, so cuts and lengths stay the same. The empty text of capacity 1 must be left out,
      // as replace throws when its position is past the end.
      if (expected.size() >= 4) expected.replace(4, 4, dsn);
      EXPECT_EQ(o.out, expected);
      EXPECT_EQ(o.length, k.length);
      // A cut output is only a warning; the connection is up all the same.
      EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
    }
  }
}

// Either output argument may be null on its own. Without a buffer the length is still reported,
// and without a length pointer the text is still written.
TEST_F(DriverConnectTest, NoOutputBufferOrNoLengthPointer) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  {
    Conn c;
    SQLSMALLINT length = -1;
    ASSERT_EQ(SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow("DSN=fake"), SQL_NTS, nullptr, 0, &length,
                               SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    const int at = drv->find_call("SQLDriverConnect", 0);
    // The driver is not handed the caller's null buffer and 0, but a buffer and capacity the
    // manager provides.
    EXPECT_EQ(drv->call_int(at, "BufferLength"), 8192) << "the manager's own buffer";
    // No reply is scripted, so the fake driver returns its input, the eight characters of
    // "DSN=fake".
    EXPECT_EQ(length, 8) << "the driver's own count";
    EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
  }
  {
    Conn c;
    SQLCHAR out[64];
    ASSERT_EQ(SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow("DSN=fake"), SQL_NTS, out, sizeof out, nullptr,
                               SQL_DRIVER_NOPROMPT),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(out), "DSN=fake");
  }
}

// A real buffer of capacity 0 is a different case from a null one: nothing may be written to it,
// yet the length is still reported.
TEST_F(DriverConnectTest, ZeroCapacityLeavesTheBufferAlone) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  SQLCHAR out[4] = {'x', 'x', 'x', 'x'};
  SQLSMALLINT length = -1;
  const SQLRETURN rc = SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow("DSN=fake"), SQL_NTS, out, 0, &length,
                                        SQL_DRIVER_NOPROMPT);
  // Either success code is accepted here; what the test fixes is the untouched buffer and the
  // length.
  EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(length, 8) << "the driver's count of what it had";
}

// The driver's own diagnostic must arrive alone, with no manager record added to it. The
// connection returns to the allocated state, but its driver record stays set.
TEST_F(DriverConnectTest, DriverFailureIsReturnedAsItIs) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  drv->script_rc("SQLDriverConnect", SQL_ERROR);
  drv->push_diag("SQLDriverConnect", "28000", 7, "bad password");
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_NOPROMPT);
  EXPECT_EQ(o.rc, SQL_ERROR);
  EXPECT_EQ(o.states, std::vector<std::string>{"28000"});
  EXPECT_EQ(c.rec()->dbc_state, DBC_ALLOCATED);
  EXPECT_NE(c.rec()->driver_rec, nullptr) << "the binding stays";
}

// ---- which data source or driver ------------------------------------------

struct Choice {
  const char* name;
  // A std::string, because several cases are put together from paths known only at run time.
  std::string in;
  const char* variant;  // the library whose SQLDriverConnect is called
};

// Every possible choice leads to a different library, so one recorded call in the expected driver
// proves which data source or driver was picked.
TEST_F(DriverConnectTest, TheStringChoosesDataSourceOrDriver) {
  // 32 is SQL_MAX_DSN_LENGTH, the longest name that must still be found whole.
  const std::string name32(32, 'n');
  const std::string dsn_file = file("two.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=" + library("fakedrv2") + "\n");
  // "a" leads to fakedrv3, "default" to fakedrv3w and the long name to fakedrva. fakedrv2 can be
  // reached only through the file data source or the "Fake Two" driver entry.
  write_odbc_ini(section("a", library("fakedrv3")) + section("default", library("fakedrv3w")) +
                 section(name32, library("fakedrva")));
  write_odbcinst_ini("[Fake Two]\nDriver=" + library("fakedrv2") + "\n");
  // Of DSN and FILEDSN the one that comes first counts. A bare word is a data source name only as
  // the first segment, so in "UID=u;a;DRIVER={Fake Two}" the "a" is passed over and DRIVER
  // decides.
  const Choice cases[] = {
      {"DSN first: FILEDSN ignored", "DSN=a;FILEDSN=" + dsn_file, "fakedrv3"},
      {"FILEDSN first: DSN ignored", "FILEDSN=" + dsn_file + ";DSN=a", "fakedrv2"},
      {"a first segment without = is the DSN", "a;UID=u", "fakedrv3"},
      {"a later segment without = means nothing", "UID=u;a;DRIVER={Fake Two}", "fakedrv2"},
      {"an empty DSN is the default data source", ";UID=u", "fakedrv3w"},
      {"driver name in braces", "DRIVER={Fake Two};UID=u", "fakedrv2"},
      {"driver name with an opening brace only", "DRIVER={Fake Two", "fakedrv2"},
      {"driver as a library path", "DRIVER=" + library("fakedrv3"), "fakedrv3"},
      {"a DRIVER wins over the data source's Driver", "DSN=a;DRIVER={Fake Two}", "fakedrv2"},
      {"a data source name of 32 bytes", "DSN=" + name32, "fakedrva"},
  };
  for (const Choice& k : cases) {
    SCOPED_TRACE(k.name);
    // There is no reset in this loop: the count of 1 relies on control giving a driver without the
    // calls of earlier cases, as several of them share a library.
    auto drv = connect_test::control(k.variant);
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), k.in, SQL_DRIVER_NOPROMPT);
    EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 1) << drv->call_names();
  }
}

// The empty first segment selects the default data source, and odbc.ini has no such section. That
// gives IM002, the state of an unknown data source, and not the IM007 of a string that selects
// nothing.
TEST_F(DriverConnectTest, DefaultDataSourceWithoutDriverIsIM002) {
  write_odbc_ini(section("a", library("fakedrv3")));
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), ";UID=u", SQL_DRIVER_NOPROMPT);
  EXPECT_EQ(o.rc, SQL_ERROR);
  EXPECT_EQ(o.states, std::vector<std::string>{"IM002"});
}

// ---- FILEDSN and SAVEFILE ---------------------------------------------------

// A key of the "ODBC" section of a file data source, read back through the installer.
std::string saved_value(const std::string& path, const char* key) {
  // Starts empty, so a key that is not stored reads as "". The check for left-out keys depends on
  // this.
  char value[256] = "";
  SQLReadFileDSN(path.c_str(), "ODBC", key, value, sizeof value, nullptr);
  return value;
}

// The string names no driver, so the file's values win: UID=me gives way to fileuser, DATABASE is
// added from the file and PWD is kept from the string.
TEST_F(DriverConnectTest, FileDataSourceIsMergedAndNamedInTheOutput) {
  const std::string dsn_file = file("merge.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=" + library("fakedrv3") + "\nUID=fileuser\nDATABASE=db\n");
  auto drv = connect_test::control("fakedrv3");
  for (char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    drv->reset();
    Conn c;
    const Outcome o =
        driver_connect(c.hdbc(), "FILEDSN=" + dsn_file + ";UID=me;PWD=pw", SQL_DRIVER_NOPROMPT, 512, width);
    ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    const int at = drv->find_call("SQLDriverConnect", 0);
    ASSERT_GE(at, 0) << drv->call_names();
    const std::string sent = drv->call_str(at, "InConnectionString");
    // The merged string must begin with the DRIVER pair.
    EXPECT_EQ(sent.rfind("DRIVER=", 0), 0u) << sent;
    const auto keys = pairs(sent);
    EXPECT_EQ(keys.at("DRIVER"), library("fakedrv3"));
    EXPECT_EQ(keys.at("UID"), "fileuser") << "a file with another driver overrides the string";
    EXPECT_EQ(keys.at("PWD"), "pw");
    EXPECT_EQ(keys.at("DATABASE"), "db");
    EXPECT_EQ(keys.count("FILEDSN"), 0u);
    // With no scripted reply the driver returns what it was sent, so the rest of the output is the
    // manager's. FILEDSN is kept from the driver and shown only to the caller.
    EXPECT_EQ(o.out, sent + ";FILEDSN=" + dsn_file);
  }
}

// The file is the same as in the merge test, but the string now names the same driver. Its UID=me
// therefore stands, and the file adds only the missing DATABASE.
TEST_F(DriverConnectTest, FileDataSourceWithTheStringsDriverOnlyFillsGaps) {
  const std::string dsn_file = file("gaps.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=" + library("fakedrv3") + "\nUID=fileuser\nDATABASE=db\n");
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), "FILEDSN=" + dsn_file + ";DRIVER=" + library("fakedrv3") + ";UID=me",
                                   SQL_DRIVER_NOPROMPT);
  ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
  const auto keys = pairs(drv->call_str(drv->find_call("SQLDriverConnect", 0), "InConnectionString"));
  EXPECT_EQ(keys.at("UID"), "me");
  EXPECT_EQ(keys.at("DATABASE"), "db");
}

TEST_F(DriverConnectTest, FileNamesAreAppendedOnlyAfterASuccessfulConnect) {
  const std::string dsn_file = file("fail.dsn");
  const std::string save = file("saved.dsn");
  yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=" + library("fakedrv3") + "\n");
  auto drv = connect_test::control("fakedrv3");
  // Stays in force for both widths, as the loop does not reset the driver.
  drv->script_rc("SQLDriverConnect", SQL_ERROR);
  for (char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    Conn c;
    const Outcome o =
        driver_connect(c.hdbc(), "FILEDSN=" + dsn_file + ";SAVEFILE=" + save, SQL_DRIVER_NOPROMPT, 64, width);
    EXPECT_EQ(o.rc, SQL_ERROR);
    // All 64 units keep the helper's fill, so neither a terminator nor a file name was written.
    EXPECT_EQ(o.out, std::string(64, 'x')) << "the driver wrote nothing and neither does the manager";
    EXPECT_EQ(o.length, Outcome::kUnset);
    // The file is created only once the connect has succeeded.
    EXPECT_FALSE(yarvo_test::file_exists(save));
  }
}

TEST_F(DriverConnectTest, SaveFileKeepsTheCompletedStringWithoutPassword) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  // HOST is only in the driver's reply, so finding it in the file shows that the completed string
  // was saved and not the input.
  drv->script_text("SQLDriverConnect", "DSN=fake;UID=u;PWD=secret;HOST=h");
  for (char width : {'A', 'W'}) {
    SCOPED_TRACE(width);
    // One file per width, so the second pass cannot succeed on what the first one saved.
    const std::string save = file(std::string("saved-") + width + ".dsn");
    Conn c;
    const Outcome o =
        driver_connect(c.hdbc(), "DSN=fake;UID=u;PWD=secret;SAVEFILE=" + save, SQL_DRIVER_NOPROMPT, 512, width);
    ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    // The password is left out of the file only; the caller's copy still has it.
    EXPECT_EQ(o.out, "DSN=fake;UID=u;PWD=secret;HOST=h;SAVEFILE=" + save);
    EXPECT_EQ(saved_value(save, "UID"), "u");
    EXPECT_EQ(saved_value(save, "HOST"), "h");
    for (const char* gone : {"PWD", "DSN", "SAVEFILE"}) EXPECT_EQ(saved_value(save, gone), "") << gone;
    const std::string text = yarvo_test::read_file(save);
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(::stat(save.c_str(), &st), 0);
    // Only the owner may read or write the saved file, whatever the umask would have allowed.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(c.rec()->cp_timeout, 0) << "a saved connection is not pooled";
  }
}

// With no output buffer from the caller, the driver's reply must still be caught somewhere to be
// saved. HOST=h is not in the input and proves that it was.
TEST_F(DriverConnectTest, SaveFileWithoutOutputBufferSavesTheDriversString) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  drv->script_text("SQLDriverConnect", "DSN=fake;HOST=h");
  const std::string save = file("nobuffer.dsn");
  Conn c;
  const std::string in = "DSN=fake;SAVEFILE=" + save;
  ASSERT_EQ(SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow(in.c_str()), SQL_NTS, nullptr, 0, nullptr,
                             SQL_DRIVER_NOPROMPT),
            SQL_SUCCESS);
  EXPECT_EQ(saved_value(save, "HOST"), "h");
}

// The file is written after the connect, so a failure there cannot undo it: the caller gets the
// warning 01S08 and a working connection.
TEST_F(DriverConnectTest, SaveFileThatCannotBeWrittenIsAWarning) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), "DSN=fake;SAVEFILE=" + file("no/such/dir/x.dsn"), SQL_DRIVER_NOPROMPT);
  EXPECT_EQ(o.rc, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(o.states, std::vector<std::string>{"01S08"});
  EXPECT_EQ(c.rec()->dbc_state, DBC_CONNECTED);
}

// ---- pooling -----------------------------------------------------------------

// Process-wide connection pooling for the environments allocated meanwhile.
using connect_test::ProcessPooling;

// With pooling on, each completion that could prompt is refused with HY110, even though "DSN=fake"
// needs no dialog. SAVEFILE lifts the rule, as a saved connection is not pooled.
TEST_F(DriverConnectTest, PoolingAllowsOnlyNoPromptUnlessSaving) {
  two_data_sources();
  auto drv = connect_test::control("fakedrv3");
  // Must be made before the connections, since only environments allocated while it exists are
  // pooled.
  ProcessPooling pooling;
  for (SQLUSMALLINT completion : {SQL_DRIVER_COMPLETE, SQL_DRIVER_PROMPT, SQL_DRIVER_COMPLETE_REQUIRED}) {
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake", completion);
    EXPECT_EQ(o.rc, SQL_ERROR) << completion;
    EXPECT_EQ(o.states, std::vector<std::string>{"HY110"}) << completion;
  }
  // Taken after the loop, so it covers all three refusals together.
  EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 0);
  {
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake;SAVEFILE=" + file("p.dsn"), SQL_DRIVER_COMPLETE);
    EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
  }
  {
    Conn c;
    const Outcome o = driver_connect(c.hdbc(), "DSN=fake;UID=u", SQL_DRIVER_NOPROMPT);
    ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
    // Checked before the next line reads the key as a C string.
    ASSERT_NE(c.rec()->cp_connstr, nullptr);
    EXPECT_STREQ(c.rec()->cp_connstr.get(), "DSN=fake;UID=u") << "the pool key is the whole input string";
  }
}

// ---- configuration mode --------------------------------------------------

TEST_F(DriverConnectTest, DriverIsCalledInTheModeInForceAtTheStart) {
  // The manager's own reads run in mode 0: the user file's "fake" wins.
  write_odbc_ini(section("fake", library("fakedrv3")));
  // The system file sends the same name to another library. If the manager looked it up in the
  // mode set below, a system-only read would load fakedrv2 and the count for fakedrv3 would be 0.
  yarvo_test::write_file(file("sys-odbc.ini"), section("fake", library("fakedrv2")));
  auto drv = connect_test::control("fakedrv3");
  for (UWORD mode : {ODBC_SYSTEM_DSN, ODBC_USER_DSN, ODBC_BOTH_DSN}) {
    SCOPED_TRACE(mode);
    drv->reset();
    Conn c;
    // Set right before the connect, as this is the mode the driver must find when it is called.
    ASSERT_TRUE(SQLSetConfigMode(mode));
    ASSERT_EQ(driver_connect(c.hdbc(), "DSN=fake", SQL_DRIVER_NOPROMPT).rc, SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLDriverConnect"), 1);
    // The fake driver reads no configuration, so the mode set for it is still armed.
    UWORD now = 99;
    // 99 is no valid mode, so the comparison below holds only if the call stored one.
    ASSERT_TRUE(SQLGetConfigMode(&now));
    EXPECT_EQ(now, mode);
    // The mode belongs to the process, so it is put back before the next pass and the tests that
    // follow.
    SQLSetConfigMode(ODBC_BOTH_DSN);
  }
}

// ---- completion without a prompt library ---------------------------------

struct NoLibraryCase {
  SQLUSMALLINT completion;
  const char* in;
};

TEST_F(DriverConnectTest, WithoutPromptLibraryTheStringIsUsedAsItIs) {
  // The checks run only where in_child returns true; elsewhere the test ends here.
  if (!yarvo_prompt::in_child(nullptr)) return;
  // "default" is needed because "" and "UID=u" name no data source and still have to reach a
  // driver.
  write_odbc_ini(section("fake", library("fakedrv3")) + section("default", library("fakedrv3")));
  auto drv = connect_test::control("fakedrv3");
  // "UID=u" is accepted here, although a similar string with SQL_DRIVER_NOPROMPT is refused with
  // IM007: with these completions the default data source is used.
  const NoLibraryCase cases[] = {
      {SQL_DRIVER_PROMPT, ""},           {SQL_DRIVER_PROMPT, "DSN=fake"},
      {SQL_DRIVER_COMPLETE, "UID=u"},    {SQL_DRIVER_COMPLETE_REQUIRED, "UID=u"},
      {SQL_DRIVER_COMPLETE, "DSN=fake"},
  };
  for (const NoLibraryCase& k : cases) {
    for (char width : {'A', 'W'}) {
      SCOPED_TRACE(std::string(k.in) + " " + std::to_string(k.completion) + " " + width);
      drv->reset();
      Conn c;
      const Outcome o = driver_connect(c.hdbc(), k.in, k.completion, 512, width);
      EXPECT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
      EXPECT_TRUE(o.states.empty()) << "a missing prompt library is no error";
      const int at = drv->find_call("SQLDriverConnect", 0);
      ASSERT_GE(at, 0) << drv->call_names();
      // The driver gets the caller's completion unchanged, so it can still do its own prompting.
      EXPECT_EQ(drv->call_int(at, "DriverCompletion"), k.completion) << "no dialog ran";
      // No DSN is added for the default data source; even an empty string reaches the driver
      // empty.
      EXPECT_STREQ(drv->call_str(at, "InConnectionString"), k.in);
    }
  }
}

}  // namespace
