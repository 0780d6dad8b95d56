// SQLNativeSql's refusals, its missing driver entry, and results cut to the
// caller's buffer when the text changes width on the way back.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>
#include <vector>

#include "connect_test_util.h"

namespace {

using connect_test::Conn;
using connect_test::narrow;
using connect_test::states;
using connect_test::wide;

// Tests call use() first, then connect, then set or read the driver's side through drv.
class NativeSqlTest : public connect_test::ConfigTest {
 protected:
  void use(const char* variant) {
    // The name "fake" is pointed at another variant each time, so a connection must be made after
    // use() to reach the driver that drv controls.
    data_source("fake", variant);
    drv = connect_test::control(variant);
  }
  // Records the calls the fake driver receives and scripts its answers; each use() replaces it.
  std::unique_ptr<fakedrv::Control> drv;
};

struct Refusal {
  const char* name;
  // A flag and not a pointer, because the text passed is narrow or wide depending on the caller.
  bool null_text;
  SQLINTEGER in_len;
  SQLINTEGER capacity;
  const char* state;
};

TEST_F(NativeSqlTest, ArgumentsAreRefusedBeforeTheDriverIsAsked) {
  // SQL_NTS is itself negative (-3) and valid, so the bad length is -7. The last capacity is minus
  // 2 to the power 30: times 4 in 32 bits it would wrap to 0, so the sign has to be checked before
  // a size is worked out.
  const Refusal cases[] = {
      {"no text", true, SQL_NTS, 16, "HY009"},  // pushed as S1009, which reads back as HY009
      {"negative text length", false, -7, 16, "S1090"},
      {"negative capacity", false, SQL_NTS, -1, "S1090"},
      {"very negative capacity", false, SQL_NTS, -1073741824, "S1090"},
  };
  // Both directions of conversion would size a buffer from the capacity.
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    use(variant);
    Conn c;
    ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
    for (const Refusal& r : cases) {
      for (const bool wide_caller : {false, true}) {
        SCOPED_TRACE(std::string(variant) + ", " + r.name + (wide_caller ? ", wide" : ", narrow"));
        // Clears the calls made by connecting and by earlier rounds, so that a count of 0 speaks
        // for this call alone.
        drv->reset();
        // A value no result would give, to show that a refused call leaves the caller's length
        // untouched.
        SQLINTEGER length = 12345;
        SQLRETURN rc;
        if (wide_caller) {
          SQLWCHAR out[16];
          rc = SQLNativeSqlW(c.hdbc(), r.null_text ? nullptr : wide(L"select 1"), r.in_len, out, r.capacity, &length);
        } else {
          SQLCHAR out[16];
          rc = SQLNativeSql(c.hdbc(), r.null_text ? nullptr : narrow("select 1"), r.in_len, out, r.capacity, &length);
        }
        EXPECT_EQ(rc, SQL_ERROR);
        EXPECT_EQ(drv->call_count(), 0) << drv->call_names();
        EXPECT_EQ(length, 12345);
        EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{r.state});
      }
    }
  }
}

TEST_F(NativeSqlTest, UnconnectedIs08003) {
  use("fakedrv3");
  Conn c;
  SQLCHAR out[32];
  SQLINTEGER length = 0;
  EXPECT_EQ(SQLNativeSql(c.hdbc(), narrow("select 1"), SQL_NTS, out, sizeof out, &length), SQL_ERROR);
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"08003"});
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  // After this the handle has been connected once, a different state from the fresh one above, yet
  // the answer must be the same 08003.
  ASSERT_EQ(SQLDisconnect(c.hdbc()), SQL_SUCCESS);
  // Leaves the driver calls of the connect and disconnect out of the count.
  drv->reset();
  EXPECT_EQ(SQLNativeSql(c.hdbc(), narrow("select 1"), SQL_NTS, out, sizeof out, &length), SQL_ERROR);
  EXPECT_EQ(drv->call_count(), 0) << "still bound, but not connected";
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"08003"});
}

TEST_F(NativeSqlTest, UnicodeDriverWithoutTheWideEntryIsIM001) {
  use("fakedrv3w_nonativesqlw");
  Conn c;
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  // The driver was called while connecting; from here on no call at all may reach it.
  drv->reset();
  SQLCHAR out[32];
  SQLINTEGER length = 0;
  EXPECT_EQ(SQLNativeSql(c.hdbc(), narrow("select 1"), SQL_NTS, out, sizeof out, &length), SQL_ERROR);
  EXPECT_EQ(drv->call_count(), 0) << "its narrow entry is not used: " << drv->call_names();
  EXPECT_EQ(states(c.hdbc()), std::vector<std::string>{"IM001"});
}

TEST_F(NativeSqlTest, ConvertedResultIsCutToTheCallersBuffer) {
  for (const char* variant : {"fakedrv3", "fakedrv3w"}) {
    use(variant);
    Conn c;
    ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
    drv->script_text("SQLNativeSql", "SELECT * FROM orders");
    // The caller of the other width: a wide caller of the narrow driver, a
    // narrow caller of the Unicode one.
    const bool wide_caller = std::string(variant) == "fakedrv3";
    SCOPED_TRACE(variant);
    SQLINTEGER length = 0;
    SQLRETURN rc;
    if (wide_caller) {
      // Four elements more than the capacity passed, filled with '#', so that a write past the end
      // shows up in the test's own memory.
      SQLWCHAR out[8 + 4];
      std::wmemset(out, L'#', 12);
      // The capacity of 8 counts characters, not bytes: seven of text, "SELECT ", and the
      // terminator.
      rc = SQLNativeSqlW(c.hdbc(), wide(L"select"), SQL_NTS, out, 8, &length);
      EXPECT_EQ(std::wstring(out), L"SELECT ");
      EXPECT_EQ(out[8], L'#') << "nothing written past the capacity";
    } else {
      SQLCHAR out[8 + 4];
      std::memset(out, '#', sizeof out);
      rc = SQLNativeSql(c.hdbc(), narrow("select"), SQL_NTS, out, 8, &length);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), "SELECT ");
      EXPECT_EQ(out[8], '#') << "nothing written past the capacity";
    }
    EXPECT_EQ(rc, SQL_SUCCESS_WITH_INFO) << "the driver cut it too";
    // "SELECT * FROM orders" has 20 characters. The length tells the caller how much room the full
    // text needs, not the 7 that were stored.
    EXPECT_EQ(length, 20) << "the whole text's length";
  }
}

TEST_F(NativeSqlTest, NoResultBufferStillReportsTheLength) {
  use("fakedrv3w");
  Conn c;
  ASSERT_EQ(c.connect("fake"), SQL_SUCCESS);
  drv->reset();
  drv->script_text("SQLNativeSql", "SELECT 1");
  SQLINTEGER length = 0;
  // A null buffer with capacity 0 asks for the length alone, so either success code is accepted.
  EXPECT_TRUE(SQL_SUCCEEDED(SQLNativeSql(c.hdbc(), narrow("select 1"), SQL_NTS, nullptr, 0, &length)));
  EXPECT_EQ(length, 8);
  // Call 0 is the first since the reset. The driver is told 0 as well, not the size of some buffer
  // used for conversion.
  EXPECT_EQ(drv->call_int(0, "BufferLength"), 0);
}

}  // namespace
