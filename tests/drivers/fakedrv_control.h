// Control API of the fake test drivers: what a test reads (the calls the driver
// received) and scripts (return codes, diagnostics, answers), reached through dlsym.
#pragma once

// Every control function, as (return type, name without the "fakedrv_" prefix, parameters).
//
// Names of driver functions ("func" below) match a call either exactly
// ("SQLConnectW") or by the function's base name without its W or A suffix
// ("SQLConnect" matches SQLConnect, SQLConnectW and SQLConnectA). NULL or ""
// matches any call. Every string returned stays valid until fakedrv_reset().
#define FAKEDRV_CONTROL_FUNCS(X)                                                                \
  /* Forget calls, scripts, diagnostics still to post, overrides, results, latches */           \
  /* and counters. Handles the driver gave out stay valid. */                                   \
  X(void, reset, (void))                                                                        \
  /* The variant's library name without "lib" and ".so", e.g. "fakedrv3w". */                   \
  X(const char*, variant, (void))                                                               \
                                                                                                \
  /* Recorded calls, oldest first; a call is recorded when it enters the driver. */             \
  X(int, call_count, (void))                                                                    \
  /* The name the call was made through ("SQLConnectA"); NULL out of range. */                  \
  X(const char*, call_name, (int index))                                                        \
  /* The call's return code; FAKEDRV_RC_RUNNING while it is still in the driver. */             \
  X(int, call_rc, (int index))                                                                  \
  /* Arguments by their ODBC parameter name ("ServerName", "NameLength1"). Outputs */           \
  /* are added on return under the name of their pointer with a leading '*'. */                 \
  X(int, call_has, (int index, const char* arg))                                                \
  /* Integer, length, identifier or handle argument; 0 when absent. */                          \
  X(long long, call_int, (int index, const char* arg))                                          \
  /* Text argument decoded to UTF-8 (wide text too); NULL for a null pointer. */                \
  X(const char*, call_str, (int index, const char* arg))                                        \
  /* One line: Name(Arg=value, ...) = rc, for failure messages. */                              \
  X(const char*, call_text, (int index))                                                        \
  /* Index of the first call at or after "from" that matches func, or -1. */                    \
  X(int, find_call, (const char* func, int from))                                               \
  X(int, count_calls, (const char* func))                                                       \
  /* Names of all recorded calls, separated by single blanks. */                                \
  X(const char*, call_names, (void))                                                            \
                                                                                                \
  /* Return codes: every later call of func returns rc. Work is done as usual */                \
  /* unless rc is SQL_ERROR, SQL_INVALID_HANDLE or SQL_STILL_EXECUTING (then */                 \
  /* nothing is done and no output is written). */                                              \
  X(void, script_rc, (const char* func, int rc))                                                \
  /* The next call of func only; queued, and used before a script_rc answer. */                 \
  X(void, script_rc_once, (const char* func, int rc))                                           \
  /* An asynchronous call: the next `times` calls of func return */                             \
  /* SQL_STILL_EXECUTING without doing anything, the one after does the work */                 \
  /* and returns its real code (queued like script_rc_once). */                                 \
  X(void, script_still_executing, (const char* func, int times))                                \
  /* (SQLParamData and SQLPutData record their calls and succeed unless scripted; */            \
  /* SQLCancel of a statement with no call waiting closes its cursor on ODBC 2 */               \
  /* variants only, as ODBC 2 drivers do.) */                                                   \
  /* A diagnostic record posted on the handle of the next call of func */                       \
  /* (NULL: of any function but SQLError, SQLGetDiagRec and SQLGetDiagField). */                \
  X(void, push_diag, (const char* func, const char* sqlstate, int native, const char* message)) \
  /* SQLGetInfo answers by information type, replacing the built-in ones. */                    \
  X(void, set_info_str, (int info_type, const char* value))                                     \
  /* size is the width of the answer in bytes: 2, 4 or 8. */                                    \
  X(void, set_info_int, (int info_type, unsigned long long value, int size))                    \
  /* The type becomes unknown: SQLGetInfo fails with "HY096". */                                \
  X(void, drop_info, (int info_type))                                                           \
  /* SQLGetFunctions answer for one SQL_API_ code (else: what the library exports). */          \
  X(void, set_function, (int api, int supported))                                               \
  /* Connection attribute values seen by every connection that has not set */                   \
  /* the attribute itself (e.g. SQL_ATTR_CONNECTION_DEAD). */                                   \
  X(void, set_attr_int, (int attr, long long value))                                            \
  X(void, set_attr_str, (int attr, const char* value))                                          \
  /* Setting this connection or statement attribute (or option) returns rc. */                  \
  X(void, script_attr_rc, (int attr, int rc))                                                   \
  /* Setting this attribute (or option) stores value instead of the one given and */            \
  /* returns SQL_SUCCESS_WITH_INFO with "01S02", as a driver that substitutes one. */           \
  X(void, substitute_attr, (int attr, long long value))                                         \
  /* Text answer of func: SQLNativeSql's translation, the completed connect */                  \
  /* string of SQLDriverConnect, the output string of SQLBrowseConnect. */                      \
  X(void, script_text, (const char* func, const char* text))                                    \
  /* The text answer of the next call of func only; queued, used before script_text's. */       \
  /* SQLBrowseConnect answers by itself: SQL_NEED_DATA with the attributes still */             \
  /* missing ("UID:Login ID=?;PWD:Password=?") until a string holds UID and PWD, */             \
  /* then SQL_SUCCESS with that string; scripted, a browse sequence is e.g. */                  \
  /* script_rc_once(f, SQL_NEED_DATA) + script_text_once(f, "DB:Database=?") per step. */       \
  X(void, script_text_once, (const char* func, const char* text))                               \
  /* Result set of a statement whose text is sql (NULL: of every other statement). */           \
  /* table: "name:TYPE,...;v1,v2;v1,v2": columns, then rows; TYPE is INTEGER, */                \
  /* SMALLINT, DOUBLE, CHAR(n), VARCHAR(n), WCHAR(n), WVARCHAR(n), DATE, TIME, */               \
  /* TIMESTAMP or a number (the SQL type code) optionally with (size); \N is NULL, */           \
  /* "\," "\;" "\\" escape. NULL table removes the result. 0: table malformed. */               \
  /* SQLExecDirect, and SQLExecute after SQLPrepare, open the result of their text; */          \
  /* SQLNumResultCols, SQLDescribeCol and SQLRowCount describe it. SQLFetch (one */             \
  /* row, or SQL_ATTR_ROW_ARRAY_SIZE rows on an ODBC 3 variant), SQLFetchScroll */              \
  /* (SQL_ATTR_ROW_ARRAY_SIZE) and SQLExtendedFetch (SQL_ROWSET_SIZE) fill the */               \
  /* columns bound with SQLBindCol at the buffer length they were given, column- */             \
  /* wise or row-wise by SQL_ATTR_ROW_BIND_TYPE, each address moved by */                       \
  /* *SQL_ATTR_ROW_BIND_OFFSET_PTR, and set the row status array and rows-fetched */            \
  /* count (SQL_ROW_NOROW past the end). SQLGetData reads the current row in parts. */          \
  X(int, set_result, (const char* sql, const char* table))                                      \
                                                                                                \
  /* Calls inside the driver now, and the most seen at once since reset. */                     \
  X(int, in_flight, (void))                                                                     \
  X(int, max_in_flight, (void))                                                                 \
  /* Every call stays this long inside the driver (widens races in tests). */                   \
  X(void, set_call_delay_us, (int microseconds))                                                \
  /* Calls of func wait at a latch from now on until fakedrv_release(func); a */                \
  /* statement call waiting there also ends when SQLCancel is called on its */                  \
  /* statement, returning SQL_ERROR with "HY008". */                                            \
  X(void, block, (const char* func))                                                            \
  /* 1 once a call of func waits at the latch, 0 after timeout_ms. */                           \
  X(int, wait_blocked, (const char* func, int timeout_ms))                                      \
  /* Opens the latch set for the same func (NULL: every latch); waiting calls go on. */         \
  X(void, release, (const char* func))                                                          \
                                                                                                \
  /* Handles of a type (SQL_HANDLE_ENV 1 .. SQL_HANDLE_DESC 4) not yet freed. */                \
  X(int, live_handles, (int handle_type))

// call_rc of a call that has not returned yet.
#define FAKEDRV_RC_RUNNING (-10000)

#ifdef __cplusplus
extern "C" {
#endif
#ifndef FAKEDRV_API
#define FAKEDRV_API
#endif
#define FAKEDRV_DECLARE_(ret, name, params) FAKEDRV_API ret fakedrv_##name params;
FAKEDRV_CONTROL_FUNCS(FAKEDRV_DECLARE_)
#undef FAKEDRV_DECLARE_
#ifdef __cplusplus
}

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace fakedrv {

// A test's view of one loaded fake driver: opens the library (sharing the
// driver manager's copy when it has loaded it too) and binds every control
// function under its short name: drv.reset(), drv.script_rc("SQLConnect", -1).
class Control {
 public:
  explicit Control(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW)) {
    if (!handle_) throw std::runtime_error("cannot open " + path + ": " + dlerror());
#define FAKEDRV_BIND_(ret, name, params) bind(name, "fakedrv_" #name);
    FAKEDRV_CONTROL_FUNCS(FAKEDRV_BIND_)
#undef FAKEDRV_BIND_
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() { dlclose(handle_); }

  void* library() const { return handle_; }
  // Address of an exported name of the driver (an ODBC function), or NULL.
  void* symbol(const char* name) const { return dlsym(handle_, name); }
  // An exported ODBC function of the driver with its prototype, e.g.
  // drv.entry<decltype(SQLConnect)>("SQLConnect"); throws when it is not exported.
  template <class F>
  F* entry(const char* name) const {
    void* p = symbol(name);
    if (!p) throw std::runtime_error(std::string("driver does not export ") + name);
    return reinterpret_cast<F*>(p);
  }

#define FAKEDRV_MEMBER_(ret, name, params) ret(*name) params = nullptr;
  FAKEDRV_CONTROL_FUNCS(FAKEDRV_MEMBER_)
#undef FAKEDRV_MEMBER_

 private:
  template <class F>
  void bind(F*& slot, const char* name) {
    slot = reinterpret_cast<F*>(dlsym(handle_, name));
    if (!slot) throw std::runtime_error(std::string("driver lacks ") + name);
  }
  void* handle_;
};

}  // namespace fakedrv
#endif
