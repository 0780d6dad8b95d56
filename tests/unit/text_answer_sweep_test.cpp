// Text answers of a driver of the other width than the caller's, at every
// buffer size from 0 to past the text, with guard bytes after the buffer:
// column, descriptor and cursor names, the translated statement, information
// and attribute strings holding characters of two, three and four bytes in
// UTF-8. The text is cut only between whole characters and its whole length
// comes back in the unit of each argument (characters or bytes of the
// caller's width).
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "desc_test_util.h"
#include "dm_conv.h"
#include "guard_sweep_util.h"

namespace {

using guard_sweep::Expect;
using guard_sweep::Units;

// One text plays every part: what the caller sets, what the driver is scripted to answer and what
// each sweep expects back.
const std::string& kName = guard_sweep::kMultibyteName;

// The fake driver variants: narrow ODBC 3, narrow ODBC 2 (both under a wide
// caller) and Unicode ODBC 3 (under a narrow caller).
class TextAnswerSweep : public desc_test::DescTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The wide copy is made once per test, before the body runs. A failed ASSERT here is fatal, so
  // no body goes on to pass a null name.
  void SetUp() override {
    DescTest::SetUp();
    wide_name_ = guard_sweep::widened(kName);
    ASSERT_NE(wide_name_, nullptr);
  }
  // The caller's width follows from the variant and is the opposite of the driver's: "fakedrv3"
  // gives true, so the W entry points run over a narrow driver, and "fakedrv3w" gives false. Names
  // other than "fakedrv3w" count as narrow drivers, so another Unicode variant needs adding here
  // as well as to the list at the end.
  bool wide_caller() const { return std::string(GetParam()) != "fakedrv3w"; }
  bool odbc3_driver() const { return std::string(GetParam()) != "fakedrv2"; }
  // The name as the caller hands it over.
  void* name_in() const {
    // The ODBC prototypes take non-const text pointers even for input, hence the const_cast. The
    // result may only be passed as an input argument, since kName is shared by all the tests.
    return wide_caller() ? static_cast<void*>(wide_name_.get()) : static_cast<void*>(const_cast<char*>(kName.c_str()));
  }
  // A statement with a cursor open on one column named kName.
  void open_named_column() {
    open(GetParam());
    // The column name is the part before the colon, then its type and one row. It has to be
    // scripted before SQLTables runs, as that call opens the result set the tests describe.
    ASSERT_EQ(drv->set_result("SQLTables", (kName + ":INTEGER;1").c_str()), 1);
    // All four name arguments are null, so no text goes in and the narrow entry point serves both
    // widths of caller.
    ASSERT_EQ(SQLTables(hstmt, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), SQL_SUCCESS);
  }
  // byte_counts tells the unit of both the size passed to call and the length it stores through
  // its last argument. For a wide caller, five SQLWCHAR units count as 5 when false and 5 *
  // sizeof(SQLWCHAR) when true; for a narrow caller the two agree.
  void sweep(bool byte_counts, const std::function<SQLRETURN(void*, long, long*)>& call) {
    guard_sweep::sweep(Units{wide_caller(), byte_counts}, Expect{kName}, call);
  }

  // Kept in the fixture because name_in() hands out its bare pointer, which has to stay valid for
  // the whole test.
  std::unique_ptr<SQLWCHAR, guard_sweep::FreeDeleter> wide_name_;
};

TEST_P(TextAnswerSweep, DescribeColCountsCharacters) {
  open_named_column();
  sweep(false, [&](void* buf, long n, long* returned) {
    // Starting at -1 makes a length that was never written differ from a real answer, including 0
    // for an empty text.
    SQLSMALLINT len = -1;
    const auto cap = static_cast<SQLSMALLINT>(n);
    const SQLRETURN rc =
        wide_caller()
            ? SQLDescribeColW(hstmt, 1, static_cast<SQLWCHAR*>(buf), cap, &len, nullptr, nullptr, nullptr, nullptr)
            : SQLDescribeCol(hstmt, 1, static_cast<SQLCHAR*>(buf), cap, &len, nullptr, nullptr, nullptr, nullptr);
    *returned = len;
    return rc;
  });
}

TEST_P(TextAnswerSweep, ColumnAttributesCountBytes) {
  open_named_column();
  // Both forms read the same open cursor and must give the same answer, the ODBC 2 form under its
  // own identifier, SQL_COLUMN_NAME.
  for (const bool odbc3_form : {true, false}) {
    SCOPED_TRACE(odbc3_form ? "SQLColAttribute" : "SQLColAttributes");
    sweep(true, [&](void* buf, long n, long* returned) {
      SQLSMALLINT len = -1;
      const auto cap = static_cast<SQLSMALLINT>(n);
      SQLRETURN rc;
      if (odbc3_form)
        rc = wide_caller() ? SQLColAttributeW(hstmt, 1, SQL_DESC_NAME, buf, cap, &len, nullptr)
                           : SQLColAttribute(hstmt, 1, SQL_DESC_NAME, buf, cap, &len, nullptr);
      else
        rc = wide_caller() ? SQLColAttributesW(hstmt, 1, SQL_COLUMN_NAME, buf, cap, &len, nullptr)
                           : SQLColAttributes(hstmt, 1, SQL_COLUMN_NAME, buf, cap, &len, nullptr);
      *returned = len;
      return rc;
    });
  }
}

TEST_P(TextAnswerSweep, CursorNameCountsCharacters) {
  open(GetParam());
  // No driver script is needed here: the name read back below is the one set through this call.
  const SQLRETURN set = wide_caller() ? SQLSetCursorNameW(hstmt, static_cast<SQLWCHAR*>(name_in()), SQL_NTS)
                                      : SQLSetCursorName(hstmt, static_cast<SQLCHAR*>(name_in()), SQL_NTS);
  ASSERT_EQ(set, SQL_SUCCESS);
  sweep(false, [&](void* buf, long n, long* returned) {
    SQLSMALLINT len = -1;
    const auto cap = static_cast<SQLSMALLINT>(n);
    const SQLRETURN rc = wide_caller() ? SQLGetCursorNameW(hstmt, static_cast<SQLWCHAR*>(buf), cap, &len)
                                       : SQLGetCursorName(hstmt, static_cast<SQLCHAR*>(buf), cap, &len);
    *returned = len;
    return rc;
  });
}

TEST_P(TextAnswerSweep, NativeSqlCountsCharacters) {
  open(GetParam());
  // The answer is this scripted text, whatever statement is passed in. The function works on the
  // connection, so no cursor is opened.
  drv->script_text("SQLNativeSql", kName.c_str());
  sweep(false, [&](void* buf, long n, long* returned) {
    SQLINTEGER len = -1;
    const auto cap = static_cast<SQLINTEGER>(n);
    const SQLRETURN rc =
        wide_caller()
            ? SQLNativeSqlW(hdbc(), static_cast<SQLWCHAR*>(name_in()), SQL_NTS, static_cast<SQLWCHAR*>(buf), cap, &len)
            : SQLNativeSql(hdbc(), static_cast<SQLCHAR*>(name_in()), SQL_NTS, static_cast<SQLCHAR*>(buf), cap, &len);
    *returned = len;
    return rc;
  });
}

TEST_P(TextAnswerSweep, InfoAndAttributeStringsCountBytes) {
  open(GetParam());
  drv->set_info_str(SQL_DBMS_NAME, kName.c_str());
  drv->set_attr_str(SQL_ATTR_CURRENT_CATALOG, kName.c_str());
  {
    SCOPED_TRACE("SQLGetInfo");
    sweep(true, [&](void* buf, long n, long* returned) {
      SQLSMALLINT len = -1;
      const auto cap = static_cast<SQLSMALLINT>(n);
      const SQLRETURN rc = wide_caller() ? SQLGetInfoW(hdbc(), SQL_DBMS_NAME, buf, cap, &len)
                                         : SQLGetInfo(hdbc(), SQL_DBMS_NAME, buf, cap, &len);
      *returned = len;
      return rc;
    });
  }
  SCOPED_TRACE("SQLGetConnectAttr");
  sweep(true, [&](void* buf, long n, long* returned) {
    SQLINTEGER len = -1;
    // This length is an SQLINTEGER where SQLGetInfo above has an SQLSMALLINT; a variable of the
    // wrong width would not match the prototype.
    const auto cap = static_cast<SQLINTEGER>(n);
    const SQLRETURN rc = wide_caller() ? SQLGetConnectAttrW(hdbc(), SQL_ATTR_CURRENT_CATALOG, buf, cap, &len)
                                       : SQLGetConnectAttr(hdbc(), SQL_ATTR_CURRENT_CATALOG, buf, cap, &len);
    *returned = len;
    return rc;
  });
}

TEST_P(TextAnswerSweep, DescriptorNamesCountTheirOwnUnits) {
  // The skip comes before open_desc and returns from the body, so nothing below runs for
  // "fakedrv2".
  if (!odbc3_driver()) GTEST_SKIP() << "an ODBC 2 driver has no descriptors";
  open_desc(GetParam());
  const char width = wide_caller() ? 'W' : 'A';
  // The name is set once on record 1 and read back by both functions below, in bytes by the field
  // call and in characters by the record call.
  ASSERT_EQ(desc_test::set_field(width, hdesc, 1, SQL_DESC_NAME, name_in(), SQL_NTS), SQL_SUCCESS);
  {
    SCOPED_TRACE("SQLGetDescField");
    sweep(true, [&](void* buf, long n, long* returned) {
      SQLINTEGER len = -1;
      const SQLRETURN rc = desc_test::get_field(width, hdesc, 1, SQL_DESC_NAME, buf, static_cast<SQLINTEGER>(n), &len);
      *returned = len;
      return rc;
    });
  }
  SCOPED_TRACE("SQLGetDescRec");
  sweep(false, [&](void* buf, long n, long* returned) {
    // A new record for each size keeps the length of an earlier call from passing as this one's.
    desc_test::Rec r;
    const SQLRETURN rc = desc_test::get_rec(width, hdesc, 1, buf, static_cast<SQLSMALLINT>(n), r);
    *returned = r.name_length;
    return rc;
  });
}

INSTANTIATE_TEST_SUITE_P(Drivers, TextAnswerSweep, ::testing::Values("fakedrv3", "fakedrv2", "fakedrv3w"));

}  // namespace
