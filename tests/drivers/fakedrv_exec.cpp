// The fake drivers' execution with parameters (recorded values, data at
// execution, output values), positioned operations, and parameter description.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fakedrv_data.h"
#include "fakedrv_state.h"

// Plays the driver's side of executing a statement: it reads the application's bound buffers,
// records what it finds, and writes output values and rows back. run_statement records the
// parameters and either goes straight to finish_statement or stops with SQL_NEED_DATA;
// SQLParamData and SQLPutData then carry the exchange on through the dae fields of the statement
// handle. SQLSetPos and SQLBulkOperations share positioned, which uses the same fields for
// columns. Buffer addresses are worked out from the statement attributes at the moment of use, so
// a changed bind offset counts from the next access.
#define FD_EXPORT extern "C" __attribute__((visibility("default")))

namespace fd {
namespace {

long long address(const void* p) { return static_cast<long long>(reinterpret_cast<uintptr_t>(p)); }

// An attribute that was not set has no entry, so the fallback acts as its default, such as 1 for
// the parameter set size.
long long attr_of(const Handle* stmt, SQLINTEGER attr, long long fallback) {
  auto it = stmt->attrs.find(attr);
  return it != stmt->attrs.end() ? it->second.number : fallback;
}

size_t offset_at(const Handle* stmt, SQLINTEGER attr) {
  // The attribute holds the address of the application's offset variable, not the offset itself,
  // so a new offset takes effect without rebinding.
  const auto* p = reinterpret_cast<const SQLULEN*>(attr_of(stmt, attr, 0));
  return p != nullptr ? *p : 0;
}

size_t param_rows(const Handle* stmt) {
  const long long n = attr_of(stmt, SQL_ATTR_PARAMSET_SIZE, 1);
  // Zero or a negative count still means one row, so a bound input parameter is recorded at least
  // once.
  return n > 0 ? static_cast<size_t>(n) : 1;
}

// The rows a positioned operation works on: the rowset.
size_t rowset_rows(const Handle* stmt) {
  // The two ODBC versions keep the rowset size under different attributes; reading the other one
  // would miss the size that was set.
  const long long n = attr_of(stmt, driver_odbc_version() >= 3 ? SQL_ATTR_ROW_ARRAY_SIZE : SQL_ROWSET_SIZE, 1);
  return n > 0 ? static_cast<size_t>(n) : 1;
}

// base + bytes as an address; a bound address less a bind offset may lie
// anywhere, so this is integer arithmetic.
char* at(const void* base, size_t bytes) { return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(base) + bytes); }

// SQL_DATA_AT_EXEC is -2 and the offset is -100, so SQL_LEN_DATA_AT_EXEC(10), which is -110,
// matches, while SQL_NULL_DATA (-1) and SQL_NTS (-3) do not.
bool is_dae(SQLLEN v) { return v == SQL_DATA_AT_EXEC || v <= SQL_LEN_DATA_AT_EXEC_OFFSET; }

// The first row has no suffix and later ones count from 1, so row 1 gives "#2".
std::string suffix(size_t row) { return row == 0 ? std::string() : "#" + std::to_string(row + 1); }

char* param_value_at(const Handle* stmt, const ParamBinding& p, size_t row) {
  if (!p.buffer) return nullptr;
  // A bind type of 0 means one array per parameter; another value is the size of the application's
  // row structure. With a structure of 24 bytes and no offset, row 2 lies 48 bytes past the bound
  // address.
  const auto stride = static_cast<size_t>(attr_of(stmt, SQL_ATTR_PARAM_BIND_TYPE, 0));
  const size_t step = stride != 0 ? stride : static_cast<size_t>(std::max<SQLLEN>(p.capacity, 0));
  return at(p.buffer, offset_at(stmt, SQL_ATTR_PARAM_BIND_OFFSET_PTR) + row * step);
}

SQLLEN* param_ind_at(const Handle* stmt, const ParamBinding& p, size_t row) {
  if (!p.indicator) return nullptr;
  const auto stride = static_cast<size_t>(attr_of(stmt, SQL_ATTR_PARAM_BIND_TYPE, 0));
  // Row-wise indicators sit in the same structure as the values and so share their stride and bind
  // offset; column-wise they form a plain SQLLEN array.
  const size_t step = stride != 0 ? stride : sizeof(SQLLEN);
  return reinterpret_cast<SQLLEN*>(at(p.indicator, offset_at(stmt, SQL_ATTR_PARAM_BIND_OFFSET_PTR) + row * step));
}

// The size of one element of a column-wise array: the C type's own size for
// fixed-length types, the buffer length for text and binary.
size_t element_size(SQLSMALLINT c_type, SQLLEN capacity) {
  switch (c_type) {
    case SQL_C_LONG:
    case SQL_C_SLONG:
    case SQL_C_ULONG:
    case SQL_C_FLOAT: return 4;
    case SQL_C_SHORT:
    case SQL_C_SSHORT:
    case SQL_C_USHORT: return 2;
    case SQL_C_SBIGINT:
    case SQL_C_UBIGINT:
    case SQL_C_DOUBLE: return 8;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT:
    case SQL_C_UTINYINT:
    case SQL_C_BIT: return 1;
    default: return capacity > 0 ? static_cast<size_t>(capacity) : 0;
  }
}

char* column_value_at(const Handle* stmt, const Binding& b, size_t pos) {
  if (!b.buffer) return nullptr;
  const auto row_size = static_cast<size_t>(attr_of(stmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN));
  // Column-wise, a fixed-length column steps by its C type whatever buffer length was bound:
  // position 3 of an SQL_C_LONG column is 12 bytes in.
  const size_t step = row_size != 0 ? row_size : element_size(b.c_type, b.capacity);
  return at(b.buffer, offset_at(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR) + pos * step);
}

SQLLEN* column_ind_at(const Handle* stmt, const Binding& b, size_t pos) {
  if (!b.indicator) return nullptr;
  const auto row_size = static_cast<size_t>(attr_of(stmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN));
  const size_t step = row_size != 0 ? row_size : sizeof(SQLLEN);
  return reinterpret_cast<SQLLEN*>(at(b.indicator, offset_at(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR) + pos * step));
}

// Drops the pieces of an earlier exchange but leaves the list in stmt->dae alone, so callers fill
// or clear that themselves.
void start_dae(Handle* stmt, bool positioned) {
  stmt->dae_active = true;
  stmt->dae_positioned = positioned;
  stmt->dae_next = 0;
  stmt->dae_current = 0;
  stmt->dae_data.clear();
}

void write_outputs(Handle* stmt) {
  // Read once, before the loops, because a queued text is used up by reading it. The same text
  // goes to each output parameter and row; without a script, parameter 2 gets "out2".
  const auto text = scripted_text("OutParam");
  for (auto& [number, p] : stmt->params) {
    if (p.param_type == SQL_PARAM_INPUT) continue;
    const std::string value = text.value_or("out" + std::to_string(number));
    for (size_t r = 0; r < param_rows(stmt); ++r) {
      size_t part = 0;
      put_value(value, SQL_VARCHAR, p.c_type, param_value_at(stmt, p, r), p.capacity, param_ind_at(stmt, p, r), &part);
    }
  }
}

// Records the bound columns of the rowset positions [first, first + count)
// as "Col<n>" (and "Col<n>#<pos+1>" beyond the first); columns sent at
// execution are listed in stmt->dae.
void send_columns(Call& c, Handle* stmt, size_t first, size_t count) {
  stmt->dae.clear();
  for (auto& [col, b] : row_desc(stmt)->bindings) {
    // Column 0 is the bookmark column, not a data column of the row.
    if (col == 0) continue;
    for (size_t pos = first; pos < first + count; ++pos) {
      const SQLLEN* ind = column_ind_at(stmt, b, pos);
      if (ind && is_dae(*ind)) {
        // SQLParamData asks once per column, so a column with several rows sent at execution is
        // listed a single time.
        if (std::find(stmt->dae.begin(), stmt->dae.end(), col) == stmt->dae.end()) stmt->dae.push_back(col);
        continue;
      }
      const std::string name = "Col" + std::to_string(col) + suffix(pos - first);
      c.str(name.c_str(), bound_value(b.c_type, column_value_at(stmt, b, pos), ind));
    }
  }
}

bool refresh_rows(Handle* stmt, size_t first, size_t count) {
  bool cut = false;
  if (!stmt->cursor || stmt->rowset_first < 0) return false;
  for (size_t pos = first; pos < first + count; ++pos) {
    const size_t row = static_cast<size_t>(stmt->rowset_first) + pos;
    // fill_row stands first so that it runs even after an earlier row was cut; the other order
    // would leave later rows unfilled. Positions past the end of the result are passed over.
    if (row < stmt->cursor->rows.size()) cut = fill_row(stmt, row, pos) || cut;
  }
  return cut;
}

// Sending records the values and leaves the result rows as they are. With neither flag set, an
// open cursor is enough for success.
SQLRETURN positioned(Call& c, Handle* stmt, bool sends, bool refreshes, size_t first, size_t count) {
  if (!stmt->cursor) return c.fail(stmt, "24000", "Invalid cursor state");
  if (sends) {
    send_columns(c, stmt, first, count);
    // One column sent at execution suspends the whole call. SQLParamData completes it later
    // without coming back here, which is why the exchange is marked as positioned.
    if (!stmt->dae.empty()) {
      start_dae(stmt, true);
      return c.done(stmt, SQL_NEED_DATA);
    }
  }
  if (refreshes && refresh_rows(stmt, first, count)) {
    c.post(stmt, "01004", "String data, right truncated");
    return c.done(stmt, SQL_SUCCESS_WITH_INFO);
  }
  return c.done(stmt, SQL_SUCCESS);
}

}  // namespace

// Reached from run_statement when no data is awaited, otherwise from the SQLParamData call that
// finds nothing left to ask for.
SQLRETURN finish_statement(Call& c, Handle* stmt) {
  write_outputs(stmt);
  return open_result(c, stmt);
}

std::optional<std::string> bound_value(SQLSMALLINT c_type, const void* buffer, const SQLLEN* indicator) {
  const SQLLEN v = indicator ? *indicator : SQL_NTS;
  // Tested before the buffer, since a NULL may be bound with no buffer at all; std::nullopt keeps
  // it apart from the empty string returned for a missing buffer.
  if (v == SQL_NULL_DATA) return std::nullopt;
  if (!buffer) return std::string();
  char out[64];
  switch (c_type) {
    case SQL_C_CHAR:
    case SQL_C_BINARY: {
      const auto* p = static_cast<const char*>(buffer);
      // A negative length other than SQL_NTS counts as 0, because a bare cast to size_t would make
      // it huge.
      return std::string(p, v == SQL_NTS ? std::strlen(p) : static_cast<size_t>(std::max<SQLLEN>(v, 0)));
    }
    // The indicator counts bytes, so 24 becomes 6 characters of four bytes. SQL_NTS is a marker
    // and must not be divided.
    case SQL_C_WCHAR: return read_text(static_cast<const SQLWCHAR*>(buffer), v == SQL_NTS ? SQL_NTS : v / 4);
    case SQL_C_LONG:
    case SQL_C_SLONG: return std::to_string(*static_cast<const SQLINTEGER*>(buffer));
    case SQL_C_SHORT:
    case SQL_C_SSHORT: return std::to_string(*static_cast<const SQLSMALLINT*>(buffer));
    case SQL_C_SBIGINT: return std::to_string(*static_cast<const SQLBIGINT*>(buffer));
    case SQL_C_DOUBLE:
      std::snprintf(out, sizeof out, "%.15g", *static_cast<const double*>(buffer));
      return std::string(out);
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: {
      const auto* d = static_cast<const SQL_DATE_STRUCT*>(buffer);
      std::snprintf(out, sizeof out, "%04d-%02d-%02d", d->year, d->month, d->day);
      return std::string(out);
    }
    default: return "?";
  }
}

SQLRETURN run_statement(Call& c, Handle* stmt) {
  start_dae(stmt, false);
  // The call above serves only to reset the state. An exchange left unfinished by an earlier
  // execution must not look active when this one needs no data.
  stmt->dae_active = false;
  stmt->dae.clear();
  for (auto& [number, p] : stmt->params) {
    if (p.param_type == SQL_PARAM_OUTPUT) continue;
    for (size_t r = 0; r < param_rows(stmt); ++r) {
      const SQLLEN* ind = param_ind_at(stmt, p, r);
      const std::string name = "Param" + std::to_string(number) + suffix(r);
      // Recorded even for a value sent at execution, so that a test can see the marker the
      // application passed.
      c.num((name + "Len").c_str(), ind ? *ind : SQL_NTS);
      if (ind && is_dae(*ind)) {
        // Listing the parameter by its first row keeps its number from appearing once per row.
        if (r == 0) stmt->dae.push_back(number);
        continue;
      }
      c.str(name.c_str(), bound_value(p.c_type, param_value_at(stmt, p, r), ind));
    }
  }
  if (!stmt->dae.empty()) {
    const std::vector<SQLUSMALLINT> asked = stmt->dae;
    start_dae(stmt, false);
    stmt->dae = asked;
    return c.done(stmt, SQL_NEED_DATA);
  }
  return finish_statement(c, stmt);
}

// Copies one result row into slot pos of the bound arrays and tells whether a value was cut. The
// row must exist in the result. null_unbound is set but not cleared here, so a caller can gather
// it over several rows.
bool fill_row(Handle* stmt, size_t row, size_t pos, bool* null_unbound) {
  const Result& r = *stmt->cursor;
  bool cut = false;
  for (auto& [col, b] : row_desc(stmt)->bindings) {
    // ODBC counts columns from 1 and the result from 0. A binding beyond the result's width leaves
    // its buffer untouched.
    if (col == 0 || col > r.columns.size()) continue;
    size_t part = 0;
    const Put p = put_value(r.rows[row][col - 1u], r.columns[col - 1u].sql_type, b.c_type,
                            column_value_at(stmt, b, pos), b.capacity, column_ind_at(stmt, b, pos), &part);
    cut = cut || p == Put::truncated;
    if (p == Put::null_without_indicator && null_unbound != nullptr) *null_unbound = true;
  }
  return cut;
}

// Leaves stmt->row one short of the zero-based row wanted, so -1 stands before the first row.
// SQL_FETCH_NEXT needs no change, as the position already stands there.
void position_cursor(Handle* stmt, SQLSMALLINT orientation, SQLLEN offset, size_t rowset) {
  const long size = stmt->cursor ? static_cast<long>(stmt->cursor->rows.size()) : 0;
  const long first = stmt->rowset_first < 0 ? 0 : stmt->rowset_first;
  const long n = static_cast<long>(rowset);
  long row = stmt->row;
  switch (orientation) {
    case SQL_FETCH_NEXT: return;
    case SQL_FETCH_FIRST: row = -1; break;
    // With 10 rows and a rowset of 3 this gives 6, so the rowset covers rows 7 to 9.
    case SQL_FETCH_LAST: row = size - n - 1; break;
    // Counts back from the start of the current rowset: from row 6 with a rowset of 3 it gives 2,
    // and the rowset begins at row 3.
    case SQL_FETCH_PRIOR: row = first - n - 1; break;
    // Offset 5 gives 3, just before the fifth row; -1 with 10 rows gives 8, just before the last.
    // Offset 0 goes past the end.
    case SQL_FETCH_ABSOLUTE: row = offset > 0 ? offset - 2 : offset < 0 ? size + offset - 1 : size; break;
    case SQL_FETCH_RELATIVE: row = first + offset - 1; break;
    case SQL_FETCH_BOOKMARK: row = offset - 2; break;
    default: return;
  }
  // Keeps a jump too far within before-first and after-last; a last rowset larger than the result
  // then starts at the first row.
  stmt->row = std::clamp(row, -1L, size);
}

}  // namespace fd

using fd::Call;
using fd::Handle;

// Data at execution: SQLParamData hands out the bound address of each value
// still to send (a parameter's, or a positioned call's column's), then runs
// the statement; the pieces put are recorded as "Data" and in the end as
// "Data<n>".
FD_EXPORT SQLRETURN SQL_API SQLParamData(SQLHSTMT hstmt, SQLPOINTER* value) {
  Call c("SQLParamData");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (!stmt->dae_active) {
    if (value) *value = nullptr;
    return c.done(stmt, SQL_SUCCESS);
  }
  // Each call moves on by one entry. dae_current names the value that the following SQLPutData
  // calls belong to.
  if (stmt->dae_next < stmt->dae.size()) {
    const SQLUSMALLINT n = stmt->dae[stmt->dae_next++];
    stmt->dae_current = n;
    // The token is the bound pointer as it stands, not moved by a bind offset or row, so the
    // application recognises what it bound.
    void* token = stmt->dae_positioned ? fd::row_desc(stmt)->bindings[n].buffer : stmt->params[n].buffer;
    if (value) *value = token;
    c.num("*Token", fd::address(token)).num("*Number", n);
    return c.done(stmt, SQL_NEED_DATA);
  }
  for (const auto& [n, data] : stmt->dae_data) c.str(("Data" + std::to_string(n)).c_str(), data);
  stmt->dae_active = false;
  stmt->dae_current = 0;
  // A positioned call has no result to open and no output parameters, so it ends here.
  if (stmt->dae_positioned) return c.done(stmt, SQL_SUCCESS);
  return fd::finish_statement(c, stmt);
}

FD_EXPORT SQLRETURN SQL_API SQLPutData(SQLHSTMT hstmt, SQLPOINTER data, SQLLEN length) {
  Call c("SQLPutData");
  c.handle("StatementHandle", hstmt).num("DataPtr", fd::address(data)).num("StrLen_or_Ind", length);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Before the first SQLParamData dae_current is 0 and there is no value to attach the piece to;
  // the call is then recorded by address and length alone.
  if (stmt->dae_active && stmt->dae_current != 0) {
    const SQLUSMALLINT n = stmt->dae_current;
    const SQLSMALLINT type = stmt->dae_positioned ? fd::row_desc(stmt)->bindings[n].c_type : stmt->params[n].c_type;
    const std::optional<std::string> piece = fd::bound_value(type, data, &length);
    c.str("Data", piece);
    // Pieces are joined in the order they arrive, "ab" and "c" giving "abc"; a NULL piece adds the
    // two characters \N.
    stmt->dae_data[n] += piece.value_or("\\N");
  }
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLSetPos(SQLHSTMT hstmt, SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock) {
  Call c("SQLSetPos");
  c.handle("StatementHandle", hstmt).num("RowNumber", static_cast<long long>(row)).num("Operation", operation);
  c.num("LockType", lock);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  const size_t rows = fd::rowset_rows(stmt);
  if (row > rows) return c.fail(stmt, "HY107", "Row value out of range");
  // Row 0 addresses the whole rowset and other rows count from 1: row 3 gives position 2 and a
  // count of 1.
  const size_t first = row == 0 ? 0 : static_cast<size_t>(row - 1);
  const size_t count = row == 0 ? rows : 1;
  return fd::positioned(c, stmt, operation == SQL_UPDATE || operation == SQL_ADD, operation == SQL_REFRESH, first,
                        count);
}

#ifdef FAKEDRV_ODBC3
FD_EXPORT SQLRETURN SQL_API SQLBulkOperations(SQLHSTMT hstmt, SQLSMALLINT operation) {
  Call c("SQLBulkOperations");
  c.handle("StatementHandle", hstmt).num("Operation", operation);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Bulk operations have no row argument, so they cover the rowset from its first position.
  return fd::positioned(c, stmt, operation == SQL_ADD || operation == SQL_UPDATE_BY_BOOKMARK,
                        operation == SQL_FETCH_BY_BOOKMARK, 0, fd::rowset_rows(stmt));
}
#endif

FD_EXPORT SQLRETURN SQL_API SQLNumParams(SQLHSTMT hstmt, SQLSMALLINT* count) {
  Call c("SQLNumParams");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Counted from the statement text, not from the bindings, so the answer does not depend on what
  // is bound.
  const auto n = static_cast<SQLSMALLINT>(std::count(stmt->sql.begin(), stmt->sql.end(), '?'));
  if (count) *count = n;
  c.out_num("ParameterCountPtr", n);
  return c.done(stmt, SQL_SUCCESS);
}

// Every parameter describes as a timestamp, under the code of the driver's version.
FD_EXPORT SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT hstmt, SQLUSMALLINT number, SQLSMALLINT* type, SQLULEN* size,
                                             SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  Call c("SQLDescribeParam");
  c.handle("StatementHandle", hstmt).num("ParameterNumber", number);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (number == 0) return c.fail(stmt, "07009", "Invalid descriptor index");
  const SQLSMALLINT t = fd::driver_odbc_version() >= 3 ? SQL_TYPE_TIMESTAMP : SQL_TIMESTAMP;
  // Each output pointer may be null, and the record receives the type either way.
  if (type) *type = t;
  if (size) *size = 26;
  if (digits) *digits = 0;
  if (nullable) *nullable = SQL_NULLABLE;
  c.out_num("DataTypePtr", t);
  return c.done(stmt, SQL_SUCCESS);
}
