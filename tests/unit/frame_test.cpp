// The entry frame's order of steps, variant by variant: when the trace
// callable is reached and with what, what is emptied, which lock state the
// worker sees, and what a release frame does with the record afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dm_diag.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_trace.h"

namespace {

using namespace yarvo::frame;

// One call of the trace callable. The defaulted comparison lets a test compare the whole vector of
// calls at once, so a missing, extra or misordered record fails it as well as a wrong value.
struct TraceRec {
  int phase;
  int rc;
  bool operator==(const TraceRec&) const = default;
};

// Turns the trace switch on for the test (nothing else writes while it runs)
// and records what the frame hands the trace callable.
class Frame : public ::testing::Test {
 protected:
  // Tracing is on when a test body starts. A test that needs it off has to switch it off itself,
  // as TraceSwitchIsReadAtEachEnd does.
  void SetUp() override { set_trace(1); }
  void TearDown() override { set_trace(0); }
  static void set_trace(int on) {
    // The lock lasts only for this function, so it is released again before the test calls into
    // the frame.
    yarvo::GlobalLock held;
    ODBCSharedTraceFlag = on;
  }
  // The returned callable keeps a pointer to the fixture and appends to traced. The lock check
  // runs at each record, so a variant that traced after giving up the mutex would fail here.
  auto recorder() {
    return [this](int phase, rc_t rc) {
      EXPECT_TRUE(yarvo::global_lock_held()) << "trace records are written under the mutex";
      traced.push_back({phase, rc});
    };
  }
  // A worker that only notes that it ran.
  static auto marks(bool& ran) {
    // The flag is captured by reference and is only ever set. A test can therefore pass the same
    // flag to several calls and check once that none of their workers ran.
    return [&ran] {
      ran = true;
      return kSuccess;
    };
  }
  // Records pile up over the calls of one test. A test that makes several traced calls either
  // expects the total or clears the vector in between.
  std::vector<TraceRec> traced;

  // These records are members, not heap objects, so no call may let a release frame free them. The
  // tests in which a record is freed allocate their own with new.
  dm_genv env;
  dm_dbc dbc;
  dm_stmt stmt;
  // The cast to dm_head* comes before the conversion to void*, so the handle is the address of the
  // base part, whatever the layout of the derived record.
  void* env_h() { return static_cast<dm_head*>(&env); }
  void* dbc_h() { return static_cast<dm_head*>(&dbc); }
  void* stmt_h() { return static_cast<dm_head*>(&stmt); }
  // Tests leave diagnostics on the records on purpose. They are emptied here, while the records
  // still exist.
  ~Frame() override {
    dm_clear_diag(&env);
    dm_clear_diag(&dbc);
    dm_clear_diag(&stmt);
  }
};

// The records expected around a worker that returned kSuccessWithInfo: the entry record carries 0
// because there is no result yet, and the exit record carries that result, 1.
const std::vector<TraceRec> kAround{{TRACE_PHASE_ENTER, 0}, {TRACE_PHASE_EXIT, 1}};

TEST_F(Frame, StandardFrameTracesAroundTheWorkerAndRunsItUnlocked) {
  // The statement is given an owning connection before it is used as a valid handle, because the
  // frame looks at owner_dbc.
  stmt.owner_dbc = &dbc;
  // This and the next two assignments leave the traces of an earlier call, so that the checks
  // inside the worker prove the frame reset them before the work started.
  dm_push_diag(&stmt, en_S1000);
  stmt.last_rc = -1;
  stmt.diag_cursor = 3;
  // Both flags start at the opposite of the expected value, so a worker that never ran would fail
  // the checks below.
  bool locked_in_worker = true;
  int busy_in_worker = 0;
  const rc_t rc = run<kStatement>(stmt_h(), recorder(), [&]() -> rc_t {
    locked_in_worker = yarvo::global_lock_held();
    busy_in_worker = stmt.in_call;
    // The check is made inside the worker because the order matters: the list has to be empty
    // before the work, not just after the call.
    EXPECT_EQ(stmt.diag_list, nullptr);
    EXPECT_EQ(stmt.last_rc, 0);
    EXPECT_EQ(stmt.diag_cursor, 0);
    return kSuccessWithInfo;
  });
  EXPECT_EQ(rc, kSuccessWithInfo);
  EXPECT_FALSE(locked_in_worker);
  EXPECT_EQ(busy_in_worker, 1);
  EXPECT_EQ(stmt.in_call, 0);
  EXPECT_EQ(traced, kAround);
  EXPECT_FALSE(yarvo::global_lock_held());
}

// Whether the worker of a call of variant V on h ran holding the global mutex
// (with a result that makes no release frame free the record).
template <Variant V>
bool worker_held_the_mutex(void* h) {
  bool held = false;
  EXPECT_EQ(run<V>(h, no_trace,
                   [&] {
                     held = yarvo::global_lock_held();
                     // The result has to be something other than kSuccess: the kConnectionRelease
                     // call is made on the fixture's own dbc, which must not be freed.
                     return kSuccessWithInfo;
                   }),
            kSuccessWithInfo);
  return held;
}

TEST_F(Frame, WorkerRunsUnderTheMutexWhereTheVariantSaysSo) {
  EXPECT_TRUE(worker_held_the_mutex<kConnectionLocked>(dbc_h()));
  EXPECT_TRUE(worker_held_the_mutex<kConnectionRelease>(dbc_h()));
  EXPECT_FALSE(worker_held_the_mutex<kConnectionUnlocked>(dbc_h()));
  EXPECT_TRUE(worker_held_the_mutex<kEnvironment>(env_h()));
  // With a null handle the helper still expects the worker's result, so this line and the next
  // also show that these two variants leave the handle to the worker.
  EXPECT_TRUE(worker_held_the_mutex<kTestedByWorker>(nullptr));
  EXPECT_TRUE(worker_held_the_mutex<kEnvironmentAllocation>(nullptr));
  stmt.owner_dbc = &dbc;
  EXPECT_FALSE(worker_held_the_mutex<kFetch>(stmt_h()));
}

TEST_F(Frame, InvalidHandleIsTracedButReachesNoWorker) {
  bool ran = false;
  EXPECT_EQ(run<kStatement>(nullptr, recorder(), marks(ran)), kInvalidHandle);
  EXPECT_FALSE(ran);
  // No worker ran, yet the pair is complete, with the refusal itself as the exit result.
  EXPECT_EQ(traced, (std::vector<TraceRec>{{TRACE_PHASE_ENTER, 0}, {TRACE_PHASE_EXIT, kInvalidHandle}}));
}

TEST_F(Frame, RefusedBusyHandleIsTracedWithTheError) {
  // Setting the flag by hand stands for a call in progress, so no second thread is needed.
  dbc.in_call = 1;
  EXPECT_EQ(run<kConnectionLocked>(dbc_h(), recorder(), [] { return kSuccess; }), kError);
  EXPECT_EQ(traced, (std::vector<TraceRec>{{TRACE_PHASE_ENTER, 0}, {TRACE_PHASE_EXIT, kError}}));
  // The flag belongs to the call that set it. A refused call that cleared it would let a third
  // call in beside the first.
  EXPECT_EQ(dbc.in_call, 1);
  EXPECT_EQ(error_rec_count(dbc.diag_list), 1);
}

TEST_F(Frame, ConnectionAllocationWritesNothingForABadEnvironment) {
  bool ran = false;
  EXPECT_EQ(run<kConnectionAllocation>(nullptr, recorder(), marks(ran)), kInvalidHandle);
  // A connection passed where an environment is expected is refused like a null handle. Unlike
  // kStatement, this variant leaves no trace record of the refusal, so traced is still empty for
  // the valid call below.
  EXPECT_EQ(run<kConnectionAllocation>(dbc_h(), recorder(), marks(ran)), kInvalidHandle);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(traced.empty());

  dm_push_diag(&env, en_S1000);
  EXPECT_EQ(run<kConnectionAllocation>(env_h(), recorder(),
                                       [&] {
                                         EXPECT_EQ(env.diag_list, nullptr) << "emptied before the worker";
                                         return kSuccessWithInfo;
                                       }),
            kSuccessWithInfo);
  EXPECT_EQ(traced, kAround);
}

TEST_F(Frame, EnvironmentAllocationWritesBothRecordsAfterTheWork) {
  EXPECT_EQ(run<kEnvironmentAllocation>(nullptr, recorder(),
                                        [&] {
                                          EXPECT_TRUE(traced.empty());
                                          return kError;
                                        }),
            kError);
  // The entry record already carries kError, where other variants write 0, because both records
  // are written once the result is known.
  EXPECT_EQ(traced, (std::vector<TraceRec>{{TRACE_PHASE_ENTER, kError}, {TRACE_PHASE_EXIT, kError}}));
}

TEST_F(Frame, OtherHandleTypeWritesNoTraceAndAnswersHY092OnlyOnConnectionsAndEnvironments) {
  EXPECT_EQ(run<kOtherHandleType>(dbc_h(), recorder(), [&] { return other_handle_type_answer(dbc_h()); }), kError);
  EXPECT_EQ(run<kOtherHandleType>(env_h(), recorder(), [&] { return other_handle_type_answer(env_h()); }), kError);
  // A statement gets kInvalidHandle and no diagnostic, whereas the connection and the environment
  // get kError and one record each, as the counts below show.
  stmt.owner_dbc = &dbc;
  EXPECT_EQ(run<kOtherHandleType>(stmt_h(), recorder(), [&] { return other_handle_type_answer(stmt_h()); }),
            kInvalidHandle);
  EXPECT_EQ(run<kOtherHandleType>(nullptr, recorder(), [&] { return other_handle_type_answer(nullptr); }),
            kInvalidHandle);
  EXPECT_TRUE(traced.empty());
  EXPECT_EQ(error_rec_count(dbc.diag_list), 1);
  EXPECT_EQ(error_rec_count(env.diag_list), 1);
  EXPECT_EQ(error_rec_count(stmt.diag_list), 0);
}

// The switch is read afresh at both ends: a call that turns tracing on writes
// only its exit record, one that turns it off only its entry record.
TEST_F(Frame, TraceSwitchIsReadAtEachEnd) {
  set_trace(0);
  run<kEnvironment>(env_h(), recorder(), [] {
    // The worker of this variant already holds the mutex, so it writes the flag directly and does
    // not go through set_trace, which takes the lock.
    ODBCSharedTraceFlag = 1;
    return kSuccess;
  });
  EXPECT_EQ(traced, (std::vector<TraceRec>{{TRACE_PHASE_EXIT, 0}}));
  // Emptied so that the second call is compared alone. The first call left the switch on, which is
  // the state the second one needs at its entry.
  traced.clear();
  run<kEnvironment>(env_h(), recorder(), [] {
    ODBCSharedTraceFlag = 0;
    return kSuccess;
  });
  EXPECT_EQ(traced, (std::vector<TraceRec>{{TRACE_PHASE_ENTER, 0}}));
}

TEST_F(Frame, CancelNeitherClaimsNorClearsTheBusyFlag) {
  stmt.owner_dbc = &dbc;
  dm_push_diag(&stmt, en_S1000);
  // Both states of the flag are tried: the worker must receive the value as an argument, and the
  // record must hold the same value afterwards.
  for (int16_t busy : {0, 1}) {
    stmt.in_call = busy;
    int seen = -1;
    EXPECT_EQ(run<kCancel>(stmt_h(), recorder(),
                           [&](int b) {
                             seen = b;
                             EXPECT_EQ(stmt.diag_list, nullptr);
                             return kSuccess;
                           }),
              kSuccess);
    EXPECT_EQ(seen, busy);
    EXPECT_EQ(stmt.in_call, busy);
  }
  // The last pass leaves the flag at 1, so it is put back.
  stmt.in_call = 0;
}

TEST_F(Frame, DescriptorReleaseFreesOnlyARecordTheWorkerReleased) {
  // Allocated with new because the frame frees it in the second call below.
  auto* kept = new dm_desc;
  kept->owner_dbc = &dbc;
  EXPECT_EQ(run<kDescriptorRelease>(static_cast<dm_head*>(kept), recorder(),
                                    [&] {
                                      EXPECT_EQ(kept->in_call, 1);
                                      return kError;  // refused: the descriptor stays
                                    }),
            kError);
  // Reading the record is valid here only because the refused release kept it. After the second
  // call the pointer is dead, so nothing is checked through it.
  EXPECT_EQ(kept->handle_tag, DM_TAG_DESC);
  EXPECT_EQ(kept->in_call, 0);

  // A released one is freed whatever the worker returned (ASan reports a leak
  // or a write after the free).
  EXPECT_EQ(run<kDescriptorRelease>(static_cast<dm_head*>(kept), recorder(),
                                    [&] {
                                      // The tag decides whether the record is freed, not the
                                      // result: the worker returns kError here as it did in the
                                      // first call.
                                      kept->handle_tag = DM_TAG_RELEASED;
                                      return kError;
                                    }),
            kError);
}

TEST_F(Frame, ConnectionReleaseFreesTheRecordOnlyOnSuccess) {
  auto* d = new dm_dbc;
  EXPECT_EQ(run<kConnectionRelease>(static_cast<dm_head*>(d), no_trace, [] { return kSuccessWithInfo; }),
            kSuccessWithInfo);
  // A result of kSuccessWithInfo leaves the record alive with its busy flag cleared, so the same
  // record can be released again below.
  EXPECT_EQ(d->handle_tag, DM_TAG_DBC);
  EXPECT_EQ(d->in_call, 0);
  EXPECT_EQ(run<kConnectionRelease>(static_cast<dm_head*>(d), no_trace,
                                    [&] {
                                      // The worker marks the record as released and reports
                                      // success, after which the frame frees it. The test must not
                                      // touch d from then on.
                                      d->handle_tag = DM_TAG_RELEASED;
                                      return kSuccess;
                                    }),
            kSuccess);
}

}  // namespace
