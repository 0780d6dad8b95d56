// The ODBC entry points of the fake test drivers: one implementation per
// function, exported under the plain, A and W names that the variant selects.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "dm_funcid.h"
#include "fakedrv_data.h"
#include "fakedrv_state.h"

// C linkage keeps the names unmangled and default visibility keeps them in the dynamic symbol
// table, where dlsym looks them up, even in a build that hides symbols by default.
#define FD_EXPORT extern "C" __attribute__((visibility("default")))

namespace fd {
namespace {

// ---- small helpers -------------------------------------------------------

bool bad_length(long len) { return len < 0 && len != SQL_NTS; }

// A handle or pointer argument as recorded.
long long address(const void* p) { return static_cast<long long>(reinterpret_cast<uintptr_t>(p)); }

// Writes an output argument that the caller may leave out. A null place is skipped, so callers
// need no test of their own.
template <class T>
void put(T* place, T value) {
  if (place) *place = value;
}

template <class Len>
Len clamp_len(long value) {
  return static_cast<Len>(value);
}

// Writes a text answer counted in characters; records it as an output.
template <class CH, class Len>
bool answer_chars(Call& c, const char* arg, const std::string& value, CH* buffer, long capacity, Len* length) {
  // The length reported is that of the whole value, even when the buffer takes less, so the caller
  // can learn the size it needs. The returned flag says whether the text was cut.
  put(length, clamp_len<Len>(text_chars<CH>(value)));
  c.out_str(arg, value);
  return write_text(value, buffer, capacity);
}

// Writes a text answer into a buffer whose size and reported length count bytes.
template <class CH, class Len>
bool answer_bytes(Call& c, const char* arg, const std::string& value, SQLPOINTER buffer, long bytes, Len* length) {
  // With a 4-byte SQLWCHAR, "FakeDB" reports 6 * 4 = 24 bytes, and a buffer of 128 bytes is handed
  // to write_text as 32 characters. For SQLCHAR both counts are the same.
  put(length, clamp_len<Len>(text_chars<CH>(value) * static_cast<long>(sizeof(CH))));
  c.out_str(arg, value);
  return write_text(value, static_cast<CH*>(buffer), bytes / static_cast<long>(sizeof(CH)));
}

// Common ending of calls that return text: a cut answer is still delivered, but with a 01004
// record on the handle and SQL_SUCCESS_WITH_INFO. The record is posted before done closes the
// call.
SQLRETURN with_truncation(Call& c, Handle* h, bool cut) {
  if (!cut) return c.done(h, SQL_SUCCESS);
  c.post(h, "01004", "String data, right truncated");
  return c.done(h, SQL_SUCCESS_WITH_INFO);
}

// KEY=value pairs of a connect string, keys upper-cased.
std::map<std::string, std::string> parse_connect_string(const std::string& text) {
  // "DSN=a;uid=b;x" gives DSN -> a and UID -> b. A part without an equals sign is ignored, a
  // repeated key keeps its last value, and the split is at the first equals sign, so a value may
  // contain more of them. Braces have no special meaning: a semicolon inside them still ends the
  // part.
  std::map<std::string, std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(';', pos);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(pos, end - pos);
    const size_t eq = part.find('=');
    if (eq != std::string::npos) {
      std::string key = part.substr(0, eq);
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF, which plain char can give for bytes above 127.
      for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      out[key] = part.substr(eq + 1);
    }
    pos = end + 1;
  }
  return out;
}

// A connection in the middle of SQLBrowseConnect has the state browsing and does not count as
// connected.
bool connected(const Handle* dbc) { return dbc->link == Handle::Link::connected; }

// ---- information types ---------------------------------------------------

Value text_value(std::string text) {
  Value v;
  v.is_text = true;
  v.text = std::move(text);
  return v;
}

// size is the width in bytes at which the number is later copied to the application, so it must
// match the type the application is expected to pass.
Value number_value(long long number, int size) {
  Value v;
  v.number = number;
  v.size = size;
  return v;
}

// Declared ahead because builtin_info answers the database name from a connection attribute.
const Value* conn_attr(Handle* dbc, SQLINTEGER attr);

// Answers used when no scripted one exists; an empty optional makes SQLGetInfo fail with HY096.
// end_tran may pass an environment instead of a connection, which works because the two cursor
// behaviour cases don't touch the handle. Keep them that way.
std::optional<Value> builtin_info(SQLUSMALLINT type, Handle* dbc) {
  const bool odbc3 = driver_odbc_version() == 3;
  switch (type) {
    case SQL_DRIVER_ODBC_VER: return text_value(odbc3 ? "03.52" : "02.50");
    case SQL_DBMS_NAME: return text_value("FakeDB");
    case SQL_DBMS_VER: return text_value("01.00.0000");
    case SQL_DRIVER_NAME: return text_value(std::string("lib") + variant_name() + ".so");
    case SQL_DRIVER_VER: return text_value("01.00.0000");
    case SQL_DATA_SOURCE_NAME: return text_value(dbc->dsn);
    case SQL_USER_NAME: return text_value(dbc->uid);
    case SQL_SERVER_NAME: return text_value("fakeserver");
    case SQL_DATABASE_NAME: {
      // The database name follows the current catalog, so setting SQL_ATTR_CURRENT_CATALOG changes
      // this answer too.
      const Value* catalog = conn_attr(dbc, SQL_ATTR_CURRENT_CATALOG);
      return text_value(catalog ? catalog->text : "");
    }
    case SQL_IDENTIFIER_QUOTE_CHAR: return text_value("\"");
    case SQL_SEARCH_PATTERN_ESCAPE: return text_value("\\");
    case SQL_CATALOG_NAME_SEPARATOR: return text_value(".");
    case SQL_CATALOG_TERM: return text_value("catalog");
    case SQL_DATA_SOURCE_READ_ONLY: return text_value("N");
    case SQL_ACCESSIBLE_TABLES: return text_value("Y");
    case SQL_KEYWORDS: return text_value("");
    // end_tran acts on these two answers: unless scripted otherwise, a commit closes the cursors
    // and a rollback leaves them open.
    case SQL_CURSOR_COMMIT_BEHAVIOR: return number_value(SQL_CB_CLOSE, 2);
    case SQL_CURSOR_ROLLBACK_BEHAVIOR: return number_value(SQL_CB_PRESERVE, 2);
    case SQL_TXN_CAPABLE: return number_value(SQL_TC_ALL, 2);
    case SQL_MAX_DRIVER_CONNECTIONS: return number_value(0, 2);
    case SQL_MAX_CONCURRENT_ACTIVITIES: return number_value(0, 2);
    case SQL_ODBC_API_CONFORMANCE: return number_value(SQL_OAC_LEVEL1, 2);
    case SQL_ODBC_SQL_CONFORMANCE: return number_value(SQL_OSC_CORE, 2);
    case SQL_MAX_COLUMN_NAME_LEN: return number_value(128, 2);
    case SQL_GETDATA_EXTENSIONS: return number_value(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER, 4);
    case SQL_DEFAULT_TXN_ISOLATION: return number_value(SQL_TXN_READ_COMMITTED, 4);
    case SQL_TXN_ISOLATION_OPTION: return number_value(SQL_TXN_READ_COMMITTED | SQL_TXN_SERIALIZABLE, 4);
    case SQL_SCROLL_OPTIONS: return number_value(SQL_SO_FORWARD_ONLY, 4);
    case SQL_OJ_CAPABILITIES: return number_value(SQL_OJ_LEFT | SQL_OJ_NESTED, 4);
    case 65003: return number_value(SQL_OJ_LEFT | SQL_OJ_NESTED, 4);  // its ODBC 2 number
    default: return std::nullopt;
  }
}

// ---- attributes ----------------------------------------------------------

// Attributes whose value is a text pointer rather than a number (1051 and
// on: driver-defined string options).
constexpr SQLINTEGER kTextAttrs[] = {
    SQL_ATTR_TRACEFILE, SQL_ATTR_TRANSLATE_LIB, SQL_ATTR_CURRENT_CATALOG, 1051, 1207, 1212, 1214, 1254};

// Decides whether an attribute's pointer is followed as text or kept as a plain number. A numeric
// attribute listed here would have its value dereferenced as an address.
bool is_text_attr(SQLINTEGER attr) {
  return std::find(std::begin(kTextAttrs), std::end(kTextAttrs), attr) != std::end(kTextAttrs);
}

// Looks in three places in order: the value set on this connection, the default from attr_default,
// then the built-in table. Null means the attribute is unknown, which answer_attr turns into
// HY092. The result points at the stored value, not at a copy, so use it before changing the
// attribute.
const Value* conn_attr(Handle* dbc, SQLINTEGER attr) {
  if (auto it = dbc->attrs.find(attr); it != dbc->attrs.end()) return &it->second;
  if (const Value* v = attr_default(attr)) return v;
  static const std::map<SQLINTEGER, Value> builtin = {
      {SQL_ATTR_ACCESS_MODE, number_value(SQL_MODE_READ_WRITE, 4)},
      {SQL_ATTR_AUTOCOMMIT, number_value(SQL_AUTOCOMMIT_ON, 4)},
      {SQL_ATTR_LOGIN_TIMEOUT, number_value(0, 4)},
      {SQL_ATTR_TRACE, number_value(SQL_OPT_TRACE_OFF, 4)},
      {SQL_ATTR_TXN_ISOLATION, number_value(SQL_TXN_READ_COMMITTED, 4)},
      {SQL_ATTR_CURRENT_CATALOG, text_value("fakedb")},
      {SQL_ATTR_ODBC_CURSORS, number_value(SQL_CUR_USE_DRIVER, 4)},
      {SQL_ATTR_QUIET_MODE, number_value(0, 8)},
      {SQL_ATTR_PACKET_SIZE, number_value(0, 4)},
      {SQL_ATTR_CONNECTION_TIMEOUT, number_value(0, 4)},
      {SQL_ATTR_CONNECTION_DEAD, number_value(SQL_CD_FALSE, 4)},
  };
  auto it = builtin.find(attr);
  return it == builtin.end() ? nullptr : &it->second;
}

// Like conn_attr, but without the attr_default step. The built-in numbers are 8 bytes wide, since
// statement attributes are written to the application as SQLULEN.
const Value* stmt_attr(Handle* stmt, SQLINTEGER attr) {
  if (auto it = stmt->attrs.find(attr); it != stmt->attrs.end()) return &it->second;
  static const std::map<SQLINTEGER, Value> builtin = {
      {SQL_ATTR_QUERY_TIMEOUT, number_value(0, 8)},   {SQL_ATTR_MAX_ROWS, number_value(0, 8)},
      {SQL_ATTR_NOSCAN, number_value(0, 8)},          {SQL_ATTR_MAX_LENGTH, number_value(0, 8)},
      {SQL_ATTR_ASYNC_ENABLE, number_value(0, 8)},    {SQL_BIND_TYPE, number_value(0, 8)},
      {SQL_ATTR_CURSOR_TYPE, number_value(0, 8)},     {SQL_ATTR_CONCURRENCY, number_value(1, 8)},
      {SQL_ATTR_KEYSET_SIZE, number_value(0, 8)},     {SQL_ROWSET_SIZE, number_value(1, 8)},
      {SQL_ATTR_SIMULATE_CURSOR, number_value(0, 8)}, {SQL_ATTR_RETRIEVE_DATA, number_value(1, 8)},
      {SQL_ATTR_USE_BOOKMARKS, number_value(0, 8)},   {SQL_ATTR_ROW_ARRAY_SIZE, number_value(1, 8)},
  };
  auto it = builtin.find(attr);
  return it == builtin.end() ? nullptr : &it->second;
}

// Reads the value an application passes for attr: the pointer itself, or the text it points to.
template <class CH>
Value attr_value(Call& c, SQLINTEGER attr, SQLPOINTER value, long text_len) {
  Value v;
  // The pointer is recorded as a number for every attribute; for text attributes the text behind
  // it is recorded too. A null text pointer is logged as absent, which differs from an empty
  // string.
  v.number = address(value);
  c.num("ValuePtr", v.number);
  if (is_text_attr(attr)) {
    v.is_text = true;
    v.text = read_text(static_cast<const CH*>(value), text_len);
    c.str("Value", value ? std::optional<std::string>(v.text) : std::nullopt);
  }
  return v;
}

// Stores an attribute unless the test scripted its refusal.
SQLRETURN store_attr(Call& c, Handle* h, SQLINTEGER attr, Value v) {
  // A dead connection is a state the driver reports, not one an application may set. The test of
  // the handle type matters because the same number on a statement or environment could mean
  // something else.
  if (attr == SQL_ATTR_CONNECTION_DEAD && h->type == SQL_HANDLE_DBC) {
    return c.fail(h, "HY092", "Invalid attribute/option identifier");
  }
  // A scripted substitute wins over a scripted return code. If an application sets 1000 and the
  // script says 512, then 512 is stored, a later read returns 512, and this call answers
  // SQL_SUCCESS_WITH_INFO with 01S02.
  if (std::optional<long long> sub = attr_substitute(attr)) {
    v.number = *sub;
    h->attrs[attr] = v;
    c.post(h, "01S02", "Option value changed");
    return c.done(h, SQL_SUCCESS_WITH_INFO);
  }
  if (std::optional<int> rc = attr_rc(attr)) {
    // A scripted error leaves the old value in place. Any other scripted code stores the new value
    // before it is returned.
    if (*rc == SQL_ERROR) return c.fail(h, "HY024", "Invalid attribute value");
    if (*rc == SQL_SUCCESS_WITH_INFO) c.post(h, "01S02", "Option value changed");
    h->attrs[attr] = v;
    return c.done(h, static_cast<SQLRETURN>(*rc));
  }
  h->attrs[attr] = std::move(v);
  return c.done(h, SQL_SUCCESS);
}

// Writes an attribute value: text into a buffer of bytes (or of the given
// characters when bytes is negative), a number at its own width.
template <class CH>
SQLRETURN answer_attr(Call& c, Handle* h, const Value* v, SQLPOINTER value, long bytes, SQLINTEGER* length) {
  // Null is what conn_attr and stmt_attr return for an attribute they do not know.
  if (!v) return c.fail(h, "HY092", "Invalid attribute/option identifier");
  if (v->is_text) return with_truncation(c, h, answer_bytes<CH>(c, "ValuePtr", v->text, value, bytes, length));
  if (value) {
    // Copies exactly 8 or 4 bytes. A 4-byte attribute read into an 8-byte variable leaves the
    // other half as it was, so the caller has to initialise it; writing 8 bytes instead would
    // overrun a 4-byte variable.
    if (v->size == 8) {
      const auto n = static_cast<SQLULEN>(v->number);
      std::memcpy(value, &n, sizeof n);
    } else {
      const auto n = static_cast<SQLUINTEGER>(v->number);
      std::memcpy(value, &n, sizeof n);
    }
  }
  put(length, static_cast<SQLINTEGER>(v->size));
  c.out_num("ValuePtr", v->number);
  return c.done(h, SQL_SUCCESS);
}

// ---- handles -------------------------------------------------------------

SQLRETURN alloc_env(Call& c, SQLHENV* out, SQLINTEGER version, const char* out_arg) {
  // The output is cleared before anything can fail, so each early return leaves a null handle. The
  // other allocation functions below do the same.
  put<SQLHENV>(out, SQL_NULL_HENV);
  if (!c.begin_without_handle()) return c.rc();
  // There is no handle yet that could carry a diagnostic, so a missing output pointer gives a bare
  // SQL_ERROR.
  if (!out) return c.done(nullptr, SQL_ERROR);
  Handle* env = new_handle(SQL_HANDLE_ENV, nullptr);
  // SQLAllocEnv passes SQL_OV_ODBC2; SQLAllocHandle passes 0, meaning that the application has not
  // chosen a version yet.
  env->odbc_version = version;
  *out = env;
  c.out_num(out_arg, address(env));
  return c.done(env, SQL_SUCCESS);
}

// The new connection becomes a child of the environment, which blocks the release of the
// environment. Errors are posted on the environment, the handle the caller already holds.
SQLRETURN alloc_dbc(Call& c, SQLHENV henv, SQLHDBC* out, const char* out_arg) {
  put<SQLHDBC>(out, SQL_NULL_HDBC);
  Handle* env = c.begin(henv, SQL_HANDLE_ENV);
  if (!env) return c.rc();
  if (!out) return c.fail(env, "HY009", "Invalid use of null pointer");
  Handle* dbc = new_handle(SQL_HANDLE_DBC, env);
  *out = dbc;
  c.out_num(out_arg, address(dbc));
  return c.done(env, SQL_SUCCESS);
}

// Needs an open connection, and tests that before the output pointer: a null pointer on an idle
// connection reports 08003, not HY009.
SQLRETURN alloc_stmt(Call& c, SQLHDBC hdbc, SQLHSTMT* out, const char* out_arg) {
  put<SQLHSTMT>(out, SQL_NULL_HSTMT);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (!connected(dbc)) return c.fail(dbc, "08003", "Connection not open");
  if (!out) return c.fail(dbc, "HY009", "Invalid use of null pointer");
  Handle* stmt = new_handle(SQL_HANDLE_STMT, dbc);
  // The statement's own descriptors are made with it and have the statement as their parent.
  // SQLFreeHandle recognises them by that parent and refuses to free them on their own.
  for (Handle*& desc : stmt->descs) desc = new_handle(SQL_HANDLE_DESC, stmt);
  *out = stmt;
  c.out_num(out_arg, address(stmt));
  return c.done(dbc, SQL_SUCCESS);
}

SQLRETURN free_env(Call& c, SQLHENV henv) {
  Handle* env = c.begin(henv, SQL_HANDLE_ENV);
  if (!env) return c.rc();
  // Children are never released along with the environment; the application has to free its
  // connections first.
  if (has_children(env)) return c.fail(env, "HY010", "Function sequence error");
  free_handle(env);
  // The call ends without a handle because env no longer exists. The same holds wherever a handle
  // has just been freed.
  return c.done(nullptr, SQL_SUCCESS);
}

SQLRETURN free_dbc(Call& c, SQLHDBC hdbc) {
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  // Both a connected and a browsing connection are refused, so SQLDisconnect has to come first.
  if (dbc->link != Handle::Link::idle) return c.fail(dbc, "HY010", "Function sequence error");
  free_handle(dbc);
  return c.done(nullptr, SQL_SUCCESS);
}

// Drops the result and returns to the position before the first row. The statement text, the
// prepared flag, the bindings and result_index are kept, so a prepared statement can be executed
// again.
void close_cursor(Handle* stmt) {
  stmt->cursor.reset();
  stmt->row = -1;
  stmt->rowset = 0;
  stmt->data_column = 0;
}

// Serves both SQLFreeStmt and SQLFreeHandle, the latter with SQL_DROP. That case returns at once,
// because the shared ending below would touch the freed statement. SQL_CLOSE succeeds with no
// cursor open, unlike SQLCloseCursor.
SQLRETURN free_stmt(Call& c, SQLHSTMT hstmt, SQLUSMALLINT option) {
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  switch (option) {
    case SQL_CLOSE: close_cursor(stmt); break;
    case SQL_DROP: free_handle(stmt); return c.done(nullptr, SQL_SUCCESS);
    // Goes through row_desc, so with an explicit row descriptor in force it is that descriptor's
    // bindings that are cleared.
    case SQL_UNBIND: row_desc(stmt)->bindings.clear(); break;
    case SQL_RESET_PARAMS: break;
    default: return c.fail(stmt, "HY092", "Invalid attribute/option identifier");
  }
  return c.done(stmt, SQL_SUCCESS);
}

// Ends the transactions of the connections under h (a connection or an environment).
SQLRETURN end_tran(Call& c, Handle* h, SQLSMALLINT type) {
  if (type != SQL_COMMIT && type != SQL_ROLLBACK) return c.fail(h, "HY012", "Invalid transaction operation code");
  if (h->type == SQL_HANDLE_DBC && !connected(h)) return c.fail(h, "08003", "Connection not open");
  const SQLUSMALLINT info = type == SQL_COMMIT ? SQL_CURSOR_COMMIT_BEHAVIOR : SQL_CURSOR_ROLLBACK_BEHAVIOR;
  bool dropped = false;
  const Value* scripted = info_override(info, &dropped);
  // A scripted SQLGetInfo answer also steers what happens here, so the behaviour a test announces
  // and the one it observes agree.
  const long long behaviour = scripted ? scripted->number : builtin_info(info, h)->number;
  if (behaviour != SQL_CB_PRESERVE) {
    // For a connection the loop runs once, for an environment over its child connections. With
    // SQL_CB_CLOSE the cursors close and the statements stay prepared; with SQL_CB_DELETE the
    // prepared flag goes as well, and a following SQLExecute fails with HY010.
    for (Handle* dbc : h->type == SQL_HANDLE_DBC ? std::vector<Handle*>{h} : children_of(h, SQL_HANDLE_DBC)) {
      for (Handle* stmt : children_of(dbc, SQL_HANDLE_STMT)) {
        close_cursor(stmt);
        if (behaviour == SQL_CB_DELETE) stmt->prepared = false;
      }
    }
  }
  c.out_num("CursorBehavior", behaviour);
  return c.done(h, SQL_SUCCESS);
}

// ---- statements ----------------------------------------------------------

std::shared_ptr<const Result> described(Handle* stmt) {
  // An open cursor comes first; otherwise a prepared statement is looked up by its text. This lets
  // SQLNumResultCols and SQLDescribeCol answer between prepare and execute. A null result means
  // there is nothing to describe.
  if (stmt->cursor) return stmt->cursor;
  if (stmt->prepared) return result_for(stmt->sql);
  return nullptr;
}

SQLRETURN execute(Call& c, Handle* stmt) {
  // Shared by SQLExecute and SQLExecDirect. The earlier result must be closed before a statement
  // runs again.
  if (stmt->cursor) return c.fail(stmt, "24000", "Invalid cursor state");
  return run_statement(c, stmt);
}

// A statement attribute or option as a number, or fallback when not set.
long long attr_number(const Handle* stmt, SQLINTEGER attr, long long fallback) {
  // Pointer attributes are stored as numbers too, so fetch_next and row_desc read them here with
  // the fallback 0 and cast the result back to a pointer.
  auto it = stmt->attrs.find(attr);
  return it != stmt->attrs.end() ? it->second.number : fallback;
}

// Rows per fetch: SQL_ATTR_ROW_ARRAY_SIZE for SQLFetch and SQLFetchScroll,
// SQL_ROWSET_SIZE for SQLExtendedFetch.
size_t rowset_size(const Handle* stmt, SQLINTEGER attr) {
  const long long n = attr_number(stmt, attr, 1);
  // Zero and negative sizes count as 1, so a fetch always tries at least one row.
  return n > 0 ? static_cast<size_t>(n) : 1;
}

// Moves to the next rowset and fills the bound columns of each of its rows:
// column-wise the elements lie the bound length apart (the indicators one
// SQLLEN apart), row-wise SQL_ATTR_ROW_BIND_TYPE bytes apart, all after the
// bind offset. *fetched receives the rows filled; the rows-fetched and row
// status attributes are written as the driver's rowset fetch does. An ODBC 2
// driver's SQLFetch (one_row) fetches a single row. A NULL value in a column
// bound without an indicator fails the fetch with "22002".
SQLRETURN fetch_next(Call& c, Handle* stmt, size_t* fetched = nullptr, SQLINTEGER size_attr = SQL_ATTR_ROW_ARRAY_SIZE,
                     bool one_row = false) {
  if (!stmt->cursor) return c.fail(stmt, "HY010", "Function sequence error");
  const Result& r = *stmt->cursor;
  const size_t n = one_row ? 1 : rowset_size(stmt, size_attr);
  size_t got = 0;
  bool cut = false;
  bool null_unbound = false;
  // row is the index of the last row delivered, -1 before the first fetch, so the new rowset
  // starts one after it.
  stmt->rowset_first = stmt->row + 1;
  // With 5 rows and a rowset of 2, successive fetches fill rows 0-1, 2-3 and then 4 alone with got
  // = 1. The next fetch finds nothing and ends with SQL_NO_DATA.
  for (; got < n && stmt->row + 1 < static_cast<long>(r.rows.size()); ++got) {
    ++stmt->row;
    // fill_row must stand to the left of ||. The other way round, one truncated row would keep all
    // later rows of the rowset from being filled.
    cut = fill_row(stmt, static_cast<size_t>(stmt->row), got, &null_unbound) || cut;
  }
  // Forgets how far SQLGetData had read, so a column of the new row starts from its beginning.
  stmt->data_column = 0;
  if (fetched) *fetched = got;
  // Both outputs are optional: an attribute that was never set reads as 0, a null pointer. They
  // are written before the end of the data is reported, so an empty fetch still shows 0 rows and
  // marks the status entries as SQL_ROW_NOROW.
  if (auto* rows = reinterpret_cast<SQLULEN*>(attr_number(stmt, SQL_ATTR_ROWS_FETCHED_PTR, 0))) *rows = got;
  if (auto* status = reinterpret_cast<SQLUSMALLINT*>(attr_number(stmt, SQL_ATTR_ROW_STATUS_PTR, 0))) {
    for (size_t i = 0; i < n; ++i) status[i] = i < got ? SQL_ROW_SUCCESS : SQL_ROW_NOROW;
  }
  if (got == 0) {
    // Parks the position behind the last row. SQLGetData is then refused with 24000, and another
    // plain fetch returns SQL_NO_DATA again.
    stmt->row = static_cast<long>(r.rows.size());
    return c.done(stmt, SQL_NO_DATA);
  }
  c.num("*Row", stmt->row + 1);
  c.num("*RowsFetched", static_cast<long long>(got));
  // Tested only after the whole rowset has been filled and counted, and ahead of truncation: a
  // fetch with both conditions reports 22002.
  if (null_unbound) return c.fail(stmt, "22002", "Indicator variable required but not supplied");
  return with_truncation(c, stmt, cut);
}

// SQLGetFunctions without a script: the SQL_API_ codes of the names this library exports.
const std::set<int>& exported_functions() {
  // Worked out on the first call and kept, since the names a loaded library exports do not change.
  // The empty set returned on a lookup failure is kept as well.
  static const std::set<int> codes = [] {
    // The leading 0 takes index 0, so the first row of DM_FUNCS_PLAIN stands at index 1. The text
    // lists below use their plain column as an index into this array.
    static constexpr int plain_codes[] = {0,
#define FD_CODE_(name, id, api) api,
                                          DM_FUNCS_PLAIN(FD_CODE_)
#undef FD_CODE_
    };
    struct Name {
      std::string name;
      int code;
    };
    std::vector<Name> names;
#define FD_PLAIN_NAME_(name, id, api) names.push_back({#name, api});
// The W and A names carry the code of the plain function, so a library that exports just one of
// the forms still reports the function as supported.
#define FD_TEXT_NAME_(name, plain, w, a)            \
  names.push_back({#name "W", plain_codes[plain]}); \
  names.push_back({#name "A", plain_codes[plain]});
#define FD_A_NAME_(name, plain, a) names.push_back({#name "A", plain_codes[plain]});
    DM_FUNCS_PLAIN(FD_PLAIN_NAME_)
    DM_FUNCS_TEXT(FD_TEXT_NAME_)
    DM_FUNCS_A_ONLY(FD_A_NAME_)
#undef FD_PLAIN_NAME_
#undef FD_TEXT_NAME_
#undef FD_A_NAME_
    std::set<int> out;
    Dl_info self{};
    // Finds this library's own path from the address of a function in it.
    if (!dladdr(reinterpret_cast<void*>(&exported_functions), &self) || !self.dli_fname) return out;
    // RTLD_NOLOAD gives a handle to the copy already in memory and never loads a second one.
    void* lib = dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return out;
    for (const Name& n : names) {
      void* sym = dlsym(lib, n.name.c_str());
      Dl_info where{};
      // dlsym also searches the libraries this one depends on. Comparing load addresses keeps out
      // a function of the same name that comes from one of them.
      if (sym && dladdr(sym, &where) && where.dli_fbase == self.dli_fbase) out.insert(n.code);
    }
    // Gives back the reference taken by dlopen; the library itself stays loaded.
    dlclose(lib);
    return out;
  }();
  return codes;
}

bool function_supported(int api) {
  // A scripted answer wins in both directions: it can hide an exported function or announce one
  // that is not there.
  if (std::optional<int> v = function_override(api)) return *v != 0;
  return exported_functions().count(api) != 0;
}

// ---- diagnostics ---------------------------------------------------------

[[maybe_unused]] Handle* diag_handle(SQLSMALLINT type, SQLHANDLE h) {
  // An unknown handle type gives null without a lookup. Its users are the templates of
  // SQLGetDiagRec and SQLGetDiagField, which are exported only with FAKEDRV_ODBC3, hence
  // maybe_unused.
  return type >= SQL_HANDLE_ENV && type <= SQL_HANDLE_DESC ? find_handle(h, type) : nullptr;
}

template <class CH>
bool answer_diag(Call& c, const Diag& d, CH* sqlstate, SQLINTEGER* native, CH* message, long capacity,
                 SQLSMALLINT* length) {
  // The state buffer has a fixed size of 6, five characters and the terminator. The result of this
  // write is dropped, because the returned flag speaks for the message alone.
  if (sqlstate) write_text(d.sqlstate, sqlstate, 6);
  c.out_str("SQLState", d.sqlstate);
  put(native, d.native);
  return answer_chars(c, "MessageText", d.message, message, capacity, length);
}

}  // namespace

// The handle holding the bindings of the statement's row descriptor in force:
// an explicit descriptor of the connection set as SQL_ATTR_APP_ROW_DESC keeps
// its own, else the statement's own are used.
Handle* row_desc(const Handle* stmt) {
  auto* h = reinterpret_cast<SQLHANDLE>(static_cast<intptr_t>(attr_number(stmt, SQL_ATTR_APP_ROW_DESC, 0)));
  // The stored number came from the application, so it is looked up among the descriptor handles
  // before it is used as a pointer.
  Handle* ard = h ? find_handle(h, SQL_HANDLE_DESC) : nullptr;
  // An explicit descriptor counts when it belongs to the same connection as the statement. In
  // every other case the statement itself is returned, so the caller gets a handle of either type
  // and should use just its bindings.
  return ard && ard->parent == stmt->parent ? ard : const_cast<Handle*>(stmt);
}

SQLRETURN open_result(Call& c, Handle* stmt) {
  // A text without a result leaves cursor null, and the call still succeeds with 0 columns
  // recorded. A later fetch then fails with HY010.
  stmt->cursor = result_for(stmt->sql);
  stmt->row = -1;
  stmt->rowset_first = -1;
  // The result just opened is number 1; SQLMoreResults counts on from here.
  stmt->result_index = 1;
  stmt->data_column = 0;
  c.num("*Columns", stmt->cursor ? static_cast<long long>(stmt->cursor->columns.size()) : 0);
  return c.done(stmt, SQL_SUCCESS);
}

// ---- implementations of the text functions, one per width -----------------

template <class CH>
SQLRETURN impl_SQLConnect(const char* as, SQLHDBC hdbc, CH* dsn, SQLSMALLINT dsn_len, CH* uid, SQLSMALLINT uid_len,
                          CH* pwd, SQLSMALLINT pwd_len) {
  // The implementations below share one order: record the arguments, let begin check the handle,
  // validate, act, and finish through done or fail. Recording comes first so that a call with a
  // bad handle is logged with its arguments too.
  Call c(as);
  c.handle("ConnectionHandle", hdbc).text("ServerName", dsn, dsn_len).num("NameLength1", dsn_len);
  c.text("UserName", uid, uid_len).num("NameLength2", uid_len);
  c.text("Authentication", pwd, pwd_len).num("NameLength3", pwd_len);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (bad_length(dsn_len) || bad_length(uid_len) || bad_length(pwd_len)) {
    return c.fail(dbc, "HY090", "Invalid string or buffer length");
  }
  // A connection left browsing by SQLBrowseConnect is refused here as well as a connected one.
  if (dbc->link != Handle::Link::idle) return c.fail(dbc, "08002", "Connection name in use");
  // Kept for the SQL_DATA_SOURCE_NAME and SQL_USER_NAME answers of SQLGetInfo. The password is
  // recorded but not stored on the handle.
  dbc->dsn = read_text(dsn, dsn_len);
  dbc->uid = read_text(uid, uid_len);
  dbc->link = Handle::Link::connected;
  return c.done(dbc, SQL_SUCCESS);
}

template <class CH>
SQLRETURN impl_SQLDriverConnect(const char* as, SQLHDBC hdbc, SQLHWND hwnd, CH* in, SQLSMALLINT in_len, CH* out,
                                SQLSMALLINT out_max, SQLSMALLINT* out_len, SQLUSMALLINT completion) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).num("WindowHandle", address(hwnd));
  c.text("InConnectionString", in, in_len).num("StringLength1", in_len);
  c.num("BufferLength", out_max).num("DriverCompletion", completion);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (bad_length(in_len) || out_max < 0) return c.fail(dbc, "HY090", "Invalid string or buffer length");
  if (dbc->link != Handle::Link::idle) return c.fail(dbc, "08002", "Connection name in use");
  const std::string text = read_text(in, in_len);
  const auto keys = parse_connect_string(text);
  // Keys were upper-cased by the parser, so "dsn=x" is found as well. A missing key leaves an
  // empty name and is no error.
  dbc->dsn = keys.count("DSN") ? keys.at("DSN") : "";
  dbc->uid = keys.count("UID") ? keys.at("UID") : "";
  // The completed string is the input unchanged unless the test scripted one for this entry point.
  const std::string completed = scripted_text(c.name()).value_or(text);
  const bool cut = answer_chars(c, "OutConnectionString", completed, out, out_max, out_len);
  // A truncated output string does not undo the connection; the caller just gets the 01004
  // warning.
  dbc->link = Handle::Link::connected;
  return with_truncation(c, dbc, cut);
}

template <class CH>
SQLRETURN impl_SQLBrowseConnect(const char* as, SQLHDBC hdbc, CH* in, SQLSMALLINT in_len, CH* out, SQLSMALLINT out_max,
                                SQLSMALLINT* out_len) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).text("InConnectionString", in, in_len).num("StringLength1", in_len);
  c.num("BufferLength", out_max);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (bad_length(in_len) || out_max < 0) return c.fail(dbc, "HY090", "Invalid string or buffer length");
  // Only a connected handle is refused. A browsing one is let through, because this function is
  // called repeatedly until nothing is missing.
  if (connected(dbc)) return c.fail(dbc, "08002", "Connection name in use");
  const std::string text = read_text(in, in_len);
  const auto keys = parse_connect_string(text);
  std::string missing;
  // "DSN=x" is answered with "UID:Login ID=?;PWD:Password=?", and "DSN=x;UID=me" with
  // "PWD:Password=?". Nothing is remembered between rounds, so the final call has to carry both
  // keys itself. The last semicolon is removed.
  if (!keys.count("UID")) missing += "UID:Login ID=?;";
  if (!keys.count("PWD")) missing += "PWD:Password=?;";
  if (!missing.empty()) missing.pop_back();
  // The return code is settled before the connection state is touched, because the state must
  // follow the code the application will see, not the one computed from the keys.
  const SQLRETURN rc = c.effective(missing.empty() ? SQL_SUCCESS : SQL_NEED_DATA);
  const std::string answer = scripted_text(c.name()).value_or(missing.empty() ? text : missing);
  const bool cut = answer_chars(c, "OutConnectionString", answer, out, out_max, out_len);
  if (rc == SQL_NEED_DATA) {
    dbc->link = Handle::Link::browsing;
    // The warning is added as a record, while the return code stays SQL_NEED_DATA so that the
    // application continues browsing.
    if (cut) c.post(dbc, "01004", "String data, right truncated");
  } else if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    dbc->dsn = keys.count("DSN") ? keys.at("DSN") : "";
    dbc->uid = keys.count("UID") ? keys.at("UID") : "";
    dbc->link = Handle::Link::connected;
    return with_truncation(c, dbc, cut);
  } else {
    // Any other code ends the browse, and the connection can be used for a fresh attempt.
    dbc->link = Handle::Link::idle;
  }
  return c.done(dbc, rc);
}

template <class CH>
SQLRETURN impl_SQLGetInfo(const char* as, SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT buf_len,
                          SQLSMALLINT* out_len) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).num("InfoType", type).num("BufferLength", buf_len);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (buf_len < 0) return c.fail(dbc, "HY090", "Invalid string or buffer length");
  if (!connected(dbc)) return c.fail(dbc, "08003", "Connection not open");
  bool dropped = false;
  const Value* scripted = info_override(type, &dropped);
  std::optional<Value> answer = scripted ? std::optional<Value>(*scripted) : builtin_info(type, dbc);
  // dropped lets a test make the driver deny a type that builtin_info knows; the result is the
  // same as for a truly unknown type.
  if (dropped || !answer) return c.fail(dbc, "HY096", "Information type out of range");
  if (answer->is_text) {
    return with_truncation(c, dbc, answer_bytes<CH>(c, "InfoValuePtr", answer->text, value, buf_len, out_len));
  }
  if (value) {
    // The width follows the information type: SQL_TXN_CAPABLE writes 2 bytes,
    // SQL_GETDATA_EXTENSIONS 4. A wider write would run past an application's SQLUSMALLINT.
    // Numbers do not consult the buffer length.
    if (answer->size == 2) {
      const auto n = static_cast<SQLUSMALLINT>(answer->number);
      std::memcpy(value, &n, sizeof n);
    } else if (answer->size == 8) {
      const auto n = static_cast<SQLULEN>(answer->number);
      std::memcpy(value, &n, sizeof n);
    } else {
      const auto n = static_cast<SQLUINTEGER>(answer->number);
      std::memcpy(value, &n, sizeof n);
    }
  }
  put(out_len, static_cast<SQLSMALLINT>(answer->size));
  c.out_num("InfoValuePtr", answer->number);
  return c.done(dbc, SQL_SUCCESS);
}

template <class CH>
SQLRETURN impl_SQLSetConnectOption(const char* as, SQLHDBC hdbc, SQLUSMALLINT option, SQLULEN value) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).num("Option", option);
  // The ODBC 2 call passes numbers and text pointers alike as an integer, so it is turned back
  // into a pointer for attr_value. It has no length argument, hence SQL_NTS.
  const Value v = attr_value<CH>(c, option, reinterpret_cast<SQLPOINTER>(value), SQL_NTS);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  return store_attr(c, dbc, option, v);
}

template <class CH>
SQLRETURN impl_SQLGetConnectOption(const char* as, SQLHDBC hdbc, SQLUSMALLINT option, SQLPOINTER value) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).num("Option", option);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  // ODBC 2 text options come in a buffer of SQL_MAX_OPTION_STRING_LENGTH characters.
  return answer_attr<CH>(c, dbc, conn_attr(dbc, option), value,
                         SQL_MAX_OPTION_STRING_LENGTH * static_cast<long>(sizeof(CH)), nullptr);
}

template <class CH>
SQLRETURN impl_SQLSetConnectAttr(const char* as, SQLHDBC hdbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER len) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).num("Attribute", attr);
  // The length arrives in bytes but read_text counts characters: 24 bytes of SQLWCHAR are 6
  // characters. Zero and negative values, SQL_NTS among them, pass unchanged, since dividing
  // SQL_NTS would destroy its meaning.
  const long chars = len > 0 ? len / static_cast<long>(sizeof(CH)) : len;
  const Value v = attr_value<CH>(c, attr, value, chars);
  c.num("StringLength", len);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  return store_attr(c, dbc, attr, v);
}

template <class CH>
SQLRETURN impl_SQLGetConnectAttr(const char* as, SQLHDBC hdbc, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER buf_len,
                                 SQLINTEGER* out_len) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).num("Attribute", attr).num("BufferLength", buf_len);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  return answer_attr<CH>(c, dbc, conn_attr(dbc, attr), value, buf_len, out_len);
}

template <class CH>
SQLRETURN impl_SQLSetStmtAttr(const char* as, SQLHSTMT hstmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER len) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("Attribute", attr);
  Value v = attr_value<CH>(c, attr, value, len);
  // Makes a later read write the full 8 bytes, the same width as the built-in statement
  // attributes. SQLSetStmtOption does this too.
  v.size = 8;
  c.num("StringLength", len);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  return store_attr(c, stmt, attr, v);
}

template <class CH>
SQLRETURN impl_SQLGetStmtAttr(const char* as, SQLHSTMT hstmt, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER buf_len,
                              SQLINTEGER* out_len) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("Attribute", attr).num("BufferLength", buf_len);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (attr >= SQL_ATTR_APP_ROW_DESC && attr <= SQL_ATTR_IMP_PARAM_DESC) {
    // The descriptor attributes have consecutive numbers, so the distance from
    // SQL_ATTR_APP_ROW_DESC is the index: the first gives 0 and SQL_ATTR_IMP_PARAM_DESC gives 3.
    // The order of descs has to match.
    Handle* desc = stmt->descs[static_cast<size_t>(attr - SQL_ATTR_APP_ROW_DESC)];
    put(static_cast<SQLHDESC*>(value), static_cast<SQLHDESC>(desc));
    put(out_len, static_cast<SQLINTEGER>(sizeof(SQLHDESC)));
    c.out_num("ValuePtr", address(desc));
    return c.done(stmt, SQL_SUCCESS);
  }
  if (attr == SQL_ATTR_ROW_NUMBER) {
    // Computed from the cursor position and never stored. Rows count from 1 here, so index 0 gives
    // 1; 0 means there is no cursor or no row has been fetched.
    const Value row = number_value(stmt->cursor && stmt->row >= 0 ? stmt->row + 1 : 0, 8);
    return answer_attr<CH>(c, stmt, &row, value, buf_len, out_len);
  }
  return answer_attr<CH>(c, stmt, stmt_attr(stmt, attr), value, buf_len, out_len);
}

template <class CH>
SQLRETURN impl_SQLSetStmtOption(const char* as, SQLHSTMT hstmt, SQLUSMALLINT option, SQLULEN value) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("Option", option);
  Value v = attr_value<CH>(c, option, reinterpret_cast<SQLPOINTER>(value), SQL_NTS);
  v.size = 8;
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  return store_attr(c, stmt, option, v);
}

template <class CH>
SQLRETURN impl_SQLGetStmtOption(const char* as, SQLHSTMT hstmt, SQLUSMALLINT option, SQLPOINTER value) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("Option", option);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // The ODBC 2 counterpart of SQL_ATTR_ROW_NUMBER. The answer is a number, so the buffer size of 0
  // has no effect.
  if (option == SQL_ROW_NUMBER) {
    const Value row = number_value(stmt->cursor && stmt->row >= 0 ? stmt->row + 1 : 0, 8);
    return answer_attr<CH>(c, stmt, &row, value, 0, nullptr);
  }
  return answer_attr<CH>(c, stmt, stmt_attr(stmt, option), value,
                         SQL_MAX_OPTION_STRING_LENGTH * static_cast<long>(sizeof(CH)), nullptr);
}

template <class CH>
SQLRETURN impl_SQLNativeSql(const char* as, SQLHDBC hdbc, CH* in, SQLINTEGER in_len, CH* out, SQLINTEGER out_max,
                            SQLINTEGER* out_len) {
  Call c(as);
  c.handle("ConnectionHandle", hdbc).text("InStatementText", in, in_len).num("TextLength1", in_len);
  c.num("BufferLength", out_max);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (!in) return c.fail(dbc, "HY009", "Invalid use of null pointer");
  if (bad_length(in_len) || out_max < 0) return c.fail(dbc, "HY090", "Invalid string or buffer length");
  if (!connected(dbc)) return c.fail(dbc, "08003", "Connection not open");
  // The text comes back unchanged unless one is scripted. The null check above has to precede this
  // read.
  const std::string native = scripted_text(c.name()).value_or(read_text(in, in_len));
  return with_truncation(c, dbc, answer_chars(c, "OutStatementText", native, out, out_max, out_len));
}

template <class CH>
SQLRETURN impl_SQLPrepare(const char* as, SQLHSTMT hstmt, CH* text, SQLINTEGER len) {
  Call c(as);
  c.handle("StatementHandle", hstmt).text("StatementText", text, len).num("TextLength", len);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (!text) return c.fail(stmt, "HY009", "Invalid use of null pointer");
  if (bad_length(len)) return c.fail(stmt, "HY090", "Invalid string or buffer length");
  if (stmt->cursor) return c.fail(stmt, "24000", "Invalid cursor state");
  // The text itself is what result_for searches by later; nothing is parsed here, so any text
  // prepares successfully.
  stmt->sql = read_text(text, len);
  stmt->prepared = true;
  return c.done(stmt, SQL_SUCCESS);
}

template <class CH>
SQLRETURN impl_SQLExecDirect(const char* as, SQLHSTMT hstmt, CH* text, SQLINTEGER len) {
  Call c(as);
  c.handle("StatementHandle", hstmt).text("StatementText", text, len).num("TextLength", len);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (!text) return c.fail(stmt, "HY009", "Invalid use of null pointer");
  if (bad_length(len)) return c.fail(stmt, "HY090", "Invalid string or buffer length");
  if (stmt->cursor) return c.fail(stmt, "24000", "Invalid cursor state");
  stmt->sql = read_text(text, len);
  // Running a text directly replaces a prepared one, so a later SQLExecute fails with HY010 until
  // the statement is prepared again.
  stmt->prepared = false;
  return execute(c, stmt);
}

template <class CH>
SQLRETURN impl_SQLDescribeCol(const char* as, SQLHSTMT hstmt, SQLUSMALLINT col, CH* name, SQLSMALLINT name_max,
                              SQLSMALLINT* name_len, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                              SQLSMALLINT* nullable) {
  Call c(as);
  c.handle("StatementHandle", hstmt).num("ColumnNumber", col).num("BufferLength", name_max);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (name_max < 0) return c.fail(stmt, "HY090", "Invalid string or buffer length");
  const std::shared_ptr<const Result> r = described(stmt);
  if (!r) return c.fail(stmt, "HY010", "Function sequence error");
  // Columns count from 1. Number 0, the bookmark column, is refused too, which also keeps col - 1
  // from wrapping around.
  if (col == 0 || col > r->columns.size()) return c.fail(stmt, "07009", "Invalid descriptor index");
  const Column& column = r->columns[col - 1u];
  put(type, column.sql_type);
  put(size, column.size);
  put(digits, column.digits);
  put(nullable, static_cast<SQLSMALLINT>(SQL_NULLABLE));
  c.out_num("DataTypePtr", column.sql_type);
  return with_truncation(c, stmt, answer_chars(c, "ColumnName", column.name, name, name_max, name_len));
}

template <class CH>
SQLRETURN impl_SQLError(const char* as, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, CH* sqlstate, SQLINTEGER* native,
                        CH* message, SQLSMALLINT msg_max, SQLSMALLINT* msg_len) {
  Call c(as);
  c.handle("EnvironmentHandle", henv).handle("ConnectionHandle", hdbc).handle("StatementHandle", hstmt);
  c.num("BufferLength", msg_max);
  // The most specific handle given is the one asked: a statement before a connection before an
  // environment.
  const SQLHANDLE target = hstmt ? hstmt : hdbc ? hdbc : henv;
  const SQLSMALLINT type = hstmt ? SQL_HANDLE_STMT : hdbc ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
  Handle* h = c.begin(target, type, true);
  if (!h) return c.rc();
  if (h->diags.empty()) return c.done(h, SQL_NO_DATA_FOUND);
  // Copied before the erase, which would leave a reference dangling. Each successful call uses up
  // one record, so repeated calls work through the list until SQL_NO_DATA_FOUND.
  const Diag d = h->diags.front();
  h->diags.erase(h->diags.begin());
  const bool cut = answer_diag(c, d, sqlstate, native, message, msg_max, msg_len);
  return c.done(h, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
}

template <class CH>
SQLRETURN impl_SQLGetDiagRec(const char* as, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, CH* sqlstate,
                             SQLINTEGER* native, CH* message, SQLSMALLINT buf_len, SQLSMALLINT* text_len) {
  Call c(as);
  c.num("HandleType", type).handle("Handle", handle).num("RecNumber", rec).num("BufferLength", buf_len);
  Handle* h = c.begin(diag_handle(type, handle), type, true);
  if (!h) return c.rc();
  // Errors of the diagnostic functions are bare return codes. Posting a record would alter the
  // very list being read.
  if (rec <= 0 || buf_len < 0) return c.done(h, SQL_ERROR);
  if (static_cast<size_t>(rec) > h->diags.size()) return c.done(h, SQL_NO_DATA);
  // Record 1 is element 0. The record stays in place, unlike with SQLError, so it can be read any
  // number of times.
  const bool cut = answer_diag(c, h->diags[static_cast<size_t>(rec) - 1], sqlstate, native, message, buf_len, text_len);
  return c.done(h, cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
}

template <class CH>
SQLRETURN impl_SQLGetDiagField(const char* as, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT rec, SQLSMALLINT id,
                               SQLPOINTER info, SQLSMALLINT buf_len, SQLSMALLINT* str_len) {
  Call c(as);
  c.num("HandleType", type).handle("Handle", handle).num("RecNumber", rec).num("DiagIdentifier", id);
  c.num("BufferLength", buf_len);
  Handle* h = c.begin(diag_handle(type, handle), type, true);
  if (!h) return c.rc();
  // The number of bytes copied is the size of the argument's type, so the casts in the switches
  // below fix the output width: SQLRETURN 2 bytes, SQLINTEGER 4, SQLLEN 8. Removing a cast can
  // overrun the caller's variable.
  auto number = [&](auto value) {
    if (info) std::memcpy(info, &value, sizeof value);
    c.out_num("DiagInfoPtr", static_cast<long long>(value));
    return c.done(h, SQL_SUCCESS);
  };
  auto text = [&](const std::string& value) {
    return c.done(
        h, answer_bytes<CH>(c, "DiagInfoPtr", value, info, buf_len, str_len) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
  };
  // Header fields are answered before the record number is looked at, so they work with record 0
  // and on a handle without records.
  switch (id) {  // header fields
    case SQL_DIAG_NUMBER: return number(static_cast<SQLINTEGER>(h->diags.size()));
    case SQL_DIAG_RETURNCODE: return number(static_cast<SQLRETURN>(h->last_rc));
    case SQL_DIAG_ROW_COUNT:
    case SQL_DIAG_CURSOR_ROW_COUNT:
      if (h->type != SQL_HANDLE_STMT) return c.done(h, SQL_ERROR);
      // Counts the rows of the whole open result, not those fetched so far, and is 0 without a
      // cursor.
      return number(static_cast<SQLLEN>(h->cursor ? h->cursor->rows.size() : 0));
    case SQL_DIAG_DYNAMIC_FUNCTION:
      if (h->type != SQL_HANDLE_STMT) return c.done(h, SQL_ERROR);
      return text(h->cursor ? "SELECT CURSOR" : "");
    case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
      if (h->type != SQL_HANDLE_STMT) return c.done(h, SQL_ERROR);
      return number(static_cast<SQLINTEGER>(h->cursor ? SQL_DIAG_SELECT_CURSOR : SQL_DIAG_UNKNOWN_STATEMENT));
    default: break;
  }
  if (rec <= 0) return c.done(h, SQL_ERROR);
  if (static_cast<size_t>(rec) > h->diags.size()) return c.done(h, SQL_NO_DATA);
  const Diag& d = h->diags[static_cast<size_t>(rec) - 1];
  switch (id) {  // record fields
    case SQL_DIAG_SQLSTATE: return text(d.sqlstate);
    case SQL_DIAG_NATIVE: return number(d.native);
    case SQL_DIAG_MESSAGE_TEXT: return text(d.message);
    case SQL_DIAG_CLASS_ORIGIN:
    // States that begin with IM, such as IM001, are defined by ODBC; the others, such as 08003,
    // are attributed to the ISO standard.
    case SQL_DIAG_SUBCLASS_ORIGIN: return text(d.sqlstate.rfind("IM", 0) == 0 ? "ODBC 3.0" : "ISO 9075");
    case SQL_DIAG_CONNECTION_NAME: return text("");
    case SQL_DIAG_SERVER_NAME: return text("fakeserver");
    case SQL_DIAG_ROW_NUMBER: return number(static_cast<SQLLEN>(SQL_ROW_NUMBER_UNKNOWN));
    case SQL_DIAG_COLUMN_NUMBER: return number(static_cast<SQLINTEGER>(SQL_COLUMN_NUMBER_UNKNOWN));
    default: return c.done(h, SQL_ERROR);
  }
}

}  // namespace fd

using fd::Call;
using fd::Handle;

// ---- exports of the functions without text --------------------------------

FD_EXPORT SQLRETURN SQL_API SQLAllocEnv(SQLHENV* out) {
  Call c("SQLAllocEnv");
  return fd::alloc_env(c, out, SQL_OV_ODBC2, "EnvironmentHandlePtr");
}

FD_EXPORT SQLRETURN SQL_API SQLAllocConnect(SQLHENV henv, SQLHDBC* out) {
  Call c("SQLAllocConnect");
  c.handle("EnvironmentHandle", henv);
  return fd::alloc_dbc(c, henv, out, "ConnectionHandlePtr");
}

FD_EXPORT SQLRETURN SQL_API SQLAllocStmt(SQLHDBC hdbc, SQLHSTMT* out) {
  Call c("SQLAllocStmt");
  c.handle("ConnectionHandle", hdbc);
  return fd::alloc_stmt(c, hdbc, out, "StatementHandlePtr");
}

FD_EXPORT SQLRETURN SQL_API SQLFreeEnv(SQLHENV henv) {
  Call c("SQLFreeEnv");
  c.handle("EnvironmentHandle", henv);
  return fd::free_env(c, henv);
}

FD_EXPORT SQLRETURN SQL_API SQLFreeConnect(SQLHDBC hdbc) {
  Call c("SQLFreeConnect");
  c.handle("ConnectionHandle", hdbc);
  return fd::free_dbc(c, hdbc);
}

FD_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT hstmt, SQLUSMALLINT option) {
  Call c("SQLFreeStmt");
  c.handle("StatementHandle", hstmt).num("Option", option);
  return fd::free_stmt(c, hstmt, option);
}

FD_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc) {
  Call c("SQLDisconnect");
  c.handle("ConnectionHandle", hdbc);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  // A browsing connection may be disconnected as well, which is how an application abandons
  // SQLBrowseConnect.
  if (dbc->link == Handle::Link::idle) return c.fail(dbc, "08003", "Connection not open");
  fd::free_children(dbc);  // the driver frees the statements of the connection
  // The idle state is what allows the handle to be freed or connected again. Attributes set on the
  // connection are kept.
  dbc->link = Handle::Link::idle;
  dbc->dsn.clear();
  dbc->uid.clear();
  return c.done(dbc, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT hstmt) {
  Call c("SQLCancel");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  const bool stopped = fd::cancel_waiting(stmt);
  // Lets a test tell from the record whether the cancel reached a call that was waiting or found
  // the statement idle.
  c.num("*CancelledWaitingCall", stopped ? 1 : 0);
  // An ODBC 2 driver's cancel of an idle statement closes its cursor; an
  // ODBC 3 driver's does nothing then.
  if (!stopped && fd::driver_odbc_version() == 2) fd::close_cursor(stmt);
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLTransact(SQLHENV henv, SQLHDBC hdbc, SQLUSMALLINT type) {
  Call c("SQLTransact");
  c.handle("EnvironmentHandle", henv).handle("ConnectionHandle", hdbc).num("CompletionType", type);
  // The connection decides when both handles are given; the environment is used only when hdbc is
  // null.
  Handle* h = hdbc ? c.begin(hdbc, SQL_HANDLE_DBC) : c.begin(henv, SQL_HANDLE_ENV);
  if (!h) return c.rc();
  return fd::end_tran(c, h, static_cast<SQLSMALLINT>(type));
}

FD_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT hstmt) {
  Call c("SQLExecute");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // A statement run by SQLExecDirect is not prepared, so it cannot be repeated with this call.
  if (!stmt->prepared) return c.fail(stmt, "HY010", "Function sequence error");
  return fd::execute(c, stmt);
}

FD_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count) {
  Call c("SQLNumResultCols");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  const auto r = fd::described(stmt);
  // A statement without a result set gives 0 columns and success, which is how an application
  // tells an INSERT from a SELECT.
  const auto n = static_cast<SQLSMALLINT>(r ? r->columns.size() : 0);
  fd::put(count, n);
  c.out_num("ColumnCountPtr", n);
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT hstmt) {
  Call c("SQLFetch");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Any driver version other than 3 fetches a single row here, whatever the rowset size attribute
  // says.
  return fd::fetch_next(c, stmt, nullptr, SQL_ATTR_ROW_ARRAY_SIZE, fd::driver_odbc_version() != 3);
}

FD_EXPORT SQLRETURN SQL_API SQLExtendedFetch(SQLHSTMT hstmt, SQLUSMALLINT orientation, SQLLEN offset,
                                             SQLULEN* row_count, SQLUSMALLINT* row_status) {
  Call c("SQLExtendedFetch");
  c.handle("StatementHandle", hstmt).num("FetchOrientation", orientation).num("FetchOffset", offset);
  c.num("RowCountPtr", fd::address(row_count)).num("RowStatusArray", fd::address(row_status));
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (orientation < SQL_FETCH_NEXT || orientation > SQL_FETCH_BOOKMARK)
    return c.fail(stmt, "HY106", "Fetch type out of range");
  // Has to come before position_cursor, which moves within the open result.
  if (!stmt->cursor) return c.fail(stmt, "HY010", "Function sequence error");
  // First the cursor is placed so that the wanted rowset comes next, then fetch_next reads it.
  // Both steps use SQL_ROWSET_SIZE; with different sizes the two would disagree about where a
  // rowset begins.
  fd::position_cursor(stmt, static_cast<SQLSMALLINT>(orientation), offset, fd::rowset_size(stmt, SQL_ROWSET_SIZE));
  size_t got = 0;
  const SQLRETURN rc = fd::fetch_next(c, stmt, &got, SQL_ROWSET_SIZE);
  // This call returns its count and row states through its own arguments, in addition to what
  // fetch_next writes through the statement attributes. Both arguments may be null.
  fd::put<SQLULEN>(row_count, got);
  if (row_status) {
    for (size_t i = 0; i < fd::rowset_size(stmt, SQL_ROWSET_SIZE); ++i)
      row_status[i] = i < got ? SQL_ROW_SUCCESS : SQL_ROW_NOROW;
  }
  return rc;
}

FD_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT col, SQLSMALLINT c_type, SQLPOINTER value,
                                       SQLLEN buf_len, SQLLEN* indicator) {
  Call c("SQLGetData");
  c.handle("StatementHandle", hstmt).num("Col_or_Param_Num", col).num("TargetType", c_type);
  c.num("BufferLength", buf_len);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (buf_len < 0) return c.fail(stmt, "HY090", "Invalid string or buffer length");
  // Refuses the position before the first row (-1) and the one behind the last (the row count), so
  // the index below is always valid.
  if (!stmt->cursor || stmt->row < 0 || stmt->row >= static_cast<long>(stmt->cursor->rows.size())) {
    return c.fail(stmt, "24000", "Invalid cursor state");
  }
  const fd::Result& r = *stmt->cursor;
  if (col == 0 || col > r.columns.size()) return c.fail(stmt, "07009", "Invalid descriptor index");
  // Repeated calls for one column continue where the last one stopped. Turning to another column
  // starts at offset 0, and so does coming back to the first one afterwards.
  if (stmt->data_column != col) {
    stmt->data_column = col;
    stmt->data_offset = 0;
  }
  const std::optional<std::string>& v = r.rows[static_cast<size_t>(stmt->row)][col - 1u];
  const fd::Put p =
      fd::put_value(v, r.columns[col - 1u].sql_type, c_type, value, buf_len, indicator, &stmt->data_offset);
  if (indicator) c.out_num("StrLen_or_IndPtr", *indicator);
  // no_more means an earlier call already delivered the whole value; SQL_NO_DATA ends an
  // application's loop over a long column. truncated means more is left, so the application calls
  // again.
  switch (p) {
    case fd::Put::done: return c.done(stmt, SQL_SUCCESS);
    case fd::Put::truncated: return fd::with_truncation(c, stmt, true);
    case fd::Put::no_more: return c.done(stmt, SQL_NO_DATA);
    case fd::Put::bad_type: return c.fail(stmt, "07006", "Restricted data type attribute violation");
    case fd::Put::null_without_indicator: return c.fail(stmt, "22002", "Indicator variable required but not supplied");
  }
  return c.done(stmt, SQL_ERROR);
}

FD_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT hstmt, SQLUSMALLINT col, SQLSMALLINT c_type, SQLPOINTER value,
                                       SQLLEN buf_len, SQLLEN* indicator) {
  Call c("SQLBindCol");
  c.handle("StatementHandle", hstmt).num("ColumnNumber", col).num("TargetType", c_type);
  c.num("TargetValuePtr", fd::address(value)).num("BufferLength", buf_len);
  c.num("StrLen_or_IndPtr", fd::address(indicator));
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (buf_len < 0) return c.fail(stmt, "HY090", "Invalid string or buffer length");
  // Both pointers must be null to remove a binding. A null value with an indicator stays bound,
  // and a column that is not bound can be unbound without an error.
  if (!value && !indicator) {
    fd::row_desc(stmt)->bindings.erase(col);
  } else {
    // Replaces an earlier binding of the column. The addresses are kept and written to at each
    // later fetch, so the application's buffers must live until they are unbound.
    fd::row_desc(stmt)->bindings[col] = fd::Binding{c_type, value, buf_len, indicator};
  }
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT hstmt, SQLLEN* count) {
  Call c("SQLRowCount");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  const auto n = static_cast<SQLLEN>(stmt->cursor ? stmt->cursor->rows.size() : 0);
  fd::put(count, n);
  c.out_num("RowCountPtr", n);
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT hstmt) {
  Call c("SQLMoreResults");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // A text with several results has them scripted as "text#2", "text#3", ...
  const int next = stmt->result_index + 1;
  // Looked up before the cursor is closed, and by the exact scripted text: after "Q" come "Q#2"
  // and then "Q#3". When none is left the current result is closed too and the number stays, so
  // another call gives SQL_NO_DATA again.
  auto more = fd::result_exact(stmt->sql + "#" + std::to_string(next));
  fd::close_cursor(stmt);
  if (!more) return c.done(stmt, SQL_NO_DATA);
  stmt->cursor = std::move(more);
  stmt->result_index = next;
  c.num("*Result", next);
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC hdbc, SQLUSMALLINT api, SQLUSMALLINT* supported) {
  Call c("SQLGetFunctions");
  c.handle("ConnectionHandle", hdbc).num("FunctionId", api);
  Handle* dbc = c.begin(hdbc, SQL_HANDLE_DBC);
  if (!dbc) return c.rc();
  if (!fd::connected(dbc)) return c.fail(dbc, "HY010", "Function sequence error");
  // A null output is accepted: the call succeeds and writes nothing.
  if (!supported) return c.done(dbc, SQL_SUCCESS);
  if (api == SQL_API_ALL_FUNCTIONS) {
    // The ODBC 2 form: 100 elements, one per function code, each SQL_TRUE or SQL_FALSE. The
    // caller's array must have that size.
    for (int i = 0; i < 100; ++i) supported[i] = fd::function_supported(i) ? SQL_TRUE : SQL_FALSE;
  } else if (api == SQL_API_ODBC3_ALL_FUNCTIONS) {
    if (fd::driver_odbc_version() == 2) return c.fail(dbc, "HY095", "Function type out of range");
    // The words are cleared first because the loop below only ever sets bits.
    for (int i = 0; i < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE; ++i) supported[i] = 0;
    for (int code = 0; code < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * 16; ++code) {
      if (fd::function_supported(code)) {
        // One bit per code, 16 to a word: SQLFetchScroll, code 1021, is bit 13 of word 63. This is
        // the layout that SQL_FUNC_EXISTS reads.
        supported[code >> 4] = static_cast<SQLUSMALLINT>(supported[code >> 4] | (1 << (code & 15)));
      }
    }
  } else {
    *supported = fd::function_supported(api) ? SQL_TRUE : SQL_FALSE;
    c.out_num("SupportedPtr", *supported);
  }
  return c.done(dbc, SQL_SUCCESS);
}

#ifdef FAKEDRV_ODBC3

FD_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* out) {
  Call c("SQLAllocHandle");
  c.num("HandleType", type).handle("InputHandle", input);
  switch (type) {
    // The version 0 stands for "not set"; SQLGetEnvAttr answers with the driver's own version
    // until SQLSetEnvAttr stores one.
    case SQL_HANDLE_ENV: return fd::alloc_env(c, out, 0, "OutputHandlePtr");
    case SQL_HANDLE_DBC: return fd::alloc_dbc(c, input, out, "OutputHandlePtr");
    case SQL_HANDLE_STMT: return fd::alloc_stmt(c, input, out, "OutputHandlePtr");
    case SQL_HANDLE_DESC: {
      fd::put<SQLHANDLE>(out, SQL_NULL_HDESC);
      Handle* dbc = c.begin(input, SQL_HANDLE_DBC);
      if (!dbc) return c.rc();
      if (!fd::connected(dbc)) return c.fail(dbc, "08003", "Connection not open");
      if (!out) return c.fail(dbc, "HY009", "Invalid use of null pointer");
      // An explicit descriptor is a child of the connection, not of a statement. That parent is
      // what lets row_desc accept it and SQLFreeHandle release it.
      Handle* desc = fd::new_handle(SQL_HANDLE_DESC, dbc);
      *out = desc;
      c.out_num("OutputHandlePtr", fd::address(desc));
      return c.done(dbc, SQL_SUCCESS);
    }
    default:
      fd::put<SQLHANDLE>(out, SQL_NULL_HANDLE);
      // With an unknown type there is no telling what kind of handle input is, so it is not looked
      // up and no diagnostic is posted.
      if (!c.begin_without_handle()) return c.rc();
      return c.done(nullptr, SQL_ERROR);
  }
}

FD_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  Call c("SQLFreeHandle");
  c.num("HandleType", type).handle("Handle", handle);
  switch (type) {
    case SQL_HANDLE_ENV: return fd::free_env(c, handle);
    case SQL_HANDLE_DBC: return fd::free_dbc(c, handle);
    case SQL_HANDLE_STMT: return fd::free_stmt(c, handle, SQL_DROP);
    case SQL_HANDLE_DESC: {
      Handle* desc = c.begin(handle, SQL_HANDLE_DESC);
      if (!desc) return c.rc();
      // A statement as parent marks a descriptor that was created together with the statement and
      // goes away with it.
      if (desc->parent->type == SQL_HANDLE_STMT) {
        return c.fail(desc, "HY017", "Invalid use of an automatically allocated descriptor handle");
      }
      fd::free_handle(desc);
      return c.done(nullptr, SQL_SUCCESS);
    }
    default:
      if (!c.begin_without_handle()) return c.rc();
      return c.done(nullptr, SQL_ERROR);
  }
}

FD_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  Call c("SQLEndTran");
  c.num("HandleType", type).handle("Handle", handle).num("CompletionType", completion);
  // Any other type is looked up as a connection. If the handle really is one, the next test
  // reports HY092 on it; if not, the call ends here as for any unusable handle.
  Handle* h = c.begin(handle, type == SQL_HANDLE_ENV || type == SQL_HANDLE_DBC ? type : SQL_HANDLE_DBC);
  if (!h) return c.rc();
  if (type != h->type) return c.fail(h, "HY092", "Invalid attribute/option identifier");
  return fd::end_tran(c, h, completion);
}

FD_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV henv, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER len) {
  Call c("SQLSetEnvAttr");
  c.handle("EnvironmentHandle", henv).num("Attribute", attr).num("ValuePtr", fd::address(value));
  c.num("StringLength", len);
  Handle* env = c.begin(henv, SQL_HANDLE_ENV);
  if (!env) return c.rc();
  const auto number = static_cast<SQLINTEGER>(reinterpret_cast<intptr_t>(value));
  if (attr == SQL_ATTR_ODBC_VERSION) {
    // A driver of ODBC 2 behaviour that still exports the ODBC 3 functions.
    if (fd::driver_odbc_version() == 2) return c.fail(env, "HYC00", "Optional feature not implemented");
    if (number != SQL_OV_ODBC2 && number != SQL_OV_ODBC3 && number != 380) {
      return c.fail(env, "HY024", "Invalid attribute value");
    }
    env->odbc_version = number;
    return c.done(env, SQL_SUCCESS);
  }
  // Attributes other than the version are stored unchecked, as 4-byte numbers that SQLGetEnvAttr
  // returns.
  env->attrs[attr] = fd::number_value(number, 4);
  return c.done(env, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV henv, SQLINTEGER attr, SQLPOINTER value, SQLINTEGER buf_len,
                                          SQLINTEGER* out_len) {
  Call c("SQLGetEnvAttr");
  c.handle("EnvironmentHandle", henv).num("Attribute", attr).num("BufferLength", buf_len);
  Handle* env = c.begin(henv, SQL_HANDLE_ENV);
  if (!env) return c.rc();
  fd::Value v;
  if (attr == SQL_ATTR_ODBC_VERSION) {
    // Until the application has set a version, the stored 0 is replaced by the driver's own one.
    v = fd::number_value(env->odbc_version ? env->odbc_version : fd::driver_odbc_version(), 4);
  } else if (auto it = env->attrs.find(attr); it != env->attrs.end()) {
    v = it->second;
  } else if (attr == SQL_ATTR_OUTPUT_NTS) {
    v = fd::number_value(SQL_TRUE, 4);
  } else {
    return c.fail(env, "HY092", "Invalid attribute/option identifier");
  }
  // Environment attributes are numbers here, so the character type has no effect on the answer.
  return fd::answer_attr<SQLCHAR>(c, env, &v, value, buf_len, out_len);
}

FD_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT hstmt) {
  Call c("SQLCloseCursor");
  c.handle("StatementHandle", hstmt);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  // Closing without an open cursor is an error here, while SQLFreeStmt with SQL_CLOSE accepts it.
  if (!stmt->cursor) return c.fail(stmt, "24000", "Invalid cursor state");
  fd::close_cursor(stmt);
  return c.done(stmt, SQL_SUCCESS);
}

FD_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT hstmt, SQLSMALLINT orientation, SQLLEN offset) {
  Call c("SQLFetchScroll");
  c.handle("StatementHandle", hstmt).num("FetchOrientation", orientation).num("FetchOffset", offset);
  Handle* stmt = c.begin(hstmt, SQL_HANDLE_STMT);
  if (!stmt) return c.rc();
  if (orientation < SQL_FETCH_NEXT || orientation > SQL_FETCH_BOOKMARK)
    return c.fail(stmt, "HY106", "Fetch type out of range");
  if (!stmt->cursor) return c.fail(stmt, "HY010", "Function sequence error");
  // Positions with the same rowset size that fetch_next uses by default, SQL_ATTR_ROW_ARRAY_SIZE;
  // compare SQLExtendedFetch, which uses SQL_ROWSET_SIZE for both.
  fd::position_cursor(stmt, orientation, offset, fd::rowset_size(stmt, SQL_ATTR_ROW_ARRAY_SIZE));
  return fd::fetch_next(c, stmt);
}

#endif  // FAKEDRV_ODBC3

// ---- exports of the text functions ---------------------------------------
//
// Each list row: name, parameter list in terms of CH (the character type of
// the form being exported), then the arguments to pass on.

#define FD_TEXT_FUNCS_2(X)                                                                                             \
  X(SQLConnect,                                                                                                        \
    (SQLHDBC h, CH * dsn, SQLSMALLINT dsn_len, CH * uid, SQLSMALLINT uid_len, CH * pwd, SQLSMALLINT pwd_len), h, dsn,  \
    dsn_len, uid, uid_len, pwd, pwd_len)                                                                               \
  X(SQLDriverConnect,                                                                                                  \
    (SQLHDBC h, SQLHWND w, CH * in, SQLSMALLINT in_len, CH * out, SQLSMALLINT out_max, SQLSMALLINT * out_len,          \
     SQLUSMALLINT completion),                                                                                         \
    h, w, in, in_len, out, out_max, out_len, completion)                                                               \
  X(SQLBrowseConnect, (SQLHDBC h, CH * in, SQLSMALLINT in_len, CH * out, SQLSMALLINT out_max, SQLSMALLINT * out_len),  \
    h, in, in_len, out, out_max, out_len)                                                                              \
  X(SQLGetInfo, (SQLHDBC h, SQLUSMALLINT type, SQLPOINTER v, SQLSMALLINT len, SQLSMALLINT * out_len), h, type, v, len, \
    out_len)                                                                                                           \
  X(SQLSetConnectOption, (SQLHDBC h, SQLUSMALLINT option, SQLULEN v), h, option, v)                                    \
  X(SQLGetConnectOption, (SQLHDBC h, SQLUSMALLINT option, SQLPOINTER v), h, option, v)                                 \
  X(SQLPrepare, (SQLHSTMT h, CH * text, SQLINTEGER len), h, text, len)                                                 \
  X(SQLExecDirect, (SQLHSTMT h, CH * text, SQLINTEGER len), h, text, len)                                              \
  X(SQLNativeSql, (SQLHDBC h, CH * in, SQLINTEGER in_len, CH * out, SQLINTEGER out_max, SQLINTEGER * out_len), h, in,  \
    in_len, out, out_max, out_len)                                                                                     \
  X(SQLDescribeCol,                                                                                                    \
    (SQLHSTMT h, SQLUSMALLINT col, CH * name, SQLSMALLINT max, SQLSMALLINT * len, SQLSMALLINT * type, SQLULEN * size,  \
     SQLSMALLINT * digits, SQLSMALLINT * nullable),                                                                    \
    h, col, name, max, len, type, size, digits, nullable)                                                              \
  X(SQLError,                                                                                                          \
    (SQLHENV e, SQLHDBC d, SQLHSTMT s, CH * state, SQLINTEGER * native, CH * msg, SQLSMALLINT max, SQLSMALLINT * len), \
    e, d, s, state, native, msg, max, len)

// The text functions exported only by variants built with FAKEDRV_ODBC3. A new one needs a row
// here and an impl_ template of the same name.
#define FD_TEXT_FUNCS_3(X)                                                                                           \
  X(SQLSetConnectAttr, (SQLHDBC h, SQLINTEGER attr, SQLPOINTER v, SQLINTEGER len), h, attr, v, len)                  \
  X(SQLGetConnectAttr, (SQLHDBC h, SQLINTEGER attr, SQLPOINTER v, SQLINTEGER len, SQLINTEGER * out_len), h, attr, v, \
    len, out_len)                                                                                                    \
  X(SQLSetStmtAttr, (SQLHSTMT h, SQLINTEGER attr, SQLPOINTER v, SQLINTEGER len), h, attr, v, len)                    \
  X(SQLGetStmtAttr, (SQLHSTMT h, SQLINTEGER attr, SQLPOINTER v, SQLINTEGER len, SQLINTEGER * out_len), h, attr, v,   \
    len, out_len)                                                                                                    \
  X(SQLGetDiagRec,                                                                                                   \
    (SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, CH * state, SQLINTEGER * native, CH * msg, SQLSMALLINT max,     \
     SQLSMALLINT * len),                                                                                             \
    type, h, rec, state, native, msg, max, len)                                                                      \
  X(SQLGetDiagField,                                                                                                 \
    (SQLSMALLINT type, SQLHANDLE h, SQLSMALLINT rec, SQLSMALLINT id, SQLPOINTER v, SQLSMALLINT max,                  \
     SQLSMALLINT * len),                                                                                             \
    type, h, rec, id, v, max, len)

// Narrow functions without a wide form.
#define FD_NARROW_ONLY_FUNCS(X)                                                   \
  X(SQLSetStmtOption, (SQLHSTMT h, SQLUSMALLINT option, SQLULEN v), h, option, v) \
  X(SQLGetStmtOption, (SQLHSTMT h, SQLUSMALLINT option, SQLPOINTER v), h, option, v)

// Defines one exported function that forwards to the template of its name. CH comes from the
// enclosing namespace, and the adjacent literals #name #suffix join into the recorded name, for
// example "SQLGetInfoW". With C linkage the symbol ignores the namespace, which serves just to
// give CH its meaning.
#define FD_EXPORT_AS_(name, suffix, params, ...) \
  FD_EXPORT SQLRETURN SQL_API name##suffix params { return fd::impl_##name<CH>(#name #suffix, __VA_ARGS__); }
// The empty suffix leaves the name as it is and adds an empty string to the recorded one.
#define FD_PLAIN_(name, params, ...) FD_EXPORT_AS_(name, , params, __VA_ARGS__)
#define FD_A_(name, params, ...) FD_EXPORT_AS_(name, A, params, __VA_ARGS__)
#define FD_W_(name, params, ...) FD_EXPORT_AS_(name, W, params, __VA_ARGS__)

// Narrow forms under their plain names (unless the variant exports only A or only W names).
#if !defined(FAKEDRV_A_NAMES) && !defined(FAKEDRV_NO_NARROW)
namespace fd_plain {
using CH = SQLCHAR;
// Expands the list into one definition per row. Each block needs its own namespace, since CH can
// have one meaning in each.
FD_TEXT_FUNCS_2(FD_PLAIN_)
FD_NARROW_ONLY_FUNCS(FD_PLAIN_)
#ifdef FAKEDRV_ODBC3
FD_TEXT_FUNCS_3(FD_PLAIN_)
#endif
}  // namespace fd_plain
#endif

// Narrow forms under their A names.
#if defined(FAKEDRV_A_NAMES)
namespace fd_a {
using CH = SQLCHAR;
// Same implementations and character type as the plain names; the recorded name with its A is what
// tells the two apart in a test.
FD_TEXT_FUNCS_2(FD_A_)
FD_NARROW_ONLY_FUNCS(FD_A_)
#ifdef FAKEDRV_ODBC3
FD_TEXT_FUNCS_3(FD_A_)
#endif
}  // namespace fd_a
#endif

// Wide forms.
#if defined(FAKEDRV_WIDE)
namespace fd_w {
using CH = SQLWCHAR;
// The narrow-only list is left out, so there is no W form of SQLSetStmtOption or SQLGetStmtOption.
// A wide variant may export the narrow names next to these.
FD_TEXT_FUNCS_2(FD_W_)
#ifdef FAKEDRV_ODBC3
FD_TEXT_FUNCS_3(FD_W_)
#endif
}  // namespace fd_w
#endif
