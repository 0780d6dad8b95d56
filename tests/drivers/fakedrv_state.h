// State of a fake driver (its handles, the calls it recorded, what a test
// scripted) and the frame that every driver function runs in.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fakedrv_text.h"

namespace fd {

struct Diag {
  std::string sqlstate;
  SQLINTEGER native = 0;
  std::string message;
};

// An attribute, option or information value: a number or a text.
struct Value {
  bool is_text = false;
  long long number = 0;
  std::string text;
  int size = 4;  // bytes of a numeric SQLGetInfo answer
};

struct Column {
  std::string name;
  SQLSMALLINT sql_type = SQL_VARCHAR;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
};

// A scripted result set; values are kept as text, NULL as no value.
struct Result {
  std::vector<Column> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
};

struct Binding {
  SQLSMALLINT c_type = SQL_C_CHAR;
  SQLPOINTER buffer = nullptr;
  SQLLEN capacity = 0;
  SQLLEN* indicator = nullptr;
};

// A parameter as bound (SQLBindParameter or SQLBindParam).
struct ParamBinding {
  SQLSMALLINT param_type = SQL_PARAM_INPUT;
  SQLSMALLINT c_type = SQL_C_CHAR;
  SQLPOINTER buffer = nullptr;
  SQLLEN capacity = 0;
  SQLLEN* indicator = nullptr;
};

// One record for every handle type; each type uses its own group of fields.
struct Handle {
  SQLSMALLINT type;  // SQL_HANDLE_ENV .. SQL_HANDLE_DESC
  Handle* parent;    // environment of a connection, connection of a statement or descriptor
  std::vector<Diag> diags;
  SQLRETURN last_rc = SQL_SUCCESS;
  std::map<SQLINTEGER, Value> attrs;

  // environment
  SQLINTEGER odbc_version = 0;
  // connection
  enum class Link { idle, browsing, connected } link = Link::idle;
  std::string dsn, uid;
  // statement
  std::string sql;
  bool prepared = false;
  std::shared_ptr<const Result> cursor;  // the open cursor, or none
  long row = -1;                         // current row of the cursor (first of the rowset)
  long rowset = 0;                       // rows of the current rowset
  SQLUSMALLINT data_column = 0;          // column SQLGetData is reading in parts
  size_t data_offset = 0;                // bytes of it already returned
  std::map<SQLUSMALLINT, Binding> bindings;
  std::map<SQLUSMALLINT, ParamBinding> params;
  long rowset_first = -1;  // first row of the last rowset fetched
  int result_index = 1;    // SQLMoreResults: the result being read
  // Data at execution: the parameters (or, positioned, the columns) still to
  // ask for, the one being sent, and what was put for each.
  std::vector<SQLUSMALLINT> dae;
  size_t dae_next = 0;
  bool dae_active = false;
  bool dae_positioned = false;
  SQLUSMALLINT dae_current = 0;
  std::map<SQLUSMALLINT, std::string> dae_data;
  std::array<Handle*, 4> descs{};  // implicit descriptors: APD, ARD, IPD, IRD order of their attributes
  int waiting = 0;                 // calls on this statement waiting at a latch
  bool cancel = false;
};

// Built-in behaviour of the variant.
SQLINTEGER driver_odbc_version();
const char* variant_name();

// Live handle of the given type, or null. Caller holds the state lock.
Handle* find_handle(SQLHANDLE h, SQLSMALLINT type);
Handle* new_handle(SQLSMALLINT type, Handle* parent);
// Frees h and everything allocated under it.
void free_handle(Handle* h);
bool has_children(const Handle* h);
std::vector<Handle*> children_of(const Handle* h, SQLSMALLINT type);
void free_children(Handle* h);
// Ends the latch wait of calls on a statement with "HY008"; false when none waits.
bool cancel_waiting(Handle* stmt);
Handle* env_of(Handle* h);

// Scripted answers. Caller holds the state lock.
const Value* info_override(int info_type, bool* dropped);
std::optional<int> function_override(int api);
const Value* attr_default(int attr);
std::optional<int> attr_rc(int attr);
std::optional<long long> attr_substitute(int attr);
std::optional<std::string> scripted_text(const std::string& func);
std::shared_ptr<const Result> result_for(const std::string& sql);
// The result scripted for exactly this text, or null.
std::shared_ptr<const Result> result_exact(const std::string& sql);
// Scripts the result of statement text sql (null: of every other text); a null result removes it.
void set_result(const char* sql, std::shared_ptr<const Result> result);
// Statement work shared by the entry points (fakedrv_exec.cpp). The caller
// holds the state lock through its Call.
class Call;
// Runs the statement's text: records the input parameters, asks for data at
// execution, writes the output parameters, opens the result.
SQLRETURN run_statement(Call& c, Handle* stmt);
// Opens the scripted result of the statement's text (the execution proper).
SQLRETURN open_result(Call& c, Handle* stmt);
// Writes the output parameters, then opens the result.
SQLRETURN finish_statement(Call& c, Handle* stmt);
// The handle holding the column bindings of the statement's row descriptor
// in force (an explicit descriptor set as SQL_ATTR_APP_ROW_DESC, else the statement).
Handle* row_desc(const Handle* stmt);
// Fills the bound columns of rowset position pos with result row `row`; true when a value was cut.
// *null_unbound (when given) is set when a NULL value met a column bound without an indicator.
bool fill_row(Handle* stmt, size_t row, size_t pos, bool* null_unbound = nullptr);
// Moves the cursor so that the next rowset starts where orientation and offset say.
void position_cursor(Handle* stmt, SQLSMALLINT orientation, SQLLEN offset, size_t rowset);
// A bound value (parameter or column) as text; nullopt for NULL.
std::optional<std::string> bound_value(SQLSMALLINT c_type, const void* buffer, const SQLLEN* indicator);

// The state lock, for control functions kept outside the recorder.
std::unique_lock<std::mutex> control_lock();

// The frame of one driver call. The constructor records the call and takes
// its scripts under the state lock; begin() waits outside the lock (delay,
// latch), then validates the handle; the work runs under the lock until the
// frame ends.
class Call {
 public:
  explicit Call(const char* name);
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call();

  // Arguments, in the order of the function's parameters.
  Call& handle(const char* arg, SQLHANDLE h);
  Call& num(const char* arg, long long value);
  Call& str(const char* arg, std::optional<std::string> value);
  template <class CH>
  Call& text(const char* arg, const CH* value, long count) {
    return str(arg, value ? std::optional<std::string>(read_text(value, count)) : std::nullopt);
  }
  // Outputs, recorded as "*" + arg.
  void out_num(const char* arg, long long value);
  void out_str(const char* arg, const std::string& value);

  // Waits, then checks h. Null when the call ends here (bad handle, cancelled,
  // scripted failure); rc() is then its result. keep_diags: the diagnostic
  // functions read the handle's records instead of clearing them.
  Handle* begin(SQLHANDLE h, SQLSMALLINT type, bool keep_diags = false);
  // For environment allocation, which has no input handle: false when a
  // scripted failure ends the call.
  bool begin_without_handle();

  // The code the call will return for rc: the scripted one if any.
  SQLRETURN effective(SQLRETURN rc) const { return scripted_ ? static_cast<SQLRETURN>(*scripted_) : rc; }
  // Ends the call with rc (or the scripted code) and posts the scripted records on h.
  SQLRETURN done(Handle* h, SQLRETURN rc);
  // Posts a record on h (ODBC 2 SQLSTATE for an ODBC 2 environment).
  void post(Handle* h, const char* sqlstate, const char* message);
  SQLRETURN fail(Handle* h, const char* sqlstate, const char* message) {
    post(h, sqlstate, message);
    return done(h, SQL_ERROR);
  }
  SQLRETURN rc() const { return rc_; }
  const std::string& name() const { return name_; }

 private:
  void wait();
  SQLRETURN finish(Handle* h, SQLRETURN rc);

  // Counts the call as inside the driver from before it waits for the state
  // lock until after it released it, so calls that contend for the lock count
  // as overlapping.
  struct InFlight {
    InFlight();
    ~InFlight();
  };

  InFlight in_flight_;
  std::string name_;
  int index_;
  std::unique_lock<std::mutex> lock_;
  std::optional<int> scripted_;
  std::vector<Diag> diags_;
  SQLHANDLE primary_ = nullptr;
  bool diag_call_ = false;  // SQLError, SQLGetDiagRec, SQLGetDiagField leave last_rc alone
  bool cancelled_ = false;
  bool finished_ = false;
  SQLRETURN rc_ = SQL_SUCCESS;
};

}  // namespace fd
