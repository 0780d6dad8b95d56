// SAVEFILE saves the complete connect string the driver returned, whatever
// room the application gave for its copy, and leaves out every key a driver
// reads as a password.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driverconnect_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::library;
using dconn_test::driver_connect;
using dconn_test::Outcome;

// Writes "fake" on fakedrv3 and "wide" on fakedrv3w before each test, so one test can meet both
// drivers by changing only the DSN. Tests that need another driver behind "fake" call
// write_odbc_ini again in their own loop.
class SaveFileConnect : public connect_test::ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    write_odbc_ini(section("fake", library("fakedrv3")) + section("wide", library("fakedrv3w")));
  }
};

// Reads one key of the "ODBC" section back through the installer. The buffer starts empty and the
// return code is dropped, so a read that stores nothing gives "". Values must stay below 256
// bytes, which kDatabase does at 55.
std::string saved_value(const std::string& path, const char* key) {
  char value[256] = "";
  SQLReadFileDSN(path.c_str(), "ODBC", key, value, sizeof value, nullptr);
  return value;
}

// Long enough that the small buffers used below end before or inside it, so a file saved from a
// cut copy would show a short DATABASE.
const std::string kDatabase = "/var/lib/data/a/rather/long/path/to/the/database.sqlite";

TEST_F(SaveFileConnect, TheCompleteStringIsSavedWhateverTheOutputBuffer) {
  for (const char* dsn : {"fake", "wide"}) {
    for (char width : {'A', 'W'}) {
      for (SQLSMALLINT max : {SQLSMALLINT(0), SQLSMALLINT(1), SQLSMALLINT(48), SQLSMALLINT(512)}) {
        const std::string tag = std::string(dsn) + "-" + width + "-" + std::to_string(max);
        SCOPED_TRACE(tag);
        // 86 characters for either data source: 24 up to the path, 55 of path and 7 for ";HOST=h".
        // HOST comes last, so it is the first key lost if a cut string is saved.
        const std::string completed = std::string("DSN=") + dsn + ";UID=u;DATABASE=" + kDatabase + ";HOST=h";
        auto drv = connect_test::control(std::string(dsn) == "fake" ? "fakedrv3" : "fakedrv3w");
        // The script is filed under the plain function name for the wide driver too.
        drv->script_text("SQLDriverConnect", completed.c_str());
        const std::string save = file(tag + ".dsn");
        Conn c;
        const Outcome o =
            driver_connect(c.hdbc(), std::string("DSN=") + dsn + ";SAVEFILE=" + save, SQL_DRIVER_NOPROMPT, max, width);
        EXPECT_EQ(saved_value(save, "DATABASE"), kDatabase);
        EXPECT_EQ(saved_value(save, "HOST"), "h");
        EXPECT_EQ(saved_value(save, "UID"), "u");
        // The terminator needs a unit of its own, so 87 is the smallest size that holds the
        // driver's string. Of the sizes used, 0, 1 and 48 are cut and 512 is not.
        const bool cut = max < static_cast<SQLSMALLINT>(completed.size() + 1);
        // The caller's copy, cut, is reported as cut.
        EXPECT_EQ(o.rc, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS) << testing::PrintToString(o.states);
        EXPECT_EQ(o.states, cut ? std::vector<std::string>{"01004"} : std::vector<std::string>{});
        // A capacity of 0 has no place even for the terminator, and max - 1 would wrap around.
        if (max > 0) {
          // The copy is the driver's string followed by the SAVEFILE pair, cut to max - 1
          // characters: nothing at 1, the first 47 at 48.
          EXPECT_EQ(o.out, (completed + ";SAVEFILE=" + save).substr(0, static_cast<std::size_t>(max) - 1));
        }
      }
    }
  }
}

// The caller's copy stays inside the buffer at every size, in both widths
// and with either driver: guard units after it are never written.
TEST_F(SaveFileConnect, TheCallersCopyNeverPassesItsBuffer) {
  constexpr std::size_t kGuard = 8;
  const std::string completed = "DSN=fake;UID=u;DATABASE=" + kDatabase;
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    auto drv = connect_test::control(variant);
    drv->script_text("SQLDriverConnect", completed.c_str());
    write_odbc_ini(section("fake", library(variant)));
    const std::string save = file(std::string(variant) + ".dsn");
    const std::string in = "DSN=fake;SAVEFILE=" + save;
    const std::wstring win = dconn_test::widen(in);
    // The driver's string is 79 characters, so the sizes run from 0 to 119: through every cut of
    // that string, the exact fit at 80, and on into the part where the SAVEFILE pair is appended.
    for (SQLSMALLINT max = 0; max <= static_cast<SQLSMALLINT>(completed.size() + 40); ++max) {
      SCOPED_TRACE(std::string(variant) + " " + std::to_string(max));
      // The call is told max, not the real size, so the last kGuard units are outside the buffer
      // it knows. They also keep data() usable when max is 0.
      std::vector<SQLWCHAR> wout(static_cast<std::size_t>(max) + kGuard, L'#');
      std::vector<SQLCHAR> out(static_cast<std::size_t>(max) + kGuard, '#');
      Conn w, a;
      SQLSMALLINT len = 0;
      // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, which the short sizes return.
      ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(w.hdbc(), nullptr, const_cast<SQLWCHAR*>(win.c_str()), SQL_NTS,
                                                  wout.data(), max, &len, SQL_DRIVER_NOPROMPT)));
      ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(a.hdbc(), nullptr, connect_test::narrow(in.c_str()), SQL_NTS,
                                                 out.data(), max, &len, SQL_DRIVER_NOPROMPT)));
      for (std::size_t i = static_cast<std::size_t>(max); i < wout.size(); ++i) ASSERT_EQ(wout[i], L'#') << i;
      for (std::size_t i = static_cast<std::size_t>(max); i < out.size(); ++i) ASSERT_EQ(out[i], '#') << i;
      if (max > 0) {
        // The terminator must lie within the first max units; at max 1 it is the only unit
        // written.
        EXPECT_NE(std::find(wout.begin(), wout.begin() + max, L'\0'), wout.begin() + max);
        EXPECT_NE(std::find(out.begin(), out.begin() + max, '\0'), out.begin() + max);
      }
      // Both calls save to the same path, so this checks the file as it stands after the narrow
      // call.
      EXPECT_EQ(saved_value(save, "DATABASE"), kDatabase);
    }
  }
}

// Every output path at once: SAVEFILE alone, with FILEDSN, and FILEDSN alone
// (the driver writing into the caller's buffer itself), each width of
// caller and driver, a text that converts unevenly, no buffer and every kind
// of size. The length is the whole string's in the caller's units (bytes for
// SQLDriverConnect, characters for SQLDriverConnectW), and a cut output is
// reported with exactly one "01004".
TEST_F(SaveFileConnect, TheWholeLengthInTheCallersUnitsAndOneWarningWhenCut) {
  // 85 bytes but 83 characters, as the two accented letters take two bytes each. A length counted
  // in the wrong unit is therefore off by two.
  const std::string completed = "UID=jos\xc3\xa9;CITY=K\xc3\xb6ln;DATABASE=" + kDatabase;
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    auto drv = connect_test::control(variant);
    drv->script_text("SQLDriverConnect", completed.c_str());
    write_odbc_ini(section("fake", library(variant)));
    const std::string dsn_file = file(std::string(variant) + "-from.dsn");
    // The file names the same library as "fake", so every mode reaches the driver being scripted.
    yarvo_test::write_file(dsn_file, "[ODBC]\nDRIVER=" + library(variant) + "\n");
    struct Mode {
      bool filedsn, savefile;
    };
    for (const Mode m : {Mode{false, true}, Mode{true, true}, Mode{true, false}}) {
      for (const char width : {'A', 'W'}) {
        const std::string save = file(std::string(variant) + "-" + width + (m.filedsn ? "-f" : "") + ".dsn");
        const std::string in =
            (m.filedsn ? "FILEDSN=" + dsn_file : std::string("DSN=fake")) + (m.savefile ? ";SAVEFILE=" + save : "");
        // The expected order is the driver's string, then FILEDSN, then SAVEFILE.
        const std::string whole =
            completed + (m.filedsn ? ";FILEDSN=" + dsn_file : "") + (m.savefile ? ";SAVEFILE=" + save : "");
        const auto units = static_cast<SQLSMALLINT>(width == 'W' ? dconn_test::widen(whole).size() : whole.size());
        // Marks the call with a null buffer. It is never passed as a capacity: that call passes 0.
        const SQLSMALLINT no_buffer = -1;
        for (const SQLSMALLINT max : {no_buffer, SQLSMALLINT(0), SQLSMALLINT(1), SQLSMALLINT(9), SQLSMALLINT(units - 1),
                                      units, SQLSMALLINT(units + 1), SQLSMALLINT(512)}) {
          SCOPED_TRACE(std::string(variant) + " " + width + (m.filedsn ? " FILEDSN" : "") +
                       (m.savefile ? " SAVEFILE" : "") + " max " + std::to_string(max));
          Conn c;
          Outcome o;
          if (max == no_buffer) {
            const std::wstring win = dconn_test::widen(in);
            o.rc = width == 'W' ? SQLDriverConnectW(c.hdbc(), nullptr, const_cast<SQLWCHAR*>(win.c_str()), SQL_NTS,
                                                    nullptr, 0, &o.length, SQL_DRIVER_NOPROMPT)
                                : SQLDriverConnect(c.hdbc(), nullptr, connect_test::narrow(in.c_str()), SQL_NTS,
                                                   nullptr, 0, &o.length, SQL_DRIVER_NOPROMPT);
            o.states = connect_test::states(c.hdbc());
          } else {
            o = driver_connect(c.hdbc(), in, SQL_DRIVER_NOPROMPT, max, width);
          }
          // units leaves out the terminator, so a capacity equal to units still loses one
          // character and units + 1 is the first that fits. A null buffer is no cut, but a real
          // buffer of capacity 0 is.
          const bool cut = max != no_buffer && max <= units;
          EXPECT_EQ(o.rc, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS) << testing::PrintToString(o.states);
          EXPECT_EQ(std::count(o.states.begin(), o.states.end(), "01004"), cut ? 1 : 0)
              << testing::PrintToString(o.states);
          // A driver of the other width that had to cut the string itself
          // counted it in its own units, and may have cut inside a
          // character: the manager never saw it whole.
          const bool converted = (width == 'W') != (std::string(variant) == "fakedrv3w");
          // With SAVEFILE the length is checked at every size. Without it, a capacity up to 85
          // counts as a cut by the driver, and so does no_buffer, being -1.
          const bool driver_cut = !m.savefile && max <= static_cast<SQLSMALLINT>(completed.size());
          if (converted && driver_cut) continue;
          EXPECT_EQ(o.length, units);
          if (max > 0) {
            // Any leading part of the string passes, because a narrow cut may stop short of a
            // two-byte letter.
            EXPECT_EQ(whole.rfind(o.out, 0), 0u) << o.out;
            if (!cut) {
              EXPECT_EQ(o.out, whole);
            }
          }
          if (m.savefile) {
            EXPECT_EQ(saved_value(save, "DATABASE"), kDatabase);
            EXPECT_EQ(saved_value(save, "CITY"), "K\xc3\xb6ln");
          }
        }
      }
    }
  }
}

// The driver's reply spells the password key in several cases, with and without braces, and gives
// one a braced value with a semicolon inside. UID stands before these keys and HOST after them, so
// their survival shows that only the password pairs are dropped.
TEST_F(SaveFileConnect, EveryPasswordKeyIsLeftOut) {
  auto drv = connect_test::control("fakedrv3");
  drv->script_text("SQLDriverConnect",
                   "DSN=fake;UID=u;PWD=s1;Password=s2;PASSWORD=s3;{PWD}=s4;{Password}=s5;pwd={s6;x};HOST=h");
  const std::string save = file("nopass.dsn");
  Conn c;
  const Outcome o = driver_connect(c.hdbc(), "DSN=fake;SAVEFILE=" + save, SQL_DRIVER_NOPROMPT);
  ASSERT_EQ(o.rc, SQL_SUCCESS) << testing::PrintToString(o.states);
  // The raw text is searched, since a lookup by key would miss a password stored under an
  // unexpected spelling.
  const std::string text = yarvo_test::read_file(save);
  for (const char* secret : {"s1", "s2", "s3", "s4", "s5", "s6"})
    EXPECT_EQ(text.find(secret), std::string::npos) << text;
  EXPECT_EQ(saved_value(save, "UID"), "u");
  EXPECT_EQ(saved_value(save, "HOST"), "h");
}

}  // namespace
