// SQLCancel from another thread while a call of the statement is inside a
// driver that is not thread-safe (ThreadManager on): the cancel reaches the
// driver at once, without the driver lock the running call holds, and leaves
// the statement's state to that call.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "dm_lock.h"
#include "stmt_test_util.h"

namespace {

namespace fn = stmt_test::fn;
namespace drv = yarvo::drv;

// SQLExecDirect as a manager's worker runs it, with a record of its own
// pushed before the driver is called (as a value cut on the way in would).
SQLRETURN exec_direct_after_a_record(SQLHSTMT h) {
  using namespace yarvo::frame;
  return run<kStatement>(h, no_trace, [h]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    dm_push_diag(s, en_01004);
    const drv::Result r = drv::call<decltype(SQLExecDirect)>(s->owner_dbc, s, drv::ids::SQLExecDirect, s->driver_hstmt,
                                                             stmt_test::narrow("SELECT"), SQLINTEGER{SQL_NTS});
    return yarvo::stmt::after(s, en_SQLExecDirect, r.rc);
  });
}

// Waits until a call is inside the driver; false after five seconds.
bool wait_in_driver(fakedrv::Control& d) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (d.in_flight() == 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

class CancelThreaded : public stmt_test::StmtTest {
 protected:
  void connect_locked(const char* variant) {
    connect(variant, SQL_OV_ODBC3, "ThreadManager=on\n",
            [](fakedrv::Control& d) { d.set_result("SELECT", "a:INTEGER;1;2"); });
    ASSERT_EQ(dbc()->driver_rec->thread_safe, 0) << "every call holds the driver lock";
  }

  // Runs call on another thread while func is held inside the driver, then
  // cancels from this thread. Returns the cancel's code and the call's.
  std::pair<SQLRETURN, SQLRETURN> cancel_during(SQLHSTMT h, const char* func, const std::function<SQLRETURN()>& call) {
    drv->block(func);
    auto running = std::async(std::launch::async, call);
    EXPECT_TRUE(drv->wait_blocked(func, 5000)) << drv->call_names();
    {
      yarvo::GlobalLock held;  // the frame sets in_call under the mutex
      EXPECT_EQ(rec(h)->in_call, 1);
    }
    auto cancelled = std::async(std::launch::async, [h] { return SQLCancel(h); });
    if (cancelled.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "SQLCancel waited for the call it was to stop";
      drv->release(nullptr);
    }
    const SQLRETURN cancel_rc = cancelled.get();
    const SQLRETURN call_rc = running.get();
    drv->release(nullptr);
    return {cancel_rc, call_rc};
  }
};

TEST_F(CancelThreaded, CancelReachesTheDriverWithoutItsLock) {
  connect_locked("fakedrv3");
  const SQLHSTMT h = alloc();
  const auto [cancel_rc, call_rc] = cancel_during(h, "SQLExecDirect", [h] { return fn::exec_direct(h, "SELECT"); });
  EXPECT_EQ(cancel_rc, SQL_SUCCESS);
  EXPECT_EQ(call_rc, SQL_ERROR) << "the driver ended the running call";
  const int at = drv->find_call("SQLCancel", 0);
  ASSERT_GE(at, 0) << drv->call_names();
  EXPECT_EQ(drv->call_int(at, "*CancelledWaitingCall"), 1);
  EXPECT_EQ(stmt_test::stmt_states(h), std::vector<std::string>{"HY008"}) << "the cancelled call's own record";
  // The failed execution moved the statement, not the cancel.
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(rec(h)->in_call, 0);
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS) << "the statement is usable again";
}

TEST_F(CancelThreaded, CancelOfABusyStatementLeavesItsState) {
  // An ODBC 2 driver's cancel of an idle statement would close the cursor;
  // stopping a running fetch must not close the manager's cursor state.
  connect_locked("fakedrv2");
  const SQLHSTMT h = alloc();
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  ASSERT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN);
  const auto [cancel_rc, call_rc] = cancel_during(h, "SQLFetch", [h] { return fn::fetch(h); });
  EXPECT_EQ(cancel_rc, SQL_SUCCESS);
  EXPECT_EQ(call_rc, SQL_ERROR);
  EXPECT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN);
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS) << "the cursor is still open in the driver and in the manager";
}

// The running call's records are its own: the cancel stops the driver's
// call and leaves what the call had reported.
TEST_F(CancelThreaded, CancelBesideARunningCallKeepsItsRecords) {
  connect_locked("fakedrv3");
  const SQLHSTMT h = alloc();
  const auto [cancel_rc, call_rc] = cancel_during(h, "SQLExecDirect", [h] { return exec_direct_after_a_record(h); });
  EXPECT_EQ(cancel_rc, SQL_SUCCESS);
  EXPECT_EQ(call_rc, SQL_ERROR);
  EXPECT_EQ(rec(h)->last_rc, SQL_ERROR) << "the driver's code of the running call";
  EXPECT_EQ(stmt_test::stmt_states(h), (std::vector<std::string>{"01004", "HY008"}));
}

// Without a cancel in the driver nothing but the manager orders the cancel
// against the running call, which writes last_rc and its records without
// the mutex: the cancel leaves them alone and adds only its own "IM001".
TEST_F(CancelThreaded, CancelWithoutTheDriversEntryLeavesTheRunningCallAlone) {
  connect_locked("fakedrv3_nocancel");
  const SQLHSTMT h = alloc();
  drv->set_call_delay_us(500000);
  auto running = std::async(std::launch::async, [h] { return exec_direct_after_a_record(h); });
  ASSERT_TRUE(wait_in_driver(*drv));
  EXPECT_EQ(SQLCancel(h), SQL_ERROR);
  EXPECT_EQ(running.get(), SQL_SUCCESS);
  drv->set_call_delay_us(0);
  EXPECT_EQ(rec(h)->last_rc, SQL_SUCCESS);
  EXPECT_EQ(stmt_test::stmt_states(h), (std::vector<std::string>{"01004", "IM001"}));
  EXPECT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN);
}

// An idle statement's cancel still begins with its diagnostics emptied.
TEST_F(CancelThreaded, CancelOfAnIdleStatementEmptiesItsDiagnostics) {
  connect_locked("fakedrv3_nocancel");
  const SQLHSTMT h = alloc();
  drv->script_rc_once("SQLExecDirect", SQL_SUCCESS_WITH_INFO);
  ASSERT_EQ(exec_direct_after_a_record(h), SQL_SUCCESS_WITH_INFO);
  ASSERT_EQ(rec(h)->last_rc, SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(SQLCancel(h), SQL_ERROR);
  EXPECT_EQ(rec(h)->last_rc, 0);
  EXPECT_EQ(stmt_test::stmt_states(h), std::vector<std::string>{"IM001"});
}

// The cancel found the statement idle, but another call took it while the
// driver's cancel ran: the cancel leaves the state to that call.
TEST_F(CancelThreaded, CallStartedDuringTheCancelKeepsTheStatement) {
  connect_locked("fakedrv2");
  const SQLHSTMT h = alloc();
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  drv->block("SQLCancel");
  auto cancelled = std::async(std::launch::async, [h] { return SQLCancel(h); });
  ASSERT_TRUE(drv->wait_blocked("SQLCancel", 5000));

  std::promise<void> inside, go;
  auto go_signal = go.get_future().share();
  auto other = std::async(std::launch::async, [&, h] {
    using namespace yarvo::frame;
    return run<kStatement>(h, no_trace, [&]() -> rc_t {
      inside.set_value();
      go_signal.wait();  // owns the statement while the cancel ends
      return SQL_SUCCESS;
    });
  });
  inside.get_future().wait();
  drv->release("SQLCancel");
  EXPECT_EQ(cancelled.get(), SQL_SUCCESS);
  go.set_value();
  EXPECT_EQ(other.get(), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN) << "an idle cancel of an ODBC 2 driver would have closed it";
}

TEST_F(CancelThreaded, PendingAsynchronousCallCancelledFromAnotherThread) {
  connect_locked("fakedrv3");
  const SQLHSTMT h = alloc();
  drv->script_still_executing("SQLExecDirect", 1);
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_STILL_EXECUTING);
  std::thread other([h] { EXPECT_EQ(SQLCancel(h), SQL_SUCCESS); });
  other.join();
  EXPECT_EQ(rec(h)->pending_call, en_SQLExecDirect) << "the repeated call still has to end it";
  EXPECT_EQ(fn::fetch(h), SQL_ERROR);
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->pending_call, 0);
}

}  // namespace
