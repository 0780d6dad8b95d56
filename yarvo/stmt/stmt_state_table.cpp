// The state table of the statement functions: for each function its pending-
// call rule, its verdict per state, its asynchronous states and its transitions.
#include <sql.h>

#include <array>
#include <initializer_list>

#include "dm_diag.h"
#include "dm_stmt_state.h"

namespace yarvo::stmt {
namespace {

constexpr uint16_t S(int32_t s) { return state_bit(s); }
constexpr uint16_t A = S(SS_ALLOCATED);
constexpr uint16_t P = S(SS_PREPARED);
constexpr uint16_t U = S(SS_EXECUTED_UNCHECKED);
constexpr uint16_t N = S(SS_EXECUTED_NO_RESULT);
constexpr uint16_t O = S(SS_CURSOR_OPEN);
constexpr uint16_t F = S(SS_FETCHED);
constexpr uint16_t E = S(SS_EXT_FETCHED);
constexpr uint16_t D = kDataStates;
constexpr uint16_t MUST_CAN = S(SS_MUST_PUT) | S(SS_CAN_PUT);
constexpr uint16_t EXECUTED = U | N | O | F | E;  // SS_EXECUTED_UNCHECKED .. SS_EXT_FETCHED
constexpr uint16_t UP_TO_NO_RESULT = A | P | U | N;

constexpr uint8_t OK = RC_OK;
constexpr uint8_t ERR = RC_ERROR;
constexpr uint8_t NEED = RC_NEED_DATA;
constexpr uint8_t NODATA = RC_NO_DATA;

constexpr Verdict S1010 = refuse(en_S1010);
constexpr Verdict I24000 = refuse(en_24000);

struct On {
  uint16_t states;
  Verdict verdict;
};

constexpr std::array<Verdict, SS_COUNT> verdicts(std::initializer_list<On> list) {
  std::array<Verdict, SS_COUNT> out{};
  for (const On& on : list)
    for (int32_t s = 0; s < SS_COUNT; ++s)
      if (on.states & state_bit(s)) out[static_cast<size_t>(s)] = on.verdict;
  return out;
}

// The origins of a data-at-execution sequence.
constexpr int8_t kFromExecute = en_SQLExecute;
constexpr int8_t kFromExecDirect = en_SQLExecDirect;
constexpr int8_t kFromSetPos = en_SQLSetPos;
constexpr int8_t kNoOrigin = 0;

constexpr Transition kPrepare[] = {
    {UP_TO_NO_RESULT | O, OK, go(SS_PREPARED).with_prepared(1)},
    {P | U | N, ERR, go(SS_ALLOCATED).with_prepared(0)},
};

// An execution that finds nothing to do (SQL_NO_DATA) has completed without a result set.
constexpr Transition kExecute[] = {
    {P, RC_SUCCESS, examine()},
    {P, RC_INFO, go(SS_EXECUTED_UNCHECKED)},
    {P | N, NEED, go(SS_NEED_DATA).set_origin()},
    {P, NODATA, go(SS_EXECUTED_NO_RESULT).with_phase(CP_NONE)},
    {N, ERR, go(SS_PREPARED).with_phase(CP_NONE)},
};

constexpr Transition kExecDirect[] = {
    {UP_TO_NO_RESULT, RC_SUCCESS, examine().with_prepared(1)},
    {UP_TO_NO_RESULT, RC_INFO, go(SS_EXECUTED_UNCHECKED).with_prepared(1)},
    {UP_TO_NO_RESULT, NEED, go(SS_NEED_DATA).set_origin()},
    {UP_TO_NO_RESULT, NODATA, go(SS_EXECUTED_NO_RESULT).with_phase(CP_NONE).with_prepared(1)},
    {UP_TO_NO_RESULT, ERR, go(SS_ALLOCATED).with_phase(CP_NONE).with_prepared(0)},
};

// A sequence whose origin is unknown still ends, by the prepared flag, so
// that the statement can be released afterwards.
constexpr Transition kPutData[] = {
    {D, OK, go(SS_CAN_PUT)},
    {D, ERR, go(SS_PREPARED).clear_origin(), When::Prepared, kFromExecute},
    {D, ERR, go(SS_ALLOCATED).clear_origin(), When::Always, kFromExecDirect},
    {D, ERR, go(SS_EXT_FETCHED).clear_origin(), When::Always, kFromSetPos},
    {D, ERR, by_prepared().clear_origin(), When::Always, kNoOrigin},
};

constexpr Transition kParamData[] = {
    {S(SS_NEED_DATA), OK, go(SS_MUST_PUT)},
    {S(SS_CAN_PUT), OK, examine().clear_origin(), When::Always, kFromExecute},
    {S(SS_CAN_PUT), OK, examine().clear_origin(), When::Always, kFromExecDirect},
    {S(SS_CAN_PUT), OK, go(SS_EXT_FETCHED).with_phase(CP_EXT_FETCHED).clear_origin(), When::Always, kFromSetPos},
    {S(SS_CAN_PUT), OK, by_prepared().clear_origin(), When::Always, kNoOrigin},
    {D, NEED, go(SS_MUST_PUT)},
    {D, NODATA, go(SS_EXECUTED_NO_RESULT).with_phase(CP_NONE).clear_origin(), When::Always, kFromExecute},
    {D, NODATA, go(SS_EXECUTED_NO_RESULT).with_phase(CP_NONE).clear_origin(), When::Always, kFromExecDirect},
    {D, NODATA, go(SS_EXT_FETCHED).with_phase(CP_EXT_FETCHED).clear_origin(), When::Always, kFromSetPos},
    {D, NODATA, by_prepared().clear_origin(), When::Always, kNoOrigin},
    {D, ERR, go(SS_PREPARED).clear_origin(), When::Always, kFromExecute},
    {D, ERR, go(SS_ALLOCATED).clear_origin(), When::Always, kFromExecDirect},
    {D, ERR, go(SS_EXT_FETCHED).with_phase(CP_EXT_FETCHED).clear_origin(), When::Always, kFromSetPos},
    {D, ERR, by_prepared().clear_origin(), When::Always, kNoOrigin},
};

constexpr Transition kFetch[] = {
    {O | F, OK, go(SS_FETCHED).with_phase(CP_FETCHED)},
    {O | F, NODATA, go(SS_FETCHED).with_phase(CP_NONE), When::Prepared},
    {O | F, NODATA, go(SS_ALLOCATED).with_phase(CP_NONE), When::NotPrepared},
};

constexpr Transition kExtendedFetch[] = {
    {O | E, OK | NODATA, go(SS_EXT_FETCHED).with_phase(CP_EXT_FETCHED)},
};

// An ODBC 3 application's SQLFetchScroll shares the fetched state of SQLFetch;
// the end of the rowset leaves the cursor where it can scroll back.
constexpr Transition kFetchScrollOdbc3[] = {
    {O | F, OK | NODATA, go(SS_FETCHED).with_phase(CP_FETCHED)},
};

// A new result is examined only after a success; the end of the results
// closes the statement by its prepared flag.
constexpr Transition kMoreResults[] = {
    {U | N, OK, examine()},
    {EXECUTED, NODATA, by_prepared().with_phase(CP_NONE)},
};

constexpr Transition kSetPos[] = {
    {D | EXECUTED, NEED, go(SS_NEED_DATA).set_origin()},
};

constexpr Transition kClose[] = {
    {EXECUTED, OK, by_prepared().with_phase(CP_NONE)},
    {A | P, OK, stay().with_phase(CP_NONE)},
};

// A driver's cancel closes the cursor of an idle statement only for ODBC 2
// drivers (an ODBC 3 driver's cancel does nothing then); it ends a
// data-at-execution sequence for every driver.
constexpr Transition kCancel[] = {
    {EXECUTED, OK, by_prepared(), When::Odbc2Driver},
    {D, OK, go(SS_PREPARED).clear_origin(), When::Always, kFromExecute},
    {D, OK, go(SS_ALLOCATED).clear_origin(), When::Always, kFromExecDirect},
    {D, OK, go(SS_EXT_FETCHED).clear_origin(), When::Always, kFromSetPos},
    {D, OK, by_prepared().clear_origin(), When::Always, kNoOrigin},
};

constexpr Transition kCatalog[] = {
    {UP_TO_NO_RESULT, OK, go(SS_CURSOR_OPEN)},
    {UP_TO_NO_RESULT, ERR, go(SS_ALLOCATED).with_prepared(0)},
};

constexpr Transition kSetCursorName[] = {
    {kAllStates, OK, stay().with_phase(CP_NAMED)},
};

constexpr Row catalog(int32_t id) {
  return Row{.id = id,
             .pending = Pending::Own,
             .state = verdicts({{F | E, I24000}, {D, S1010}}),
             .async_in = UP_TO_NO_RESULT,
             .completes = OK | ERR,
             .transitions = kCatalog};
}

// SQLExtendedFetch and SQLFetchScroll share one row.
constexpr Row extended_fetch(int32_t id) {
  return Row{.id = id,
             .pending = Pending::Own,
             .state = verdicts({{A | P | F | D, S1010}, {U, refuse(kExamineFirst)}}),
             .async_in = O | E,
             .completes = OK | NODATA | ERR,
             .transitions = kExtendedFetch};
}

// SQLFetchScroll of an ODBC 3 application: SQLFetch and it follow each other;
// SQLExtendedFetch neither follows nor precedes them.
constexpr Row fetch_scroll_odbc3() {
  return Row{.id = en_SQLFetchScroll,
             .form = Form::Odbc3Scroll,
             .pending = Pending::Own,
             .state = verdicts({{A | P | E | D, S1010}, {U, refuse(kExamineFirst)}}),
             .async_in = O | F,
             .completes = OK | NODATA | ERR,
             .transitions = kFetchScrollOdbc3};
}

// Only asked to state its own refusals: a function that neither records nor moves.
constexpr Row plain(int32_t id, Pending pending, std::initializer_list<On> refusals) {
  return Row{.id = id, .pending = pending, .state = verdicts(refusals)};
}

// In identifier order; the forms of one function follow each other.
constexpr Row kWritten[] = {
    catalog(en_SQLGetTypeInfo),
    // SQLSetStmtOption: the cursor options are judged while a call is pending too.
    Row{.id = en_SQLSetStmtOption,
        .pending = Pending::Judge,
        .when_pending = refuse(kPass, en_S1010),
        .state = verdicts({{D, S1010}})},
    Row{.id = en_SQLSetStmtOption,
        .form = Form::CursorOption,
        .pending = Pending::Judge,
        .when_pending = refuse(en_S1011, kPass),
        .state = verdicts({{P, refuse(en_S1011)}, {EXECUTED, I24000}, {D, refuse(en_S1011, kPass)}})},
    plain(en_SQLGetStmtOption, Pending::Any, {{D, S1010}}),
    Row{.id = en_SQLGetStmtOption,
        .form = Form::PositionOption,
        .pending = Pending::Any,
        .state = verdicts({{A | P | U | N | O, I24000}, {D, S1010}})},
    Row{.id = en_SQLPrepare,
        .pending = Pending::Own,
        .state = verdicts({{F | E, I24000}, {D, S1010}}),
        .async_in = kAllStates,
        .completes = OK | ERR,
        .transitions = kPrepare},
    plain(en_SQLBindParameter, Pending::Any, {{D, S1010}}),
    plain(en_SQLParamOptions, Pending::Any, {{D, S1010}}),
    plain(en_SQLGetCursorName, Pending::Any, {{UP_TO_NO_RESULT, refuse(kNeedsCursorName)}, {D, S1010}}),
    Row{.id = en_SQLSetCursorName,
        .pending = Pending::Any,
        .state = verdicts({{EXECUTED, I24000}, {D, S1010}}),
        .transitions = kSetCursorName},
    plain(en_SQLSetScrollOptions, Pending::Ignore, {}),
    Row{.id = en_SQLExecute,
        .pending = Pending::Own,
        .state = verdicts(
            {{A, S1010}, {U | N | O, refuse(kPass, en_S1010)}, {F | E, refuse(en_24000, en_S1010)}, {D, S1010}}),
        .async_in = P | N,
        .completes = OK | NEED | NODATA | ERR,
        .transitions = kExecute},
    Row{.id = en_SQLExecDirect,
        .pending = Pending::Own,
        .state = verdicts({{F | E, I24000}, {D, S1010}}),
        .async_in = UP_TO_NO_RESULT,
        .completes = OK | NEED | NODATA | ERR,
        .transitions = kExecDirect},
    Row{.id = en_SQLDescribeParam,
        .pending = Pending::Own,
        .state = verdicts({{A, S1010}, {D, S1010}}),
        .async_in = kAllStates,
        .completes = OK | ERR},
    Row{.id = en_SQLNumParams,
        .pending = Pending::Own,
        .state = verdicts({{A, S1010}, {D, S1010}}),
        .async_in = kAllStates,
        .completes = OK | ERR},
    Row{.id = en_SQLParamData,
        .pending = Pending::Any,
        .state = verdicts({{A | P | EXECUTED, S1010}}),
        .transitions = kParamData},
    Row{.id = en_SQLPutData,
        .pending = Pending::Own,
        .state = verdicts({{A | P | EXECUTED, S1010}}),
        .async_in = kAllStates,
        .completes = OK | ERR,
        .transitions = kPutData},
    plain(en_SQLRowCount, Pending::Any, {{A | P | D, S1010}}),
    Row{.id = en_SQLNumResultCols,
        .pending = Pending::Own,
        .state = verdicts({{A | D, S1010}}),
        .async_in = kAllStates,
        .completes = OK | ERR},
    // No state check of its own, but a pending call of another function keeps
    // its converted arguments in the scratch slots this one would reuse.
    Row{.id = en_SQLDescribeCol, .pending = Pending::Own, .async_in = P | O | F | E, .completes = OK | ERR},
    Row{.id = en_SQLColAttributes,
        .pending = Pending::Own,
        .state = verdicts({{A | D, S1010}}),
        .async_in = P | O | F | E,
        .completes = OK | ERR},
    plain(en_SQLBindCol, Pending::Any, {{MUST_CAN, S1010}}),
    Row{.id = en_SQLFetch,
        .pending = Pending::Own,
        .state = verdicts({{A | P | E | D, S1010}, {U, refuse(kExamineFirst)}}),
        .async_in = O | F,
        .completes = OK | NODATA | ERR,
        .transitions = kFetch},
    extended_fetch(en_SQLExtendedFetch),
    Row{.id = en_SQLGetData,
        .pending = Pending::Own,
        .state = verdicts({{A | P | D, S1010}, {U | N | O, I24000}}),
        .async_in = F | E,
        .completes = OK | NODATA | ERR},
    Row{.id = en_SQLSetPos,
        .pending = Pending::Own,
        .state = verdicts({{A | P | D, S1010}, {U | N | O, I24000}}),
        .async_in = kAllStates,
        .completes = OK | NEED | ERR,
        .transitions = kSetPos},
    Row{.id = en_SQLMoreResults,
        .pending = Pending::Own,
        .state = verdicts({{D, S1010}}),
        .async_in = EXECUTED,
        .completes = OK | NODATA | ERR,
        .transitions = kMoreResults},
    catalog(en_SQLColumnPrivileges),
    catalog(en_SQLColumns),
    catalog(en_SQLForeignKeys),
    catalog(en_SQLPrimaryKeys),
    catalog(en_SQLProcedureColumns),
    catalog(en_SQLProcedures),
    catalog(en_SQLSpecialColumns),
    catalog(en_SQLStatistics),
    catalog(en_SQLTablePrivileges),
    catalog(en_SQLTables),
    Row{.id = en_SQLFreeStmt, .pending = Pending::Any, .state = verdicts({{D, S1010}}), .transitions = kClose},
    Row{.id = en_SQLCancel, .transitions = kCancel},
    plain(en_SQLBulkOperations, Pending::Ignore, {}),
    Row{.id = en_SQLCloseCursor, .pending = Pending::Any, .state = verdicts({{D, S1010}}), .transitions = kClose},
    // Like SQLDescribeCol: it converts its result through the scratch slots.
    plain(en_SQLColAttribute, Pending::Any, {}),
    extended_fetch(en_SQLFetchScroll),
    fetch_scroll_odbc3(),
    plain(en_SQLGetStmtAttr, Pending::Ignore, {}),
    plain(en_SQLSetStmtAttr, Pending::Ignore, {{S(SS_NEED_DATA), refuse(en_HY010)}}),
};

// Where a success leads from state s: taken from the first transition that
// may apply, when nothing but the state and the code decides it.
constexpr Next success_by(const Row& row, int32_t s, uint8_t code) {
  for (const Transition& t : row.transitions) {
    if ((t.from & state_bit(s)) == 0 || (t.on & code) == 0) continue;
    const Effect& e = t.effect;
    const bool plain = t.when == When::Always && t.origin == kAnyOrigin && e.prepared == kKeep && e.origin == kKeep &&
                       (e.to == To::Keep || e.to == To::State);
    return plain ? Next{e.to == To::State ? e.state : kKeep, e.phase} : Next{};
  }
  return Next{kKeep, kKeep};  // no transition: nothing changes
}

constexpr Next success_from(const Row& row, int32_t s) {
  const Next ok = success_by(row, s, RC_SUCCESS);
  const Next info = success_by(row, s, RC_INFO);
  return ok.state == info.state && ok.phase == info.phase ? ok : Next{};
}

constexpr Row derived(Row row) {
  for (int32_t s = 0; s < SS_COUNT; ++s) {
    const Verdict& v = row.state[static_cast<size_t>(s)];
    if (v.prepared == kPass && v.unprepared == kPass) row.passes = static_cast<uint16_t>(row.passes | state_bit(s));
    row.on_success[static_cast<size_t>(s)] = success_from(row, s);
  }
  return row;
}

constexpr std::array<Row, std::size(kWritten)> kRows = [] {
  std::array<Row, std::size(kWritten)> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = derived(kWritten[i]);
  return out;
}();

constexpr bool in_order() {
  for (size_t i = 1; i < kRows.size(); ++i)
    if (kRows[i].id < kRows[i - 1].id) return false;
  for (const Row& row : kRows)
    if (row.id <= 0 || row.id >= detail::kRowIds || static_cast<size_t>(row.form) >= kFormCount) return false;
  return true;
}
static_assert(in_order(), "rows in identifier order, the forms of a function together, identifiers indexed");

}  // namespace

namespace detail {

constinit const std::array<std::array<const Row*, kFormCount>, kRowIds> kRowIndex = [] {
  std::array<std::array<const Row*, kFormCount>, kRowIds> index{};
  for (const Row& row : kRows) index[static_cast<size_t>(row.id)][static_cast<size_t>(row.form)] = &row;
  return index;
}();

}  // namespace detail

std::span<const Row> rows() noexcept { return kRows; }

}  // namespace yarvo::stmt
