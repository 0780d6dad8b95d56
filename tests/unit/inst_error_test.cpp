// Tests of the installer error stack: reset by each narrow call, capped at
// eight entries, and the numbers the calls leave on it.
#include <gtest/gtest.h>

#include <odbcinst.h>

#include <algorithm>
#include <vector>

#include "dm_inst.h"
#include "inst_helpers.h"
#include "yarvo_test.h"

namespace {

using yarvo_test::installer_errors;
using Errors = std::vector<int>;

class InstErrorTest : public yarvo_test::TempHomeTest {};

TEST_F(InstErrorTest, StackHoldsAtMostEightAndDropsTheRest) {
  inst_error_reset();
  // numerrors is the index of the newest entry, not a count, so -1 means empty and 7 means eight
  // entries.
  EXPECT_EQ(numerrors, -1);
  // Pushes 9 and 10 find the stack full and are dropped, so the oldest eight numbers survive and
  // numerrors stays at 7.
  for (int n = 1; n <= 10; ++n) inst_error_push(n);
  EXPECT_EQ(numerrors, 7);
  EXPECT_EQ(installer_errors(), (Errors{1, 2, 3, 4, 5, 6, 7, 8}));
  for (int i = 0; i < YARVO_INST_MAX_ERRORS; ++i) EXPECT_EQ(errormsg[i], nullptr);
  // Setting replaces the whole stack with one number, while a push appends: 14 and then 2 gives
  // {14, 2}.
  inst_error_set(14);
  EXPECT_EQ(installer_errors(), Errors{14});
  inst_error_push(2);
  EXPECT_EQ(installer_errors(), (Errors{14, 2}));
}

TEST_F(InstErrorTest, EachNarrowCallStartsWithAnEmptyStack) {
  inst_error_push(5);
  inst_error_push(6);
  UWORD mode = 9;
  EXPECT_TRUE(SQLGetConfigMode(&mode));
  EXPECT_EQ(installer_errors(), Errors{});
  // The call before has emptied the stack, so a stale number has to be pushed again for the next
  // one to clear, even though that call succeeds.
  inst_error_push(5);
  EXPECT_TRUE(SQLSetConfigMode(ODBC_BOTH_DSN));
  EXPECT_EQ(installer_errors(), Errors{});
  inst_error_push(5);
  EXPECT_TRUE(SQLValidDSN("ok"));
  EXPECT_EQ(installer_errors(), Errors{});
}

TEST_F(InstErrorTest, EachFailureReportsItsOwnNumber) {
  char buf[16];
  WORD len = 0;
  // Nothing is reset between these calls. A list of exactly one number therefore also shows that
  // the number of the failure before it is gone.
  EXPECT_FALSE(SQLSetConfigMode(3));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PARAM_SEQUENCE});
  EXPECT_FALSE(SQLGetConfigMode(nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_OUT_OF_MEM});
  // Here only the buffer is null; the next read has a buffer but a null default, and reports a
  // different number.
  EXPECT_EQ(SQLGetPrivateProfileString("s", "k", "", nullptr, 4, nullptr), 0);
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_BUFF_LEN});
  EXPECT_EQ(SQLGetPrivateProfileString("s", "k", nullptr, buf, 4, nullptr), 0);
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
  EXPECT_FALSE(SQLWritePrivateProfileString("", "k", "v", nullptr));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_REQUEST_TYPE});
  EXPECT_FALSE(SQLReadFileDSN(nullptr, "ODBC", "k", buf, sizeof buf, &len));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_INVALID_PATH});
  EXPECT_FALSE(SQLValidDSN(""));
  EXPECT_EQ(installer_errors(), Errors{ODBC_ERROR_GENERAL_ERR});
}

TEST_F(InstErrorTest, WideFormsLeaveTheResetToTheNarrowCall) {
  // A wide read that converts its arguments fine hands over to the narrow
  // call, which empties the stack first.
  inst_error_push(7);
  wchar_t wbuf[8];
  EXPECT_EQ(SQLGetPrivateProfileStringW(L"s", L"k", L"", wbuf, 8, nullptr), 0);
  const auto errors = installer_errors();
  // Only the stale 7 is looked for, so the test does not depend on what the read itself may leave.
  EXPECT_TRUE(std::find(errors.begin(), errors.end(), 7) == errors.end());
}

}  // namespace
