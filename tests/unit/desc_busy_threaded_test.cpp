// Descriptor calls from two threads: a second call on a descriptor whose
// call is inside the driver is refused with "S1010", while calls on another
// descriptor, or on a statement's implicit descriptor during a call on the
// statement itself, go on.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "desc_test_util.h"
#include "dm_lock.h"

namespace {

using desc_test::DescTest;

int busy_flag(SQLHDESC h) {
  yarvo::GlobalLock held;
  return dm_record<dm_desc>(h)->in_call;
}

class DescBusy : public DescTest {
 protected:
  SQLSMALLINT count = -1;
  SQLRETURN get_count(SQLHDESC h) { return SQLGetDescField(h, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr); }
};

TEST_F(DescBusy, SecondCallOnTheSameDescriptorIsRefused) {
  open_desc("fakedrv3");
  SQLHDESC other = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &other), SQL_SUCCESS);
  const SQLRETURN first = desc_test::while_inside(
      *drv, "SQLSetDescField",
      [&] { return SQLSetDescField(hdesc, 1, SQL_DESC_NAME, const_cast<char*>("first"), SQL_NTS); },
      [&] {
        EXPECT_EQ(get_count(hdesc), SQL_ERROR);
        EXPECT_EQ(busy_flag(hdesc), 1) << "the running call keeps its flag";
        EXPECT_EQ(get_count(other), SQL_SUCCESS) << "another descriptor is not held off";
      });
  EXPECT_EQ(first, SQL_SUCCESS);
  EXPECT_EQ(busy_flag(hdesc), 0);
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"S1010"});
  EXPECT_EQ(drv->count_calls("SQLGetDescField"), 1);
  EXPECT_EQ(get_count(hdesc), SQL_SUCCESS);
  EXPECT_EQ(count, 1);
}

TEST_F(DescBusy, ImplicitDescriptorWorksDuringACallOnItsStatement) {
  open_desc("fakedrv3");
  SQLULEN value = 0;  // the attribute's full width
  const SQLRETURN first = desc_test::while_inside(
      *drv, "SQLGetStmtAttr", [&] { return SQLGetStmtAttr(hstmt, SQL_ATTR_QUERY_TIMEOUT, &value, 0, nullptr); },
      [&] { EXPECT_EQ(get_count(implicit(0)), SQL_SUCCESS); });
  EXPECT_EQ(first, SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLGetDescField"), 1);
}

}  // namespace
