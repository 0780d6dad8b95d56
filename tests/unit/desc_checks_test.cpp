// The descriptor functions' handle checks as a table: invalid handles, a busy
// descriptor, and the implicit descriptors of an ODBC 2 driver, which have
// no driver handle and are answered "IM001" without a driver call.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <functional>
#include <string>
#include <vector>

#include "desc_test_util.h"

namespace {

using desc_test::DescTest;

struct Entry {
  const char* name;
  std::function<SQLRETURN(SQLHDESC)> call;
};

// Every descriptor entry point, with harmless arguments; SQLCopyDesc copies
// into the descriptor `target` names.
std::vector<Entry> entries(const SQLHDESC* target) {
  static char narrow[32];
  static wchar_t wide[32];
  static SQLINTEGER length;
  static desc_test::Rec r;
  return {
      {"SQLGetDescField", [](SQLHDESC h) { return SQLGetDescField(h, 1, SQL_DESC_NAME, narrow, 32, &length); }},
      {"SQLGetDescFieldA", [](SQLHDESC h) { return SQLGetDescFieldA(h, 1, SQL_DESC_NAME, narrow, 32, &length); }},
      {"SQLGetDescFieldW",
       [](SQLHDESC h) { return SQLGetDescFieldW(h, 1, SQL_DESC_NAME, wide, sizeof wide, &length); }},
      {"SQLSetDescField",
       [](SQLHDESC h) { return SQLSetDescField(h, 1, SQL_DESC_NAME, const_cast<char*>("n"), SQL_NTS); }},
      {"SQLSetDescFieldA",
       [](SQLHDESC h) { return SQLSetDescFieldA(h, 1, SQL_DESC_NAME, const_cast<char*>("n"), SQL_NTS); }},
      {"SQLSetDescFieldW",
       [](SQLHDESC h) { return SQLSetDescFieldW(h, 1, SQL_DESC_NAME, const_cast<wchar_t*>(L"n"), SQL_NTS); }},
      {"SQLGetDescRec", [](SQLHDESC h) { return desc_test::get_rec('A', h, 1, narrow, 32, r); }},
      {"SQLGetDescRecA",
       [](SQLHDESC h) {
         return SQLGetDescRecA(h, 1, reinterpret_cast<SQLCHAR*>(narrow), 32, &r.name_length, &r.type, &r.subtype,
                               &r.length, &r.precision, &r.scale, &r.nullable);
       }},
      {"SQLGetDescRecW", [](SQLHDESC h) { return desc_test::get_rec('W', h, 1, wide, 32, r); }},
      {"SQLSetDescRec",
       [](SQLHDESC h) { return SQLSetDescRec(h, 1, SQL_INTEGER, 0, 4, 0, 0, nullptr, nullptr, nullptr); }},
      {"SQLCopyDesc", [target](SQLHDESC h) { return SQLCopyDesc(h, *target); }},
  };
}

class DescChecks : public DescTest {
 protected:
  SQLHDESC target = SQL_NULL_HDESC;
};

TEST_F(DescChecks, InvalidHandlesCallNoDriver) {
  open_desc("fakedrv3");
  target = hdesc;
  const SQLHANDLE invalid[] = {SQL_NULL_HDESC, hstmt, hdbc(), conn->henv};
  for (const Entry& e : entries(&target)) {
    for (SQLHANDLE h : invalid) {
      EXPECT_EQ(e.call(h), SQL_INVALID_HANDLE) << e.name;
    }
  }
  EXPECT_EQ(driver_calls(), "");
}

TEST_F(DescChecks, CopyIntoWhatIsNoDescriptorCallsNoDriver) {
  open_desc("fakedrv3");
  const SQLHANDLE invalid[] = {SQL_NULL_HDESC, hstmt, hdbc(), conn->henv};
  for (SQLHANDLE h : invalid) {
    EXPECT_EQ(SQLCopyDesc(hdesc, h), SQL_INVALID_HANDLE);
    EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{});
  }
  EXPECT_EQ(driver_calls(), "");
}

TEST_F(DescChecks, BusyDescriptorIsRefusedWithS1010) {
  open_desc("fakedrv3");
  SQLHDESC other = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &other), SQL_SUCCESS);
  target = other;
  drv->reset();
  for (SQLHDESC busy : {hdesc, implicit(3)}) {
    desc_rec(busy)->in_call = 1;  // another call is inside
    // A refused call leaves the records of the call that is inside: each adds one.
    std::vector<std::string> expected;
    for (const Entry& e : entries(&target)) {
      EXPECT_EQ(e.call(busy), SQL_ERROR) << e.name;
      expected.push_back("S1010");
      EXPECT_EQ(desc_test::desc_states(busy), expected) << e.name;
      EXPECT_EQ(desc_rec(busy)->in_call, 1) << e.name << ": the other call's flag stays";
    }
    desc_rec(busy)->in_call = 0;
  }
  EXPECT_EQ(driver_calls(), "");
  // A busy statement does not hold off its implicit descriptors.
  rec()->in_call = 1;
  SQLINTEGER count = 0;
  EXPECT_EQ(SQLGetDescField(implicit(1), 0, SQL_DESC_COUNT, &count, SQL_IS_INTEGER, nullptr), SQL_SUCCESS);
  rec()->in_call = 0;
  EXPECT_EQ(drv->count_calls("SQLGetDescField"), 1);
}

// An ODBC 2 driver: without descriptor functions (fakedrv2), or exporting
// them while its statements have no driver descriptors (fakedrv2_allochandle).
class Odbc2Desc : public DescChecks, public ::testing::WithParamInterface<const char*> {};

TEST_P(Odbc2Desc, EveryCallOnAnImplicitDescriptorIsIM001) {
  open(GetParam());
  for (int role = 0; role < 4; ++role) ASSERT_EQ(rec()->implicit_desc[role]->driver_hdesc, nullptr);
  target = implicit(1);
  for (const Entry& e : entries(&target)) {
    for (int role : {0, 3}) {
      EXPECT_EQ(e.call(implicit(role)), SQL_ERROR) << e.name;
      EXPECT_EQ(desc_test::desc_states(implicit(role)), std::vector<std::string>{"IM001"}) << e.name;
    }
  }
  EXPECT_EQ(driver_calls(), "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, Odbc2Desc, ::testing::Values("fakedrv2", "fakedrv2_allochandle"));

}  // namespace
