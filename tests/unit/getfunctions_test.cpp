// SQLGetFunctions through the API: the manager's own functions, those it
// provides on ODBC 2 drivers, the driver's answer, and the answer built from
// the exports of a driver that has no SQLGetFunctions.
#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dm_dll.h"
#include "dm_env.h"
#include "getinfo_test_util.h"
#include "yarvo_test.h"

namespace {

using getinfo_test::Connection;
using getinfo_test::states;

using Flags = std::array<SQLUSMALLINT, 100>;
using Bitmap = std::array<SQLUSMALLINT, SQL_API_ODBC3_ALL_FUNCTIONS_SIZE>;

// The macro looks at bit code % 16 of word code / 16, so the bitmap has to be the full ODBC 3
// array for codes above 1000.
bool bit(const Bitmap& b, int code) { return SQL_FUNC_EXISTS(b.data(), code) == SQL_TRUE; }

class GetFunctions : public yarvo_test::TempHomeTest {};

// Answered by the manager alone, whatever the driver says.
TEST_F(GetFunctions, ManagersOwnFunctionsAlwaysExist) {
  for (const char* variant : {"fakedrv3", "fakedrv2", "fakedrv3_nogetfunctions"}) {
    Connection conn(variant);
    for (SQLUSMALLINT api :
         {SQL_API_SQLDATASOURCES, SQL_API_SQLDRIVERS, SQL_API_SQLGETENVATTR, SQL_API_SQLSETENVATTR}) {
      SCOPED_TRACE(testing::Message() << variant << " api " << api);
      // The driver is set to deny the function, so an answer of SQL_TRUE cannot have come from it.
      conn.drv.set_function(api, 0);
      // 7 is neither SQL_TRUE nor SQL_FALSE, so the check below also shows that the answer was
      // written.
      SQLUSMALLINT supported = 7;
      EXPECT_EQ(SQLGetFunctions(conn.hdbc, api, &supported), SQL_SUCCESS);
      EXPECT_EQ(supported, SQL_TRUE);
    }
    // The count covers all four queries on this connection: none was passed on.
    EXPECT_EQ(conn.drv.count_calls("SQLGetFunctions"), 0);
  }
}

TEST_F(GetFunctions, Odbc3DriverAnswersForItself) {
  Connection conn("fakedrv3");
  // Two functions are denied by the driver. Seeing exactly these as missing, singly and in the
  // bitmap, shows that the manager passes on the driver's answer.
  conn.drv.set_function(SQL_API_SQLEXECUTE, 0);
  conn.drv.set_function(SQL_API_SQLCOPYDESC, 0);
  SQLUSMALLINT supported = 7;
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLEXECUTE, &supported), SQL_SUCCESS);
  EXPECT_EQ(supported, SQL_FALSE);
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLFETCHSCROLL, &supported), SQL_SUCCESS);
  EXPECT_EQ(supported, SQL_TRUE);
  Bitmap bitmap{};
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap.data()), SQL_SUCCESS);
  EXPECT_FALSE(bit(bitmap, SQL_API_SQLCOPYDESC));
  EXPECT_TRUE(bit(bitmap, SQL_API_SQLALLOCHANDLE));
  // Each query reached the driver once, including the one for the whole bitmap.
  EXPECT_EQ(conn.drv.count_calls("SQLGetFunctions"), 3);
  // Occurrences are counted from 0, so this finds the third call, the bitmap query.
  const int last = conn.drv.find_call("SQLGetFunctions", 2);
  EXPECT_EQ(conn.drv.call_int(last, "FunctionId"), SQL_API_ODBC3_ALL_FUNCTIONS);
  // The driver must be given its own connection handle, not the manager's.
  EXPECT_EQ(conn.drv.call_int(last, "ConnectionHandle"), reinterpret_cast<intptr_t>(conn.driver_hdbc()));
  // The driver's failure is the answer.
  conn.drv.script_rc("SQLGetFunctions", SQL_ERROR);
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLEXECUTE, &supported), SQL_ERROR);
  // The manager adds no record of its own to a failure that came from the driver.
  EXPECT_TRUE(states(conn.hdbc).empty());
}

TEST_F(GetFunctions, Odbc2DriverGetsTheOdbc3FunctionsTheManagerProvides) {
  Connection conn("fakedrv2");
  // ODBC 3 functions for which the manager reports SQL_TRUE on this driver without asking it.
  const SQLUSMALLINT provided[] = {SQL_API_SQLCOLATTRIBUTE,   SQL_API_SQLBULKOPERATIONS, SQL_API_SQLALLOCHANDLE,
                                   SQL_API_SQLENDTRAN,        SQL_API_SQLFREEHANDLE,     SQL_API_SQLGETCONNECTATTR,
                                   SQL_API_SQLGETDIAGFIELD,   SQL_API_SQLGETDIAGREC,     SQL_API_SQLGETSTMTATTR,
                                   SQL_API_SQLSETCONNECTATTR, SQL_API_SQLSETSTMTATTR,    SQL_API_SQLFETCHSCROLL};
  for (SQLUSMALLINT api : provided) {
    SQLUSMALLINT supported = 7;
    EXPECT_EQ(SQLGetFunctions(conn.hdbc, api, &supported), SQL_SUCCESS) << api;
    EXPECT_EQ(supported, SQL_TRUE) << api;
  }
  // Other ODBC 3 functions it cannot have.
  for (SQLUSMALLINT api : {SQL_API_SQLCOPYDESC, SQL_API_SQLCLOSECURSOR, SQL_API_SQLGETDESCFIELD, 73}) {
    SQLUSMALLINT supported = 7;
    EXPECT_EQ(SQLGetFunctions(conn.hdbc, api, &supported), SQL_SUCCESS) << api;
    EXPECT_EQ(supported, SQL_FALSE) << api;
  }
  // Neither the provided functions nor the refused ones above were passed to the driver.
  EXPECT_EQ(conn.drv.count_calls("SQLGetFunctions"), 0);

  // SQLBindParam is SQLBindParameter there; the whole sets go to the driver.
  conn.drv.set_function(SQL_API_SQLBINDPARAMETER, 1);
  // The two functions get opposite answers, so SQL_TRUE below can only come from asking about
  // SQLBindParameter.
  conn.drv.set_function(SQL_API_SQLBINDPARAM, 0);
  SQLUSMALLINT supported = 7;
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLBINDPARAM, &supported), SQL_SUCCESS);
  EXPECT_EQ(supported, SQL_TRUE);
  EXPECT_EQ(conn.drv.call_int(conn.drv.find_call("SQLGetFunctions", 0), "FunctionId"), SQL_API_SQLBINDPARAMETER);
  // Empties the record of calls, so that index 0 below is the next query.
  conn.drv.reset();
  Flags flags{};
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ALL_FUNCTIONS, flags.data()), SQL_SUCCESS);
  // The query for the whole set differs from single ones: SQLBulkOperations was reported as
  // present when asked for alone, but the flags show what the driver said.
  EXPECT_EQ(flags[SQL_API_SQLEXECUTE], SQL_TRUE);
  EXPECT_EQ(flags[SQL_API_SQLBULKOPERATIONS], SQL_FALSE);  // the driver's own answer, unchanged
  EXPECT_EQ(conn.drv.call_int(0, "FunctionId"), SQL_API_ALL_FUNCTIONS);
  Bitmap bitmap{};
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap.data()), SQL_ERROR);  // the driver's answer
  // The bitmap query fails, but it still reached the driver with the identifier unchanged.
  EXPECT_EQ(conn.drv.call_int(1, "FunctionId"), SQL_API_ODBC3_ALL_FUNCTIONS);
}

// The same library with and without SQLGetFunctions: the answer built from
// the exports matches the driver's own, but for the functions left out.
TEST_F(GetFunctions, DriverWithoutGetFunctionsIsAnsweredFromItsExports) {
  Flags want_flags{};
  Bitmap want_bitmap{};
  {
    // The inner block closes this connection before the one to the other variant is opened.
    Connection full("fakedrv3");
    ASSERT_EQ(SQLGetFunctions(full.hdbc, SQL_API_ALL_FUNCTIONS, want_flags.data()), SQL_SUCCESS);
    ASSERT_EQ(SQLGetFunctions(full.hdbc, SQL_API_ODBC3_ALL_FUNCTIONS, want_bitmap.data()), SQL_SUCCESS);
  }
  // That variant also lacks SQLBindParameter (for the SQLSetParam answer below).
  for (SQLUSMALLINT api : {SQL_API_SQLGETFUNCTIONS, SQL_API_SQLBINDPARAMETER}) {
    want_flags[api] = SQL_FALSE;
    // Clears one bit of the expected bitmap. SQLGetFunctions has code 44, so that is bit 12 of
    // word 2. The cast is needed because the complement is computed as an unsigned int.
    want_bitmap[api / 16] &= static_cast<SQLUSMALLINT>(~(1u << (api % 16)));
  }

  Connection conn("fakedrv3_nogetfunctions");
  // Guard words after the answer: exactly 100 flags and 250 words are written.
  std::vector<SQLUSMALLINT> flags(100 + 8, 0xBEEF);
  // Must succeed before the comparison, or the flags would still hold the guard value.
  ASSERT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ALL_FUNCTIONS, flags.data()), SQL_SUCCESS);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(flags[i], want_flags[i]) << "flag " << i;
  for (int i = 100; i < 108; ++i) EXPECT_EQ(flags[i], 0xBEEF) << "guard " << i;
  std::vector<SQLUSMALLINT> bitmap(SQL_API_ODBC3_ALL_FUNCTIONS_SIZE + 8, 0xBEEF);
  ASSERT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap.data()), SQL_SUCCESS);
  for (int i = 0; i < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE; ++i) EXPECT_EQ(bitmap[i], want_bitmap[i]) << "word " << i;
  for (int i = SQL_API_ODBC3_ALL_FUNCTIONS_SIZE; i < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE + 8; ++i)
    EXPECT_EQ(bitmap[i], 0xBEEF) << "guard " << i;
  // Spot checks against what the library plainly exports.
  EXPECT_EQ(flags[SQL_API_SQLCONNECT], SQL_TRUE);
  // The driver has no such entry point, so the answer built from its exports denies the very
  // function that was called.
  EXPECT_EQ(flags[SQL_API_SQLGETFUNCTIONS], SQL_FALSE);
  EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap.data(), SQL_API_SQLFETCHSCROLL) == SQL_TRUE);

  // Single queries on the same driver. The bitmap has 250 words of 16 bits, so 3999 is the last
  // code it can hold, 4000 the first beyond it and 65535 the largest the argument can carry. These
  // last three get SQL_FALSE and not an error.
  struct Single {
    SQLUSMALLINT api;
    SQLUSMALLINT want;
  } singles[] = {
      {SQL_API_SQLCONNECT, SQL_TRUE},
      {SQL_API_SQLGETFUNCTIONS, SQL_FALSE},
      {SQL_API_SQLFETCHSCROLL, SQL_TRUE},
      {SQL_API_SQLBINDPARAMETER, SQL_FALSE},
      {SQL_API_SQLCOLATTRIBUTES, want_flags[SQL_API_SQLCOLATTRIBUTES]},
      {3999, SQL_FALSE},
      {4000, SQL_FALSE},
      {65535, SQL_FALSE},
  };
  for (const Single& s : singles) {
    SQLUSMALLINT supported = 7;
    EXPECT_EQ(SQLGetFunctions(conn.hdbc, s.api, &supported), SQL_SUCCESS) << s.api;
    EXPECT_EQ(supported, s.want) << s.api;
  }
}

// Stands for an entry point the fake drivers do not export; never called.
extern "C" SQLRETURN stand_in_entry() { return SQL_ERROR; }

void* with_bind_parameter(void* dll, const char* name) {
  if (std::string(name) == "SQLBindParameter") return reinterpret_cast<void*>(&stand_in_entry);
  return _yarvodm_dllproc(dll, name);
}

// SQLSetParam is answered by whether the driver has SQLBindParameter, which
// the manager calls in its place.
TEST_F(GetFunctions, SetParamExistsWhenTheDriverHasBindParameter) {
  Connection conn("fakedrv3_nogetfunctions");
  SQLUSMALLINT supported = 7;
  // The answer is SQL_FALSE at first. The same query on the same connection changes below, so the
  // first result is not kept.
  ASSERT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLSETPARAM, &supported), SQL_SUCCESS);
  EXPECT_EQ(supported, SQL_FALSE);
  // The lookup function is shared state, so the previous one is kept and put back at the end. The
  // checks in between are EXPECT, which do not leave the test early and skip that step.
  const yarvo::drv::LookupFn previous = yarvo::drv::set_lookup_fn(&with_bind_parameter);
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLSETPARAM, &supported), SQL_SUCCESS);
  EXPECT_EQ(supported, SQL_TRUE);
  Flags flags{};
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ALL_FUNCTIONS, flags.data()), SQL_SUCCESS);
  EXPECT_EQ(flags[SQL_API_SQLBINDPARAMETER], SQL_TRUE);
  // In the whole set SQLSetParam stays missing although the single query says it exists: only the
  // single query replaces it by SQLBindParameter.
  EXPECT_EQ(flags[SQL_API_SQLSETPARAM], SQL_FALSE);
  yarvo::drv::set_lookup_fn(previous);
}

TEST_F(GetFunctions, NoPlaceForTheAnswerAsksNothing) {
  Connection conn("fakedrv3");
  // A null result pointer is not an error. The call succeeds, and the driver is not called at all.
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_SQLEXECUTE, nullptr), SQL_SUCCESS);
  EXPECT_EQ(SQLGetFunctions(conn.hdbc, SQL_API_ODBC3_ALL_FUNCTIONS, nullptr), SQL_SUCCESS);
  EXPECT_EQ(conn.drv.call_count(), 0);
}

TEST_F(GetFunctions, NotConnectedIsAFunctionSequenceError) {
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
  ASSERT_EQ(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc), SQL_SUCCESS);
  // SQLDrivers is included because the manager answers for it alone on an open connection. Without
  // a connection even that query is refused.
  for (SQLUSMALLINT api : {SQL_API_SQLDRIVERS, SQL_API_SQLEXECUTE, SQL_API_ALL_FUNCTIONS}) {
    Flags flags;
    // The array is large enough for the query for all functions, and the value 7 shows that a
    // refused call writes nothing.
    flags.fill(7);
    EXPECT_EQ(SQLGetFunctions(hdbc, api, flags.data()), SQL_ERROR) << api;
    EXPECT_EQ(flags[0], 7);
    // Exactly one record is expected on every pass, so each call has to empty the list the
    // previous one left.
    EXPECT_EQ(states(hdbc), std::vector<std::string>{"S1010"});
  }
  // The connection is freed before the environment that owns it.
  SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
  SQLFreeHandle(SQL_HANDLE_ENV, henv);
}

}  // namespace
