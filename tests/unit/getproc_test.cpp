// Entry-point lookup through a connection's driver record: identifiers out of
// range, no driver bound, names missing from the driver and the cache.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "dm_env.h"
#include "dm_funcid.h"
#include "drv_test_util.h"

namespace {

using drv_test::Bound;
using drv_test::CountingLookup;

TEST(GetProc, IdentifiersOutsideOneTo153GiveNullWithoutALookup) {
  Bound b("fakedrv3w");
  CountingLookup lookups;
  for (int id : {0, DM_FUNCID_COUNT, DM_FUNCID_COUNT + 1, -1, -DM_FUNCID_COUNT, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(_yarvodm_getproc(&b.dbc, id), nullptr);
  }
  EXPECT_TRUE(lookups.asked().empty());
  EXPECT_EQ(b.rec->proc_table[0].load(), nullptr);
}

TEST(GetProc, NoDriverBoundGivesNullWithoutALookup) {
  CountingLookup lookups;
  dm_dbc unbound;
  EXPECT_EQ(_yarvodm_getproc(&unbound, en_SQLExecute), nullptr);
  EXPECT_EQ(_yarvodm_getproc(nullptr, en_SQLExecute), nullptr);
  EXPECT_TRUE(lookups.asked().empty());
}

TEST(GetProc, EveryIdentifierResolvesItsOwnName) {
  // fakedrv3w exports the plain, the W and none of the A names.
  Bound b("fakedrv3w");
  for (int id = 1; id < DM_FUNCID_COUNT; ++id) {
    SCOPED_TRACE(odbcapi_symtab[id]);
    void* expected = b.symbol(odbcapi_symtab[id]);
    EXPECT_EQ(_yarvodm_getproc(&b.dbc, id), expected);
    EXPECT_EQ(b.rec->proc_table[id].load(), expected);
  }
  // The lookups did find entries, W forms included.
  EXPECT_NE(b.rec->proc_table[en_SQLConnect].load(), nullptr);
  EXPECT_NE(b.rec->proc_table[en_SQLConnectW].load(), nullptr);
  EXPECT_NE(b.rec->proc_table[en_SQLSetStmtAttrW].load(), nullptr);
  EXPECT_EQ(b.rec->proc_table[en_SQLConnectA].load(), nullptr);
  EXPECT_EQ(b.rec->proc_table[0].load(), nullptr);
}

TEST(GetProc, AFoundEntryIsLookedUpOnce) {
  Bound b("fakedrv3");
  CountingLookup lookups;
  void* first = _yarvodm_getproc(&b.dbc, en_SQLExecute);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(_yarvodm_getproc(&b.dbc, en_SQLExecute), first);
  EXPECT_EQ(lookups.count("SQLExecute"), 1);
  EXPECT_EQ(lookups.asked().size(), 1u);
}

TEST(GetProc, AMissingEntryIsAskedForAgainEachTime) {
  Bound b("fakedrv3_noallocstmt");
  CountingLookup lookups;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(_yarvodm_getproc(&b.dbc, en_SQLAllocStmt), nullptr);
  EXPECT_EQ(lookups.count("SQLAllocStmt"), 3);
  EXPECT_EQ(b.rec->proc_table[en_SQLAllocStmt].load(), nullptr);
}

TEST(GetProc, AFilledSlotIsServedAsItIs) {
  // Whatever a slot holds is the entry point: nothing compares it with the library again.
  Bound b("fakedrv3");
  CountingLookup lookups;
  int marker = 0;
  b.rec->proc_table[en_SQLPrepare].store(&marker);
  EXPECT_EQ(_yarvodm_getproc(&b.dbc, en_SQLPrepare), &marker);
  EXPECT_TRUE(lookups.asked().empty());
}

TEST(GetProc, TheCacheBelongsToTheRecord) {
  // Two environments bound to one library keep two records, each filled on its own.
  Bound a("fakedrv3");
  Bound b("fakedrv3");
  CountingLookup lookups;
  EXPECT_EQ(_yarvodm_getproc(&a.dbc, en_SQLFetch), _yarvodm_getproc(&b.dbc, en_SQLFetch));
  EXPECT_EQ(lookups.count("SQLFetch"), 2);
}

TEST(DriverRecord, AccessorsFollowTheBoundRecord) {
  Bound narrow("fakedrv3", {.app_version = 3, .driver_version = 2});
  Bound wide("fakedrv3w", {.app_version = 2, .driver_version = 3});
  EXPECT_EQ(dm_driver_unicode(&narrow.dbc), 0);
  EXPECT_EQ(dm_driver_unicode(&wide.dbc), 1);
  EXPECT_EQ(dm_driver_odbc_version(&narrow.dbc), 2);
  EXPECT_EQ(dm_driver_odbc_version(&wide.dbc), 3);
  // Unbound: not Unicode, and the application's version stands for the driver's.
  wide.dbc.driver_rec = nullptr;
  EXPECT_EQ(dm_driver_unicode(&wide.dbc), 0);
  EXPECT_EQ(dm_driver_odbc_version(&wide.dbc), 2);
  wide.dbc.driver_rec = wide.rec.get();
}

}  // namespace
