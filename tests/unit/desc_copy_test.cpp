// SQLCopyDesc: the source's driver copies into a descriptor of a connection
// bound to the same driver; a descriptor of another driver is refused.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <memory>
#include <string>
#include <vector>

#include "desc_test_util.h"

namespace {

using desc_test::DescTest;

class DescCopy : public DescTest {
 protected:
  // odbc.ini with the data sources "fake" (the variant of the fixture's
  // connection) and "other" of a second variant.
  void two_sources(const std::string& first, const std::string& second) {
    write_odbc_ini("[ODBC Data Sources]\nfake=" + first + "\nother=" + second + "\n\n" +
                   section("fake", connect_test::library(first)) + section("other", connect_test::library(second)));
  }
  std::string name_of(SQLHDESC h) {
    char value[64] = {};
    SQLINTEGER length = 0;
    EXPECT_EQ(SQLGetDescField(h, 1, SQL_DESC_NAME, value, sizeof value, &length), SQL_SUCCESS);
    return value;
  }
};

TEST_F(DescCopy, WithinOneDriverTheDriverCopies) {
  open_desc("fakedrv3");
  ASSERT_EQ(SQLSetDescField(hdesc, 1, SQL_DESC_NAME, const_cast<char*>("total"), SQL_NTS), SQL_SUCCESS);
  SQLHDESC target = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &target), SQL_SUCCESS);
  desc_rec(target)->last_rc = 42;
  drv->reset();
  ASSERT_EQ(SQLCopyDesc(hdesc, target), SQL_SUCCESS);
  const int i = only_call("SQLCopyDesc");
  EXPECT_EQ(drv->call_int(i, "SourceDescHandle"), driver_handle(hdesc));
  EXPECT_EQ(drv->call_int(i, "TargetDescHandle"), driver_handle(target));
  EXPECT_EQ(desc_rec(target)->last_rc, 42) << "the target is not the call's handle";
  EXPECT_EQ(name_of(target), "total");
  // Into the statement's application row descriptor, and from it to another connection of the same driver.
  ASSERT_EQ(SQLCopyDesc(hdesc, implicit(0)), SQL_SUCCESS);
  EXPECT_EQ(name_of(implicit(0)), "total");
  SQLHDBC second = conn->add();
  ASSERT_EQ(conn->connect("fake", 1), SQL_SUCCESS);
  SQLHDESC there = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, second, &there), SQL_SUCCESS);
  ASSERT_EQ(SQLCopyDesc(implicit(0), there), SQL_SUCCESS);
  EXPECT_EQ(name_of(there), "total");
}

TEST_F(DescCopy, DriverErrorIsReturnedAsItIs) {
  open_desc("fakedrv3");
  SQLHDESC target = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &target), SQL_SUCCESS);
  drv->push_diag("SQLCopyDesc", "HY016", 0, "Cannot modify an implementation row descriptor");
  drv->script_rc("SQLCopyDesc", SQL_ERROR);
  EXPECT_EQ(SQLCopyDesc(hdesc, target), SQL_ERROR);
  EXPECT_EQ(desc_rec(hdesc)->last_rc, SQL_ERROR);
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"HY016"});
}

// Descriptors of connections bound to different drivers, either way round,
// and whether the target descriptor was allocated or is a statement's.
TEST_F(DescCopy, AcrossDriversIsRefusedBeforeAnyDriverIsCalled) {
  for (const auto& [first, second] : {std::pair{"fakedrv3", "fakedrv3w"}, std::pair{"fakedrv3w", "fakedrv3"}}) {
    SCOPED_TRACE(std::string(first) + " to " + second);
    open_desc(first);
    two_sources(first, second);
    SQLHDBC other = conn->add();
    ASSERT_EQ(conn->connect("other", 1), SQL_SUCCESS);
    SQLHDESC foreign = SQL_NULL_HDESC;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, other, &foreign), SQL_SUCCESS);
    SQLHSTMT foreign_stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, other, &foreign_stmt), SQL_SUCCESS);
    const std::unique_ptr<fakedrv::Control> other_drv = connect_test::control(second);
    drv->reset();
    const SQLHDESC foreign_ard = static_cast<dm_head*>(dm_record<dm_stmt>(foreign_stmt)->implicit_desc[0]);
    for (auto [from, to] : {std::pair{hdesc, foreign}, std::pair{foreign, hdesc}, std::pair{implicit(3), foreign_ard},
                            std::pair{foreign_ard, implicit(0)}}) {
      const std::vector<std::string> target_states = desc_test::desc_states(to);
      EXPECT_EQ(SQLCopyDesc(from, to), SQL_ERROR);
      EXPECT_EQ(desc_test::desc_states(from), std::vector<std::string>{"HYC00"});
      EXPECT_EQ(desc_test::desc_states(to), target_states) << "the target's records stay as they were";
    }
    EXPECT_EQ(drv->count_calls("SQLCopyDesc"), 0);
    EXPECT_EQ(other_drv->count_calls("SQLCopyDesc"), 0);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, foreign_stmt), SQL_SUCCESS);
    conn.reset();
  }
}

}  // namespace
