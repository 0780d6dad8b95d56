// An explicit descriptor released by another thread while the driver is
// being told to use it: the statement keeps its implicit descriptor in force.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <thread>

#include "stmt_params_test_util.h"

namespace {

using stmt_params_test::StmtTest;

class DescThreaded : public StmtTest {};

TEST_F(DescThreaded, DescriptorReleasedDuringTheDriverCallIsNotPutInForce) {
  open("fakedrv3");
  SQLHDESC desc = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &desc), SQL_SUCCESS);
  drv->block("SQLSetStmtAttr");
  SQLRETURN set_rc = SQL_ERROR;
  std::thread setter([&] { set_rc = SQLSetStmtAttr(hstmt, SQL_ATTR_APP_ROW_DESC, desc, 0); });
  ASSERT_EQ(drv->wait_blocked("SQLSetStmtAttr", 5000), 1);
  // The release does not wait for the statement's call.
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, desc), SQL_SUCCESS);
  drv->release("SQLSetStmtAttr");
  setter.join();
  EXPECT_EQ(set_rc, SQL_SUCCESS);  // the driver took it
  SQLHDESC in_force = SQL_NULL_HDESC;
  ASSERT_EQ(SQLGetStmtAttr(hstmt, SQL_ATTR_APP_ROW_DESC, &in_force, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(in_force, static_cast<SQLHDESC>(static_cast<dm_head*>(rec()->implicit_desc[0])));
  EXPECT_EQ(rec()->explicit_desc[0], nullptr);
}

}  // namespace
