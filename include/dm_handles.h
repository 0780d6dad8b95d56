// The handle records of the driver manager: the head that every handle
// shares, and the environment, connection, statement and descriptor records.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <sql.h>
#include <sqlext.h>
#include <sqltypes.h>

struct dm_sqlerr;
struct dm_env;         // one bound driver library under an environment
struct dm_drvopt;      // a driver-specific option waiting for a driver
struct dm_wbind;       // a column bound as wide text to a narrow driver
struct dm_param;       // one parameter binding of a statement
struct dm_exec_state;  // what the execution and fetch workers keep between calls
struct dm_genv;
struct dm_dbc;
struct dm_stmt;
struct dm_desc;
struct dm_kept_diags;  // driver records the manager holds for a handle (herr_kept.cpp)

// Frees kept driver records; defined beside them, so the type stays opaque here.
struct dm_kept_deleter {
  void operator()(dm_kept_diags* k) const noexcept;
};

// Frees a statement's execution state (stmt_exec_state.cpp), opaque here too.
struct dm_exec_deleter {
  void operator()(dm_exec_state* ex) const noexcept;
};

// Frees a whole list of the manager's diagnostics (herr_list.cpp).
struct dm_diag_deleter {
  void operator()(dm_sqlerr* list) const noexcept;
};

// A handle's list of the manager's diagnostics, newest first, owning its
// records. It reads as its newest record (NULL while empty); reset() frees the
// list and takes another head over, release() gives the head up to a caller
// that hands a new one back through reset().
class dm_owned_diags {
 public:
  operator dm_sqlerr*() const noexcept { return head_.get(); }
  dm_sqlerr* operator->() const noexcept { return head_.get(); }
  void reset(dm_sqlerr* head = nullptr) noexcept { head_.reset(head); }
  dm_sqlerr* release() noexcept { return head_.release(); }

 private:
  std::unique_ptr<dm_sqlerr, dm_diag_deleter> head_;
};

// The busy flag of the entry frame (in_call): non-zero while a call owns the handle.
using dm_busy_flag = int32_t;

// Handle type tags, the values of handle_tag; 0 once a record is released.
enum : int32_t {
  DM_TAG_RELEASED = 0,
  DM_TAG_ENV = SQL_HANDLE_ENV,
  DM_TAG_DBC = SQL_HANDLE_DBC,
  DM_TAG_STMT = SQL_HANDLE_STMT,
  DM_TAG_DESC = SQL_HANDLE_DESC,
};

// The fields every handle record begins with. diag_cursor is kept here too, so
// the frame and the diagnostic functions reach it the same way on every record.
struct dm_head {
  int32_t handle_tag = DM_TAG_RELEASED;
  dm_owned_diags diag_list;  // newest first
  int16_t last_rc = 0;       // return code of the last driver call for this handle
  int16_t diag_cursor = 0;   // driver records already returned by SQLError
  // Driver records read out of the driver and held until the next call on
  // the handle empties its diagnostics (NULL nearly always).
  std::unique_ptr<dm_kept_diags, dm_kept_deleter> kept_diags;
};

// A string the manager keeps in a record: a malloc'd, terminated copy that the
// record owns (wide text is kept as its bytes). Empty means NULL.
struct dm_free_deleter {
  void operator()(void* p) const noexcept { std::free(p); }
};
using dm_owned_str = std::unique_ptr<char, dm_free_deleter>;

// Connection states (dbc_state).
enum : int32_t {
  DBC_ALLOCATED = 0,  // allocated, not connected
  DBC_NEED_DATA = 1,  // SQLBrowseConnect returned SQL_NEED_DATA
  DBC_CONNECTED = 2,  // connected, no statement since the connect or the last end of a transaction
  DBC_HAS_STMT = 3,   // connected, and a statement was allocated or a transaction ended since
};

// The environment record (SQLHENV).
struct dm_genv : dm_head {
  dm_genv() noexcept { handle_tag = DM_TAG_ENV; }
  dm_env* driver_list = nullptr;   // driver libraries bound under this environment
  dm_dbc* dbc_list = nullptr;      // connections, newest first, through next_in_env
  int32_t odbc_version = 0;        // the application's ODBC version; 0 while unset
  int32_t connection_pooling = 0;  // copy of the process-wide pooling mode at allocation
  int32_t cp_match = 0;            // SQL_ATTR_CP_MATCH
  dm_dbc* pool_list = nullptr;     // pool records of idle connections
};

// The connection record (SQLHDBC). A pool record is a dm_dbc too.
struct dm_dbc : dm_head {
  dm_dbc() noexcept { handle_tag = DM_TAG_DBC; }
  dm_dbc* next_in_env = nullptr;  // next connection of the environment (or next pool record)
  dm_genv* owner_env = nullptr;
  void* driver_hdbc = nullptr;   // the driver's own connection handle
  dm_env* driver_rec = nullptr;  // the bound driver
  dm_stmt* stmt_list = nullptr;  // newest first
  dm_desc* desc_list = nullptr;  // explicitly allocated descriptors, newest first
  // Explicit descriptors freed by a disconnect: kept, released, until the
  // connection is freed, so that their handles read as released.
  dm_desc* retired_desc_list = nullptr;
  dm_dbc* pool_rec = nullptr;
  int32_t cp_in_use = 0;
  // Set while the driver connection carries an attribute, set after
  // connecting, that the manager does not record and cannot bring back.
  int32_t cp_untracked_attr = 0;
  int64_t cp_timeout = 0;     // seconds a pooled connection stays valid
  int64_t cp_expiry = 0;      // time in seconds
  int64_t cp_retry_wait = 0;  // time in seconds
  dm_owned_str cp_probe;
  dm_owned_str cp_dsn;
  dm_owned_str cp_uid;
  dm_owned_str cp_pwd;
  dm_owned_str cp_connstr;
  int32_t dbc_state = DBC_ALLOCATED;
  // Options recorded by the manager, as the application passed them.
  uint64_t access_mode = SQL_MODE_READ_WRITE;
  uint64_t autocommit = SQL_AUTOCOMMIT_ON;
  uint64_t login_timeout = 0;
  uint64_t odbc_cursors = SQL_CUR_USE_DRIVER;
  uint64_t packet_size = 0;
  uint64_t quiet_mode = 0;
  uint64_t txn_isolation = SQL_TXN_READ_UNCOMMITTED;
  int16_t cb_commit = 0;           // the driver's SQL_CURSOR_COMMIT_BEHAVIOR
  int16_t cb_rollback = 0;         // the driver's SQL_CURSOR_ROLLBACK_BEHAVIOR
  dm_owned_str current_qualifier;  // recorded before a driver is bound
  char current_qualifier_wa = 0;   // 'A' or 'W'; read only while current_qualifier is set
  dm_busy_flag in_call = 0;        // busy flag of the entry frame
  dm_drvopt* drvopt_list = nullptr;
};

// Statement states (stmt_state); 7 to 9 are the data-at-execution states.
enum StmtState : uint8_t {
  SS_ALLOCATED = 0,           // nothing prepared or executed
  SS_PREPARED = 1,            // prepared, or back here after closing or an error
  SS_EXECUTED_UNCHECKED = 2,  // executed with SQL_SUCCESS_WITH_INFO; result not examined yet
  SS_EXECUTED_NO_RESULT = 3,  // executed, no result columns
  SS_CURSOR_OPEN = 4,         // a result set, nothing fetched
  SS_FETCHED = 5,             // fetched with SQLFetch, or an ODBC 3 application's SQLFetchScroll
  SS_EXT_FETCHED = 6,         // fetched with SQLExtendedFetch, or an ODBC 2 application's SQLFetchScroll;
                              // after SQLSetPos data at execution
  SS_NEED_DATA = 7,           // an execution or SQLSetPos returned SQL_NEED_DATA
  SS_MUST_PUT = 8,            // SQLParamData asked for a parameter's data
  SS_CAN_PUT = 9,             // SQLPutData accepted data
};

// Cursor phases (cursor_phase); only SQLGetCursorName reads them.
enum CursorPhase : uint8_t {
  CP_NONE = 0,
  CP_NAMED = 1,  // a cursor name was set
  CP_OPEN = 2,
  CP_FETCHED = 3,      // fetched as SS_FETCHED
  CP_EXT_FETCHED = 4,  // fetched as SS_EXT_FETCHED, or after SQLSetPos data at execution
};

// One scratch slot of a statement: an owned buffer holding a converted copy.
// The slot frees its buffer when it is destroyed.
struct dm_scratch {
  dm_scratch() noexcept = default;
  dm_scratch(dm_scratch&& other) noexcept : slot_buffer(other.slot_buffer), slot_size(other.slot_size) {
    other.slot_buffer = nullptr;
    other.slot_size = 0;
  }
  dm_scratch& operator=(dm_scratch&&) = delete;
  ~dm_scratch() { std::free(slot_buffer); }
  void* slot_buffer = nullptr;
  uint32_t slot_size = 0;
};

inline constexpr int DM_SCRATCH_SLOTS = 8;

// A statement's row status array: the application's, or one of the manager's
// (malloc'd), which it owns and frees when it is replaced or destroyed.
class dm_row_status {
 public:
  void* get() const noexcept { return array_; }
  bool owned() const noexcept { return own_ != nullptr; }
  // The application's array (NULL for none) in force; an own one is freed.
  void lend(void* app_array) noexcept {
    own_.reset();
    array_ = app_array;
  }
  // An array of the manager's in force, in place of the one before.
  void adopt(void* own) noexcept {
    own_.reset(own);
    array_ = own;
  }

 private:
  void* array_ = nullptr;
  std::unique_ptr<void, dm_free_deleter> own_;
};

// The statement record (SQLHSTMT).
struct dm_stmt : dm_head {
  dm_stmt() noexcept { handle_tag = DM_TAG_STMT; }
  dm_stmt* next_in_dbc = nullptr;
  dm_dbc* owner_dbc = nullptr;
  void* driver_hstmt = nullptr;
  StmtState stmt_state = SS_ALLOCATED;
  CursorPhase cursor_phase = CP_NONE;
  int32_t is_prepared = 0;
  int32_t pending_call = 0;      // function identifier of an asynchronous call still executing
  int32_t need_data_origin = 0;  // function identifier of the call that returned SQL_NEED_DATA
  dm_busy_flag in_call = 0;      // busy flag of the entry frame
  uint32_t conv_rows = 1;
  uint32_t bind_stride = 0;
  dm_desc* implicit_desc[4] =
      {};  // application row, application parameter, implementation row, implementation parameter
  dm_desc* explicit_desc[4] = {};  // explicit descriptors in place of the first two implicit ones
  uint32_t dm_row_array_size = 1;
  void* dm_bookmark_ptr = nullptr;
  void* dm_params_done_ptr = nullptr;
  uint32_t paramset_rows = 0;
  dm_row_status row_status_array;
  void* fetched_count_ptr = nullptr;
  dm_scratch scratch[DM_SCRATCH_SLOTS] = {};
  int32_t scratch_used = 0;
  std::unique_ptr<dm_param[], dm_free_deleter> params;  // a malloc'd array of params_capacity bindings
  uint16_t params_capacity = 0;
  // Parameter binding and bind offsets. Parameter rows have a row size of
  // their own, so setting one bind type never changes how the other is
  // walked; the manager keeps both offset pointers so that its width
  // conversions add the current offset to every address they convert.
  uint32_t param_bind_stride = 0;                        // SQL_ATTR_PARAM_BIND_TYPE: 0 column-wise, else the row size
  SQLULEN* row_bind_offset_ptr = nullptr;                // SQL_ATTR_ROW_BIND_OFFSET_PTR
  SQLULEN* param_bind_offset_ptr = nullptr;              // SQL_ATTR_PARAM_BIND_OFFSET_PTR
  std::unique_ptr<dm_exec_state, dm_exec_deleter> exec;  // made on first use; freed with the statement
};

// The descriptor record; zero-filled at allocation.
struct dm_desc : dm_head {
  dm_desc() noexcept { handle_tag = DM_TAG_DESC; }
  dm_desc* next_in_dbc = nullptr;  // next explicit descriptor of the connection
  dm_dbc* owner_dbc = nullptr;
  void* driver_hdesc = nullptr;
  dm_stmt* owner_stmt = nullptr;  // the statement of an implicit descriptor; NULL for an explicit one
  dm_busy_flag in_call = 0;       // busy flag of the entry frame
  // Of an application row descriptor: the columns bound through it as wide
  // text to a narrow driver, which the fetches of its statements widen.
  dm_wbind* wbind_list = nullptr;
};

// The record behind a handle that has passed its check (handles are handed
// out as the record's dm_head).
template <class R>
inline R* dm_record(void* handle) noexcept {
  return static_cast<R*>(static_cast<dm_head*>(handle));
}

// Process-wide state of the connection manager.
extern "C" {
extern int64_t _yarvo_env_counter;                // live environments, under the global mutex
extern int32_t _yarvodm_attr_connection_pooling;  // process-wide SQL_ATTR_CONNECTION_POOLING
void Init_Yarvo(void);
void Done_Yarvo(void);
}

// Freeing records whose release has succeeded (handle_tag already 0 or about
// to be). The records' own members (diagnostics, owned strings) go with them;
// these free a descriptor's bindings and a connection's explicit descriptors
// too. Called under the global mutex.
void dm_free_env_record(dm_genv* env) noexcept;
void dm_free_dbc_record(dm_dbc* dbc) noexcept;
void dm_free_desc_record(dm_desc* desc) noexcept;
