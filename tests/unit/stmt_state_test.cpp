// Statement states reached through real call sequences on the fake drivers:
// each case runs a setup sequence, then one call, and checks its return code,
// its SQLSTATE, whether the driver was reached and the state it leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dm_scratch.h"
#include "stmt_test_util.h"

namespace {

namespace fn = stmt_test::fn;
using stmt_test::narrow;
using stmt_test::stmt_states;
using V = std::vector<std::string>;

// Fixture on the ODBC 3 fake driver. The type of a record's stmt_state has the same name, so an
// unqualified StmtState in this namespace means the fixture, and a cast to the state type would
// have to be written ::StmtState.
class StmtState : public stmt_test::StmtTest {
 protected:
  void SetUp() override {
    StmtTest::SetUp();
    connect("fakedrv3");
    // The statement text selects this result: two columns and two rows, so a third SQLFetch ends
    // in SQL_NO_DATA without any scripting. CatalogResultIsNotPrepared counts on exactly two rows.
    drv->set_result("SELECT", "a:INTEGER,b:VARCHAR(10);1,x;2,\\N");
    // Any other text ("UPDATE") has no result columns.
  }
};

// Lies outside the ODBC return codes. Zero could not mark "no script", since it is SQL_SUCCESS.
constexpr int kNotScripted = 1000;

// One step: a call made and the code it must return. Codes that a driver
// only gives when told to (SQL_SUCCESS_WITH_INFO, SQL_NEED_DATA,
// SQL_STILL_EXECUTING, SQL_NO_DATA) are scripted on the driver for this call.
struct Step {
  // Both the label in failure messages and the key under which the return code is scripted on the
  // driver, so it must be the exact ODBC function name.
  const char* what;
  std::function<SQLRETURN(SQLHSTMT)> call;
  SQLRETURN rc;
  int script = kNotScripted;
};

// SQL_ERROR is deliberately not among the scripted codes: a step expecting it must fail by itself,
// through a refusal by the manager or the driver's own error. For example, fetch(ERR) keeps script
// at kNotScripted, while exec("SELECT", NEED) scripts SQL_NEED_DATA for its call.
Step make(const char* what, std::function<SQLRETURN(SQLHSTMT)> call, SQLRETURN rc) {
  const bool scripted =
      rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NEED_DATA || rc == SQL_STILL_EXECUTING || rc == SQL_NO_DATA;
  return Step{what, std::move(call), rc, scripted ? rc : kNotScripted};
}

// The same step failing in the driver.
Step driver_fails(Step s) {
  // Expected and scripted code are both replaced, so the code the step was built with no longer
  // matters. A failure scripted this way brings no diagnostic record, which is why its cases
  // expect an empty SQLSTATE.
  s.rc = SQL_ERROR;
  s.script = SQL_ERROR;
  return s;
}

// What the last call of a case leaves behind.
struct Outcome {
  // In the cases a sequence error refused by the manager reads S1010, and the one the driver
  // itself reports reads HY010, so the value also tells who refused the call.
  const char* state;    // SQLSTATE of the call, "" for none
  const char* reaches;  // the driver function the call must reach, "" when refused before the driver
  int32_t stmt_state;
  // Checked apart from the state because the two can differ: after the end of an executed result
  // the state is still SS_FETCHED while the phase is already CP_NONE.
  int32_t cursor_phase;
  // Identifier of the function whose SQL_NEED_DATA began data at execution, or 0 outside such a
  // sequence. It decides where a cancelled or failed sequence ends: SS_ALLOCATED after
  // SQLExecDirect, SS_PREPARED after SQLExecute.
  int32_t origin;
};

// Leaving out the origin still checks it: the case then demands 0, that is, no data-at-execution
// sequence left open.
Outcome leaves(const char* state, const char* reaches, int32_t stmt_state, int32_t cursor_phase, int32_t origin = 0) {
  return Outcome{state, reaches, stmt_state, cursor_phase, origin};
}

// Called without arguments it gives an empty setup, so the case starts from a newly allocated
// statement.
template <class... S>
std::vector<Step> steps(S... s) {
  return {s...};
}

struct Case {
  // Also becomes the test's name once punctuation and spaces are replaced, so two cases must not
  // differ in those characters alone.
  const char* name;
  std::vector<Step> setup;
  Step call;
  Outcome want;
};

// The lambda keeps the pointer and not the text, so sql must outlive the step; string literals do.
Step exec(const char* sql, SQLRETURN rc = SQL_SUCCESS) {
  return make(
      "SQLExecDirect", [sql](SQLHSTMT h) { return fn::exec_direct(h, sql); }, rc);
}
Step prepare(const char* sql, SQLRETURN rc = SQL_SUCCESS) {
  return make(
      "SQLPrepare", [sql](SQLHSTMT h) { return fn::prepare(h, sql); }, rc);
}
Step execute(SQLRETURN rc = SQL_SUCCESS) { return make("SQLExecute", fn::execute, rc); }
Step fetch(SQLRETURN rc = SQL_SUCCESS) { return make("SQLFetch", fn::fetch, rc); }
Step ext_fetch(SQLRETURN rc = SQL_SUCCESS) { return make("SQLExtendedFetch", fn::extended_fetch, rc); }
Step param_data(SQLRETURN rc = SQL_SUCCESS) { return make("SQLParamData", fn::param_data, rc); }
Step put_data(SQLRETURN rc = SQL_SUCCESS) { return make("SQLPutData", fn::put_data, rc); }
Step more_results(SQLRETURN rc = SQL_SUCCESS) { return make("SQLMoreResults", fn::more_results, rc); }
// The option is bound here because a step's call receives nothing but the statement handle.
Step free_stmt(SQLUSMALLINT option, SQLRETURN rc = SQL_SUCCESS) {
  return make(
      "SQLFreeStmt", [option](SQLHSTMT h) { return SQLFreeStmt(h, option); }, rc);
}
Step cancel(SQLRETURN rc = SQL_SUCCESS) { return make("SQLCancel", SQLCancel, rc); }

// In a case this means an error that nobody scripted; an error forced on the driver is written
// with driver_fails.
constexpr SQLRETURN ERR = SQL_ERROR;
constexpr SQLRETURN NEED = SQL_NEED_DATA;
constexpr SQLRETURN STILL = SQL_STILL_EXECUTING;

// Builds the whole table anew on each call, and its users pick rows by index, so the order must be
// the same every time. As an example of a row, "fetch on an examined statement without result"
// starts with SQL_SUCCESS_WITH_INFO, which leaves the result unchecked. The fetch then has it
// examined, no columns are found and the state becomes SS_EXECUTED_NO_RESULT, yet the call still
// goes on to the driver, whose HY010 is the error seen.
std::vector<Case> cases() {
  return {
      {"execute unprepared", steps(), execute(ERR), leaves("S1010", "", SS_ALLOCATED, CP_NONE)},
      {"execute prepared after fetch", steps(prepare("SELECT"), execute(), fetch()), execute(ERR),
       leaves("24000", "", SS_FETCHED, CP_FETCHED)},
      {"prepare then execute opens the cursor", steps(prepare("SELECT")), execute(),
       leaves("", "SQLExecute", SS_CURSOR_OPEN, CP_OPEN)},
      {"execution without result columns", steps(), exec("UPDATE"),
       leaves("", "SQLExecDirect", SS_EXECUTED_NO_RESULT, CP_NONE)},
      {"info leaves the result unchecked", steps(), exec("SELECT", SQL_SUCCESS_WITH_INFO),
       leaves("", "SQLExecDirect", SS_EXECUTED_UNCHECKED, CP_NONE)},
      {"fetch scroll examines first", steps(exec("SELECT", SQL_SUCCESS_WITH_INFO)), ext_fetch(),
       leaves("", "SQLExtendedFetch", SS_EXT_FETCHED, CP_EXT_FETCHED)},
      {"fetch on an examined statement without result", steps(exec("UPDATE", SQL_SUCCESS_WITH_INFO)), fetch(ERR),
       leaves("HY010", "SQLFetch", SS_EXECUTED_NO_RESULT, CP_NONE)},
      {"fetch after extended fetch", steps(exec("SELECT"), ext_fetch()), fetch(ERR),
       leaves("S1010", "", SS_EXT_FETCHED, CP_EXT_FETCHED)},
      {"extended fetch after fetch", steps(exec("SELECT"), fetch()), ext_fetch(ERR),
       leaves("S1010", "", SS_FETCHED, CP_FETCHED)},
      {"end of an executed result stays fetched", steps(exec("SELECT"), fetch(), fetch()), fetch(SQL_NO_DATA),
       leaves("", "SQLFetch", SS_FETCHED, CP_NONE)},
      {"close by prepared", steps(prepare("SELECT"), execute(), fetch()), free_stmt(SQL_CLOSE),
       leaves("", "SQLFreeStmt", SS_PREPARED, CP_NONE)},
      {"close executed directly", steps(exec("SELECT")), free_stmt(SQL_CLOSE),
       leaves("", "SQLFreeStmt", SS_PREPARED, CP_NONE)},
      {"failed direct execution", steps(prepare("SELECT")), driver_fails(exec("SELECT")),
       leaves("", "SQLExecDirect", SS_ALLOCATED, CP_NONE)},
      {"failed prepare of a prepared statement", steps(prepare("SELECT")), driver_fails(prepare("x")),
       leaves("", "SQLPrepare", SS_ALLOCATED, CP_NONE)},
      {"more results ends the result", steps(exec("SELECT")), more_results(SQL_NO_DATA),
       leaves("", "SQLMoreResults", SS_PREPARED, CP_NONE)},
      // Data at execution.
      {"need data", steps(), exec("SELECT", NEED),
       leaves("", "SQLExecDirect", SS_NEED_DATA, CP_NONE, en_SQLExecDirect)},
      {"put data before need data", steps(), put_data(ERR), leaves("S1010", "", SS_ALLOCATED, CP_NONE)},
      {"put data in need data", steps(exec("SELECT", NEED)), put_data(),
       leaves("", "SQLPutData", SS_CAN_PUT, CP_NONE, en_SQLExecDirect)},
      {"param data asks for data", steps(exec("SELECT", NEED)), param_data(NEED),
       leaves("", "SQLParamData", SS_MUST_PUT, CP_NONE, en_SQLExecDirect)},
      {"sequence ends with the result", steps(prepare("SELECT"), execute(NEED), param_data(NEED), put_data()),
       param_data(), leaves("", "SQLParamData", SS_CURSOR_OPEN, CP_OPEN)},
      {"sequence ends in no data", steps(exec("UPDATE", NEED), param_data(NEED), put_data()), param_data(SQL_NO_DATA),
       leaves("", "SQLParamData", SS_EXECUTED_NO_RESULT, CP_NONE)},
      {"failed param data after direct execution", steps(exec("SELECT", NEED)), driver_fails(param_data()),
       leaves("", "SQLParamData", SS_ALLOCATED, CP_NONE)},
      {"failed put data after execute", steps(prepare("SELECT"), execute(NEED)), driver_fails(put_data()),
       leaves("", "SQLPutData", SS_PREPARED, CP_NONE)},
      {"free refused in need data", steps(exec("SELECT", NEED)), free_stmt(SQL_DROP, ERR),
       leaves("S1010", "", SS_NEED_DATA, CP_NONE, en_SQLExecDirect)},
      {"cancel ends data at execution", steps(exec("SELECT", NEED)), cancel(),
       leaves("", "SQLCancel", SS_ALLOCATED, CP_NONE)},
      {"cancel ends an execute's data at execution", steps(prepare("SELECT"), execute(NEED), param_data(NEED)),
       cancel(), leaves("", "SQLCancel", SS_PREPARED, CP_NONE)},
      // An ODBC 3 driver's cancel of an idle statement leaves its cursor open.
      {"cancel of an idle open cursor", steps(exec("SELECT")), cancel(),
       leaves("", "SQLCancel", SS_CURSOR_OPEN, CP_OPEN)},
      // Asynchronous calls.
      {"still executing is recorded", steps(), exec("SELECT", STILL),
       leaves("", "SQLExecDirect", SS_ALLOCATED, CP_NONE)},
      {"other function refused while pending", steps(exec("SELECT", STILL)), fetch(ERR),
       leaves("S1010", "", SS_ALLOCATED, CP_NONE)},
      {"free refused while pending", steps(exec("SELECT", STILL)), free_stmt(SQL_CLOSE, ERR),
       leaves("S1010", "", SS_ALLOCATED, CP_NONE)},
      {"prepare refused while an execution is pending", steps(prepare("SELECT"), execute(STILL)),
       prepare("SELECT", ERR), leaves("S1010", "", SS_PREPARED, CP_NONE)},
      {"cancel reaches the driver while pending", steps(exec("SELECT", STILL)), cancel(),
       leaves("", "SQLCancel", SS_ALLOCATED, CP_NONE)},
      {"repeated call completes", steps(exec("SELECT", STILL), exec("SELECT", STILL)), exec("SELECT"),
       leaves("", "SQLExecDirect", SS_CURSOR_OPEN, CP_OPEN)},
      {"asynchronous prepare completes prepared", steps(prepare("SELECT", STILL)), prepare("SELECT"),
       leaves("", "SQLPrepare", SS_PREPARED, CP_NONE)},
      // A pending execution that finds no rows (a searched DELETE) completes.
      {"no data completes a pending execution", steps(exec("UPDATE", STILL)), exec("UPDATE", SQL_NO_DATA),
       leaves("", "SQLExecDirect", SS_EXECUTED_NO_RESULT, CP_NONE)},
      {"release after a completed no data", steps(exec("UPDATE", STILL), exec("UPDATE", SQL_NO_DATA)),
       free_stmt(SQL_CLOSE), leaves("", "SQLFreeStmt", SS_PREPARED, CP_NONE)},
  };
}

// The parameter is an index into cases(), not the case itself.
class StmtStateCase : public StmtState, public ::testing::WithParamInterface<size_t> {};

TEST_P(StmtStateCase, ReachesItsState) {
  // Has to be a copy: the vector returned by cases() dies at the end of this line, and a reference
  // into it would dangle.
  const Case c = cases()[GetParam()];
  SCOPED_TRACE(c.name);
  const SQLHSTMT h = alloc();
  auto run = [&](const Step& s) {
    // Scripted right before the call it is meant for, so that an earlier call of the same function
    // in the setup cannot use it up.
    if (s.script != kNotScripted) drv->script_rc_once(s.what, s.script);
    return s.call(h);
  };
  // A setup step with the wrong code ends the test, because the checks below would then judge a
  // state the case never meant to reach.
  for (const Step& s : c.setup) ASSERT_EQ(run(s), s.rc) << "setup " << s.what << ": " << drv->call_names();
  // Marks where the tested call begins. With two SQLFetch calls in the setup, a search from the
  // start would find one of those and pass even if the last fetch never reached the driver.
  const int before = drv->call_count();
  EXPECT_EQ(run(c.call), c.call.rc) << c.call.what << ": " << drv->call_names();
  const V states = stmt_states(h);
  // Compares the full list, so a second diagnostic record fails the case just as a wrong SQLSTATE
  // does.
  EXPECT_EQ(states, *c.want.state ? V{c.want.state} : V{});
  const int at = *c.want.reaches ? drv->find_call(c.want.reaches, before) : -1;
  if (*c.want.reaches) {
    EXPECT_GE(at, 0) << drv->call_names();
  } else {
    // The diagnostics were read just above, so SQLGetDiagRec is tolerated here; any other driver
    // call means the refusal came too late.
    for (int i = before; i < drv->call_count(); ++i)
      EXPECT_STREQ(drv->call_name(i), "SQLGetDiagRec") << "refused before the driver: " << drv->call_names();
  }
  const dm_stmt* s = rec(h);
  EXPECT_EQ(s->stmt_state, c.want.stmt_state);
  EXPECT_EQ(s->cursor_phase, c.want.cursor_phase);
  EXPECT_EQ(s->need_data_origin, c.want.origin);
}

// The range follows the size of the table, so a new row becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Sequences, StmtStateCase, ::testing::Range<size_t>(0, cases().size()),
                         [](const auto& param_info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique. "cancel ends an execute's data at
                           // execution" becomes cancel_ends_an_execute_s_data_at_execution.
                           std::string n = cases()[param_info.param].name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST_F(StmtState, PendingCallIsRecordedAndCleared) {
  const SQLHSTMT h = alloc();
  // The first two executions answer SQL_STILL_EXECUTING and the third one completes, which gives
  // the three driver calls counted below.
  drv->script_still_executing("SQLExecDirect", 2);
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_STILL_EXECUTING);
  EXPECT_EQ(rec(h)->pending_call, en_SQLExecDirect);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, h), SQL_ERROR) << "a pending call keeps the statement";
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_STILL_EXECUTING);
  EXPECT_EQ(rec(h)->pending_call, en_SQLExecDirect);
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->pending_call, 0);
  EXPECT_EQ(drv->count_calls("SQLExecDirect"), 3);
  // Succeeds only if the pending call was cleared and the completed execution opened the cursor.
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
}

// After a successful execution the manager asks the driver for the number of result columns. If
// that inner call stayed pending, the application would be refused over a call it never made.
TEST_F(StmtState, ResultCheckNeverLeavesItsOwnCallPending) {
  const SQLHSTMT h = alloc();
  ASSERT_EQ(fn::prepare(h, "SELECT"), SQL_SUCCESS);
  drv->script_still_executing("SQLNumResultCols", 2);
  EXPECT_EQ(fn::execute(h), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->pending_call, 0);
  EXPECT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN);
  // Two answers of SQL_STILL_EXECUTING and one real answer, all obtained inside the single
  // SQLExecute above.
  EXPECT_EQ(drv->count_calls("SQLNumResultCols"), 3) << drv->call_names();
  EXPECT_EQ(rec(h)->last_rc, SQL_SUCCESS) << "the statement keeps the execution's code";
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeStmt(h, SQL_CLOSE), SQL_SUCCESS);

  // A failed or interrupted execution is not examined at all.
  drv->reset();
  // The error leaves the statement prepared, so the next SQLExecute is accepted and can be
  // interrupted in its turn. The count of zero covers both attempts.
  drv->script_rc_once("SQLExecute", SQL_ERROR);
  EXPECT_EQ(fn::execute(h), SQL_ERROR);
  drv->script_rc_once("SQLExecute", SQL_STILL_EXECUTING);
  EXPECT_EQ(fn::execute(h), SQL_STILL_EXECUTING);
  EXPECT_EQ(drv->count_calls("SQLNumResultCols"), 0) << drv->call_names();
  // The repeated call completes the pending execution, and only now is the result examined, once.
  EXPECT_EQ(fn::execute(h), SQL_SUCCESS);
  EXPECT_EQ(drv->count_calls("SQLNumResultCols"), 1);
}

TEST_F(StmtState, DescribeColIsRefusedWhileAnotherCallIsPending) {
  const SQLHSTMT h = alloc();
  drv->script_still_executing("SQLExecDirect", 1);
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_STILL_EXECUTING);
  SQLCHAR name[32];
  SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  // Goes through the manager under the function's own identifier, which differs from the pending
  // one; that difference is what gets it refused.
  const SQLRETURN rc =
      fn::call<decltype(SQLDescribeCol)>(h, en_SQLDescribeCol, yarvo::drv::ids::SQLDescribeCol, SQLUSMALLINT{1}, name,
                                         SQLSMALLINT{32}, &len, &type, &size, &digits, &nullable);
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(stmt_states(h), V{"S1010"});
  EXPECT_EQ(drv->count_calls("SQLDescribeCol"), 0);
}

// A worker that converts its text into slot 0 and calls the driver, as the
// wide statement functions do on a narrow driver.
SQLRETURN exec_direct_converted(SQLHSTMT h, const wchar_t* sql, char** seen) {
  using namespace yarvo::frame;
  // The order matters: the check comes before the conversion so that a refused call does not touch
  // scratch memory a pending call may still use, and the driver's code goes to after() last, which
  // records a pending call or moves the state and hands the same code back.
  return run<kStatement>(h, no_trace, [&]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    if (yarvo::stmt::check(s, en_SQLExecDirect) != SQL_SUCCESS) return SQL_ERROR;
    // The copy belongs to slot 0 of the statement and is not freed here, so its address stays
    // valid after this worker returns with the driver still executing.
    char* text = _yarvodm_conv_var_W2A(s, 0, sql, SQL_NTS);
    *seen = text;
    const auto r =
        yarvo::drv::call<decltype(SQLExecDirect)>(s->owner_dbc, s, yarvo::drv::ids::SQLExecDirect, s->driver_hstmt,
                                                  reinterpret_cast<SQLCHAR*>(text), SQLINTEGER{SQL_NTS});
    return yarvo::stmt::after(s, en_SQLExecDirect, r.rc);
  });
}

// An asynchronous driver may go on reading the text it was given, so the buffer must keep both its
// address and its contents until the call completes. The test follows that one pointer through
// refused calls, a larger conversion and the repeated call.
TEST_F(StmtState, ScratchCopiesOfAPendingCallSurviveOtherCalls) {
  const SQLHSTMT h = alloc();
  drv->script_still_executing("SQLExecDirect", 1);
  char* first = nullptr;
  ASSERT_EQ(exec_direct_converted(h, L"SELECT", &first), SQL_STILL_EXECUTING);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(fn::fetch(h), SQL_ERROR) << "refused while pending";
  EXPECT_EQ(fn::num_result_cols(h), SQL_ERROR);
  EXPECT_EQ(rec(h)->scratch[0].slot_buffer, first) << "the pending call's copy is kept";
  EXPECT_STREQ(first, "SELECT");
  // A larger conversion into the slot of the pending call is refused, not a reallocation.
  EXPECT_EQ(_yarvodm_conv_var_W2A(rec(h), 0, L"SELECT a much longer statement text than before", SQL_NTS), nullptr);
  EXPECT_EQ(rec(h)->scratch[0].slot_buffer, first);

  char* again = nullptr;
  ASSERT_EQ(exec_direct_converted(h, L"SELECT", &again), SQL_SUCCESS);
  EXPECT_EQ(again, first) << "the repeated call reuses its own copy";
  EXPECT_STREQ(drv->call_str(drv->find_call("SQLExecDirect", 1), "StatementText"), "SELECT");
  // Once it completed, the next call releases the copies.
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
  // The fetch was accepted, unlike the refused one earlier, and an accepted call of another
  // function is what lets the slot go.
  EXPECT_EQ(rec(h)->scratch[0].slot_buffer, nullptr);
  EXPECT_EQ(rec(h)->scratch_used, 0);
}

// A catalog function as its worker brackets the driver call with the shared
// catalog pair; the driver's result set comes from a scripted text here.
SQLRETURN catalog(SQLHSTMT h, int32_t id) {
  using namespace yarvo::frame;
  // State is checked and moved under the catalog identifier given, while the driver sees
  // SQLExecDirect. Tests must therefore script "SQLExecDirect" but look for the catalog function
  // in pending_call.
  return run<kStatement>(h, no_trace, [&]() -> rc_t {
    dm_stmt* s = dm_record<dm_stmt>(h);
    if (_yarvodm_cata_state_ok(s, id) != SQL_SUCCESS) return SQL_ERROR;
    const auto r = yarvo::drv::call<decltype(SQLExecDirect)>(s->owner_dbc, s, yarvo::drv::ids::SQLExecDirect,
                                                             s->driver_hstmt, narrow("SELECT"), SQLINTEGER{SQL_NTS});
    return _yarvodm_cata_state_tr(s, id, r.rc);
  });
}

TEST_F(StmtState, CatalogResultIsNotPrepared) {
  const SQLHSTMT h = alloc();
  ASSERT_EQ(catalog(h, en_SQLTables), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN);
  EXPECT_EQ(rec(h)->is_prepared, 0);
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
  EXPECT_EQ(catalog(h, en_SQLColumns), SQL_ERROR) << "a fetched cursor";
  EXPECT_EQ(stmt_states(h), V{"24000"});
  // The refused catalog call left the cursor alone: this fetch gets the second row, and the next
  // one finds the end.
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS);
  EXPECT_EQ(fn::fetch(h), SQL_NO_DATA);
  // The same end after SQLExecDirect leaves SS_FETCHED; here is_prepared is 0.
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED) << "the end of a catalog result closes an unprepared statement";
  EXPECT_EQ(rec(h)->cursor_phase, CP_NONE);
  ASSERT_EQ(SQLFreeStmt(h, SQL_CLOSE), SQL_SUCCESS);  // the driver's cursor stays open until closed

  // Asynchronous: recorded under the function's own identifier, refused for another.
  drv->script_still_executing("SQLExecDirect", 1);
  ASSERT_EQ(catalog(h, en_SQLTables), SQL_STILL_EXECUTING);
  EXPECT_EQ(rec(h)->pending_call, en_SQLTables);
  EXPECT_EQ(catalog(h, en_SQLColumns), SQL_ERROR);
  // Refused although the pending catalog call also runs SQLExecDirect in the driver, because the
  // manager compares its own identifiers.
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_ERROR);
  ASSERT_EQ(catalog(h, en_SQLTables), SQL_SUCCESS);
  EXPECT_EQ(rec(h)->pending_call, 0);
  ASSERT_EQ(SQLFreeStmt(h, SQL_CLOSE), SQL_SUCCESS);

  // A failed catalog call leaves an unprepared statement.
  ASSERT_EQ(fn::prepare(h, "SELECT"), SQL_SUCCESS);
  // Starts from a prepared statement, so the checks below show that the failure also takes the
  // earlier preparation away.
  drv->script_rc_once("SQLExecDirect", SQL_ERROR);
  EXPECT_EQ(catalog(h, en_SQLTables), SQL_ERROR);
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(rec(h)->is_prepared, 0);
}

// Derives from the base fixture and not from StmtState, whose SetUp would already have connected
// to the ODBC 3 driver.
class StmtStateOdbc2 : public stmt_test::StmtTest {};

TEST_F(StmtStateOdbc2, CancelOfAnIdleCursorClosesItOnAnOdbc2Driver) {
  connect("fakedrv2");
  drv->set_result("SELECT", "a:INTEGER;1");
  const SQLHSTMT h = alloc();
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  ASSERT_EQ(rec(h)->stmt_state, SS_CURSOR_OPEN);
  EXPECT_EQ(SQLCancel(h), SQL_SUCCESS);
  // The state is SS_PREPARED even though SQLPrepare was never called, as it is after SQLFreeStmt
  // with SQL_CLOSE on a directly executed statement.
  EXPECT_EQ(rec(h)->stmt_state, SS_PREPARED) << "the driver's cancel closed its cursor";
  EXPECT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS) << "and the statement executes again";
}

// Goes one step beyond the table's case for an idle cursor: the fetch shows that the driver's
// cursor is really still usable, not just that the manager's state says so.
TEST_F(StmtState, CancelOfAnIdleCursorKeepsItOnAnOdbc3Driver) {
  const SQLHSTMT h = alloc();
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_SUCCESS);
  EXPECT_EQ(SQLCancel(h), SQL_SUCCESS);
  EXPECT_EQ(fn::fetch(h), SQL_SUCCESS) << "the driver kept its cursor, so does the manager";
  EXPECT_EQ(rec(h)->stmt_state, SS_FETCHED);
}

TEST_F(StmtState, RefusedCancelChangesNothing) {
  const SQLHSTMT h = alloc();
  drv->script_rc_once("SQLExecDirect", SQL_NEED_DATA);
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_NEED_DATA);
  // Scripted for one call only, so the second SQLCancel below succeeds and ends the sequence.
  drv->script_rc_once("SQLCancel", SQL_ERROR);
  EXPECT_EQ(SQLCancel(h), SQL_ERROR);
  EXPECT_EQ(rec(h)->stmt_state, SS_NEED_DATA);
  // The refused call still stores its return code; the state and the open sequence are what it
  // leaves alone.
  EXPECT_EQ(rec(h)->last_rc, SQL_ERROR);
  EXPECT_EQ(SQLCancel(h), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, h), SQL_SUCCESS) << "a cancelled sequence leaves a releasable statement";
  EXPECT_EQ(SQLCancel(nullptr), SQL_INVALID_HANDLE);
}

class StmtStateNoCancel : public stmt_test::StmtTest {};

// With no SQLCancel in the driver, the manager reports IM001 itself and must not pretend that the
// sequence ended, since the driver is still waiting for data.
TEST_F(StmtStateNoCancel, CancelWithoutADriverEntryIsIM001AndChangesNothing) {
  connect("fakedrv3_nocancel");
  const SQLHSTMT h = alloc();
  drv->script_rc_once("SQLExecDirect", SQL_NEED_DATA);
  ASSERT_EQ(fn::exec_direct(h, "SELECT"), SQL_NEED_DATA);
  EXPECT_EQ(SQLCancel(h), SQL_ERROR);
  EXPECT_EQ(stmt_states(h), V{"IM001"});
  EXPECT_EQ(rec(h)->stmt_state, SS_NEED_DATA);
  // The sequence still ends: the driver's own failure of SQLParamData.
  drv->script_rc_once("SQLParamData", SQL_ERROR);
  // The sequence began with SQLExecDirect, so its failure leads back to SS_ALLOCATED and the
  // statement does not stay stuck in SS_NEED_DATA.
  EXPECT_EQ(fn::param_data(h), SQL_ERROR);
  EXPECT_EQ(rec(h)->stmt_state, SS_ALLOCATED);
}

}  // namespace
