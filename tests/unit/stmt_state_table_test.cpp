// The statement state table walked as data: every statement function has its
// row, each row's verdicts match the sequence rules transcribed here state by
// state, and the rows hold together (what records also completes, every way
// into data at execution names its origin, every way out handles a missing one).
#include "dm_stmt_state.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <set>
#include <string>
#include <utility>

#include "dm_diag.h"

namespace {

namespace st = yarvo::stmt;

// Verdicts per state SS_ALLOCATED .. SS_CAN_PUT, one character each:
// '.' passes, 'S' "S1010", '4' "24000", '1' "S1011", 'H' "HY010",
// 'X' examine the result first, 'C' "S1015" without a cursor name.
struct Expected {
  const char* name;
  int32_t id;
  st::Form form;
  const char* prepared;
  const char* unprepared;
  const char* pending;  // Ignore, Own, Any, Judge
};

const Expected kExpected[] = {
    {"SQLPrepare", en_SQLPrepare, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLExecute", en_SQLExecute, st::Form::Plain, "S....44SSS", "S.SSSSSSSS", "Own"},
    {"SQLExecDirect", en_SQLExecDirect, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLPutData", en_SQLPutData, st::Form::Plain, "SSSSSSS...", "SSSSSSS...", "Own"},
    {"SQLParamData", en_SQLParamData, st::Form::Plain, "SSSSSSS...", "SSSSSSS...", "Any"},
    {"SQLNumParams", en_SQLNumParams, st::Form::Plain, "S......SSS", "S......SSS", "Own"},
    {"SQLDescribeParam", en_SQLDescribeParam, st::Form::Plain, "S......SSS", "S......SSS", "Own"},
    {"SQLFetch", en_SQLFetch, st::Form::Plain, "SSX...SSSS", "SSX...SSSS", "Own"},
    {"SQLExtendedFetch", en_SQLExtendedFetch, st::Form::Plain, "SSX..S.SSS", "SSX..S.SSS", "Own"},
    {"SQLFetchScroll", en_SQLFetchScroll, st::Form::Plain, "SSX..S.SSS", "SSX..S.SSS", "Own"},
    {"SQLFetchScroll ODBC 3", en_SQLFetchScroll, st::Form::Odbc3Scroll, "SSX...SSSS", "SSX...SSSS", "Own"},
    {"SQLGetData", en_SQLGetData, st::Form::Plain, "SS444..SSS", "SS444..SSS", "Own"},
    {"SQLMoreResults", en_SQLMoreResults, st::Form::Plain, ".......SSS", ".......SSS", "Own"},
    {"SQLSetPos", en_SQLSetPos, st::Form::Plain, "SS444..SSS", "SS444..SSS", "Own"},
    {"SQLBulkOperations", en_SQLBulkOperations, st::Form::Plain, "..........", "..........", "Ignore"},
    {"SQLCloseCursor", en_SQLCloseCursor, st::Form::Plain, ".......SSS", ".......SSS", "Any"},
    {"SQLFreeStmt", en_SQLFreeStmt, st::Form::Plain, ".......SSS", ".......SSS", "Any"},
    {"SQLCancel", en_SQLCancel, st::Form::Plain, "..........", "..........", "Ignore"},
    {"SQLGetTypeInfo", en_SQLGetTypeInfo, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLColumnPrivileges", en_SQLColumnPrivileges, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLColumns", en_SQLColumns, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLForeignKeys", en_SQLForeignKeys, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLPrimaryKeys", en_SQLPrimaryKeys, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLProcedureColumns", en_SQLProcedureColumns, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLProcedures", en_SQLProcedures, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLSpecialColumns", en_SQLSpecialColumns, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLStatistics", en_SQLStatistics, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLTablePrivileges", en_SQLTablePrivileges, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLTables", en_SQLTables, st::Form::Plain, ".....44SSS", ".....44SSS", "Own"},
    {"SQLNumResultCols", en_SQLNumResultCols, st::Form::Plain, "S......SSS", "S......SSS", "Own"},
    {"SQLDescribeCol", en_SQLDescribeCol, st::Form::Plain, "..........", "..........", "Own"},
    {"SQLColAttributes", en_SQLColAttributes, st::Form::Plain, "S......SSS", "S......SSS", "Own"},
    {"SQLColAttribute", en_SQLColAttribute, st::Form::Plain, "..........", "..........", "Any"},
    {"SQLRowCount", en_SQLRowCount, st::Form::Plain, "SS.....SSS", "SS.....SSS", "Any"},
    {"SQLSetCursorName", en_SQLSetCursorName, st::Form::Plain, "..44444SSS", "..44444SSS", "Any"},
    {"SQLGetCursorName", en_SQLGetCursorName, st::Form::Plain, "CCCC...SSS", "CCCC...SSS", "Any"},
    {"SQLBindParameter", en_SQLBindParameter, st::Form::Plain, ".......SSS", ".......SSS", "Any"},
    {"SQLParamOptions", en_SQLParamOptions, st::Form::Plain, ".......SSS", ".......SSS", "Any"},
    {"SQLSetScrollOptions", en_SQLSetScrollOptions, st::Form::Plain, "..........", "..........", "Ignore"},
    {"SQLBindCol", en_SQLBindCol, st::Form::Plain, "........SS", "........SS", "Any"},
    {"SQLSetStmtOption", en_SQLSetStmtOption, st::Form::Plain, ".......SSS", ".......SSS", "Judge"},
    {"SQLSetStmtOption cursor", en_SQLSetStmtOption, st::Form::CursorOption, ".144444111", ".144444...", "Judge"},
    {"SQLGetStmtOption", en_SQLGetStmtOption, st::Form::Plain, ".......SSS", ".......SSS", "Any"},
    {"SQLGetStmtOption position", en_SQLGetStmtOption, st::Form::PositionOption, "44444..SSS", "44444..SSS", "Any"},
    {"SQLSetStmtAttr", en_SQLSetStmtAttr, st::Form::Plain, ".......H..", ".......H..", "Ignore"},
    {"SQLGetStmtAttr", en_SQLGetStmtAttr, st::Form::Plain, "..........", "..........", "Ignore"},
};

char letter(uint8_t code) {
  switch (code) {
    case st::kPass: return '.';
    case en_S1010: return 'S';
    case en_24000: return '4';
    case en_S1011: return '1';
    case en_HY010: return 'H';
    case st::kExamineFirst: return 'X';
    case st::kNeedsCursorName: return 'C';
    default: return '?';
  }
}

const char* pending_name(st::Pending p) {
  switch (p) {
    case st::Pending::Ignore: return "Ignore";
    case st::Pending::Own: return "Own";
    case st::Pending::Any: return "Any";
    case st::Pending::Judge: return "Judge";
  }
  return "?";
}

TEST(StateTable, EveryRowMatchesTheSequenceRules) {
  std::set<std::pair<int32_t, st::Form>> seen;
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.name);
    const st::Row* row = st::row_of(e.id, e.form);
    ASSERT_NE(row, nullptr);
    seen.insert({e.id, e.form});
    std::string prepared, unprepared;
    for (const st::Verdict& v : row->state) {
      prepared += letter(v.prepared);
      unprepared += letter(v.unprepared);
    }
    EXPECT_EQ(prepared, e.prepared);
    EXPECT_EQ(unprepared, e.unprepared);
    EXPECT_STREQ(pending_name(row->pending), e.pending);
  }
  // Nothing in the table that the rules above do not name.
  for (const st::Row& row : st::rows()) EXPECT_TRUE(seen.count({row.id, row.form})) << "row " << row.id;
  EXPECT_EQ(seen.size(), st::rows().size());
}

TEST(StateTable, PendingVerdictsOfTheStatementOptions) {
  // With a call pending: cursor options refused only on a prepared
  // statement, the others only on an unprepared one.
  const st::Row* cursor = st::row_of(en_SQLSetStmtOption, st::Form::CursorOption);
  const st::Row* other = st::row_of(en_SQLSetStmtOption);
  ASSERT_TRUE(cursor && other);
  EXPECT_EQ(cursor->when_pending.prepared, en_S1011);
  EXPECT_EQ(cursor->when_pending.unprepared, st::kPass);
  EXPECT_EQ(other->when_pending.prepared, st::kPass);
  EXPECT_EQ(other->when_pending.unprepared, en_S1010);
}

// (function, states in which SQL_STILL_EXECUTING records it, codes that complete it)
struct Async {
  int32_t id;
  uint16_t in;
  uint8_t completes;
};

TEST(StateTable, AsynchronousRulesOfEveryRecordingFunction) {
  constexpr uint16_t all = st::kAllStates;
  constexpr uint16_t upto3 = st::states_from_to(SS_ALLOCATED, SS_EXECUTED_NO_RESULT);
  constexpr uint8_t ok_err = st::RC_OK | st::RC_ERROR;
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
    if (row.id >= en_SQLColumnPrivileges && row.id <= en_SQLTables) continue;  // catalog rows, as SQLTables
    if (!recording.count(row.id)) {
      EXPECT_EQ(row.async_in, 0) << odbcapi_symtab[row.id] << " never records";
      EXPECT_EQ(row.completes, 0) << odbcapi_symtab[row.id];
    }
  }
}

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
      {en_SQLCancel, st::RC_SUCCESS}, {en_SQLCancel, st::RC_INFO},    {en_SQLPutData, st::RC_ERROR},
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
      s.stmt_state = SS_MUST_PUT;
      s.is_prepared = prepared;
      st::apply(&s, *st::row_of(x.id), x.rc);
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
              s.stmt_state = state;
              s.is_prepared = prepared;
              s.cursor_phase = phase;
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
  EXPECT_EQ(st::row_of(0), nullptr);
  EXPECT_EQ(st::row_of(9999), nullptr);
  EXPECT_EQ(st::row_of(en_SQLPrepare, st::Form::CursorOption), nullptr);
}

}  // namespace
