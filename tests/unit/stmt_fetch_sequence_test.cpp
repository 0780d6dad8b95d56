// Sequences of the fetch functions on one cursor, for ODBC 3 and ODBC 2
// applications on the ODBC 3 and ODBC 2 fake drivers: which calls reach the
// driver and which the manager refuses with "S1010".
//
// An ODBC 3 application's SQLFetch and SQLFetchScroll follow each other (also
// where SQLFetchScroll is emulated through an ODBC 2 driver's
// SQLExtendedFetch); SQLExtendedFetch neither follows nor precedes them. An
// ODBC 2 application keeps SQLFetch apart from SQLExtendedFetch and
// SQLFetchScroll.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "stmt_exec_util.h"

namespace {

using stmt_exec::ExecTest;

constexpr const char* kTable = "n:INTEGER;1;2;3;4;5;6;7;8;9;10;11;12";

struct Call {
  const char* what;
  std::function<SQLRETURN(SQLHSTMT)> run;
};

Call fetch() {
  return {"SQLFetch", [](SQLHSTMT h) { return SQLFetch(h); }};
}
Call scroll(SQLSMALLINT orientation, SQLLEN offset = 0) {
  return {"SQLFetchScroll", [=](SQLHSTMT h) { return SQLFetchScroll(h, orientation, offset); }};
}
Call extended() {
  return {"SQLExtendedFetch", [](SQLHSTMT h) {
            SQLULEN rows = 0;
            SQLUSMALLINT status[1] = {};
            return SQLExtendedFetch(h, SQL_FETCH_NEXT, 0, &rows, status);
          }};
}
Call set_pos() {
  return {"SQLSetPos", [](SQLHSTMT h) { return SQLSetPos(h, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE); }};
}
Call bulk_add() {
  return {"SQLBulkOperations", [](SQLHSTMT h) { return SQLBulkOperations(h, SQL_ADD); }};
}

// What a step comes to for one kind of application.
enum Outcome : bool { Reaches = true, Refused = false };

struct Step {
  Call call;
  Outcome odbc3;
  Outcome odbc2;
};

Step both(Call c) { return {std::move(c), Reaches, Reaches}; }
Step neither(Call c) { return {std::move(c), Refused, Refused}; }
Step odbc3_only(Call c) { return {std::move(c), Reaches, Refused}; }
Step odbc2_only(Call c) { return {std::move(c), Refused, Reaches}; }

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

std::vector<Sequence> sequences() {
  return {
      {"first rows with SQLFetch, then scrolling",
       {both(fetch()), both(fetch()), odbc3_only(scroll(SQL_FETCH_NEXT)), odbc3_only(scroll(SQL_FETCH_PRIOR)),
        odbc3_only(scroll(SQL_FETCH_ABSOLUTE, 5)), both(fetch())}},
      {"SQLFetch after SQLFetchScroll",
       {both(scroll(SQL_FETCH_NEXT)), odbc3_only(fetch()), both(scroll(SQL_FETCH_RELATIVE, 2)), odbc3_only(fetch())}},
      {"SQLExtendedFetch after SQLFetch", {both(fetch()), neither(extended()), both(fetch())}},
      {"SQLExtendedFetch after SQLFetchScroll",
       {both(scroll(SQL_FETCH_FIRST)), odbc2_only(extended()), both(scroll(SQL_FETCH_NEXT))}},
      {"SQLFetch after SQLExtendedFetch", {both(extended()), neither(fetch()), both(extended())}},
      {"SQLFetchScroll after SQLExtendedFetch", {both(extended()), odbc2_only(scroll(SQL_FETCH_NEXT))}},
      {"SQLExtendedFetch after SQLFetch and SQLFetchScroll",
       {both(fetch()), odbc3_only(scroll(SQL_FETCH_NEXT)), neither(extended())}},
      {"positioning after SQLFetch and SQLFetchScroll",
       {both(fetch()), both(set_pos()), odbc3_only(scroll(SQL_FETCH_NEXT)), both(set_pos()), both(fetch()),
        both(set_pos())}},
      {"bulk addition after SQLFetch and SQLFetchScroll",
       {both(fetch()), both(bulk_add()), odbc3_only(scroll(SQL_FETCH_PRIOR)), both(bulk_add()), both(fetch())}},
  };
}

struct Setting {
  const char* driver;
  SQLINTEGER app;
};

void PrintTo(const Setting& s, std::ostream* os) {
  *os << s.driver << (s.app == SQL_OV_ODBC3 ? ", ODBC 3 application" : ", ODBC 2 application");
}

class FetchSequence : public ExecTest, public ::testing::WithParamInterface<Setting> {};

TEST_P(FetchSequence, EachStepReachesTheDriverOrIsRefusedAsItsApplicationsRulesSay) {
  const Setting setting = GetParam();
  for (const Sequence& seq : sequences()) {
    SCOPED_TRACE(seq.name);
    auto s = open(setting.driver, setting.app);
    // A status array of the application's own: an ODBC 2 application's
    // SQLFetchScroll is emulated through SQLExtendedFetch, which needs one.
    SQLUSMALLINT status[1] = {};
    ASSERT_EQ(SQLSetStmtAttr(s->hstmt, SQL_ATTR_ROW_STATUS_PTR, status, 0), SQL_SUCCESS);
    open_result(*s, "q", kTable);
    for (size_t i = 0; i < seq.steps.size(); ++i) {
      const Step& step = seq.steps[i];
      SCOPED_TRACE(::testing::Message() << "step " << i << " " << step.call.what);
      const bool reaches = setting.app == SQL_OV_ODBC3 ? step.odbc3 : step.odbc2;
      const int before = s->drv->call_count();
      const SQLRETURN rc = step.call.run(s->hstmt);
      const int calls = s->drv->call_count() - before;
      if (reaches) {
        EXPECT_EQ(rc, SQL_SUCCESS) << ::testing::PrintToString(s->states());
        EXPECT_GT(calls, 0) << "the driver was not called";
      } else {
        EXPECT_EQ(rc, SQL_ERROR);
        EXPECT_EQ(calls, 0) << "refused before the driver: " << s->drv->call_names();
        EXPECT_EQ(s->states(), std::vector<std::string>{"S1010"});
      }
    }
  }
}

// fakedrv2 is an ODBC 2 driver (fakedrv2_allochandle one with the ODBC 3
// handle functions but no SQLFetchScroll): an ODBC 3 application's SQLFetch
// becomes its SQLExtendedFetch and SQLFetchScroll is emulated through it. An ODBC 2
// application's SQLFetchScroll is always emulated, with the status array that
// only an ODBC 2 driver's statement keeps for it.
INSTANTIATE_TEST_SUITE_P(Drivers, FetchSequence,
                         ::testing::Values(Setting{"fakedrv3", SQL_OV_ODBC3}, Setting{"fakedrv2", SQL_OV_ODBC3},
                                           Setting{"fakedrv2_allochandle", SQL_OV_ODBC3},
                                           Setting{"fakedrv2", SQL_OV_ODBC2}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.driver) +
                                  (param_info.param.app == SQL_OV_ODBC3 ? "_odbc3_app" : "_odbc2_app");
                         });

}  // namespace
