// SQLDriverConnect in its three forms and its worker: the connect string's
// image, the pool, the file data source, the dialog, the binding and the
// driver's own SQLDriverConnect with the mutex released.
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>

#include "../trace/trace_writers.h"
#include "connstr_internal.h"
#include "dm_aforms.h"
#include "dm_cfg.h"
#include "dm_connect.h"
#include "dm_connstr.h"
#include "dm_conv.h"
#include "dm_diag.h"
#include "dm_driverconnect.h"
#include "dm_driverload.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_lock.h"
#include "dm_pool.h"
#include "dm_profile.h"
#include "dm_width.h"
#include "driverconnect_internal.h"

namespace {

namespace drv = yarvo::drv;
namespace dconn = yarvo::dconn;
using yarvo::rc_t;
using Owned = std::unique_ptr<char, drv::FreeDeleter>;

constexpr char kSection[] = "ODBC";
constexpr char kDefaultDsn[] = "default";
constexpr std::size_t kDriverSize = 1024;              // a DRIVER value holds up to 1023 bytes
constexpr std::size_t kDsnLimit = SQL_MAX_DSN_LENGTH;  // a DSN of the caller's string, up to 32 bytes
constexpr int16_t kOwnBufferChars = 8192;              // the completed string when the caller gives no buffer

struct ImageDone {
  void operator()(dm_cfg* p) const noexcept { _yarvodm_cfg_done(p); }
};
using Image = std::unique_ptr<dm_cfg, ImageDone>;

using yarvo::succeeded;

using yarvo::fail;

// An output string cut to the caller's buffer.
rc_t truncated(dm_dbc* dbc) {
  dm_push_diag(dbc, en_01004);
  return SQL_SUCCESS_WITH_INFO;
}

// The first value of key in the image, or NULL.
const char* find(dm_cfg* image, const char* key) {
  return _yarvodm_cfg_find(image, kSection, key) == 0 ? image->cur_value : nullptr;
}

// Everything one call works with. The string to connect with starts as the
// caller's and may become the merged or the dialog's, in the caller's width.
struct Call {
  Call(dm_dbc* d, SQLHWND h, char w, dconn::Text i, void* o, int16_t max, int16_t* len, uint16_t mode)
      : dbc(d), hwnd(h), wa(w), in(i), out(o), out_max(max), out_len(len), completion(mode) {}

  dm_dbc* dbc;
  SQLHWND hwnd;
  char wa;
  dconn::Text in;
  void* out;
  int16_t out_max;
  int16_t* out_len;
  uint16_t completion;

  UWORD config_mode = ODBC_BOTH_DSN;
  Image image;
  Owned filedsn;
  Owned savefile;
  std::optional<std::string> dsn;
  std::optional<std::string> driver;
  dconn::StringBuffer merged;
  dconn::StringBuffer dialog;

  bool wide_call() const { return wa == dconn::kWideCall; }
  // Points the string to connect with at a buffer of the call; an explicit
  // length follows the new text.
  void replace_string(void* text) {
    in.text = text;
    if (in.length != SQL_NTS) in.length = static_cast<int16_t>(dconn::text_length(text, wa));
  }
};

char* copy_of(const char* s) { return s != nullptr ? strdup(s) : nullptr; }

// The pool key: the whole input string, narrow as given (an explicit length
// taken exactly), a wide one in UTF-8. NULL when out of memory.
char* pool_key(const dconn::Text& in, char wa) {
  if (in.text == nullptr) return strdup("");
  if (wa == dconn::kWideCall) return dm_SQL_WtoU8(static_cast<const wchar_t*>(in.text), in.length);
  const auto* s = static_cast<const char*>(in.text);
  const std::size_t n = in.length == SQL_NTS ? std::strlen(s) : strnlen(s, in.length);
  return strndup(s, n);
}

// Asks the pool for an idle driver connection made from the same string; a
// result when the connect ends here.
std::optional<rc_t> take_from_pool(Call& c) REQUIRES(yarvo::global_mutex) {
  dm_dbc* dbc = c.dbc;
  if (dbc->owner_env->connection_pooling == 0 || c.savefile != nullptr) return std::nullopt;
  // A pooled connection is made without a person at the screen.
  if (c.completion != SQL_DRIVER_NOPROMPT) return fail(dbc, en_HY110);
  Owned key(pool_key(c.in, c.wa));
  if (key == nullptr) return fail(dbc, en_HY001);
  const int taken = _yarvodm_pool_get_conn(dbc, nullptr, nullptr, nullptr, key.get());
  if (taken == SQL_SUCCESS || taken == SQL_SUCCESS_WITH_INFO) {
    dbc->dbc_state = DBC_CONNECTED;
    if (dconn::copy_input(c.in, c.out, c.out_max, c.out_len, c.wa)) return truncated(dbc);
    return static_cast<rc_t>(taken);
  }
  if (dbc->pool_rec != nullptr) {
    if (dbc->pool_rec->cp_retry_wait != 0) return fail(dbc, en_08004);
    return std::nullopt;  // its driver connection was dead: connect anew
  }
  dbc->cp_connstr.reset(key.release());
  return std::nullopt;
}

// The file data source named by a FILEDSN that comes before any DSN, or NULL.
const char* first_filedsn(const dm_cfg* image) {
  using yarvo::connstr::equal_nocase;
  for (uint32_t i = 0; i < image->entry_count; ++i) {
    const dm_cfg_entry& e = image->entry_table[i];
    if (e.key == nullptr) continue;
    if (equal_nocase(e.key, "DSN")) return nullptr;
    if (equal_nocase(e.key, "FILEDSN")) return e.value != nullptr ? e.value : "";
  }
  return nullptr;
}

// FILEDSN: the file's keys merged into the image, and the merged string to
// connect with.
rc_t merge_file_data_source(Call& c) {
  const char* name = first_filedsn(c.image.get());
  if (name == nullptr) return SQL_SUCCESS;
  c.filedsn.reset(copy_of(name));  // the merge deletes the key it points into
  if (c.filedsn == nullptr) return fail(c.dbc, en_HY001);
  if (_yarvodm_cfg_merge_filedsn(c.image.get(), c.filedsn.get(), c.merged.get(), sizeof c.merged.bytes,
                                 c.wide_call()) != 0)
    return fail(c.dbc, en_IM015);
  c.replace_string(c.merged.get());
  return SQL_SUCCESS;
}

// DSN and DRIVER of the image; keys the image lacks keep what was there. A
// name cut to its buffer would name another data source or library, so a
// DRIVER above 1023 bytes, or a DSN of the caller's string above 32 (the
// dialog's has no limit), is refused instead.
rc_t take_dsn_and_driver(Call& c, bool limit_dsn) {
  if (const char* v = find(c.image.get(), "DRIVER")) {
    if (std::strlen(v) >= kDriverSize) {
      dm_push_diag(c.dbc, en_00000, "Driver library name is too long");
      return fail(c.dbc, en_IM003);
    }
    c.driver.emplace(v);
  }
  if (const char* v = find(c.image.get(), "DSN")) {
    if (limit_dsn && std::strlen(v) > kDsnLimit) return fail(c.dbc, en_IM010);
    c.dsn.emplace(v);
  }
  return SQL_SUCCESS;
}

bool must_prompt(const Call& c) {
  if (c.completion == SQL_DRIVER_PROMPT) return true;
  if (c.completion == SQL_DRIVER_NOPROMPT) return false;
  return !c.dsn && !c.driver;  // SQL_DRIVER_COMPLETE, SQL_DRIVER_COMPLETE_REQUIRED
}

// The dialog: SQL_SUCCESS to go on (with the completed string, or without a
// dialog when the library is not there), else the end of the connect.
rc_t prompt(Call& c) REQUIRES(yarvo::global_mutex) {
  uint16_t mode = c.config_mode;
  switch (dconn::run_prompt(c.dbc, c.hwnd, c.in, c.wa, c.completion, mode, c.dialog)) {
    case dconn::Prompt::Skipped: return SQL_SUCCESS;
    case dconn::Prompt::Cancelled: return SQL_NO_DATA_FOUND;
    case dconn::Prompt::Failed: return SQL_ERROR;
    case dconn::Prompt::Completed: break;
  }
  c.completion = SQL_DRIVER_NOPROMPT;
  c.config_mode = mode;
  c.replace_string(c.dialog.get());
  if (_yarvodm_cfg_parse_str(c.image.get(), c.dialog.get(), SQL_NTS, c.wide_call()) != 0) return fail(c.dbc, en_HY001);
  return take_dsn_and_driver(c, false);
}

// Saves the completed string (in the driver's width) unless the own buffer
// may have cut it: a cut string would save a cut value and lose later keys.
bool save_completed(const char* name, const void* completed, bool wide) {
  const std::size_t n =
      wide ? std::wcslen(static_cast<const SQLWCHAR*>(completed)) : std::strlen(static_cast<const char*>(completed));
  return n + 1 < static_cast<std::size_t>(kOwnBufferChars) && _yarvodm_cfg_savefile(name, completed, wide) == 0;
}

// What follows the driver's acceptance: the connection is connected, the
// options kept while unconnected reach the driver, the completed string (in
// the driver's width) is saved, and the output string gets its suffix.
// completed_len: the completed string's whole length in the caller's units;
// driver_reported: the driver cut it itself and said so.
rc_t connected(Call& c, rc_t rc, const void* completed, const dconn::Suffix& suffix, std::size_t completed_len,
               bool driver_reported) {
  dm_dbc* dbc = c.dbc;
  dbc->dbc_state = DBC_CONNECTED;
  if (_yarvodm_dbcdelayset(dbc, c.wa) != 0) rc = SQL_SUCCESS_WITH_INFO;
  if (c.savefile != nullptr && !save_completed(c.savefile.get(), completed, drv::unicode(dbc))) {
    dm_push_diag(dbc, en_01S08);
    rc = SQL_SUCCESS_WITH_INFO;
  }
  // A string that the manager cut (converting it, or by the names it appends) is reported here.
  if (dconn::append_suffix(c.out, c.out_max, c.out_len, c.wa, suffix, completed_len) && !driver_reported)
    rc = truncated(dbc);
  return rc;
}

// The driver's own SQLDriverConnect in its width with the global mutex
// released, then what a connect does once the driver accepted it.
rc_t connect_driver(Call& c) REQUIRES(yarvo::global_mutex) {
  dm_dbc* dbc = c.dbc;
  const bool wide = drv::unicode(dbc);
  dconn::Suffix suffix;
  if (!suffix.make(c.wa, c.filedsn.get(), c.savefile.get())) return fail(dbc, en_HY001);
  const drv::InText in(c.wa, wide, c.in.text, c.in.length);
  if (!in.ok()) return fail(dbc, en_HY001);
  // The driver writes into the caller's buffer itself where it can; into a
  // buffer of the manager's when there is none, when its width differs, and
  // with SAVEFILE, which saves the whole completed string whatever room the
  // caller gave for it. The caller then gets a copy.
  const bool whole = c.out == nullptr || c.savefile != nullptr;
  const bool direct = !whole && !drv::width_mismatch(c.wa, wide);
  const int16_t capacity = whole ? kOwnBufferChars : c.out_max;
  std::unique_ptr<void, drv::FreeDeleter> own;
  if (!direct) {
    own.reset(std::calloc(static_cast<std::size_t>(capacity) + 1, wide ? sizeof(SQLWCHAR) : 1));
    if (own == nullptr) return fail(dbc, en_HY001);
  }
  void* result = direct ? c.out : own.get();
  void* entry = drv::lookup(dbc, drv::ids::SQLDriverConnect);
  if (entry == nullptr) {
    _yarvodm_driverunload(dbc, SQL_OV_ODBC3);
    return fail(dbc, en_IM001);
  }

  SQLSetConfigMode(c.config_mode);  // consumed by the driver's first configuration read
  drv::Result r;
  // The driver's whole length of its string, in its own units; what the caller gets is set below.
  constexpr SQLSMALLINT kNoLength = SHRT_MIN;
  SQLSMALLINT driver_len = kNoLength;
  {
    yarvo::GlobalUnlock unlocked;
    const auto len = static_cast<SQLSMALLINT>(in.length());
    if (wide)
      r = drv::invoke<decltype(SQLDriverConnectW)>(dbc, dbc, entry, dbc->driver_hdbc, c.hwnd, in.wide(), len,
                                                   static_cast<SQLWCHAR*>(result), capacity, &driver_len, c.completion);
    else
      r = drv::invoke<decltype(SQLDriverConnect)>(dbc, dbc, entry, dbc->driver_hdbc, c.hwnd, in.narrow(), len,
                                                  static_cast<SQLCHAR*>(result), capacity, &driver_len, c.completion);
  }
  if (!r.succeeded()) {
    if (c.out_len != nullptr && driver_len != kNoLength) *c.out_len = driver_len;
    return r.rc;  // the caller's buffer holds whatever the driver left there
  }
  // The driver's warnings outlive the calls the manager makes on the connection next.
  if (r.rc == SQL_SUCCESS_WITH_INFO) yarvo::diag::keep_driver_records(dbc);

  // A driver that cut its string gave the best length there is of the
  // whole; one that also warned leaves no second "01004" to the manager.
  const bool driver_cut = driver_len >= capacity;
  const std::size_t driver_whole = driver_len > 0 ? static_cast<std::size_t>(driver_len) : 0;
  std::size_t completed_len;
  if (direct) {
    dconn::terminate_within(c.out, c.out_max, c.wa);
    if (driver_len != kNoLength)
      completed_len = driver_whole;
    else
      completed_len = c.out_max > 0 ? dconn::text_length(c.out, c.wa) : 0;
  } else {
    if (wide)
      static_cast<SQLWCHAR*>(own.get())[capacity] = L'\0';
    else
      static_cast<char*>(own.get())[capacity] = '\0';
    completed_len = dconn::copy_completed(own.get(), wide, c.out, c.out_max, c.wa);
    if (driver_cut) completed_len = std::max(completed_len, driver_whole);
  }
  return connected(c, r.rc, result, suffix, completed_len, driver_cut && r.rc == SQL_SUCCESS_WITH_INFO);
}

// From the parsed string to the driver's connect; the caller hands a failed
// attempt back to its pool record.
rc_t connect_from_string(Call& c) REQUIRES(yarvo::global_mutex) {
  dm_dbc* dbc = c.dbc;
  SQLGetConfigMode(&c.config_mode);
  dm_cfg* parsed = nullptr;
  if (_yarvodm_cfg_init_str(&parsed, c.in.text, c.in.length, c.wide_call()) != 0) return fail(dbc, en_HY001);
  c.image.reset(parsed);
  if (const char* v = find(parsed, "SAVEFILE")) {
    c.savefile.reset(copy_of(v));
    if (c.savefile == nullptr) return fail(dbc, en_HY001);
  }
  if (const std::optional<rc_t> pooled = take_from_pool(c)) return *pooled;
  if (const rc_t rc = merge_file_data_source(c); rc != SQL_SUCCESS) return rc;
  if (const rc_t rc = take_dsn_and_driver(c, true); rc != SQL_SUCCESS) return rc;

  if (c.completion > SQL_DRIVER_COMPLETE_REQUIRED) return fail(dbc, en_S1110);
  if (c.completion == SQL_DRIVER_NOPROMPT && !c.dsn && !c.driver) return fail(dbc, en_IM007);
  if (must_prompt(c)) {
    if (const rc_t rc = prompt(c); rc != SQL_SUCCESS) return rc;
  }

  const bool named = c.dsn && !c.dsn->empty();
  const std::string name = named ? *c.dsn : kDefaultDsn;
  if (named) _yarvodm_con_settracing(dbc, name.c_str(), SQL_NTS, c.wa);
  const bool driver_given = c.driver && !c.driver->empty();
  const yarvo::DataSourceKeys ds = yarvo::read_data_source(name.c_str(), !driver_given);
  const std::string& driver = driver_given ? *c.driver : ds.driver;
  if (driver.empty()) return fail(dbc, en_IM002);

  const rc_t bound = _yarvodm_driverload(name.c_str(), driver.c_str(), dbc, ds.thread_safe, ds.unload_safe, c.wa);
  if (!succeeded(bound)) return bound;
  if (c.savefile != nullptr) dbc->cp_timeout = 0;  // a connection saved to a file is not pooled
  const rc_t rc = connect_driver(c);
  // An option the driver refused at binding is reported by the connect.
  return rc == SQL_SUCCESS && bound == SQL_SUCCESS_WITH_INFO ? SQL_SUCCESS_WITH_INFO : rc;
}

}  // namespace

extern "C" int16_t SQLDriverConnect_Internal(dm_dbc* dbc, SQLHWND hwnd, const void* conn_in, int16_t conn_in_len,
                                             void* conn_out, int16_t conn_out_max, int16_t* conn_out_len_ptr,
                                             uint16_t completion, char wa) REQUIRES(yarvo::global_mutex) {
  // No buffer is ever sized from a negative capacity (SQL_NTS included).
  if ((conn_in_len < 0 && conn_in_len != SQL_NTS) || conn_out_max < 0) return fail(dbc, en_S1090);
  if (dbc->dbc_state != DBC_ALLOCATED) return fail(dbc, en_08002);
  Call c(dbc, hwnd, wa, {conn_in, conn_in_len}, conn_out, conn_out_max, conn_out_len_ptr, completion);
  const rc_t rc = connect_from_string(c);
  yarvo::pool::after_attempt(dbc, rc);
  return rc;
}

using namespace yarvo::frame;

namespace {

// The body of the plain and W forms: the frame with the form's trace writer,
// the worker told the width of the form's text.
template <char Width, class Trace, class Text>
SQLRETURN driver_connect_form(Trace trace, SQLHDBC hdbc, SQLHWND hwnd, Text* szConnStrIn, SQLSMALLINT cbConnStrIn,
                              Text* szConnStrOut, SQLSMALLINT cbConnStrOutMax, SQLSMALLINT* pcbConnStrOut,
                              SQLUSMALLINT fDriverCompletion) {
  return run<kConnectionLocked>(hdbc,
                                writer(trace, hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax,
                                       pcbConnStrOut, fDriverCompletion),
                                [&]() REQUIRES(yarvo::global_mutex) {
                                  return SQLDriverConnect_Internal(dm_record<dm_dbc>(hdbc), hwnd, szConnStrIn,
                                                                   cbConnStrIn, szConnStrOut, cbConnStrOutMax,
                                                                   pcbConnStrOut, fDriverCompletion, Width);
                                });
}

}  // namespace

extern "C" SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn, SQLSMALLINT cbConnStrIn,
                                              SQLCHAR* szConnStrOut, SQLSMALLINT cbConnStrOutMax,
                                              SQLSMALLINT* pcbConnStrOut, SQLUSMALLINT fDriverCompletion) {
  return driver_connect_form<'A'>(trace_SQLDriverConnect, hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut,
                                  cbConnStrOutMax, pcbConnStrOut, fDriverCompletion);
}

extern "C" SQLRETURN SQL_API SQLDriverConnectA(SQLHDBC hdbc, SQLHWND hwnd, SQLCHAR* szConnStrIn,
                                               SQLSMALLINT cbConnStrIn, SQLCHAR* szConnStrOut,
                                               SQLSMALLINT cbConnStrOutMax, SQLSMALLINT* pcbConnStrOut,
                                               SQLUSMALLINT fDriverCompletion) {
  return SQLDriverConnect(hdbc, hwnd, szConnStrIn, cbConnStrIn, szConnStrOut, cbConnStrOutMax, pcbConnStrOut,
                          fDriverCompletion);
}

extern "C" SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC hdbc, SQLHWND hwnd, SQLWCHAR* szConnStrIn,
                                               SQLSMALLINT cchConnStrIn, SQLWCHAR* szConnStrOut,
                                               SQLSMALLINT cchConnStrOutMax, SQLSMALLINT* pcchConnStrOut,
                                               SQLUSMALLINT fDriverCompletion) {
  return driver_connect_form<'W'>(trace_SQLDriverConnectW, hdbc, hwnd, szConnStrIn, cchConnStrIn, szConnStrOut,
                                  cchConnStrOutMax, pcchConnStrOut, fDriverCompletion);
}
