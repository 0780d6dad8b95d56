// SQLBindParameter, SQLSetParam and SQLBindParam: the order of the argument
// checks, the parameter array and its cap, the driver entry chosen, and what
// the driver is told for wide text on a narrow driver.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstring>
#include <string>

#include "dm_params.h"
#include "stmt_params_test_util.h"

namespace {

using stmt_params_test::first_state;
using stmt_params_test::StmtTest;

class BindParam : public StmtTest {
 protected:
  SQLRETURN bind(SQLUSMALLINT number, SQLSMALLINT param_type = SQL_PARAM_INPUT, SQLSMALLINT c_type = SQL_C_LONG,
                 SQLPOINTER data = nullptr, SQLLEN length = 0, SQLLEN* indicator = nullptr) {
    return SQLBindParameter(hstmt, number, param_type, c_type, SQL_INTEGER, 10, 0, data == nullptr ? value : data,
                            length, indicator);
  }
  const dm_param& param(SQLUSMALLINT number) const { return rec()->params[number - 1]; }
  long long arg(const char* func, const char* name) const { return drv->call_int(only_call(func), name); }

  char value[128] = {};
  SQLLEN ind = 0;
};

// Each row: the arguments and the state, and the first refusal expected. The
// checks run in the order number, buffers, parameter type, C type, state,
// number above 1024, so each row fails exactly one check more than the next.
struct CheckCase {
  const char* name;
  SQLUSMALLINT number;
  SQLSMALLINT param_type;
  SQLSMALLINT c_type;
  // False passes a null data pointer. The indicator pointer is null in every row, so the pair is
  // then missing altogether.
  bool has_data;
  // This and pending_call are written into the statement record before the call.
  int32_t stmt_state;
  int32_t pending_call;
  const char* state;  // "" when accepted
};

// The first row has everything wrong at once: number 0, parameter type 9, C type 3, no buffer,
// state 7. It reports S1093 because the number is looked at first. The next row mends only the
// number and so gets HY009, and the rows after it uncover the later checks in the same way. Both
// sides of the limit are covered: 1025 is refused and 1024 accepted.
const CheckCase kCheckCases[] = {
    {"number_0_first", 0, 9, 3, false, 7, 0, "S1093"},
    {"no_buffers_then", 1, 9, 3, false, 7, 0, "HY009"},
    {"output_needs_no_buffer", 1, SQL_PARAM_OUTPUT, 3, false, 7, 0, "S1003"},
    {"parameter_type_then", 1, 3, 3, true, 7, 0, "S1105"},
    {"parameter_type_5", 1, 5, SQL_C_LONG, true, 0, 0, "S1105"},
    {"c_type_then", 1, SQL_PARAM_INPUT, 3, true, 7, 0, "S1003"},
    {"need_data_then", 1, SQL_PARAM_INPUT, SQL_C_CHAR, true, 7, 0, "S1010"},
    {"must_put", 1, SQL_PARAM_INPUT, SQL_C_CHAR, true, 8, 0, "S1010"},
    {"pending_call", 1, SQL_PARAM_INPUT, SQL_C_CHAR, true, 1, 23, "S1010"},
    {"state_before_number_above_1024", 1025, SQL_PARAM_INPUT, SQL_C_CHAR, true, 9, 0, "S1010"},
    {"number_above_1024_last", 1025, SQL_PARAM_INPUT, SQL_C_CHAR, true, 0, 0, "S1093"},
    {"number_1024_accepted", 1024, SQL_PARAM_INPUT, SQL_C_CHAR, true, 0, 0, ""},
    {"output_without_buffers_accepted", 1, SQL_PARAM_OUTPUT, SQL_C_LONG, false, 4, 0, ""},
};

class BindParamChecks : public BindParam, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(BindParamChecks, RefusesInOrderBeforeTheDriver) {
  const CheckCase& c = GetParam();
  open("fakedrv3");
  rec()->stmt_state = static_cast<StmtState>(c.stmt_state);
  rec()->pending_call = c.pending_call;
  const SQLRETURN rc = SQLBindParameter(hstmt, c.number, c.param_type, c.c_type, SQL_CHAR, 10, 0,
                                        c.has_data ? value : nullptr, sizeof value, nullptr);
  rec()->stmt_state = SS_ALLOCATED;
  rec()->pending_call = 0;
  if (*c.state == '\0') {
    EXPECT_EQ(rc, SQL_SUCCESS);
    EXPECT_EQ(drv->count_calls("SQLBindParameter"), 1);
    EXPECT_EQ(param(c.number).param_number, c.number);
    return;
  }
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), c.state);
  EXPECT_EQ(driver_calls(), "");
  EXPECT_EQ(rec()->params_capacity, 0);
  EXPECT_EQ(rec()->params, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, BindParamChecks, ::testing::ValuesIn(kCheckCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(BindParam, ArrayGrowsByTenSpareRecordsUpTo1024) {
  open("fakedrv3");
  ASSERT_EQ(bind(5), SQL_SUCCESS);
  EXPECT_EQ(rec()->params_capacity, 15);
  const dm_param zero{};
  for (int i = 0; i < 15; ++i) {
    if (i == 4) continue;
    EXPECT_EQ(std::memcmp(&rec()->params[i], &zero, sizeof zero), 0) << "element " << i;
  }
  EXPECT_EQ(param(5).param_number, 5);
  const dm_param* before = rec()->params.get();
  ASSERT_EQ(bind(3), SQL_SUCCESS);
  EXPECT_EQ(rec()->params.get(), before);  // no reallocation
  EXPECT_EQ(rec()->params_capacity, 15);
  ASSERT_EQ(bind(20), SQL_SUCCESS);
  EXPECT_EQ(rec()->params_capacity, 30);
  EXPECT_EQ(param(5).param_number, 5);  // the old records were copied
  EXPECT_EQ(param(3).param_number, 3);
  ASSERT_EQ(bind(1020), SQL_SUCCESS);
  EXPECT_EQ(rec()->params_capacity, 1024);
  ASSERT_EQ(bind(1024), SQL_SUCCESS);
  EXPECT_EQ(rec()->params_capacity, 1024);
  EXPECT_EQ(bind(1025), SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1093");
  EXPECT_EQ(rec()->params_capacity, 1024);
}

// An allocator that refuses every request, put in place of the real one to make the array's growth
// fail.
void* no_memory(std::size_t, std::size_t) { return nullptr; }

TEST_F(BindParam, ArrayThatCannotGrowFailsAtOnceAndStoresNothing) {
  open("fakedrv3");
  ASSERT_EQ(bind(1), SQL_SUCCESS);
  ASSERT_EQ(rec()->params_capacity, 11);
  const dm_param* before = rec()->params.get();
  drv->reset();
  yarvo::params::ArrayAllocFn old = yarvo::params::set_array_allocator(no_memory);
  const SQLRETURN rc = bind(12);
  const SQLRETURN inside = bind(11);  // needs no growth
  yarvo::params::set_array_allocator(old);
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(inside, SQL_SUCCESS);
  EXPECT_EQ(rec()->params.get(), before);
  EXPECT_EQ(rec()->params_capacity, 11);
  EXPECT_EQ(param(1).param_number, 1);
  EXPECT_EQ(param(11).param_number, 11);
  // The driver saw only the binding that fitted.
  EXPECT_EQ(drv->count_calls("SQLBindParameter"), 1);
  EXPECT_EQ(drv->call_int(0, "ParameterNumber"), 11);
}

// With no array yet, even parameter 1 needs memory. The allocation comes before the driver call,
// so a failure leaves the driver without a binding that the statement has no record of.
TEST_F(BindParam, FailedGrowthReportsS1001) {
  open("fakedrv3");
  yarvo::params::ArrayAllocFn old = yarvo::params::set_array_allocator(no_memory);
  const SQLRETURN rc = bind(1);
  yarvo::params::set_array_allocator(old);
  EXPECT_EQ(rc, SQL_ERROR);
  EXPECT_EQ(first_state(hstmt), "S1001");
  EXPECT_EQ(rec()->params, nullptr);
  EXPECT_EQ(driver_calls(), "");
}

// The second binding has to overwrite every field of the first. A merge would show in length_ptr,
// which must go from &len back to null, or in c_type, which must not keep the value planted
// between the two calls.
TEST_F(BindParam, BindingAgainReplacesTheWholeRecord) {
  open("fakedrv3");
  SQLLEN len = 0;
  ASSERT_EQ(bind(2, SQL_PARAM_INPUT, SQL_C_WCHAR, value, 64, &len), SQL_SUCCESS);
  rec()->params[1].c_type = SQL_C_CHAR;  // as the execution code leaves it after narrowing
  ASSERT_EQ(bind(2, SQL_PARAM_OUTPUT, SQL_C_LONG, value + 8, 4, nullptr), SQL_SUCCESS);
  const dm_param& p = param(2);
  EXPECT_EQ(p.c_type, SQL_C_LONG);
  EXPECT_EQ(p.bound_c_type, SQL_C_LONG);
  EXPECT_EQ(p.param_type, SQL_PARAM_OUTPUT);
  EXPECT_EQ(p.data_ptr, value + 8);
  EXPECT_EQ(p.length_ptr, nullptr);
  EXPECT_EQ(p.buffer_length, 4);
}

// The driver has the last word on a binding. After its error, parameter 1 keeps the earlier long
// binding with its old address, and parameter 2, which had none, keeps param_number 0.
TEST_F(BindParam, BindingTheDriverRefusedIsNotKept) {
  open("fakedrv3");
  ASSERT_EQ(bind(1, SQL_PARAM_INPUT, SQL_C_LONG, value, 4), SQL_SUCCESS);
  // The scripted error stays in force for both of the bindings below.
  drv->script_rc("SQLBindParameter", SQL_ERROR);
  EXPECT_EQ(bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, value + 16, 32), SQL_ERROR);
  EXPECT_EQ(bind(2, SQL_PARAM_INPUT, SQL_C_CHAR, value, 32), SQL_ERROR);
  EXPECT_EQ(param(1).c_type, SQL_C_LONG);
  EXPECT_EQ(param(1).data_ptr, value);
  EXPECT_EQ(param(2).param_number, 0);
}

// Which driver entry binds: the driver's SQLBindParameter whenever it has one
// (it carries the parameter type and the buffer length), its SQLBindParam
// only in its place and only for input parameters.
struct RouteCase {
  const char* name;
  // The fake driver to load; the variants differ in the functions they offer.
  const char* variant;
  SQLINTEGER odbc_version;
  SQLSMALLINT param_type;
  const char* entry;  // NULL: "IM001"
};

// The application's ODBC version does not affect the choice; the functions the driver has and the
// parameter type do. SQLBindParam has no argument for the direction, so a driver with nothing else
// could not be told that a parameter is an output. Those rows expect IM001 in place of a binding
// the driver would misread.
const RouteCase kRouteCases[] = {
    {"odbc3_app_odbc3_driver_input", "fakedrv3", SQL_OV_ODBC3, SQL_PARAM_INPUT, "SQLBindParameter"},
    {"odbc3_app_odbc3_driver_output", "fakedrv3", SQL_OV_ODBC3, SQL_PARAM_OUTPUT, "SQLBindParameter"},
    {"odbc2_app_odbc3_driver_input", "fakedrv3", SQL_OV_ODBC2, SQL_PARAM_INPUT, "SQLBindParameter"},
    {"odbc3_app_odbc2_driver_input", "fakedrv2", SQL_OV_ODBC3, SQL_PARAM_INPUT, "SQLBindParameter"},
    {"odbc2_app_odbc2_driver_inout", "fakedrv2", SQL_OV_ODBC2, SQL_PARAM_INPUT_OUTPUT, "SQLBindParameter"},
    {"odbc3_app_bindparam_only_input", "fakedrv3_nobindparameter", SQL_OV_ODBC3, SQL_PARAM_INPUT, "SQLBindParam"},
    {"odbc2_app_bindparam_only_input", "fakedrv3_nobindparameter", SQL_OV_ODBC2, SQL_PARAM_INPUT, "SQLBindParam"},
    {"odbc3_app_bindparam_only_output", "fakedrv3_nobindparameter", SQL_OV_ODBC3, SQL_PARAM_OUTPUT, nullptr},
    {"odbc3_app_bindparam_only_inout", "fakedrv3_nobindparameter", SQL_OV_ODBC3, SQL_PARAM_INPUT_OUTPUT, nullptr},
};

class BindParamRoute : public BindParam, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(BindParamRoute, ReachesTheEntryThatKeepsTheBinding) {
  const RouteCase& c = GetParam();
  open(c.variant, c.odbc_version);
  SQLLEN len = 3;
  const SQLRETURN rc = SQLBindParameter(hstmt, 1, c.param_type, SQL_C_CHAR, SQL_VARCHAR, 20, 0, value, 32, &len);
  // With no usable entry the driver is not called at all. The record can still be read, because
  // the array exists by the time the entry is found missing, but its first element has stayed
  // zero.
  if (c.entry == nullptr) {
    EXPECT_EQ(rc, SQL_ERROR);
    EXPECT_EQ(first_state(hstmt), "IM001");
    EXPECT_EQ(driver_calls(), "");
    EXPECT_EQ(param(1).param_number, 0);
    return;
  }
  ASSERT_EQ(rc, SQL_SUCCESS);
  EXPECT_EQ(driver_calls(), c.entry);
  const int i = drv->find_call(c.entry, 0);
  EXPECT_EQ(drv->call_int(i, "ParameterNumber"), 1);
  const bool full = std::strcmp(c.entry, "SQLBindParameter") == 0;
  // The two functions name their last argument differently. The log holds pointers as integers,
  // hence the cast for the comparison.
  EXPECT_EQ(drv->call_int(i, full ? "StrLen_or_IndPtr" : "StrLen_or_Ind"), reinterpret_cast<long long>(&len));
  if (full) {
    // Arrays of text parameters are walked by the length, so it reaches the driver.
    EXPECT_EQ(drv->call_int(i, "BufferLength"), 32);
    EXPECT_EQ(drv->call_int(i, "InputOutputType"), c.param_type);
  }
  // SQLBindParam has no argument for the buffer length, yet the record keeps the application's 32
  // whichever entry was used.
  EXPECT_EQ(param(1).buffer_length, 32);
}

INSTANTIATE_TEST_SUITE_P(Table, BindParamRoute, ::testing::ValuesIn(kRouteCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The record holds three C types. bound_c_type is what the application gave, c_type is still wide
// at this point, and driver_c_type is what the driver was told. For an input parameter the length
// of 100 goes through unchanged.
TEST_F(BindParam, WideTextOnANarrowDriverIsToldCharFromItsTypeAlone) {
  open("fakedrv3");
  // Whatever the indicator holds at bind time: it may change before the execution.
  SQLLEN indicators[] = {SQL_NTS, SQL_DATA_AT_EXEC, SQL_LEN_DATA_AT_EXEC(0), 12};
  SQLUSMALLINT n = 1;
  for (SQLLEN& held : indicators) {
    drv->reset();
    ASSERT_EQ(bind(n, SQL_PARAM_INPUT, SQL_C_WCHAR, value, 100, &held), SQL_SUCCESS);
    EXPECT_EQ(arg("SQLBindParameter", "ValueType"), SQL_C_CHAR) << held;
    EXPECT_EQ(arg("SQLBindParameter", "BufferLength"), 100) << held;
    EXPECT_EQ(param(n).bound_c_type, SQL_C_WCHAR);
    EXPECT_EQ(param(n).c_type, SQL_C_WCHAR);
    EXPECT_EQ(param(n).driver_c_type, SQL_C_CHAR);
    ++n;
  }
  // Without any indicator the driver must be told the same.
  drv->reset();
  ASSERT_EQ(bind(n, SQL_PARAM_INPUT, SQL_C_WCHAR, value, 100, nullptr), SQL_SUCCESS);
  EXPECT_EQ(arg("SQLBindParameter", "ValueType"), SQL_C_CHAR);
}

TEST_F(BindParam, WideOutputOnANarrowDriverIsToldAQuarterOfItsLength) {
  open("fakedrv3");
  const struct {
    SQLSMALLINT param_type;
    SQLLEN length;
    SQLLEN told;
  } cases[] = {{SQL_PARAM_OUTPUT, 100, 25},
               {SQL_PARAM_INPUT_OUTPUT, 100, 25},
               {SQL_PARAM_OUTPUT, 3, 0},
               {SQL_PARAM_OUTPUT, 0, 0},
               {SQL_PARAM_INPUT, 100, 100}};
  for (const auto& c : cases) {
    drv->reset();
    ASSERT_EQ(bind(1, c.param_type, SQL_C_WCHAR, value, c.length, &ind), SQL_SUCCESS);
    EXPECT_EQ(arg("SQLBindParameter", "BufferLength"), c.told) << c.param_type << " " << c.length;
    EXPECT_EQ(param(1).driver_buffer_length, c.told);
    EXPECT_EQ(param(1).buffer_length, c.length);  // the application's length stays recorded
  }
}

// No conversion is needed for this driver, so neither the type nor the length changes, even for an
// output parameter.
TEST_F(BindParam, UnicodeDriverGetsWideTextAsBound) {
  open("fakedrv3w");
  ASSERT_EQ(bind(1, SQL_PARAM_OUTPUT, SQL_C_WCHAR, value, 100, &ind), SQL_SUCCESS);
  EXPECT_EQ(arg("SQLBindParameter", "ValueType"), SQL_C_WCHAR);
  EXPECT_EQ(arg("SQLBindParameter", "BufferLength"), 100);
  EXPECT_EQ(param(1).driver_c_type, SQL_C_WCHAR);
}

// SQLSetParam has arguments for neither the direction nor the buffer length. The driver is given
// input/output and SQL_SETPARAM_VALUE_MAX, which is -1, and the record keeps the same -1.
TEST_F(BindParam, SetParamBindsInputOutputWithTheUnknownLength) {
  open("fakedrv3");
  SQLINTEGER number = 7;
  ASSERT_EQ(SQLSetParam(hstmt, 1, SQL_C_LONG, SQL_INTEGER, 10, 0, &number, nullptr), SQL_SUCCESS);
  EXPECT_EQ(arg("SQLBindParameter", "InputOutputType"), SQL_PARAM_INPUT_OUTPUT);
  EXPECT_EQ(arg("SQLBindParameter", "BufferLength"), SQL_SETPARAM_VALUE_MAX);
  EXPECT_EQ(param(1).buffer_length, -1);
  drv->reset();
  ASSERT_EQ(SQLSetParam(hstmt, 2, SQL_C_WCHAR, SQL_VARCHAR, 10, 0, value, &ind), SQL_SUCCESS);
  // Never cut to a quarter of -1, which would be 0.
  EXPECT_EQ(arg("SQLBindParameter", "BufferLength"), SQL_SETPARAM_VALUE_MAX);
  ASSERT_EQ(SQLSetParam(hstmt, 3, SQL_C_CHAR, SQL_VARCHAR, 10, 0, value, &ind), SQL_SUCCESS);
}

// The recorded length of -1 must not be used as the distance between rows, since row 1 would then
// start one byte before the buffer.
TEST_F(BindParam, SetParamLengthNeverBecomesANegativeElementSize) {
  open("fakedrv3");
  SQLINTEGER numbers[3] = {1, 2, 3};
  ASSERT_EQ(SQLSetParam(hstmt, 1, SQL_C_LONG, SQL_INTEGER, 10, 0, numbers, nullptr), SQL_SUCCESS);
  ASSERT_EQ(SQLSetParam(hstmt, 2, SQL_C_CHAR, SQL_VARCHAR, 10, 0, value, &ind), SQL_SUCCESS);
  ASSERT_EQ(SQLParamOptions(hstmt, 3, nullptr), SQL_SUCCESS);
  // A fixed-length type has its own size as the row stride.
  EXPECT_EQ(param(1).element_size, sizeof(SQLINTEGER));
  // Row 2 at four bytes a row lies 8 bytes in, which is the third number.
  EXPECT_EQ(dm_param_value_addr(rec(), &param(1), 2), &numbers[2]);
  // Text of unknown length gives no stride: only its first row is reached.
  EXPECT_EQ(param(2).element_size, 0u);
  EXPECT_EQ(dm_param_value_addr(rec(), &param(2), 0), value);
  EXPECT_EQ(dm_param_value_addr(rec(), &param(2), 1), nullptr);
}

// SQLBindParam has no length argument either; the 256 is filled in for it, together with the input
// direction, and both reach the driver and the record.
TEST_F(BindParam, BindParamBindsInputWith256Bytes) {
  open("fakedrv3");
  ASSERT_EQ(SQLBindParam(hstmt, 1, SQL_C_CHAR, SQL_VARCHAR, 10, 0, value, &ind), SQL_SUCCESS);
  EXPECT_EQ(arg("SQLBindParameter", "InputOutputType"), SQL_PARAM_INPUT);
  EXPECT_EQ(arg("SQLBindParameter", "BufferLength"), 256);
  EXPECT_EQ(param(1).buffer_length, 256);
  EXPECT_EQ(param(1).param_type, SQL_PARAM_INPUT);
}

// An ODBC 3 application on an ODBC 2 driver: the driver must see the older date codes for both
// types. The record takes over the mapped C type but keeps the SQL type unmapped, so the two
// fields follow different rules.
TEST_F(BindParam, DateTypesAreMappedToTheDriversVersion) {
  open("fakedrv2", SQL_OV_ODBC3);
  ASSERT_EQ(SQLBindParameter(hstmt, 1, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, 0, value, 0, nullptr),
            SQL_SUCCESS);
  EXPECT_EQ(arg("SQLBindParameter", "ValueType"), SQL_C_DATE);
  EXPECT_EQ(arg("SQLBindParameter", "ParameterType"), SQL_DATE);
  EXPECT_EQ(param(1).c_type, SQL_C_DATE);
  EXPECT_EQ(param(1).sql_type, SQL_TYPE_DATE);  // as the application gave it
}

// Pointer and capacity must be cleared together; a capacity left at 13 would make the next binding
// of parameter 3 skip the allocation and write through null.
TEST_F(BindParam, ResetParamsFreesTheArray) {
  open("fakedrv3");
  ASSERT_EQ(bind(3), SQL_SUCCESS);
  ASSERT_EQ(SQLFreeStmt(hstmt, SQL_RESET_PARAMS), SQL_SUCCESS);
  EXPECT_EQ(rec()->params, nullptr);
  EXPECT_EQ(rec()->params_capacity, 0);
}

TEST_F(BindParam, ValueAddressesAddTheBindOffsetAndTheRowSize) {
  open("fakedrv3");
  ASSERT_EQ(bind(1, SQL_PARAM_INPUT, SQL_C_CHAR, reinterpret_cast<SQLPOINTER>(16), 8, reinterpret_cast<SQLLEN*>(64)),
            SQL_SUCCESS);
  SQLULEN offset = reinterpret_cast<SQLULEN>(value);
  ASSERT_EQ(SQLSetStmtAttr(hstmt, SQL_ATTR_PARAM_BIND_OFFSET_PTR, &offset, 0), SQL_SUCCESS);
  const dm_param& p = param(1);
  EXPECT_EQ(dm_param_value_addr(rec(), &p, 0), value + 16);
  EXPECT_EQ(dm_param_value_addr(rec(), &p, 2), value + 32);
  EXPECT_EQ(reinterpret_cast<char*>(dm_param_indicator_addr(rec(), &p, 1)), value + 64 + sizeof(SQLLEN));
  ASSERT_EQ(SQLSetStmtAttr(hstmt, SQL_ATTR_PARAM_BIND_TYPE, stmt_params_test::number(40), 0), SQL_SUCCESS);
  EXPECT_EQ(dm_param_value_addr(rec(), &p, 2), value + 16 + 80);
  EXPECT_EQ(reinterpret_cast<char*>(dm_param_indicator_addr(rec(), &p, 1)), value + 64 + 40);
}

}  // namespace
