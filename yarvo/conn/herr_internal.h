// Pieces shared by SQLError, SQLGetDiagRec and SQLGetDiagField: handle lookup,
// copying the manager's records out, and reading the driver's records.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "dm_diag.h"
#include "dm_handles.h"

namespace yarvo::diag {

inline constexpr char kWide = 'W';
// Units of a SQLSTATE buffer: the five characters and the terminator.
inline constexpr int kStateUnits = SQL_SQLSTATE_SIZE + 1;

// The record behind a handle when it is valid for the tag (a statement or a
// descriptor needs its owning connection), else NULL.
dm_head* valid_handle(void* handle, int32_t tag);
// The connection whose driver holds the handle's records; NULL for an environment.
dm_dbc* connection_of(dm_head* h);
// The driver's own handle standing for h.
void* driver_handle_of(dm_head* h);

// --- The manager's own records ---

// A record as SQLError and SQLGetDiagRec return it: SQLSTATE, native error 0
// (when native is given) and the prefixed message, cut to the buffer.
SQLRETURN put_manager_record(const dm_sqlerr* rec, SQLPOINTER state, SQLINTEGER* native, SQLPOINTER msg,
                             SQLSMALLINT cb_max, SQLSMALLINT* pcb, char width);

// Copies text of the given width into the caller's buffer of the caller's
// width, capacity in characters, full length through len. Never writes when
// the capacity is 0 or below or the buffer is NULL.
void copy_text_out(const void* src, bool src_wide, SQLPOINTER dst, char width, SQLSMALLINT cap, SQLSMALLINT* len);
// A narrow string answer of SQLGetDiagField: SQL_SUCCESS whether cut or not.
SQLRETURN put_field_string(const char* s, SQLPOINTER dst, SQLSMALLINT cap, SQLSMALLINT* len, char width);

// --- The driver's records ---

bool driver_wide(dm_dbc* dbc);
// The driver's entry point: the W form for a Unicode driver, else the plain
// form or, without it, the A form.
void* driver_entry(dm_dbc* dbc, int plain, int wide, int narrow);

// How the driver is asked for its records in SQLError and SQLGetDiagRec (the
// ODBC 2 preference rule between its SQLError and its SQLGetDiagRec).
enum class RecordCall { None, Error, DiagRec };
struct RecordEntry {
  RecordCall kind = RecordCall::None;
  void* proc = nullptr;
};
RecordEntry choose_record_call(dm_dbc* dbc);

// A driver-width stand-in for one of the caller's text buffers while the
// caller's width differs from the driver's; with equal widths it passes the
// caller's buffer through. Always terminated inside.
class DriverText {
 public:
  // cap: the caller's capacity in characters. always: give the driver a buffer
  // even when the caller gave none (a SQLSTATE place).
  DriverText(bool drv_wide, char width, SQLPOINTER app, SQLSMALLINT cap, bool always = false);
  DriverText(const DriverText&) = delete;
  DriverText& operator=(const DriverText&) = delete;
  bool ok() const { return ok_; }
  void* buffer() const { return buffer_; }
  // After a driver result: convert into the caller's buffer; len gets the
  // full length when given.
  void copy_back(SQLSMALLINT* len);

 private:
  struct FreeDeleter {
    void operator()(void* p) const noexcept;
  };
  bool drv_wide_;
  bool mismatch_;
  SQLPOINTER app_;
  SQLSMALLINT cap_;
  std::size_t units_ = 0;
  bool ok_ = true;
  void* buffer_ = nullptr;
  SQLWCHAR local_[16] = {};
  std::unique_ptr<void, FreeDeleter> heap_;
};

// The driver's SQLError (proc) for (NULL, drv_hdbc, drv_hstmt), strings
// passed straight through (in the driver's width). Under the driver lock.
SQLRETURN call_driver_error(dm_dbc* dbc, void* proc, void* drv_hdbc, void* drv_hstmt, void* state, SQLINTEGER* native,
                            void* msg, SQLSMALLINT cb, SQLSMALLINT* pcb);
// The same, into the caller's buffers of the caller's width; a converted
// message reports its whole length in the caller's characters through pcb.
SQLRETURN driver_error(dm_dbc* dbc, void* proc, void* drv_hdbc, void* drv_hstmt, SQLPOINTER state, SQLINTEGER* native,
                       SQLPOINTER msg, SQLSMALLINT cb, SQLSMALLINT* pcb, char width);
// The driver's SQLGetDiagRec (proc) into the caller's buffers.
SQLRETURN driver_diagrec(dm_dbc* dbc, void* proc, SQLSMALLINT type, void* drv_handle, SQLSMALLINT rec, SQLPOINTER state,
                         SQLINTEGER* native, SQLPOINTER msg, SQLSMALLINT cb, SQLSMALLINT* pcb, char width);
// The driver's SQLGetDiagField (proc); string fields converted on a width mismatch.
SQLRETURN driver_diagfield(dm_dbc* dbc, void* proc, SQLSMALLINT type, void* drv_handle, SQLSMALLINT rec, SQLSMALLINT id,
                           SQLPOINTER info, SQLSMALLINT len, SQLSMALLINT* pcb, char width);
// The driver's SQLRowCount.
SQLRETURN driver_rowcount(dm_dbc* dbc, void* proc, void* drv_hstmt, SQLLEN* count);

// --- Driver records held by the manager (herr_kept.cpp) ---

// One driver record as the driver gave it, in the driver's width.
struct KeptRecord {
  std::basic_string<SQLWCHAR> wstate, wmessage;  // a Unicode driver's
  std::string state, message;                    // a narrow driver's
  SQLINTEGER native = 0;
};

// The kept records of a handle, or NULL. complete: every record the driver
// had (read after a connect), so the driver itself is not asked again;
// otherwise only the current record of a driver read through its SQLError.
struct KeptDiags {
  bool wide = false;
  bool complete = false;
  std::deque<KeptRecord> records;
};
KeptDiags* kept(dm_head* h);

// The current record of a driver without SQLGetDiagField (or answering
// through SQLError), read once through proc and held, so that every field of
// it can be read and SQLGetDiagRec can read it again. NULL when the driver
// has none; rc gets the driver's result of that read.
const KeptRecord* kept_first_by_error(dm_head* h, dm_dbc* dbc, void* proc, SQLRETURN* rc);

// Record rec of the driver's SQLGetDiagRec (proc) for a handle, read in the
// driver's width without removing it; the driver's result.
SQLRETURN read_driver_record(dm_dbc* dbc, void* proc, SQLSMALLINT type, void* drv_handle, SQLSMALLINT rec,
                             KeptRecord* out);

// A kept record as SQLError and SQLGetDiagRec return it: SQLSTATE, native
// error, and the message cut to cb characters of the caller's width with its
// full length through pcb; SQL_SUCCESS_WITH_INFO when cut.
SQLRETURN put_kept_record(const KeptDiags& k, const KeptRecord& r, SQLPOINTER state, SQLINTEGER* native, SQLPOINTER msg,
                          SQLSMALLINT cb, SQLSMALLINT* pcb, char width);
// One text field of a kept record (SQL_DIAG_SQLSTATE, SQL_DIAG_MESSAGE_TEXT)
// into a buffer of cap characters of the caller's width; SQL_SUCCESS_WITH_INFO when cut.
SQLRETURN put_kept_text(const KeptDiags& k, const KeptRecord& r, bool message, SQLPOINTER dst, SQLSMALLINT cap,
                        SQLSMALLINT* len, char width);
// Whether a kept record's SQLSTATE begins with "IM" (an ODBC 3.0 class origin).
bool kept_state_is_im(const KeptDiags& k, const KeptRecord& r);

}  // namespace yarvo::diag
