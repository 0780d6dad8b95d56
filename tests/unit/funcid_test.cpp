// Function identifiers and their tables: the positions of the driver API
// names, the relations between a function's plain, W and A identifiers, and the SQL_API_ codes.
#include "dm_funcid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies the row into a std::string, so comparisons are by content and not by pointer. The index
// is not checked: it has to lie within 0 to 153, and the row must not be null.
std::string name_at(int32_t id) { return odbcapi_symtab[id]; }

// name -> value of every constant in the published list.
std::map<std::string, long> published_constants() {
  // Without the variable the path is taken relative to the working directory. A file that cannot
  // be opened gives an empty map and no error here, which the caller has to test for.
  const char* src = std::getenv("YARVO_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/tests/data/odbc-constants.tsv");
  std::map<std::string, long> out;
  std::string line;
  std::getline(in, line);  // column heads
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, value;
    // The name ends at the first tab and the value is the rest of the line. A line without a tab
    // is skipped, since the second read fails, while a value that does not begin with a number
    // makes std::stol throw.
    if (std::getline(fields, name, '\t') && std::getline(fields, value)) out[name] = std::stol(value);
  }
  return out;
}

TEST(FunctionIdTable, HasAllNamesOnceWithUnknownFunctionFirst) {
  // Checked at compile time: 153 functions plus row 0. Both tables are indexed by the same
  // identifier, so they must have the same length.
  static_assert(sizeof odbcapi_symtab / sizeof odbcapi_symtab[0] == 154);
  static_assert(sizeof FunctionNumbers / sizeof FunctionNumbers[0] == 154);
  EXPECT_EQ(name_at(0), "UNKNOWN FUNCTION");
  EXPECT_EQ(FunctionNumbers[0], 0);
  std::set<std::string> seen;
  for (int32_t id = 1; id < DM_FUNCID_COUNT; ++id) {
    // This must stop the test, because name_at would build a string from the null pointer on the
    // next line.
    ASSERT_NE(odbcapi_symtab[id], nullptr) << id;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(name_at(id).rfind("SQL", 0), 0u) << id << " " << name_at(id);
    EXPECT_TRUE(seen.insert(name_at(id)).second) << "twice: " << name_at(id);
  }
}

TEST(FunctionIdTable, KnownPositions) {
  // The samples include the edges of the blocks: 77 is the last plain name, 78 the first W form,
  // 114 the last W form, 115 and 116 the two functions with only an A form, 117 the first of the
  // paired A forms and 153 the last row.
  const std::vector<std::pair<int32_t, const char*>> cases = {
      {1, "SQLAllocEnv"},
      {2, "SQLAllocConnect"},
      {3, "SQLConnect"},
      {10, "SQLGetTypeInfo"},
      {15, "SQLAllocStmt"},
      {16, "SQLPrepare"},
      {20, "SQLSetCursorName"},
      {25, "SQLNativeSql"},
      {30, "SQLRowCount"},
      {35, "SQLFetch"},
      {40, "SQLError"},
      {41, "SQLColumnPrivileges"},
      {45, "SQLProcedureColumns"},
      {50, "SQLTables"},
      {54, "SQLDisconnect"},
      {55, "SQLFreeConnect"},
      {56, "SQLFreeEnv"},
      {57, "SQLAllocHandle"},
      {60, "SQLCloseCursor"},
      {65, "SQLFreeHandle"},
      {70, "SQLGetDiagRec"},
      {75, "SQLSetDescRec"},
      {77, "SQLSetStmtAttr"},
      {78, "SQLConnectW"},
      {79, "SQLDriverConnectW"},
      {85, "SQLSetConnectOptionW"},
      {87, "SQLPrepareW"},
      {90, "SQLExecDirectW"},
      {94, "SQLErrorW"},
      {95, "SQLColumnPrivilegesW"},
      {100, "SQLProceduresW"},
      {105, "SQLColAttributeW"},
      {109, "SQLGetDiagFieldW"},
      {110, "SQLGetDiagRecW"},
      {114, "SQLSetStmtAttrW"},
      {115, "SQLSetStmtOptionA"},
      {116, "SQLGetStmtOptionA"},
      {117, "SQLConnectA"},
      {118, "SQLDriverConnectA"},
      {126, "SQLPrepareA"},
      {133, "SQLErrorA"},
      {148, "SQLGetDiagFieldA"},
      {149, "SQLGetDiagRecA"},
      {153, "SQLSetStmtAttrA"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(name_at(id), name) << id;
}

TEST(FunctionIdTable, NamedConstantsNameTheirOwnRow) {
  EXPECT_EQ(en_SQLPrepare, 16);
  EXPECT_EQ(en_SQLPrepareW, 87);
  EXPECT_EQ(en_SQLPrepareA, 126);
  EXPECT_EQ(en_SQLSetStmtOptionA, 115);
  EXPECT_EQ(en_SQLGetStmtOptionA, 116);
  EXPECT_EQ(en_SQLDisconnect, 54);
  EXPECT_EQ(en_UnknownFunction, 0);
// The macros paste the name into the constant and also turn it into text, so a constant that
// points at another function's row fails. The number columns of the lists are not used.
#define CHECK_PLAIN_(name, id, api) EXPECT_EQ(name_at(en_##name), #name);
// For SQLPrepare this checks that en_SQLPrepareW leads to "SQLPrepareW" and en_SQLPrepareA to
// "SQLPrepareA".
#define CHECK_TEXT_(name, plain, w, a)         \
  EXPECT_EQ(name_at(en_##name##W), #name "W"); \
  EXPECT_EQ(name_at(en_##name##A), #name "A");
#define CHECK_A_ONLY_(name, plain, a) EXPECT_EQ(name_at(en_##name##A), #name "A");
  // Expands to one check for each function in the list, so a function added to the lists is
  // covered without a change here.
  DM_FUNCS_PLAIN(CHECK_PLAIN_)
  DM_FUNCS_TEXT(CHECK_TEXT_)
  DM_FUNCS_A_ONLY(CHECK_A_ONLY_)
#undef CHECK_PLAIN_
#undef CHECK_TEXT_
#undef CHECK_A_ONLY_
}

TEST(FunctionIdTable, EveryWideFormHasItsNarrowFormThirtyNineLater) {
  // The distance is 39 because 37 wide forms (78 to 114) and the two A-only rows (115 and 116) lie
  // between a W form and its A form: 78 + 39 = 117 and 114 + 39 = 153.
  for (int32_t w = 78; w <= 114; ++w) {
    const std::string wide = name_at(w);
    ASSERT_EQ(wide.back(), 'W') << w;
    EXPECT_EQ(name_at(w + 39), wide.substr(0, wide.size() - 1) + "A") << w;
  }
  // The plain block holds no suffixed form.
  for (int32_t id = 1; id <= 77; ++id) {
    EXPECT_NE(name_at(id).back(), 'W') << name_at(id);
    EXPECT_NE(name_at(id).back(), 'A') << name_at(id);
  }
}

TEST(FunctionIdTable, PlainFormsPairWithWideFormsInOrder) {
  // The plain identifiers that have a W form, in table order. 13 and 14 are left out because they
  // have only an A form; they are checked at the end.
  std::vector<int32_t> plain = {3, 4, 5, 6, 7, 8, 10, 11, 12, 16, 19, 20, 24, 25, 32, 33, 40};
  for (int32_t id = 41; id <= 50; ++id) plain.push_back(id);
  for (int32_t id : {61, 66, 67, 68, 69, 70, 72, 73, 74, 77}) plain.push_back(id);
  ASSERT_EQ(plain.size(), 37u);
  for (size_t i = 0; i < plain.size(); ++i) {
    // The position in the list gives the wide row. For example, 16 (SQLPrepare) is at index 9, so
    // its W form is row 87 and its A form row 126.
    const int32_t w = 78 + static_cast<int32_t>(i);
    EXPECT_EQ(name_at(w), name_at(plain[i]) + "W") << w;
    EXPECT_EQ(name_at(w + 39), name_at(plain[i]) + "A") << w + 39;
  }
  EXPECT_EQ(name_at(115), name_at(13) + "A");
  EXPECT_EQ(name_at(116), name_at(14) + "A");
}

TEST(FunctionIdTable, OdbcThreeFunctionsAreInAlphabeticalOrder) {
  // The comparison starts with the pair 57 and 58, so the ordered run begins at SQLAllocHandle.
  for (int32_t id = 58; id <= 77; ++id) EXPECT_LT(name_at(id - 1), name_at(id)) << id;
}

TEST(FunctionNumbers, EachIsThePublishedCodeOfItsFunction) {
  const auto constants = published_constants();
  ASSERT_FALSE(constants.empty()) << "odbc-constants.tsv not found";
  for (int32_t id = 1; id < DM_FUNCID_COUNT; ++id) {
    std::string base = name_at(id);
    // Rows from 78 on end in exactly one suffix letter, so "SQLPrepareW" becomes "SQLPrepare" and
    // the key looked up is "SQL_API_SQLPREPARE".
    if (id >= 78) base.pop_back();  // the W or A suffix
    std::string key = "SQL_API_";
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF.
    for (char c : base) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = constants.find(key);
    // A missing key has to stop the test, since the next line reads through the iterator.
    ASSERT_NE(it, constants.end()) << key;
    EXPECT_EQ(FunctionNumbers[id], it->second) << name_at(id);
  }
}

TEST(FunctionNumbers, FormsOfOneFunctionShareACode) {
  EXPECT_EQ(FunctionNumbers[en_SQLPrepare], 19);
  EXPECT_EQ(FunctionNumbers[en_SQLPrepareW], 19);
  EXPECT_EQ(FunctionNumbers[en_SQLPrepareA], 19);
  // Two different functions share this code, so a code cannot be mapped back to a single row.
  EXPECT_EQ(FunctionNumbers[en_SQLColAttributes], 6);
  EXPECT_EQ(FunctionNumbers[en_SQLColAttribute], 6);
  EXPECT_EQ(FunctionNumbers[en_SQLSetStmtOptionA], 51);
  EXPECT_EQ(FunctionNumbers[en_SQLAllocHandle], 1001);
  EXPECT_EQ(FunctionNumbers[en_SQLFetchScroll], 1021);
  for (int32_t w = 78; w <= 114; ++w) EXPECT_EQ(FunctionNumbers[w], FunctionNumbers[w + 39]) << w;
}

}  // namespace
