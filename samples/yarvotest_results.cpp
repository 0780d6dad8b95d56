// The test program's result printer: every result set of a statement as a text
// table of at most 32 columns, with its summary.
#include <cstdint>
#include <cstdio>

#include "yarvotest.h"

namespace {

constexpr uint64_t kMaxWidth = 1023;

// Display width of a column by its SQL type; 0 for a type not shown.
uint64_t display_width(SQLSMALLINT type, SQLULEN size, SQLSMALLINT digits) {
  switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_GUID: return size;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE: return size + 2;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT: return size + 1;
    case SQL_DATE:
    case SQL_TYPE_DATE: return 10;
    case SQL_TIME:
    case SQL_TYPE_TIME: return 8;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return digits > 0 ? 20 + static_cast<uint64_t>(digits) : 19;
    case SQL_LONGVARCHAR:
    case SQL_LONGVARBINARY:
    case SQL_WLONGVARCHAR: return 30;
    case SQL_BIT: return 1;
    case SQL_BINARY: return 2 * size;
    default: return 0;
  }
}

// Describes the columns and prints the header and its underline; false when a
// description failed (its diagnostics printed).
bool print_header(SQLSMALLINT columns, uint64_t* widths) {
  std::printf("\n");
  for (SQLSMALLINT i = 1; i <= columns; ++i) {
    tchar name[kColumnNameChars] = {};
    SQLSMALLINT type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    const SQLRETURN rc =
        YT_API(SQLDescribeCol)(hstmt, static_cast<SQLUSMALLINT>(i), name, static_cast<SQLSMALLINT>(kColumnNameChars),
                               nullptr, &type, &size, &digits, &nullable);
    if (rc != SQL_SUCCESS) ODBC_Errors("SQLDescribeCol");
    if (!yt_succeeded(rc)) return false;
    uint64_t width = display_width(type, size, digits);
    if (width == 0) {
      widths[i - 1] = 0;
      continue;
    }
    const uint64_t name_length = yt_char_count(name);
    if (name_length > width) width = name_length;
    if (width > kMaxWidth) width = kMaxWidth;
    widths[i - 1] = width;
    yt_print_cell(name, width);
    if (i < columns) std::printf("|");
  }
  std::printf("\n");
  for (SQLSMALLINT i = 1; i <= columns; ++i) {
    for (uint64_t k = 0; k < widths[i - 1]; ++k) std::putchar('-');
    if (i < columns) std::putchar('+');
  }
  std::printf("\n");
  return true;
}

// Prints one fetched row; false when a value could not be read.
bool print_row(SQLSMALLINT columns, const uint64_t* widths) {
  for (SQLSMALLINT i = 1; i <= columns; ++i) {
    tchar value[kValueChars] = {};
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(hstmt, static_cast<SQLUSMALLINT>(i), kValueCType, value, kValueBytes, &indicator);
    if (!yt_succeeded(rc)) {
      ODBC_Errors("SQLGetData");
      return false;
    }
    if (indicator == SQL_NULL_DATA) {
      const uint64_t w = widths[i - 1];
      for (uint64_t k = 0; k < w; ++k) value[k] = '*';
      value[w] = 0;
    }
    yt_print_cell(value, widths[i - 1]);
    if (i < columns) std::printf("|");
  }
  std::printf("\n");
  return true;
}

// Prints the rows of the open result set and its summary; false when a value
// could not be read (the set is then abandoned).
bool print_rows(unsigned long set_number, SQLSMALLINT columns, const uint64_t* widths) {
  unsigned long rows = 0;
  for (;;) {
    const SQLRETURN rc = SQLFetchScroll(hstmt, SQL_FETCH_NEXT, 1);
    if (rc == SQL_NO_DATA_FOUND) break;
    if (rc != SQL_SUCCESS) ODBC_Errors("Fetch");
    // A row fetched with a warning is still a row.
    if (!yt_succeeded(rc)) break;
    if (!print_row(columns, widths)) return false;
    ++rows;
  }
  std::printf("\n result set %lu returned %lu rows.\n\n", set_number, rows);
  return true;
}

}  // namespace

void yt_print_results(void) {
  for (unsigned long set_number = 1;; ++set_number) {
    SQLSMALLINT count = 0;
    SQLRETURN rc = SQLNumResultCols(hstmt, &count);
    if (rc != SQL_SUCCESS) ODBC_Errors("SQLNumResultCols");
    if (!yt_succeeded(rc)) break;
    if (count == 0) {
      SQLLEN rows = 0;
      SQLRowCount(hstmt, &rows);
      std::printf("Statement executed. %ld rows affected.\n", rows > 0 ? static_cast<long>(rows) : 0L);
      break;
    }
    if (count > static_cast<SQLSMALLINT>(kMaxColumns)) {
      count = static_cast<SQLSMALLINT>(kMaxColumns);
      std::fprintf(stderr, "NOTE: Resultset truncated to %d columns.\n", static_cast<int>(kMaxColumns));
    }
    uint64_t widths[kMaxColumns] = {};
    if (!print_header(count, widths)) break;
    if (!print_rows(set_number, count, widths)) break;
    rc = SQLMoreResults(hstmt);
    if (rc == SQL_ERROR) ODBC_Errors("SQLMoreResults");
    if (rc == SQL_SUCCESS_WITH_INFO) ODBC_Errors("SQLMoreResults");
    // A further result set announced with a warning is printed like any other.
    if (!yt_succeeded(rc)) break;
  }
  SQLCloseCursor(hstmt);
}
