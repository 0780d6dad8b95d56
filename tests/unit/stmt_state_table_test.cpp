// The statement state table walked as data: the rows hold together (each is
// found by its function and form, what records also completes, every way into
// data at execution names its origin, every way out handles a missing one).
// The verdicts themselves are checked by real call sequences (stmt_state_test).
#include "dm_stmt_state.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <set>
#include <utility>

#include "dm_diag.h"

namespace {

namespace st = yarvo::stmt;

// Each row is the one its function and form find, and no function and form has two.
TEST(StateTable, EveryRowIsTheOneItsFunctionAndFormFind) {
  std::set<std::pair<int32_t, st::Form>> seen;
  for (const st::Row& row : st::rows()) {
    SCOPED_TRACE(odbcapi_symtab[row.id]);
    EXPECT_EQ(st::row_of(row.id, row.form), &row);
    EXPECT_TRUE(seen.insert({row.id, row.form}).second) << "a second row";
  }
}

TEST(StateTable, PendingVerdictsOfTheStatementOptions) {
  // With a call pending: cursor options refused only on a prepared
  // statement, the others only on an unprepared one.
  const st::Row* cursor = st::row_of(en_SQLSetStmtOption, st::Form::CursorOption);
  const st::Row* other = st::row_of(en_SQLSetStmtOption);
  ASSERT_TRUE(cursor && other);
  // The Judge rows carry a further pair of verdicts, separate from the per-state ones, and the
  // prepared flag picks between the two.
  EXPECT_EQ(cursor->when_pending.prepared, en_S1011);
  EXPECT_EQ(cursor->when_pending.unprepared, st::kPass);
  EXPECT_EQ(other->when_pending.prepared, st::kPass);
  EXPECT_EQ(other->when_pending.unprepared, en_S1010);
}

// (function, states in which SQL_STILL_EXECUTING records it, codes that complete it)
struct Async {
  int32_t id;
  // A mask of state bits, whereas completes is a mask of return-code bits. Both are compared
  // exactly, so an extra bit in the table fails too.
  uint16_t in;
  uint8_t completes;
};

TEST(StateTable, AsynchronousRulesOfEveryRecordingFunction) {
  constexpr uint16_t all = st::kAllStates;
  constexpr uint16_t upto3 = st::states_from_to(SS_ALLOCATED, SS_EXECUTED_NO_RESULT);
  constexpr uint8_t ok_err = st::RC_OK | st::RC_ERROR;
  // An execution can finish with SQL_NO_DATA, and SQL_NEED_DATA also ends the asynchronous call
  // although the statement then goes on to collect data. Leaving either out would keep the call
  // pending after the driver had answered.
  constexpr uint8_t exec = st::RC_OK | st::RC_NEED_DATA | st::RC_NO_DATA | st::RC_ERROR;
  constexpr uint8_t fetch = st::RC_OK | st::RC_NO_DATA | st::RC_ERROR;
  auto bits = [](std::initializer_list<int32_t> s) {
    uint16_t m = 0;
    for (int32_t x : s) m = static_cast<uint16_t>(m | st::state_bit(x));
    return m;
  };
  const Async cases[] = {
      {en_SQLPrepare, all, ok_err},
      {en_SQLExecute, bits({SS_PREPARED, SS_EXECUTED_NO_RESULT}), exec},
      {en_SQLExecDirect, upto3, exec},
      {en_SQLPutData, all, ok_err},
      {en_SQLNumParams, all, ok_err},
      {en_SQLDescribeParam, all, ok_err},
      {en_SQLFetch, bits({SS_CURSOR_OPEN, SS_FETCHED}), fetch},
      {en_SQLExtendedFetch, bits({SS_CURSOR_OPEN, SS_EXT_FETCHED}), fetch},
      {en_SQLFetchScroll, bits({SS_CURSOR_OPEN, SS_EXT_FETCHED}), fetch},
      {en_SQLGetData, bits({SS_FETCHED, SS_EXT_FETCHED}), fetch},
      {en_SQLMoreResults, st::states_from_to(SS_EXECUTED_UNCHECKED, SS_EXT_FETCHED), fetch},
      {en_SQLSetPos, all, st::RC_OK | st::RC_NEED_DATA | st::RC_ERROR},
      {en_SQLTables, upto3, ok_err},
      {en_SQLGetTypeInfo, upto3, ok_err},
      {en_SQLNumResultCols, all, ok_err},
      {en_SQLDescribeCol, bits({SS_PREPARED, SS_CURSOR_OPEN, SS_FETCHED, SS_EXT_FETCHED}), ok_err},
      {en_SQLColAttributes, bits({SS_PREPARED, SS_CURSOR_OPEN, SS_FETCHED, SS_EXT_FETCHED}), ok_err},
  };
  std::set<int32_t> recording;
  for (const Async& a : cases) {
    SCOPED_TRACE(odbcapi_symtab[a.id]);
    const st::Row* row = st::row_of(a.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->async_in, a.in);
    EXPECT_EQ(row->completes, a.completes);
    EXPECT_EQ(row->pending, st::Pending::Own) << "a recording function lets its own repeated call pass";
    recording.insert(a.id);
  }
  for (const st::Row& row : st::rows()) {
    // The skip goes by identifier range, so what it covers depends on how the identifiers are
    // ordered: a row that falls between these two is checked only if the cases above list it.
    if (row.id >= en_SQLColumnPrivileges && row.id <= en_SQLTables) continue;  // catalog rows, as SQLTables
    // A row that the cases do not list must have both masks empty, so giving a function
    // asynchronous behaviour means adding it to the cases as well.
    if (!recording.count(row.id)) {
      EXPECT_EQ(row.async_in, 0) << odbcapi_symtab[row.id] << " never records";
      EXPECT_EQ(row.completes, 0) << odbcapi_symtab[row.id];
    }
  }
}

// effect.state is a target only when effect.to is State, hence the first test. The second relies
// on the data-at-execution states being the last in order, with SS_NEED_DATA the first of them.
bool leads_into_data_states(const st::Transition& t) {
  return t.effect.to == st::To::State && t.effect.state >= SS_NEED_DATA;
}

TEST(StateTable, DataAtExecutionAlwaysHasAnOriginAndAlwaysEnds) {
  for (const st::Row& row : st::rows()) {
    SCOPED_TRACE(odbcapi_symtab[row.id]);
    for (const st::Transition& t : row.transitions) {
      // Entering data at execution from outside records the origin.
      if (leads_into_data_states(t) && (t.from & ~st::kDataStates) != 0) {
        EXPECT_EQ(t.effect.origin, 1);
      }
      // Leaving it clears the origin.
      if ((t.from & ~st::kDataStates) == 0 && !leads_into_data_states(t) && t.effect.to != st::To::Keep) {
        EXPECT_EQ(t.effect.origin, 0);
      }
    }
  }
  // Every way out of data at execution also ends a sequence whose origin is
  // unknown, so that no statement stays unreleasable.
  const std::pair<int32_t, uint8_t> exits[] = {
      {en_SQLCancel, st::RC_SUCCESS},    {en_SQLCancel, st::RC_INFO},       {en_SQLPutData, st::RC_ERROR},
      {en_SQLParamData, st::RC_SUCCESS}, {en_SQLParamData, st::RC_NO_DATA}, {en_SQLParamData, st::RC_ERROR},
  };
  for (const auto& [id, bit] : exits) {
    SCOPED_TRACE(odbcapi_symtab[id]);
    bool handled = false;
    for (const st::Transition& t : st::row_of(id)->transitions)
      if ((t.on & bit) && t.origin == 0 && (t.from & st::state_bit(SS_CAN_PUT))) handled = true;
    EXPECT_TRUE(handled);
  }
}

// A data-at-execution state whose origin is unknown (no way in leaves one,
// but a statement in it must never become impossible to release).
TEST(StateTable, SequenceWithoutAnOriginEndsByThePreparedFlag) {
  struct Exit {
    int32_t id;
    SQLRETURN rc;
  };
  for (const Exit& x : {Exit{en_SQLCancel, SQL_SUCCESS}, Exit{en_SQLPutData, SQL_ERROR},
                        Exit{en_SQLParamData, SQL_ERROR}, Exit{en_SQLParamData, SQL_NO_DATA}}) {
    for (int32_t prepared : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << odbcapi_symtab[x.id] << " " << x.rc << " prepared " << prepared);
      dm_stmt s;
      // No call sequence gives this combination, a data state without an origin, so the record is
      // built by hand and apply works on it without a driver.
      s.stmt_state = SS_MUST_PUT;
      s.is_prepared = prepared;
      st::apply(&s, *st::row_of(x.id), x.rc);
      // With nothing to say which function began the sequence, is_prepared decides: 1 goes back to
      // SS_PREPARED, 0 to SS_ALLOCATED. This holds for SQL_NO_DATA from SQLParamData too, which
      // with a known origin ends in SS_EXECUTED_NO_RESULT instead.
      EXPECT_EQ(s.stmt_state, prepared ? SS_PREPARED : SS_ALLOCATED);
      EXPECT_EQ(s.need_data_origin, 0);
    }
  }
}

TEST(StateTable, NoDataFromAnExecutionCompletesItWithoutAResult) {
  for (int32_t id : {en_SQLExecute, en_SQLExecDirect}) {
    SCOPED_TRACE(odbcapi_symtab[id]);
    const st::Row* row = st::row_of(id);
    EXPECT_TRUE(row->completes & st::RC_NO_DATA);
    bool found = false;
    for (const st::Transition& t : row->transitions) {
      if ((t.on & st::RC_NO_DATA) == 0) continue;
      found = true;
      EXPECT_EQ(t.effect.state, SS_EXECUTED_NO_RESULT);
      EXPECT_EQ(t.effect.phase, CP_NONE);
    }
    // Keeps the test from passing on a row that has no SQL_NO_DATA transition, where the checks in
    // the loop would not run at all.
    EXPECT_TRUE(found);
  }
}

// The derived columns of every row say what the full walk would do: a state
// in the pass mask passes whatever the prepared flag and the cursor phase,
// and a success's next state is the one the transitions give.
TEST(StateTable, TheFastColumnsAgreeWithTheFullWalk) {
  for (const st::Row& row : st::rows()) {
    SCOPED_TRACE(::testing::Message() << odbcapi_symtab[row.id] << " form " << static_cast<int>(row.form));
    for (int32_t state = SS_ALLOCATED; state < SS_COUNT; ++state) {
      for (int32_t prepared : {0, 1}) {
        for (int32_t phase : {CP_NONE, CP_NAMED, CP_OPEN, CP_FETCHED, CP_EXT_FETCHED}) {
          for (int32_t origin : {0, int{en_SQLExecute}, int{en_SQLExecDirect}, int{en_SQLSetPos}}) {
            SCOPED_TRACE(::testing::Message() << "state " << state << " prepared " << prepared << " phase " << phase
                                              << " origin " << origin);
            auto statement = [&] {
              dm_stmt s;
              s.stmt_state = static_cast<StmtState>(state);
              s.is_prepared = prepared;
              s.cursor_phase = static_cast<CursorPhase>(phase);
              s.need_data_origin = origin;
              return s;
            };
            if ((row.passes >> state) & 1u) {
              dm_stmt s = statement();
              EXPECT_EQ(st::check_row(&s, row), SQL_SUCCESS);
              EXPECT_EQ(s.diag_list, nullptr);
            }
            const st::Next next = row.on_success[static_cast<size_t>(state)];
            if (next.state == st::kWorkedOut) continue;
            for (SQLRETURN rc : {SQL_SUCCESS, SQL_SUCCESS_WITH_INFO}) {
              dm_stmt fast = statement();
              dm_stmt walked = statement();
              EXPECT_EQ(st::after(&fast, static_cast<dm_funcid>(row.id), rc, row.form), rc);
              st::apply(&walked, row, rc);
              EXPECT_EQ(fast.stmt_state, walked.stmt_state) << rc;
              EXPECT_EQ(fast.cursor_phase, walked.cursor_phase) << rc;
              EXPECT_EQ(fast.is_prepared, walked.is_prepared) << rc;
              EXPECT_EQ(fast.need_data_origin, walked.need_data_origin) << rc;
            }
          }
        }
      }
    }
  }
}

TEST(StateTable, RowsOfFunctionsWithoutOneAreAbsent) {
  EXPECT_EQ(st::row_of(en_SQLAllocStmt), nullptr);
  EXPECT_EQ(st::row_of(en_SQLGetDescField), nullptr);
  // Zero also means "no call" in pending_call, so it must not find a row. The next line asks the
  // same of an identifier far above the ones in use.
  EXPECT_EQ(st::row_of(0), nullptr);
  EXPECT_EQ(st::row_of(9999), nullptr);
  // SQLPrepare has a plain row, yet asking for another form finds nothing: the lookup does not
  // fall back to Plain.
  EXPECT_EQ(st::row_of(en_SQLPrepare, st::Form::CursorOption), nullptr);
}

}  // namespace
