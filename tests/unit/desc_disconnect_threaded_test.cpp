// A connection disconnected while another thread's call on one of its
// explicit descriptors is inside the driver: the call ends as it would, and
// the descriptor, cut off from the driver, can still be released once.
// (Run under the sanitizers, the release shows that the record is freed
// exactly once.)
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "desc_test_util.h"

namespace {

class DescDisconnect : public desc_test::DescTest {
 protected:
  SQLSMALLINT count = -1;
  SQLRETURN get_count(SQLHDESC h) { return SQLGetDescField(h, 0, SQL_DESC_COUNT, &count, SQL_IS_SMALLINT, nullptr); }
};

TEST_F(DescDisconnect, DescriptorBusyAtTheDisconnectIsReleasedOnceLater) {
  open_desc("fakedrv3");
  // The call's own result is the driver's, whose handle went meanwhile.
  desc_test::while_inside(
      *drv, "SQLGetDescField", [&] { return get_count(hdesc); },
      [&] { EXPECT_EQ(SQLDisconnect(hdbc()), SQL_SUCCESS); });
  EXPECT_EQ(dm_record<dm_desc>(hdesc)->in_call, 0);
  drv->reset();
  EXPECT_EQ(get_count(hdesc), SQL_ERROR) << "the driver's descriptor went with its connection";
  EXPECT_EQ(desc_test::desc_states(hdesc), std::vector<std::string>{"IM001"});
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, hdesc), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLGetDescField"), 0) << drv->call_names();
  EXPECT_EQ(drv->count_calls("SQLFreeHandle"), 0) << drv->call_names();
}

}  // namespace
