// The catalog functions on the fake drivers: the argument checks of the whole
// family as one table, the state rules, the names converted between widths
// into the scratch slots, the entry points chosen, and the type code of
// SQLGetTypeInfo for an ODBC 2 driver.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dm_aforms.h"
#include "dm_stmt_state.h"
#include "stmt_bind_util.h"
#include "stmt_test_util.h"

namespace {

using stmt_bind::narrow;
using stmt_bind::wide;

// Calls the catalog functions on statements opened on one fake driver variant at a time, and
// compares the return code with the driver's call log and the manager's statement record. A call
// passes the manager's argument checks, then its state check, then the conversion of names into
// the record's scratch slots, and only then reaches the driver; the tests pin down each stage and
// what it leaves behind. The driver's answer decides the next stmt_state and whether the slots are
// released or kept for a pending call. The first tests compare the state as a number, 0 for
// allocated and 4 for an open cursor, and later ones use the SS_ names.
class Catalog : public stmt_bind::StmtTest {};

SQLCHAR* n(const char* s) { return narrow(s); }

// One call of the family and the SQLSTATE the manager answers, before any driver call.
struct Refusal {
  const char* what;
  // Takes the statement as a parameter because the table is built before any statement is opened;
  // the lambda hides the differing signatures of the functions.
  std::function<SQLRETURN(SQLHSTMT)> call;
  const char* state;
};

TEST_F(Catalog, ArgumentChecksOfTheFamily) {
  // Entries with several bad arguments fix the order of the checks. Name lengths come before
  // options (-1 with options 9 and 9 gives "S1090"), uniqueness before accuracy ("S1100"), and
  // identifier type before scope before nullable ("S1097", then "S1098"). A bad length is refused
  // even when its name is a null pointer.
  const Refusal cases[] = {
      {"SQLTables length -1", [](SQLHSTMT h) { return SQLTables(h, nullptr, -1, nullptr, 0, nullptr, 0, nullptr, 0); },
       "S1090"},
      {"SQLTablesW length -4",
       [](SQLHSTMT h) { return SQLTablesW(h, nullptr, 0, nullptr, 0, nullptr, 0, wide(L"T"), -4); }, "S1090"},
      {"SQLColumns null table length -1",
       [](SQLHSTMT h) { return SQLColumns(h, nullptr, 0, nullptr, 0, nullptr, -1, n("c"), SQL_NTS); }, "S1090"},
      {"SQLColumnPrivileges length -2",
       [](SQLHSTMT h) { return SQLColumnPrivileges(h, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, nullptr, -2); },
       "S1090"},
      {"SQLProcedureColumns length -100",
       [](SQLHSTMT h) { return SQLProcedureColumns(h, nullptr, -100, nullptr, 0, nullptr, 0, nullptr, 0); }, "S1090"},
      {"SQLPrimaryKeysA length -1",
       [](SQLHSTMT h) { return SQLPrimaryKeysA(h, nullptr, 0, n("s"), -1, n("t"), SQL_NTS); }, "S1090"},
      {"SQLProcedures length -1", [](SQLHSTMT h) { return SQLProcedures(h, nullptr, 0, nullptr, 0, nullptr, -1); },
       "S1090"},
      {"SQLTablePrivilegesW length -1",
       [](SQLHSTMT h) { return SQLTablePrivilegesW(h, nullptr, -1, nullptr, 0, nullptr, 0); }, "S1090"},
      {"SQLForeignKeys length -1",
       [](SQLHSTMT h) {
         // The bad length belongs to the last of six names, so the check has to run through the
         // whole argument list.
         return SQLForeignKeys(h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, -1);
       },
       "S1090"},
      {"SQLStatistics uniqueness 2",
       [](SQLHSTMT h) { return SQLStatistics(h, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, 2, SQL_QUICK); }, "S1100"},
      {"SQLStatistics accuracy 2",
       [](SQLHSTMT h) { return SQLStatistics(h, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, SQL_INDEX_UNIQUE, 2); },
       "S1101"},
      {"SQLStatistics both bad",
       [](SQLHSTMT h) { return SQLStatistics(h, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, 65535, 65535); }, "S1100"},
      {"SQLStatistics length before options",
       [](SQLHSTMT h) { return SQLStatistics(h, nullptr, -1, nullptr, 0, n("t"), SQL_NTS, 9, 9); }, "S1090"},
      {"SQLSpecialColumns type 3 and bad scope",
       [](SQLHSTMT h) { return SQLSpecialColumns(h, 3, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, 7, SQL_NULLABLE); },
       "S1097"},
      {"SQLSpecialColumns type 0",
       [](SQLHSTMT h) {
         // The valid identifier types are 1 and 2, so this 0 and the 3 above test both edges of
         // the range.
         return SQLSpecialColumns(h, 0, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, SQL_SCOPE_CURROW, SQL_NULLABLE);
       },
       "S1097"},
      {"SQLSpecialColumns scope 3, nullable 2",
       [](SQLHSTMT h) { return SQLSpecialColumns(h, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, 3, 2); },
       "S1098"},
      {"SQLSpecialColumnsW nullable 2",
       [](SQLHSTMT h) {
         // Type and scope are valid here, so the check gets as far as the nullable argument, whose
         // valid values are 0 and 1.
         return SQLSpecialColumnsW(h, SQL_ROWVER, nullptr, 0, nullptr, 0, wide(L"t"), SQL_NTS, SQL_SCOPE_SESSION, 2);
       },
       "S1099"},
  };
  // One statement can serve the whole table because a refused call leaves it in state 0, which the
  // last check of each round confirms.
  auto s = open("fakedrv3");
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the reset, call_count would also include calls logged before this case, such as
    // those made while opening the statement.
    s->drv->reset();
    EXPECT_EQ(c.call(s->hstmt), SQL_ERROR);
    EXPECT_EQ(s->drv->call_count(), 0) << s->drv->call_names();
    // Comparing the whole list also shows that the record of the previous case was cleared and not
    // added to.
    EXPECT_EQ(s->states(), std::vector<std::string>{c.state});
    EXPECT_EQ(s->rec()->stmt_state, 0);
  }
}

// The state rules of the catalog row: what is refused and where a call leaves the statement.
TEST_F(Catalog, OpensACursorAndKeepsAnOpenOne) {
  auto s = open("fakedrv3");
  // All four names are null in a wide call on a narrow driver. The conversion path must keep each
  // one null, not turn it into an empty string, yet it still replaces the length 0 with SQL_NTS.
  ASSERT_EQ(SQLTablesW(s->hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->stmt_state, 4);  // SS_CURSOR_OPEN
  const int call = s->drv->find_call("SQLTables", 0);
  ASSERT_GE(call, 0);
  EXPECT_STREQ(s->drv->call_name(call), "SQLTables");
  for (const char* arg : {"CatalogName", "SchemaName", "TableName", "TableType"}) {
    EXPECT_EQ(s->drv->call_str(call, arg), nullptr) << arg;
    EXPECT_EQ(s->drv->call_int(call, (std::string(arg) + "Length").c_str()), SQL_NTS) << arg;
  }
  // On an open cursor the driver is reached; its refusal leaves the state.
  s->drv->reset();
  // The manager lets a second catalog call through while a cursor is open but nothing has been
  // fetched. The error is the driver's, and state 4 survives it, whereas the same failure on an
  // allocated statement ends in state 0.
  EXPECT_EQ(SQLColumns(s->hstmt, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(s->drv->count_calls("SQLColumns"), 1);
  EXPECT_EQ(s->rec()->stmt_state, 4);
}

TEST_F(Catalog, DriverErrorReturnsToAllocated) {
  auto s = open("fakedrv3");
  // Scripts the failure for one call; the arguments are valid, so the error can only come from the
  // driver.
  s->drv->script_rc_once("SQLPrimaryKeys", SQL_ERROR);
  EXPECT_EQ(SQLPrimaryKeys(s->hstmt, nullptr, 0, nullptr, 0, n("t"), SQL_NTS), SQL_ERROR);
  EXPECT_EQ(s->rec()->stmt_state, 0);
  EXPECT_EQ(s->rec()->is_prepared, 0);
}

TEST_F(Catalog, WideNamesReachANarrowDriverAsNarrowCopies) {
  for (const char* variant : {"fakedrv3", "fakedrv2", "fakedrva"}) {
    SCOPED_TRACE(variant);
    auto s = open(variant);
    // The table name is given with length 4, counted in wide characters, which leaves out the euro
    // sign and makes five bytes of UTF-8. The empty schema name has a non-null pointer and must
    // arrive as an empty string, not as null.
    ASSERT_EQ(
        SQLColumnsW(s->hstmt, wide(L"%"), SQL_NTS, wide(L""), 0, wide(L"t\u00e4bl\u20ac"), 4, wide(L"c"), SQL_NTS),
        SQL_SUCCESS);
    const int call = s->drv->find_call("SQLColumns", 0);
    ASSERT_GE(call, 0);
    // The fakedrva variant is called through the entry with the "A" suffix, the other two through
    // the plain name.
    EXPECT_STREQ(s->drv->call_name(call), std::string(variant) == "fakedrva" ? "SQLColumnsA" : "SQLColumns");
    EXPECT_STREQ(s->drv->call_str(call, "CatalogName"), "%");
    EXPECT_STREQ(s->drv->call_str(call, "SchemaName"), "");
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_STREQ(s->drv->call_str(call, "TableName"),
                 "t\xC3\xA4"
                 "bl");  // four characters, whole
    EXPECT_STREQ(s->drv->call_str(call, "ColumnName"), "c");
    for (const char* arg : {"CatalogNameLength", "SchemaNameLength", "TableNameLength", "ColumnNameLength"})
      EXPECT_EQ(s->drv->call_int(call, arg), SQL_NTS) << arg;
    // The copies are released once the driver has answered.
    for (const dm_scratch& slot : s->rec()->scratch) EXPECT_EQ(slot.slot_buffer, nullptr);
  }
}

TEST_F(Catalog, NarrowNamesReachAUnicodeDriverAsWideCopies) {
  auto s = open("fakedrvw");
  // Mixes terminated names, explicit lengths and a null name in one call. The last name has length
  // 2, so only "ft" of "ftXYZ" may be copied.
  ASSERT_EQ(SQLForeignKeys(s->hstmt, n("pc"), SQL_NTS, n("ps"), 2, n("pt\xC3\xA4"), SQL_NTS, nullptr, 0, n("fs"),
                           SQL_NTS, n("ftXYZ"), 2),
            SQL_SUCCESS);
  const int call = s->drv->find_call("SQLForeignKeys", 0);
  ASSERT_GE(call, 0);
  EXPECT_STREQ(s->drv->call_name(call), "SQLForeignKeysW");
  EXPECT_STREQ(s->drv->call_str(call, "PkCatalogName"), "pc");
  EXPECT_STREQ(s->drv->call_str(call, "PkSchemaName"), "ps");
  EXPECT_STREQ(s->drv->call_str(call, "PkTableName"), "pt\xC3\xA4");
  // A null name stays null after the conversion, so the driver can tell it from an empty one.
  EXPECT_EQ(s->drv->call_str(call, "FkCatalogName"), nullptr);
  EXPECT_STREQ(s->drv->call_str(call, "FkSchemaName"), "fs");
  EXPECT_STREQ(s->drv->call_str(call, "FkTableName"), "ft");
  // The copy ends after the two characters and is terminated, which is why SQL_NTS replaces the
  // caller's length of 2.
  EXPECT_EQ(s->drv->call_int(call, "FkTableNameLength"), SQL_NTS);
}

TEST_F(Catalog, MatchingWidthsPassTheCallersArgumentsAsTheyAre) {
  auto s = open("fakedrv3");
  // The catalog name is passed with length 2 although its text has three characters, so the log
  // shows whether the caller's length was used.
  ASSERT_EQ(SQLSpecialColumns(s->hstmt, SQL_BEST_ROWID, n("cat"), 2, nullptr, 0, n("tab"), SQL_NTS, SQL_SCOPE_SESSION,
                              SQL_NO_NULLS),
            SQL_SUCCESS);
  const int call = s->drv->find_call("SQLSpecialColumns", 0);
  EXPECT_STREQ(s->drv->call_str(call, "CatalogName"), "ca");
  // No copy is made when the widths match: the lengths 2 and 0 arrive unchanged here, where a
  // converted call would show SQL_NTS for both.
  EXPECT_EQ(s->drv->call_int(call, "CatalogNameLength"), 2);
  EXPECT_EQ(s->drv->call_int(call, "SchemaNameLength"), 0);
  EXPECT_EQ(s->drv->call_int(call, "IdentifierType"), SQL_BEST_ROWID);
  EXPECT_EQ(s->drv->call_int(call, "Scope"), SQL_SCOPE_SESSION);
  EXPECT_EQ(s->drv->call_int(call, "Nullable"), SQL_NO_NULLS);
}

TEST_F(Catalog, MissingEntryPointsGiveIM001) {
  {
    auto s = open("fakedrv3w_notablesw");
    // A narrow call on this wide driver needs an entry that the driver lacks. The manager answers
    // "IM001" itself, and the statement stays in state 0 because nothing was executed.
    EXPECT_EQ(SQLTables(s->hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_ERROR);
    EXPECT_EQ(s->first_state(), "IM001");
    EXPECT_EQ(s->drv->count_calls("SQLTables"), 0);
    EXPECT_EQ(s->rec()->stmt_state, 0);
  }
  {
    auto s = open("fakedrv3_nogettypeinfo");
    EXPECT_EQ(SQLGetTypeInfo(s->hstmt, SQL_ALL_TYPES), SQL_ERROR);
    EXPECT_EQ(s->first_state(), "IM001");
  }
}

// An ODBC 3 date and time code reaches an ODBC 2 driver as its own code.
TEST_F(Catalog, GetTypeInfoMapsDateTimeCodesToTheDriversVersion) {
  // The mapping works in both directions: SQL_TYPE_DATE (91) becomes SQL_DATE (9) for the ODBC 2
  // driver, and SQL_DATE becomes SQL_TYPE_DATE for the ODBC 3 one. Codes that are not for dates or
  // times pass unchanged, even an unknown one such as 1234.
  struct Case {
    const char* variant;
    SQLSMALLINT asked;
    long long told;
  } const cases[] = {
      {"fakedrv2", SQL_TYPE_DATE, SQL_DATE},  {"fakedrv2", SQL_TYPE_TIMESTAMP, SQL_TIMESTAMP},
      {"fakedrv3", SQL_DATE, SQL_TYPE_DATE},  {"fakedrv3", SQL_ALL_TYPES, SQL_ALL_TYPES},
      {"fakedrv2", SQL_VARCHAR, SQL_VARCHAR}, {"fakedrvw", 1234, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.variant) + " " + std::to_string(c.asked));
    // Opens a new statement for each case, since a successful call leaves its cursor open and the
    // driver would refuse the next one.
    auto s = open(c.variant);
    EXPECT_EQ(SQLGetTypeInfoW(s->hstmt, c.asked), SQL_SUCCESS);
    const int call = s->drv->find_call("SQLGetTypeInfo", 0);
    ASSERT_GE(call, 0);
    EXPECT_EQ(s->drv->call_int(call, "DataType"), c.told);
    EXPECT_EQ(s->rec()->stmt_state, 4);
  }
}

// A pending catalog call keeps its converted names; another function is refused,
// the same one is passed on and completes.
TEST_F(Catalog, AsynchronousCallKeepsItsCopiesUntilItCompletes) {
  auto s = open("fakedrv3");
  s->drv->script_rc_once("SQLTables", SQL_STILL_EXECUTING);
  ASSERT_EQ(SQLTablesW(s->hstmt, wide(L"c"), SQL_NTS, nullptr, 0, wide(L"t"), SQL_NTS, nullptr, 0),
            SQL_STILL_EXECUTING);
  // While the driver is still executing, only pending_call shows that a call is under way; the
  // statement state does not change until the call completes.
  EXPECT_EQ(s->rec()->pending_call, 50);
  EXPECT_EQ(s->rec()->stmt_state, 0);
  // Slots follow the position of the name argument, so the table name, third in the list, is in
  // slot 2.
  ASSERT_NE(s->rec()->scratch[2].slot_buffer, nullptr);
  EXPECT_STREQ(static_cast<const char*>(s->rec()->scratch[2].slot_buffer), "t");
  // Another catalog function is refused; even its failing argument check keeps the copies.
  EXPECT_EQ(SQLColumns(s->hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  // The same call with a bad length gives "S1090", which shows that the argument check runs before
  // the state check. It must not release the slots on its way out.
  EXPECT_EQ(SQLColumns(s->hstmt, nullptr, -1, nullptr, 0, nullptr, 0, nullptr, 0), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1090");
  ASSERT_NE(s->rec()->scratch[2].slot_buffer, nullptr);
  EXPECT_STREQ(static_cast<const char*>(s->rec()->scratch[2].slot_buffer), "t");
  // The repeated call completes: copies released, nothing pending, result open.
  ASSERT_EQ(SQLTablesW(s->hstmt, wide(L"c"), SQL_NTS, nullptr, 0, wide(L"t"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->pending_call, 0);
  EXPECT_EQ(s->rec()->stmt_state, 4);
  EXPECT_EQ(s->rec()->scratch[2].slot_buffer, nullptr);
  // The inner search finds the first SQLTables call, and the outer one starts just after it, so
  // this is the index of the repeated call.
  const int second = s->drv->find_call("SQLTables", s->drv->find_call("SQLTables", 0) + 1);
  ASSERT_GE(second, 0);
  EXPECT_STREQ(s->drv->call_str(second, "TableName"), "t");
}

}  // namespace

namespace {

namespace fn = stmt_test::fn;

// States reached through real call sequences (execution and fetching through
// the test-local statement functions): a table of (setup, SQLSTATE or none,
// whether the driver was reached, the state after).
TEST_F(Catalog, StateRowOfTheFamily) {
  // Each setup brings a new statement into the state under test by real calls; the same
  // SQLProceduresW call then stands for the whole family.
  struct Case {
    const char* what;
    // A failed ASSERT inside a setup leaves only the lambda, not the test, so the checks in the
    // loop still run and may report further failures.
    std::function<void(stmt_bind::Stmt&)> setup;
    const char* state;  // "" when the call passes the manager
    int after;
  } const cases[] = {
      {"allocated", [](stmt_bind::Stmt&) {}, "", SS_CURSOR_OPEN},
      {"fetched",
       [](stmt_bind::Stmt& s) {
         // Registers a result with rows for this statement text, so that the fetch below succeeds
         // and moves the statement on.
         ASSERT_EQ(s.drv->set_result("SELECT 1", "a:INTEGER;1;2"), 1);
         ASSERT_EQ(fn::exec_direct(s.hstmt, "SELECT 1"), SQL_SUCCESS);
         ASSERT_EQ(fn::fetch(s.hstmt), SQL_SUCCESS);
       },
       "24000", SS_FETCHED},
      {"ext fetched",
       [](stmt_bind::Stmt& s) {
         ASSERT_EQ(s.drv->set_result("SELECT 1", "a:INTEGER;1;2"), 1);
         ASSERT_EQ(fn::exec_direct(s.hstmt, "SELECT 1"), SQL_SUCCESS);
         ASSERT_EQ(fn::extended_fetch(s.hstmt), SQL_SUCCESS);
       },
       "24000", SS_EXT_FETCHED},
      {"need data",
       [](stmt_bind::Stmt& s) {
         // The scripted answer makes the driver ask for parameter data, which leaves the statement
         // waiting in the middle of an execution.
         s.drv->script_rc_once("SQLExecDirect", SQL_NEED_DATA);
         ASSERT_EQ(fn::exec_direct(s.hstmt, "INSERT"), SQL_NEED_DATA);
       },
       "S1010", SS_NEED_DATA},
      {"must put",
       [](stmt_bind::Stmt& s) {
         s.drv->script_rc_once("SQLExecDirect", SQL_NEED_DATA);
         ASSERT_EQ(fn::exec_direct(s.hstmt, "INSERT"), SQL_NEED_DATA);
         // A second request for data, now from SQLParamData, moves the statement from SS_NEED_DATA
         // on to SS_MUST_PUT.
         s.drv->script_rc_once("SQLParamData", SQL_NEED_DATA);
         ASSERT_EQ(fn::param_data(s.hstmt), SQL_NEED_DATA);
       },
       "S1010", SS_MUST_PUT},
      {"executed without result",
       [](stmt_bind::Stmt& s) {
         // A null result stands for a statement that returns no rows. With no cursor in the way,
         // the catalog call passes and opens one of its own.
         ASSERT_EQ(s.drv->set_result("DELETE", nullptr), 1);
         ASSERT_EQ(fn::exec_direct(s.hstmt, "DELETE"), SQL_SUCCESS);
       },
       "", SS_CURSOR_OPEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = open("fakedrv3");
    c.setup(*s);
    // Drops the calls made by the setup, so the log holds only what the catalog call causes.
    s->drv->reset();
    const SQLRETURN rc = SQLProceduresW(s->hstmt, nullptr, 0, nullptr, 0, wide(L"p"), SQL_NTS);
    const bool reached = s->drv->count_calls("SQLProcedures") == 1;
    if (*c.state != 0) {
      EXPECT_EQ(rc, SQL_ERROR);
      EXPECT_FALSE(reached);
      EXPECT_EQ(s->first_state(), c.state);
      // A refused call touches no slot.
      for (const dm_scratch& slot : s->rec()->scratch) EXPECT_EQ(slot.slot_buffer, nullptr);
    } else {
      EXPECT_TRUE(reached);
    }
    EXPECT_EQ(s->rec()->stmt_state, c.after);
    // Relies on the order of the state numbers, with the states that wait for parameter data at
    // SS_NEED_DATA or above. Cancelling ends that wait before the statement goes away at the end
    // of the round.
    if (s->rec()->stmt_state >= SS_NEED_DATA) {
      EXPECT_EQ(SQLCancel(s->hstmt), SQL_SUCCESS);
    }
  }
}

// A prepared statement whose catalog call fails in the driver is no longer
// prepared: a following execution is refused as for an unprepared one.
TEST_F(Catalog, FailedCallForgetsThePreparedStatement) {
  auto s = open("fakedrv3");
  ASSERT_EQ(fn::prepare(s->hstmt, "SELECT 1"), SQL_SUCCESS);
  // Confirms the starting point; otherwise the state checked after the failure could be one that
  // never changed.
  ASSERT_EQ(s->rec()->stmt_state, SS_PREPARED);
  s->drv->script_rc_once("SQLStatistics", SQL_ERROR);
  // The arguments are all valid, so the call passes the manager and the scripted driver error is
  // what clears the prepared state.
  EXPECT_EQ(SQLStatistics(s->hstmt, nullptr, 0, nullptr, 0, n("t"), SQL_NTS, SQL_INDEX_ALL, SQL_ENSURE), SQL_ERROR);
  EXPECT_EQ(s->rec()->stmt_state, SS_ALLOCATED);
  EXPECT_EQ(s->rec()->is_prepared, 0);
  s->drv->reset();
  EXPECT_EQ(fn::execute(s->hstmt), SQL_ERROR);
  EXPECT_EQ(s->first_state(), "S1010");
  // The refusal is the manager's own: the driver, which did prepare the statement, is never asked
  // to execute it.
  EXPECT_EQ(s->drv->count_calls("SQLExecute"), 0);
}

// A name whose converted copy cannot be made fails the call with "S1001"; the
// driver never sees a NULL in its place. Here the copy has no buffer because
// a pending call's slots are never replaced: the repeated call of the pending
// function with a longer name than the first cannot be converted.
TEST_F(Catalog, NameThatCannotBeConvertedFailsWithS1001) {
  auto s = open("fakedrv3");
  s->drv->script_rc_once("SQLTables", SQL_STILL_EXECUTING);
  // Leaves the call pending with a copy of the one-character name "c" in slot 0.
  ASSERT_EQ(SQLTablesW(s->hstmt, wide(L"c"), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0), SQL_STILL_EXECUTING);
  const int calls = s->drv->count_calls("SQLTables");
  // The function is the pending one, so the state check lets it through and the call fails only at
  // the conversion: 26 characters cannot take the place of the pending "c".
  EXPECT_EQ(SQLTablesW(s->hstmt, wide(L"a much longer catalog name"), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0),
            SQL_ERROR);
  // The count taken before must not have grown, since passing null instead of the name would ask
  // the driver a different question.
  EXPECT_EQ(s->drv->count_calls("SQLTables"), calls);
  EXPECT_EQ(s->first_state(), "S1001");
  // The pending call keeps its copy and still completes.
  EXPECT_STREQ(static_cast<const char*>(s->rec()->scratch[0].slot_buffer), "c");
  // Repeating the call with its original name succeeds, so the failed attempt did not end the
  // pending one.
  EXPECT_EQ(SQLTablesW(s->hstmt, wide(L"c"), SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  EXPECT_EQ(s->rec()->pending_call, 0);
}

}  // namespace

namespace {

// Every member of the family, called in its W form on a narrow driver: each
// name reaches the driver's narrow entry as a terminated copy of its own
// argument (non-ASCII text whole, an explicit length honoured), with SQL_NTS.
TEST_F(Catalog, EveryMemberConvertsItsNamesInOrder) {
  // Each name has a text of its own, so two swapped arguments would show up in the log.
  SQLWCHAR* a = wide(L"\u00e4a");
  SQLWCHAR* b = wide(L"b\u20ac");
  SQLWCHAR* c = wide(L"cXYZ");  // given with length 1
  SQLWCHAR* d = wide(L"d");
  SQLWCHAR* e = wide(L"e");
  SQLWCHAR* f = wide(L"f");
  // Lines up by position with the argument names of a member: a function with three names uses the
  // first three entries, SQLForeignKeys all six. The third entry is "c" because the call passes
  // "cXYZ" with length 1.
  const char* const utf8[] = {
      "\xC3\xA4"
      "a",
      "b\xE2\x82\xAC",
      "c",
      "d",
      "e",
      "f"};
  // The base name serves twice, for finding the call and for checking that the plain narrow entry
  // was used. The args are the names under which the fake driver logs the name arguments, in call
  // order.
  struct Member {
    const char* base;
    std::vector<const char*> args;
    std::function<SQLRETURN(SQLHSTMT)> call;
  } const members[] = {
      {"SQLTables",
       {"CatalogName", "SchemaName", "TableName", "TableType"},
       [&](SQLHSTMT h) { return SQLTablesW(h, a, SQL_NTS, b, SQL_NTS, c, 1, d, SQL_NTS); }},
      {"SQLColumns",
       {"CatalogName", "SchemaName", "TableName", "ColumnName"},
       [&](SQLHSTMT h) { return SQLColumnsW(h, a, SQL_NTS, b, SQL_NTS, c, 1, d, SQL_NTS); }},
      {"SQLColumnPrivileges",
       {"CatalogName", "SchemaName", "TableName", "ColumnName"},
       [&](SQLHSTMT h) { return SQLColumnPrivilegesW(h, a, SQL_NTS, b, SQL_NTS, c, 1, d, SQL_NTS); }},
      {"SQLProcedureColumns",
       {"CatalogName", "SchemaName", "ProcName", "ColumnName"},
       [&](SQLHSTMT h) { return SQLProcedureColumnsW(h, a, SQL_NTS, b, SQL_NTS, c, 1, d, SQL_NTS); }},
      {"SQLPrimaryKeys",
       {"CatalogName", "SchemaName", "TableName"},
       [&](SQLHSTMT h) { return SQLPrimaryKeysW(h, a, SQL_NTS, b, SQL_NTS, c, 1); }},
      {"SQLProcedures",
       {"CatalogName", "SchemaName", "ProcName"},
       [&](SQLHSTMT h) { return SQLProceduresW(h, a, SQL_NTS, b, SQL_NTS, c, 1); }},
      {"SQLTablePrivileges",
       {"CatalogName", "SchemaName", "TableName"},
       [&](SQLHSTMT h) { return SQLTablePrivilegesW(h, a, SQL_NTS, b, SQL_NTS, c, 1); }},
      {"SQLStatistics",
       {"CatalogName", "SchemaName", "TableName"},
       [&](SQLHSTMT h) { return SQLStatisticsW(h, a, SQL_NTS, b, SQL_NTS, c, 1, SQL_INDEX_ALL, SQL_QUICK); }},
      {"SQLSpecialColumns",
       {"CatalogName", "SchemaName", "TableName"},
       [&](SQLHSTMT h) {
         // The identifier type comes before the names and the two options after them; these are
         // not names and are left out of the args list.
         return SQLSpecialColumnsW(h, SQL_ROWVER, a, SQL_NTS, b, SQL_NTS, c, 1, SQL_SCOPE_CURROW, SQL_NULLABLE);
       }},
      {"SQLForeignKeys",
       {"PkCatalogName", "PkSchemaName", "PkTableName", "FkCatalogName", "FkSchemaName", "FkTableName"},
       [&](SQLHSTMT h) {
         // The one member with six names, and so the one that uses d, e and f together.
         return SQLForeignKeysW(h, a, SQL_NTS, b, SQL_NTS, c, 1, d, SQL_NTS, e, SQL_NTS, f, SQL_NTS);
       }},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.base);
    // Each member gets a new statement because the call before it left a cursor open.
    auto s = open("fakedrv3");
    ASSERT_EQ(m.call(s->hstmt), SQL_SUCCESS);
    const int call = s->drv->find_call(m.base, 0);
    ASSERT_GE(call, 0);
    EXPECT_STREQ(s->drv->call_name(call), m.base);  // the narrow entry
    for (size_t i = 0; i < m.args.size(); ++i) {
      SCOPED_TRACE(m.args[i]);
      EXPECT_STREQ(s->drv->call_str(call, m.args[i]), utf8[i]);
      // Even the name given with length 1 is reported as SQL_NTS, because its copy is terminated
      // right after the "c".
      EXPECT_EQ(s->drv->call_int(call, (std::string(m.args[i]) + "Length").c_str()), SQL_NTS);
    }
    EXPECT_EQ(s->rec()->stmt_state, SS_CURSOR_OPEN);
    // The driver has answered, so no slot may still hold a copy, whether the function filled
    // three, four or six of them.
    for (const dm_scratch& slot : s->rec()->scratch) EXPECT_EQ(slot.slot_buffer, nullptr);
  }
}

}  // namespace
