// SQLSetStmtAttr and SQLGetStmtAttr: the attributes the manager keeps for an
// ODBC 2 driver, the rowset size and row sizes it follows for its width
// conversions, the bind offsets, and values the driver refused or changed.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>

#include "dm_aforms.h"
#include "stmt_params_test_util.h"

namespace {

using stmt_params_test::first_state;
using stmt_params_test::number;
using stmt_params_test::StmtTest;

// Drives the manager's statement attribute calls against a fake driver and compares three views of
// the result: what the application reads back, what the statement record holds, and which calls
// the driver received. Each test first opens a named driver variant, because the route differs: an
// ODBC 2 variant gets options or nothing, an ODBC 3 variant gets attributes. Scripted refusals and
// substituted values then show that the record follows what the driver accepted, not what was
// asked. The derived fixtures reuse the same set and get helpers for descriptor handles and for
// text read into short buffers.
class StmtAttr : public StmtTest {
 protected:
  SQLRETURN set(SQLINTEGER attr, SQLPOINTER value, SQLINTEGER length = 0) {
    return SQLSetStmtAttr(hstmt, attr, value, length);
  }
  // A numeric or pointer attribute read at its full width.
  SQLULEN get(SQLINTEGER attr, SQLRETURN expect = SQL_SUCCESS) {
    // All bits start set, so an answer written in only four bytes leaves the upper half of a
    // 64-bit value at ones and fails the comparison with a small number.
    SQLULEN value = ~SQLULEN{0};
    EXPECT_EQ(SQLGetStmtAttr(hstmt, attr, &value, 0, nullptr), expect) << attr;
    return value;
  }
};

// ---- kept for an ODBC 2 driver -------------------------------------------

TEST_F(StmtAttr, Odbc2DriverKeepsThePointersItCannotKnow) {
  open("fakedrv2");
  char a, b, c;
  // Three distinct addresses, so a pointer stored under the wrong attribute shows up. Only the
  // addresses matter; the chars are never read.
  for (auto [attr, place] : {std::pair{SQL_ATTR_FETCH_BOOKMARK_PTR, &a}, std::pair{SQL_ATTR_PARAMS_PROCESSED_PTR, &b},
                             std::pair{SQL_ATTR_ROWS_FETCHED_PTR, &c}}) {
    EXPECT_EQ(set(attr, place), SQL_SUCCESS) << attr;
    EXPECT_EQ(get(attr), reinterpret_cast<SQLULEN>(place)) << attr;
  }
  EXPECT_EQ(rec()->dm_bookmark_ptr, &a);
  EXPECT_EQ(rec()->dm_params_done_ptr, &b);
  EXPECT_EQ(rec()->fetched_count_ptr, &c);
  // Covers the sets and the reads of the loop: neither reached the driver.
  EXPECT_EQ(driver_calls(), "");
}

TEST_F(StmtAttr, Odbc2DriverAnswersTheParameterSetSizeOfSQLParamOptions) {
  open("fakedrv2");
  SQLULEN processed = 0;
  ASSERT_EQ(SQLParamOptions(hstmt, 7, &processed), SQL_SUCCESS);
  EXPECT_EQ(driver_calls(), "SQLParamOptions");
  // Clears the logged SQLParamOptions call, so that the empty log expected below speaks only for
  // the reads and the attribute set.
  drv->reset();
  EXPECT_EQ(get(SQL_ATTR_PARAMSET_SIZE), 7u);
  // Unlike SQLParamOptions above, setting the size as an attribute makes no driver call here; the
  // manager just replaces 7 with 9.
  ASSERT_EQ(set(SQL_ATTR_PARAMSET_SIZE, number(9)), SQL_SUCCESS);
  EXPECT_EQ(get(SQL_ATTR_PARAMSET_SIZE), 9u);
  EXPECT_EQ(get(SQL_ATTR_METADATA_ID), 0u);  // all eight bytes written
  EXPECT_EQ(driver_calls(), "");
  // Rows the driver refused are not recorded.
  drv->script_rc("SQLParamOptions", SQL_ERROR);
  EXPECT_EQ(SQLParamOptions(hstmt, 12, &processed), SQL_ERROR);
  // The refused 12 must not replace the 9 set through the attribute.
  EXPECT_EQ(get(SQL_ATTR_PARAMSET_SIZE), 9u);
}

TEST_F(StmtAttr, Odbc2DriverRowArraySizeBecomesItsRowsetSize) {
  open("fakedrv2");
  // The manager has a status array of its own before any attribute is set.
  ASSERT_TRUE(rec()->row_status_array.owned());
  ASSERT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(10)), SQL_SUCCESS);
  EXPECT_EQ(rec()->dm_row_array_size, 10u);
  EXPECT_EQ(rec()->conv_rows, 10u);
  EXPECT_TRUE(rec()->row_status_array.owned());
  ASSERT_NE(rec()->row_status_array.get(), nullptr);
  // Writes 40 bytes. An array still sized for the former rowset would be overrun here, which a
  // memory checker reports.
  std::memset(rec()->row_status_array.get(), 0, 10 * 4);  // ten rows of four bytes are the manager's
  const int i = only_call("SQLSetStmtOption");
  // The driver sees the ODBC 2 option number, not the attribute the application used.
  EXPECT_EQ(drv->call_int(i, "Option"), SQL_ROWSET_SIZE);
  EXPECT_EQ(drv->call_int(i, "ValuePtr"), 10);
  EXPECT_EQ(get(SQL_ATTR_ROW_ARRAY_SIZE), 10u);
  EXPECT_EQ(get(SQL_ATTR_ROW_STATUS_PTR), 0u);  // the manager's own array is not the application's
  EXPECT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(0)), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "HY024");
  // The refused zero leaves the size of 10 from the earlier set.
  EXPECT_EQ(rec()->dm_row_array_size, 10u);
}

TEST_F(StmtAttr, Odbc2DriverKeepsTheApplicationsRowStatusSetFirst) {
  open("fakedrv2");
  SQLUSMALLINT statuses[10] = {};
  ASSERT_EQ(set(SQL_ATTR_ROW_STATUS_PTR, statuses), SQL_SUCCESS);
  EXPECT_FALSE(rec()->row_status_array.owned());
  ASSERT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(10)), SQL_SUCCESS);
  // Setting the rowset size afterwards does not drop the application's array.
  EXPECT_EQ(rec()->row_status_array.get(), statuses);
  EXPECT_FALSE(rec()->row_status_array.owned());
  // The application gets its own pointer back, whereas an array owned by the manager is reported
  // as null.
  EXPECT_EQ(get(SQL_ATTR_ROW_STATUS_PTR), reinterpret_cast<SQLULEN>(statuses));
}

TEST_F(StmtAttr, Odbc2DriverFallsBackOnTheManagersRowStatusForNull) {
  open("fakedrv2");
  SQLUSMALLINT statuses[4] = {};
  // The reverse order of the test before: here the size comes first, so the manager's array for
  // four rows exists when the application's replaces it.
  ASSERT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(4)), SQL_SUCCESS);
  ASSERT_EQ(set(SQL_ATTR_ROW_STATUS_PTR, statuses), SQL_SUCCESS);
  EXPECT_FALSE(rec()->row_status_array.owned());
  ASSERT_EQ(set(SQL_ATTR_ROW_STATUS_PTR, nullptr), SQL_SUCCESS);
  // Never none for the driver's SQLExtendedFetch.
  ASSERT_NE(rec()->row_status_array.get(), nullptr);
  EXPECT_NE(rec()->row_status_array.get(), statuses);
  EXPECT_TRUE(rec()->row_status_array.owned());
  // 16 bytes for the four rows still in force: the array that comes back must fit the current
  // rowset size, not the initial one.
  std::memset(rec()->row_status_array.get(), 0, 4 * 4);
  EXPECT_EQ(get(SQL_ATTR_ROW_STATUS_PTR), 0u);
}

TEST_F(StmtAttr, Odbc2DriverThatRefusesTheRowsetSizeChangesNothing) {
  open("fakedrv2");
  // Kept to show that a refused size does not even replace the array.
  void* before = rec()->row_status_array.get();
  // Scripted under SQL_ROWSET_SIZE, since that is the number an ODBC 2 driver receives for the row
  // array size.
  drv->script_attr_rc(SQL_ROWSET_SIZE, SQL_ERROR);
  EXPECT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(50)), SQL_ERROR);
  // One row is the size a new statement starts with.
  EXPECT_EQ(rec()->dm_row_array_size, 1u);
  EXPECT_EQ(rec()->conv_rows, 1u);
  EXPECT_EQ(rec()->row_status_array.get(), before);
  EXPECT_EQ(get(SQL_ATTR_ROW_ARRAY_SIZE), 1u);
}

TEST_F(StmtAttr, Odbc2DriverSubstitutedRowsetSizeIsReadBack) {
  open("fakedrv2");
  drv->substitute_attr(SQL_ROWSET_SIZE, 6);
  EXPECT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(10)), SQL_SUCCESS_WITH_INFO);
  // Asked for 10, the driver took 6. Conversions that counted 10 rows would go on past the rows
  // the driver works with.
  EXPECT_EQ(rec()->conv_rows, 6u);
  EXPECT_EQ(drv->count_calls("SQLGetStmtOption"), 1);
}

TEST_F(StmtAttr, Odbc2DriverGetsStatementOptionsThroughItsOptionEntries) {
  open("fakedrv2");
  ASSERT_EQ(set(SQL_ATTR_QUERY_TIMEOUT, number(30)), SQL_SUCCESS);
  int i = only_call("SQLSetStmtOption");
  EXPECT_EQ(drv->call_int(i, "Option"), SQL_QUERY_TIMEOUT);
  EXPECT_EQ(drv->call_int(i, "ValuePtr"), 30);
  EXPECT_EQ(get(SQL_ATTR_QUERY_TIMEOUT), 30u);
  // The one call shows that the 30 was asked of the driver and not answered from a copy in the
  // manager.
  EXPECT_EQ(drv->count_calls("SQLGetStmtOption"), 1);
  // An attribute that is no option needs an attribute entry, which it lacks.
  EXPECT_EQ(set(SQL_ATTR_ROW_BIND_OFFSET_PTR, nullptr), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "IM001");
}

// ---- rowset size and row sizes (ODBC 3 driver) ---------------------------

TEST_F(StmtAttr, RowArraySizeFollowsTheAttributeActuallySet) {
  open("fakedrv3");
  ASSERT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(20)), SQL_SUCCESS);
  EXPECT_EQ(rec()->conv_rows, 20u);
  // The driver changes the value: the same attribute is read back.
  drv->substitute_attr(SQL_ATTR_ROW_ARRAY_SIZE, 7);
  // The success with info is what makes the manager ask for the value: 30 was sent, 7 is held.
  EXPECT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(30)), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(rec()->conv_rows, 7u);
  // The log still includes the earlier set of 20, so a single read in all also shows that a plain
  // success costs no read back.
  const int i = only_call("SQLGetStmtAttr");
  EXPECT_EQ(drv->call_int(i, "Attribute"), SQL_ATTR_ROW_ARRAY_SIZE);
  // A refused size leaves it.
  drv->reset();
  drv->script_attr_rc(SQL_ATTR_ROW_ARRAY_SIZE, SQL_ERROR);
  EXPECT_EQ(set(SQL_ATTR_ROW_ARRAY_SIZE, number(40)), SQL_ERROR);
  EXPECT_EQ(rec()->conv_rows, 7u);
}

TEST_F(StmtAttr, RowsetSizeThroughTheAttributeCallIsFollowed) {
  open("fakedrv3");
  // The ODBC 2 option number passed to the attribute call updates the same conv_rows as the row
  // array size does.
  ASSERT_EQ(set(SQL_ROWSET_SIZE, number(5)), SQL_SUCCESS);
  EXPECT_EQ(rec()->conv_rows, 5u);
  drv->substitute_attr(SQL_ROWSET_SIZE, 3);
  EXPECT_EQ(set(SQL_ROWSET_SIZE, number(8)), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(rec()->conv_rows, 3u);
}

TEST_F(StmtAttr, RowAndParameterBindTypesHaveTheirOwnRowSize) {
  open("fakedrv3");
  ASSERT_EQ(set(SQL_ATTR_ROW_BIND_TYPE, number(48)), SQL_SUCCESS);
  EXPECT_EQ(rec()->bind_stride, 48u);
  // A row bind type must not leak into the parameter side; the different sizes 48 and 64 make a
  // mix-up visible in both directions.
  EXPECT_EQ(rec()->param_bind_stride, 0u);
  ASSERT_EQ(set(SQL_ATTR_PARAM_BIND_TYPE, number(64)), SQL_SUCCESS);
  EXPECT_EQ(rec()->param_bind_stride, 64u);
  EXPECT_EQ(rec()->bind_stride, 48u);
  // Values the driver refused are not recorded.
  drv->script_attr_rc(SQL_ATTR_PARAM_BIND_TYPE, SQL_ERROR);
  drv->script_attr_rc(SQL_ATTR_ROW_BIND_TYPE, SQL_ERROR);
  // Sizes different from the recorded 64 and 48, so a value stored before the driver's answer
  // would be noticed.
  EXPECT_EQ(set(SQL_ATTR_PARAM_BIND_TYPE, number(80)), SQL_ERROR);
  EXPECT_EQ(set(SQL_ATTR_ROW_BIND_TYPE, number(96)), SQL_ERROR);
  EXPECT_EQ(rec()->param_bind_stride, 64u);
  EXPECT_EQ(rec()->bind_stride, 48u);
}

TEST_F(StmtAttr, ParameterSetSizeIsRecordedOnlyAsTheDriverHoldsIt) {
  open("fakedrv3");
  ASSERT_EQ(set(SQL_ATTR_PARAMSET_SIZE, number(5)), SQL_SUCCESS);
  EXPECT_EQ(rec()->paramset_rows, 5u);
  drv->substitute_attr(SQL_ATTR_PARAMSET_SIZE, 2);
  // The driver answers 9 with 2, and the record has to take the 2.
  EXPECT_EQ(set(SQL_ATTR_PARAMSET_SIZE, number(9)), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(rec()->paramset_rows, 2u);
  drv->reset();
  drv->script_attr_rc(SQL_ATTR_PARAMSET_SIZE, SQL_ERROR);
  EXPECT_EQ(set(SQL_ATTR_PARAMSET_SIZE, number(11)), SQL_ERROR);
  EXPECT_EQ(rec()->paramset_rows, 2u);
}

TEST_F(StmtAttr, ManagerKeepsBothBindOffsetPointers) {
  open("fakedrv3");
  SQLULEN row_offset = 0, param_offset = 0;
  ASSERT_EQ(set(SQL_ATTR_ROW_BIND_OFFSET_PTR, &row_offset), SQL_SUCCESS);
  ASSERT_EQ(set(SQL_ATTR_PARAM_BIND_OFFSET_PTR, &param_offset), SQL_SUCCESS);
  // The addresses themselves are kept, not the offsets behind them.
  EXPECT_EQ(rec()->row_bind_offset_ptr, &row_offset);
  EXPECT_EQ(rec()->param_bind_offset_ptr, &param_offset);
  // The driver has them too.
  EXPECT_EQ(get(SQL_ATTR_ROW_BIND_OFFSET_PTR), reinterpret_cast<SQLULEN>(&row_offset));
  SQLULEN other = 0;
  drv->script_attr_rc(SQL_ATTR_ROW_BIND_OFFSET_PTR, SQL_ERROR);
  EXPECT_EQ(set(SQL_ATTR_ROW_BIND_OFFSET_PTR, &other), SQL_ERROR);
  // Had the refused pointer been recorded, the manager would use an offset from one place and the
  // driver from another.
  EXPECT_EQ(rec()->row_bind_offset_ptr, &row_offset);
}

TEST_F(StmtAttr, ParamOptionsOnAnOdbc3DriverSetsBothAttributes) {
  open("fakedrv3");
  SQLULEN processed = 0;
  ASSERT_EQ(SQLParamOptions(hstmt, 4, &processed), SQL_SUCCESS);
  // One ODBC 2 call becomes two attribute sets, and the order counts: the size goes first, so that
  // its refusal can stop the second.
  EXPECT_EQ(driver_calls(), "SQLSetStmtAttr SQLSetStmtAttr");
  EXPECT_EQ(drv->call_int(0, "Attribute"), SQL_ATTR_PARAMSET_SIZE);
  EXPECT_EQ(drv->call_int(1, "Attribute"), SQL_ATTR_PARAMS_PROCESSED_PTR);
  EXPECT_EQ(drv->call_int(1, "ValuePtr"), reinterpret_cast<long long>(&processed));
  EXPECT_EQ(rec()->paramset_rows, 4u);
  // The second attribute only after the first succeeded; refused rows are not recorded.
  drv->reset();
  drv->script_attr_rc(SQL_ATTR_PARAMSET_SIZE, SQL_ERROR);
  EXPECT_EQ(SQLParamOptions(hstmt, 6, &processed), SQL_ERROR);
  EXPECT_EQ(driver_calls(), "SQLSetStmtAttr");
  EXPECT_EQ(rec()->paramset_rows, 4u);
  EXPECT_EQ(SQLParamOptions(hstmt, 0, &processed), SQL_ERROR);
  // The state is needed to tell this refusal from the scripted driver error just before, since
  // both return SQL_ERROR. Zero rows are reported with an ODBC 2 state.
  EXPECT_EQ(first_state(hstmt), "S1107");
}

TEST_F(StmtAttr, UnknownAttributesReachAnOdbc3DriversAttributeEntry) {
  open("fakedrv3");
  ASSERT_EQ(set(1300, number(3), SQL_IS_UINTEGER), SQL_SUCCESS);
  const int i = only_call("SQLSetStmtAttr");
  EXPECT_EQ(drv->call_int(i, "Attribute"), 1300);
  // The length argument, here a type code and not a byte count, is handed on unchanged.
  EXPECT_EQ(drv->call_int(i, "StringLength"), SQL_IS_UINTEGER);
  // The implementation descriptors go to the option entry.
  drv->reset();
  SQLSetStmtAttr(hstmt, SQL_ATTR_IMP_ROW_DESC, nullptr, 0);
  EXPECT_EQ(driver_calls(), "SQLSetStmtOption");
}

TEST_F(StmtAttr, SetIsRefusedOnlyWhileDataIsNeeded) {
  open("fakedrv3");
  // The state is forced straight into the record. Results are collected first and checked only
  // after SS_ALLOCATED is restored, so no expectation runs while the statement is in a made-up
  // state.
  rec()->stmt_state = SS_NEED_DATA;
  const SQLRETURN need_data = set(SQL_ATTR_QUERY_TIMEOUT, number(5));
  // Taken at once, because the next call on the handle clears its diagnostics.
  const std::string state = first_state(hstmt);
  const SQLULEN read = get(SQL_ATTR_QUERY_TIMEOUT);  // reading is never refused
  rec()->stmt_state = SS_MUST_PUT;
  const SQLRETURN must_put = set(SQL_ATTR_QUERY_TIMEOUT, number(5));
  rec()->stmt_state = SS_ALLOCATED;
  EXPECT_EQ(need_data, SQL_ERROR);
  EXPECT_EQ(state, "HY010");
  // The refused 5 was not stored anywhere: the read came before the second set and still finds 0.
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(must_put, SQL_SUCCESS);
  // Only the set made in SS_MUST_PUT arrived; the refused one stopped in the manager.
  EXPECT_EQ(drv->count_calls("SQLSetStmtAttr"), 1);
}

// ---- descriptor handles ----------------------------------------------------

class DescAttr : public StmtAttr {
 protected:
  // The length starts at 0 and the buffer length passed is 0, so SQL_IS_POINTER in it can only
  // have been written by the call.
  SQLHDESC get_desc(SQLINTEGER attr) {
    SQLHDESC desc = nullptr;
    SQLINTEGER length = 0;
    EXPECT_EQ(SQLGetStmtAttr(hstmt, attr, &desc, 0, &length), SQL_SUCCESS);
    EXPECT_EQ(length, SQL_IS_POINTER);
    return desc;
  }
  // An application's handle is the address of the dm_head part, so the cast comes before the
  // conversion to an untyped handle. Roles run 0 to 3: application row, application parameter,
  // implementation row, implementation parameter.
  SQLHDESC implicit(int role) const { return static_cast<dm_head*>(rec()->implicit_desc[role]); }
};

TEST_F(DescAttr, ImplicitExplicitAndBackToImplicit) {
  open("fakedrv3");
  // The four descriptor attributes are consecutive numbers in the order of the roles, so adding
  // the role to the first one reaches each.
  for (int role = 0; role < 4; ++role) EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC + role), implicit(role));
  EXPECT_EQ(driver_calls(), "");
  SQLHDESC explicit_desc = nullptr;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &explicit_desc), SQL_SUCCESS);
  // Allocating the descriptor may have been logged too; only_call below needs a log with the set
  // alone.
  drv->reset();
  ASSERT_EQ(set(SQL_ATTR_APP_ROW_DESC, explicit_desc), SQL_SUCCESS);
  // The driver is told its own handle of the descriptor.
  const int i = only_call("SQLSetStmtAttr");
  EXPECT_EQ(drv->call_int(i, "ValuePtr"), reinterpret_cast<long long>(dm_record<dm_desc>(explicit_desc)->driver_hdesc));
  EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC), explicit_desc);
  // Role 1 is unaffected by the explicit descriptor put in role 0.
  EXPECT_EQ(get_desc(SQL_ATTR_APP_PARAM_DESC), implicit(1));
  drv->reset();
  ASSERT_EQ(set(SQL_ATTR_APP_ROW_DESC, nullptr), SQL_SUCCESS);
  // For null the driver is sent null as well, not the handle of the implicit descriptor. The reset
  // by handle further down sends a real one.
  EXPECT_EQ(drv->call_int(only_call("SQLSetStmtAttr"), "ValuePtr"), 0);
  EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC), implicit(0));
  // The implicit handle itself resets the role too; the driver is told its own handle of it.
  ASSERT_EQ(set(SQL_ATTR_APP_PARAM_DESC, explicit_desc), SQL_SUCCESS);
  EXPECT_EQ(get_desc(SQL_ATTR_APP_PARAM_DESC), explicit_desc);
  drv->reset();
  ASSERT_EQ(set(SQL_ATTR_APP_PARAM_DESC, implicit(1)), SQL_SUCCESS);
  EXPECT_EQ(drv->call_int(only_call("SQLSetStmtAttr"), "ValuePtr"),
            reinterpret_cast<long long>(rec()->implicit_desc[1]->driver_hdesc));
  // Without this, the comparison above would also hold if both sides were null.
  EXPECT_NE(rec()->implicit_desc[1]->driver_hdesc, nullptr);
  EXPECT_EQ(get_desc(SQL_ATTR_APP_PARAM_DESC), implicit(1));
  // Freeing the explicit descriptor puts the implicit one back in force.
  ASSERT_EQ(set(SQL_ATTR_APP_ROW_DESC, explicit_desc), SQL_SUCCESS);
  // Freed while the statement still uses it for the row role, with no reset beforehand.
  ASSERT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, explicit_desc), SQL_SUCCESS);
  EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC), implicit(0));
}

TEST_F(DescAttr, RefusesWhatIsNoExplicitDescriptorOfTheConnection) {
  open("fakedrv3");
  EXPECT_EQ(set(SQL_ATTR_APP_PARAM_DESC, hstmt), SQL_ERROR);
  // A handle of another type is an invalid value, HY024. Real descriptors that may not be used
  // here give HY017 below.
  EXPECT_EQ(first_state(hstmt), "HY024");
  SQLHSTMT other = nullptr;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, hdbc(), &other), SQL_SUCCESS);
  // A genuine descriptor on the same connection, but the implicit one of another statement.
  EXPECT_EQ(set(SQL_ATTR_APP_PARAM_DESC, static_cast<dm_head*>(dm_record<dm_stmt>(other)->implicit_desc[1])),
            SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "HY017");
  SQLHDBC second = conn->add();
  ASSERT_EQ(conn->connect("fake", 1), SQL_SUCCESS);
  SQLHDESC foreign = nullptr;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, second, &foreign), SQL_SUCCESS);
  // Clears the calls made while setting up the second connection, so the empty log below proves
  // that the foreign descriptor was turned away before the driver was asked.
  drv->reset();
  EXPECT_EQ(set(SQL_ATTR_APP_ROW_DESC, foreign), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "HY017");
  EXPECT_EQ(driver_calls(), "");
  EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC), implicit(0));
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, foreign), SQL_SUCCESS);
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, other), SQL_SUCCESS);
}

TEST_F(DescAttr, DriverRefusalLeavesTheDescriptorInForce) {
  open("fakedrv3");
  SQLHDESC explicit_desc = nullptr;
  ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DESC, hdbc(), &explicit_desc), SQL_SUCCESS);
  drv->script_attr_rc(SQL_ATTR_APP_ROW_DESC, SQL_ERROR);
  EXPECT_EQ(set(SQL_ATTR_APP_ROW_DESC, explicit_desc), SQL_ERROR);
  // The manager may switch descriptors only once the driver has agreed; otherwise the two would
  // work with different bindings.
  EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC), implicit(0));
  EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DESC, explicit_desc), SQL_SUCCESS);
}

TEST_F(DescAttr, Odbc2DriverIsAnsweredWithDescriptorsWithoutDriverHandles) {
  open("fakedrv2");
  for (int role = 0; role < 4; ++role) {
    EXPECT_EQ(get_desc(SQL_ATTR_APP_ROW_DESC + role), implicit(role));
    // An ODBC 2 driver has no descriptors, so the manager's own stand alone, with no driver handle
    // behind them.
    EXPECT_EQ(rec()->implicit_desc[role]->driver_hdesc, nullptr);
  }
  EXPECT_EQ(driver_calls(), "");
}

// ---- the wide form never writes past the caller's bytes -------------------

struct Guarded {
  unsigned char bytes[24];
  // A known fill makes foreign writes visible. A stray byte that happens to be 0xAB would go
  // unnoticed.
  Guarded() { std::memset(bytes, 0xAB, sizeof bytes); }
  // Bytes of the guard that are no longer 0xAB, from byte `from` on.
  int spoiled(std::size_t from) const {
    int n = 0;
    // Each comparison adds 0 or 1, so the sum is the number of changed bytes. With `from` at 8,
    // bytes 8 to 23 are examined.
    for (std::size_t i = from; i < sizeof bytes; ++i) n += bytes[i] != 0xAB;
    return n;
  }
};

TEST_F(StmtAttr, WideGetWritesOnlyTheAttributesWidth) {
  open("fakedrv2");
  Guarded value;
  // Only the first element is passed. The second is a guard: a length written as eight bytes
  // instead of four would overwrite its 77.
  SQLINTEGER length[2] = {77, 77};
  ASSERT_EQ(SQLGetStmtAttrW(hstmt, SQL_ATTR_PARAMSET_SIZE, value.bytes, 8, &length[0]), SQL_SUCCESS);
  EXPECT_EQ(value.spoiled(sizeof(SQLULEN)), 0);
  EXPECT_EQ(length[1], 77);
  Guarded desc;
  // The buffer length is the code SQL_IS_POINTER, a negative number, and must not be taken for a
  // size in bytes.
  ASSERT_EQ(SQLGetStmtAttrW(hstmt, SQL_ATTR_APP_ROW_DESC, desc.bytes, SQL_IS_POINTER, &length[0]), SQL_SUCCESS);
  EXPECT_EQ(desc.spoiled(sizeof(SQLHDESC)), 0);
  EXPECT_EQ(length[0], SQL_IS_POINTER);
  EXPECT_EQ(length[1], 77);
}

// A text attribute of the driver's, read in fewer bytes than it holds, in
// both widths of driver: nothing is written past the bytes given.
class WideTextAttr : public StmtAttr, public ::testing::WithParamInterface<const char*> {};

TEST_P(WideTextAttr, StaysInsideTheCallersBytes) {
  open(GetParam());
  const wchar_t* text = L"a long attribute text";
  // 21 characters, far more than the eight bytes offered below: with four-byte wide characters
  // those hold one character and the terminator.
  ASSERT_EQ(SQLSetStmtAttrW(hstmt, 1051, const_cast<wchar_t*>(text), SQL_NTS), SQL_SUCCESS);
  Guarded value;
  SQLINTEGER length = 0;
  const SQLRETURN rc = SQLGetStmtAttrW(hstmt, 1051, value.bytes, 8, &length);
  // Whether the cut is reported is left open here; the test is about the bytes past the eighth.
  EXPECT_TRUE(rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) << rc;
  EXPECT_EQ(value.spoiled(8), 0);
}

// Each name listed runs the test once, passed to open() through GetParam().
INSTANTIATE_TEST_SUITE_P(Drivers, WideTextAttr, ::testing::Values("fakedrv3", "fakedrv3w"));

}  // namespace
