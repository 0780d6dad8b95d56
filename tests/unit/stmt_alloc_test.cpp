// Statement and descriptor handles on the fake drivers: allocation with the
// driver's statement and the implicit descriptors, the roll-back of every
// failed allocation, SQLFreeStmt with each option, SQLFreeHandle, and
// explicit descriptors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dm_stmt_handles.h"
#include "stmt_test_util.h"

namespace {

using stmt_test::dbc_states;
using stmt_test::stmt_states;
using V = std::vector<std::string>;

// Tests connect to a fake driver variant, allocate through the manager, then compare three views:
// the return code and diagnostics, the manager's records reached by rec() and dbc(), and the
// driver's call log with its count of live handles.
class StmtAlloc : public stmt_test::StmtTest {};

TEST_F(StmtAlloc, Odbc3DriverGivesTheStatementAndItsFourDescriptorHandles) {
  connect("fakedrv3");
  const SQLHSTMT h = alloc();
  ASSERT_NE(h, nullptr);
  // The order of the log matters below: entry 0 is the allocation, and entries 1 to 4 are the
  // descriptor reads.
  EXPECT_EQ(std::string(drv->call_names()),
            "SQLAllocHandle SQLGetStmtAttr SQLGetStmtAttr SQLGetStmtAttr SQLGetStmtAttr");
  dm_stmt* s = rec(h);
  EXPECT_EQ(drv->call_int(0, "HandleType"), SQL_HANDLE_STMT);
  EXPECT_EQ(drv->call_int(0, "*OutputHandlePtr"), reinterpret_cast<long long>(s->driver_hstmt));
  // The four descriptor attributes have consecutive values from SQL_ATTR_APP_ROW_DESC on, in the
  // same order as implicit_desc. For i = 2 the attribute is SQL_ATTR_IMP_ROW_DESC, read by log
  // entry 3.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drv->call_int(1 + i, "Attribute"), SQL_ATTR_APP_ROW_DESC + i);
    ASSERT_NE(s->implicit_desc[i], nullptr);
    EXPECT_EQ(s->implicit_desc[i]->handle_tag, DM_TAG_DESC);
    EXPECT_EQ(s->implicit_desc[i]->owner_stmt, s);
    EXPECT_EQ(s->implicit_desc[i]->owner_dbc, dbc());
    EXPECT_EQ(reinterpret_cast<long long>(s->implicit_desc[i]->driver_hdesc), drv->call_int(1 + i, "*ValuePtr"));
    EXPECT_EQ(s->explicit_desc[i], nullptr);
  }
  EXPECT_EQ(s->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(s->cursor_phase, CP_NONE);
  EXPECT_EQ(s->pending_call, 0);
  EXPECT_EQ(s->row_status_array.get(), nullptr) << "an ODBC 3 driver fills the application's own array";
  EXPECT_EQ(dbc()->stmt_list, s);
  EXPECT_EQ(dbc()->dbc_state, DBC_HAS_STMT);

  // A new statement goes in at the head of the connection's list, so the first one becomes its
  // successor.
  const SQLHSTMT second = alloc();
  EXPECT_EQ(dbc()->stmt_list, rec(second)) << "newest first";
  EXPECT_EQ(rec(second)->next_in_dbc, s);
}

// The two versions differ, so the manager supplies a row status array of its own. The implicit
// descriptor records still exist, but with no driver handle behind them.
TEST_F(StmtAlloc, Odbc2DriverUnderAnOdbc3ApplicationGetsTheManagersRowStatusArray) {
  connect("fakedrv2");
  const SQLHSTMT h = alloc();
  EXPECT_EQ(std::string(drv->call_names()), "SQLAllocStmt") << "no descriptor handles are asked of an ODBC 2 driver";
  dm_stmt* s = rec(h);
  EXPECT_TRUE(s->row_status_array.owned());
  EXPECT_NE(s->row_status_array.get(), nullptr);
  for (dm_desc* d : s->implicit_desc) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->driver_hdesc, nullptr);
  }
  // An explicit descriptor needs one from the driver, which an ODBC 2 driver cannot give, so the
  // request is refused with HYC00.
  SQLHDESC desc = SQL_NULL_HDESC;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &desc), SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"HYC00"});
}

// With ODBC 2 on both sides there is no version gap to bridge, so no array is made.
TEST_F(StmtAlloc, Odbc2ApplicationOnAnOdbc2DriverHasNoRowStatusArray) {
  connect("fakedrv2", SQL_OV_ODBC2);
  SQLHSTMT h = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocStmt(hdbc(), &h), SQL_SUCCESS);
  EXPECT_FALSE(rec(h)->row_status_array.owned());
  EXPECT_EQ(rec(h)->row_status_array.get(), nullptr);
}

TEST_F(StmtAlloc, RefusedBeforeTheDriver) {
  connect("fakedrv3");
  EXPECT_EQ(SQLAllocStmt(hdbc(), nullptr), SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"HY009"});

  const SQLHDBC idle = conn->add();
  // Starting from a non-null value lets the check below prove that a failed allocation overwrites
  // the output handle with null.
  SQLHSTMT h = reinterpret_cast<SQLHSTMT>(1);
  EXPECT_EQ(SQLAllocStmt(idle, &h), SQL_ERROR);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(dbc_states(idle), V{"08003"});
  // A null or wrong kind of handle has no record to carry a diagnostic, so only SQL_INVALID_HANDLE
  // is returned.
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, SQL_NULL_HDBC, &h), SQL_INVALID_HANDLE);
  EXPECT_EQ(SQLAllocStmt(conn->henv, &h), SQL_INVALID_HANDLE) << "an environment is not a connection";
  // Both allocation entries are counted, because which one the manager uses depends on the ODBC
  // versions.
  EXPECT_EQ(drv->count_calls("SQLAllocHandle") + drv->count_calls("SQLAllocStmt"), 0) << drv->call_names();
}

// A failed allocation: the driver's code or the manager's diagnostic, and
// nothing left behind in the manager (LeakSanitizer) or in the driver.
struct Failure {
  const char* name;
  const char* variant;
  // Empty when the variant fails by lacking an entry point, so nothing needs scripting.
  const char* func;        // scripted driver function
  std::vector<int> codes;  // its return codes, one per call
  SQLRETURN rc;
  V states;             // on the connection
  const char* release;  // the driver's release of its statement, "" when none was made
};

class StmtAllocFailure : public stmt_test::StmtTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(StmtAllocFailure, LeavesNothingAllocated) {
  const Failure& f = GetParam();
  connect(f.variant);
  // Codes are queued and used one per call: success, success, error lets two descriptor reads pass
  // and fails the third.
  for (int code : f.codes) drv->script_rc_once(f.func, code);
  // This diagnostic is expected not to reach the connection: the descriptor cases list no states.
  // The one pushed for SQLAllocHandle does reach it, as HY013.
  if (std::string(f.func) == "SQLGetStmtAttr") drv->push_diag("SQLGetStmtAttr", "HY000", 7, "descriptor lost");
  if (std::string(f.func) == "SQLAllocHandle") drv->push_diag("SQLAllocHandle", "HY013", 7, "no statement");
  SQLHSTMT h = reinterpret_cast<SQLHSTMT>(1);
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc(), &h), f.rc) << drv->call_names();
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(dbc_states(hdbc()), f.states);
  EXPECT_EQ(dbc()->stmt_list, nullptr);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), 0) << drv->call_names();
  if (*f.release) {
    const int at = drv->find_call(f.release, 0);
    ASSERT_GE(at, 0) << drv->call_names();
  }
  // The connection must not stay in DBC_HAS_STMT after its only statement was rolled back.
  EXPECT_EQ(dbc()->dbc_state, DBC_CONNECTED);
  // A driver that failed once can still give a statement.
  if (f.states.empty() || f.states[0] != "IM001") {
    // The variant without a statement entry is left out, as no retry could succeed there. The
    // empty() test comes first because states[0] may not exist.
    drv->reset();
    SQLHSTMT again = SQL_NULL_HSTMT;
    const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, hdbc(), &again);
    // The HYC00 variant lacks SQLGetStmtAttr for good, so its retry must fail again; the scripted
    // failures are used up and the retry succeeds.
    EXPECT_EQ(rc, f.states == V{"HYC00"} ? SQL_ERROR : SQL_SUCCESS);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StmtAllocFailure,
    ::testing::Values(
        Failure{"driver refuses the statement", "fakedrv3", "SQLAllocHandle", {SQL_ERROR}, SQL_ERROR, {"HY013"}, ""},
        Failure{"third descriptor refused",
                "fakedrv3",
                "SQLGetStmtAttr",
                {SQL_SUCCESS, SQL_SUCCESS, SQL_ERROR},
                SQL_ERROR,
                {},
                "SQLFreeHandle"},
        Failure{"first descriptor refused", "fakedrv3", "SQLGetStmtAttr", {SQL_ERROR}, SQL_ERROR, {}, "SQLFreeHandle"},
        Failure{"no statement entry", "fakedrv2_noallocstmt", "", {}, SQL_ERROR, {"IM001"}, ""},
        Failure{"no descriptor entry", "fakedrv3_nogetstmtattr", "", {}, SQL_ERROR, {"HYC00"}, "SQLFreeHandle"}),
    [](const auto& param_info) {
      std::string n = param_info.param.name;
      // Test names may not hold spaces, so "no statement entry" becomes "no_statement_entry".
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// The manager's own allocations failing one after the other: the nth one
// fails, everything made before it is released again.
int g_allocations_left = 0;
// The count is compared before it is lowered. From 2, the calls give false, false, true; after
// that it is negative and later allocations succeed, so exactly one fails.
bool nth_allocation_fails() { return g_allocations_left-- == 0; }

struct OutOfMemory {
  const char* variant;
  // Entry n is the state expected when n allocations succeed and the next one fails, so the length
  // equals the number of allocations the manager makes for one statement.
  std::vector<const char*> states;  // of the allocation failing at each step
};

TEST_F(StmtAlloc, ManagerOutOfMemoryAtEachStepRollsBack) {
  const OutOfMemory cases[] = {
      // the record, then the four descriptors
      {"fakedrv3", {"S1001", "HY001", "HY001", "HY001", "HY001"}},
      // the record, the row status array, the four descriptors
      {"fakedrv2", {"S1001", "HY001", "HY001", "HY001", "HY001", "HY001"}},
  };
  for (const OutOfMemory& c : cases) {
    SCOPED_TRACE(c.variant);
    // The connection of the previous round must be gone before the next variant is connected.
    settle();
    conn.reset();
    connect(c.variant);
    for (size_t n = 0; n < c.states.size(); ++n) {
      SCOPED_TRACE(n);
      drv->reset();
      g_allocations_left = static_cast<int>(n);
      // The hook is in place only around the call under test. Putting the previous one back at
      // once keeps the checks and later tests from meeting a failing allocation.
      const auto previous = yarvo::stmt::set_alloc_failure(nth_allocation_fails);
      SQLHSTMT h = reinterpret_cast<SQLHSTMT>(1);
      const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, hdbc(), &h);
      yarvo::stmt::set_alloc_failure(previous);
      EXPECT_EQ(rc, SQL_ERROR);
      EXPECT_EQ(h, nullptr);
      // Only the failure of the statement record itself gives S1001; each later step gives HY001.
      EXPECT_EQ(dbc_states(hdbc()), V{c.states[n]});
      EXPECT_EQ(dbc()->stmt_list, nullptr);
      EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), 0) << drv->call_names();
    }
    // For fakedrv3 the count starts at 5: five allocations pass and a sixth would fail. Success
    // therefore shows that the listed steps are complete; a new allocation in the manager needs a
    // new entry in the table.
    g_allocations_left = static_cast<int>(c.states.size());
    const auto previous = yarvo::stmt::set_alloc_failure(nth_allocation_fails);
    EXPECT_NE(alloc(), nullptr) << "one allocation more than the steps above succeeds";
    yarvo::stmt::set_alloc_failure(previous);
  }
}

// A count of 0 fails the very first allocation. Neither the driver nor the connection's list may
// keep a descriptor afterwards.
TEST_F(StmtAlloc, ExplicitDescriptorOutOfMemory) {
  connect("fakedrv3");
  g_allocations_left = 0;
  const auto previous = yarvo::stmt::set_alloc_failure(nth_allocation_fails);
  SQLHDESC d = SQL_NULL_HDESC;
  const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &d);
  yarvo::stmt::set_alloc_failure(previous);
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"HY001"});
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DESC), 0);
  EXPECT_EQ(dbc()->desc_list, nullptr);
}

// The application sees plain success, while the driver's own code stays readable in the
// connection's last_rc.
TEST_F(StmtAlloc, DriverInfoOnAllocationIsSuccess) {
  connect("fakedrv3");
  drv->script_rc_once("SQLAllocHandle", SQL_SUCCESS_WITH_INFO);
  SQLHSTMT h = SQL_NULL_HSTMT;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc(), &h), SQL_SUCCESS);
  EXPECT_EQ(dbc()->last_rc, SQL_SUCCESS_WITH_INFO);
}

struct FreeCase {
  SQLUSMALLINT option;
  const char* driver_call;
  // True when the option releases the statement, after which its handle must not be used.
  bool gone;
};

// One statement serves all the options, so SQL_DROP has to be the last case.
TEST_F(StmtAlloc, FreeStmtWithEachOption) {
  connect("fakedrv3");
  const FreeCase cases[] = {
      {SQL_CLOSE, "SQLFreeStmt", false},
      {SQL_UNBIND, "SQLFreeStmt", false},
      {SQL_RESET_PARAMS, "SQLFreeStmt", false},
      {SQL_DROP, "SQLFreeHandle", true},
  };
  const SQLHSTMT h = alloc();
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.option);
    // Clearing the log for each option makes the call count of 1 refer to that option alone.
    drv->reset();
    ASSERT_EQ(SQLFreeStmt(h, c.option), SQL_SUCCESS);
    ASSERT_EQ(drv->call_count(), 1) << drv->call_names();
    EXPECT_STREQ(drv->call_name(0), c.driver_call);
    if (!c.gone) {
      EXPECT_EQ(drv->call_int(0, "Option"), c.option);
      EXPECT_EQ(dbc()->stmt_list, rec(h));
    }
  }
  EXPECT_EQ(dbc()->stmt_list, nullptr);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), 0);
}

// The application's version picks the entry points even on an ODBC 3 driver: SQLAllocStmt to
// allocate and SQLFreeStmt with SQL_DROP to release, where an ODBC 3 application gets the handle
// functions.
TEST_F(StmtAlloc, Odbc2ApplicationDropsThroughTheDriversSQLFreeStmt) {
  connect("fakedrv3", SQL_OV_ODBC2);
  SQLHSTMT h = SQL_NULL_HSTMT;
  ASSERT_EQ(SQLAllocStmt(hdbc(), &h), SQL_SUCCESS);
  EXPECT_EQ(drv->find_call("SQLAllocStmt", 0), 0) << drv->call_names();
  drv->reset();
  ASSERT_EQ(SQLFreeStmt(h, SQL_DROP), SQL_SUCCESS);
  EXPECT_EQ(std::string(drv->call_names()), "SQLFreeStmt");
  EXPECT_EQ(drv->call_int(0, "Option"), SQL_DROP);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), 0);
}

TEST_F(StmtAlloc, FreeStmtRefusalsLeaveTheStatement) {
  connect("fakedrv3");
  const SQLHSTMT h = alloc();
  // The valid options run from 0 to 3, so 4 is the first value past them and is refused before the
  // driver is called.
  EXPECT_EQ(SQLFreeStmt(h, 4), SQL_ERROR);
  EXPECT_EQ(stmt_states(h), V{"S1092"});
  EXPECT_EQ(drv->count_calls("SQLFreeStmt"), 0) << drv->call_names();

  drv->reset();
  // Each scripted code serves one call, so the same statement meets an error, then
  // SQL_STILL_EXECUTING, and is finally released by the third attempt.
  drv->script_rc_once("SQLFreeHandle", SQL_ERROR);
  EXPECT_EQ(SQLFreeStmt(h, SQL_DROP), SQL_ERROR);
  EXPECT_EQ(dbc()->stmt_list, rec(h)) << "a driver failure keeps the statement";
  drv->script_rc_once("SQLFreeHandle", SQL_STILL_EXECUTING);
  EXPECT_EQ(SQLFreeStmt(h, SQL_DROP), SQL_STILL_EXECUTING);
  EXPECT_EQ(rec(h)->pending_call, 0) << "a release is never recorded as pending";
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, h), SQL_SUCCESS);
  EXPECT_EQ(dbc()->stmt_list, nullptr);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, nullptr), SQL_INVALID_HANDLE);
}

// An implicit descriptor belongs to its statement, so the refusal is made without a driver call
// and HY017 is put on the descriptor itself. The unchanged tag shows that its record is still
// alive.
TEST_F(StmtAlloc, ImplicitDescriptorCannotBeFreed) {
  connect("fakedrv3");
  const SQLHSTMT h = alloc();
  dm_desc* ard = rec(h)->implicit_desc[0];
  drv->reset();
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, ard), SQL_ERROR);
  EXPECT_EQ(drv->call_count(), 0);
  EXPECT_EQ(stmt_test::states(SQL_HANDLE_DESC, ard), V{"HY017"});
  EXPECT_EQ(ard->handle_tag, DM_TAG_DESC);
  EXPECT_EQ(SQLFreeStmt(h, SQL_CLOSE), SQL_SUCCESS) << "the statement stays usable";
}

// Explicit descriptors hang on the connection, newest first, with no owning statement. Unlike a
// statement, which survives a failed release, their record goes even when the driver reports an
// error.
TEST_F(StmtAlloc, ExplicitDescriptorLivesOnTheConnection) {
  connect("fakedrv3");
  SQLHDESC d1 = SQL_NULL_HDESC;
  SQLHDESC d2 = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &d1), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &d2), SQL_SUCCESS);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_DESC), 2);
  auto* r2 = dm_record<dm_desc>(d2);
  EXPECT_EQ(dbc()->desc_list, r2);
  EXPECT_EQ(r2->next_in_dbc, dm_record<dm_desc>(d1));
  EXPECT_EQ(r2->owner_stmt, nullptr);
  // Log entry 1 is the second allocation, the one that made d2.
  EXPECT_EQ(reinterpret_cast<long long>(r2->driver_hdesc), drv->call_int(1, "*OutputHandlePtr"));

  drv->reset();
  // Freeing the head of the list must leave d1 as the new head.
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, d2), SQL_SUCCESS);
  EXPECT_EQ(std::string(drv->call_names()), "SQLFreeHandle");
  EXPECT_EQ(dbc()->desc_list, dm_record<dm_desc>(d1));
  // A driver failure still releases the manager's record; its code is returned.
  drv->script_rc_once("SQLFreeHandle", SQL_ERROR);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, d1), SQL_ERROR);
  EXPECT_EQ(dbc()->desc_list, nullptr);

  SQLHDESC d3 = SQL_NULL_HDESC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &d3), SQL_SUCCESS);  // freed with the connection
}

// Refusals come from the manager for a null output pointer or an unconnected connection, and from
// the driver for the scripted error; that last one must leave a null handle and an empty list.
TEST_F(StmtAlloc, ExplicitDescriptorRefusals) {
  connect("fakedrv3");
  SQLHDESC d = SQL_NULL_HDESC;
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), nullptr), SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"HY009"});
  const SQLHDBC idle = conn->add();
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, idle, &d), SQL_ERROR);
  EXPECT_EQ(dbc_states(idle), V{"08003"});
  drv->script_rc_once("SQLAllocHandle", SQL_ERROR);
  EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &d), SQL_ERROR);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(dbc()->desc_list, nullptr);
  // Handle types run from 1 to 4, so 5 names none and gives HY092.
  EXPECT_EQ(SQLAllocHandle(5, hdbc(), &d), SQL_ERROR);
  EXPECT_EQ(dbc_states(hdbc()), V{"HY092"});
}

// The application frees neither statement; disconnecting must empty the manager's list and release
// both in the driver too.
TEST_F(StmtAlloc, DisconnectDropsEveryStatement) {
  connect("fakedrv3");
  alloc();
  alloc();
  ASSERT_EQ(SQLDisconnect(hdbc()), SQL_SUCCESS);
  EXPECT_EQ(dbc()->stmt_list, nullptr);
  EXPECT_EQ(drv->live_handles(SQL_HANDLE_STMT), 0);
}

}  // namespace
