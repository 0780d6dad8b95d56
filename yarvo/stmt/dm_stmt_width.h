// The width pattern of the statement functions: text arguments converted
// into the statement's scratch slots for the driver's width, the driver
// called, text results converted back into the caller's buffer.
#pragma once

// The worker of a function with one text argument (SQLPrepare, SQLExecDirect,
// SQLSetCursorName) is its state check, its argument checks and text_call:
//
//   extern "C" int16_t SQLPrepare_Internal(dm_stmt* stmt, const void* text, int32_t length, char width) {
//     if (st::check(stmt, en_SQLPrepare) != SQL_SUCCESS) return SQL_ERROR;
//     if (text == nullptr) return yarvo::fail(stmt, en_S1009);
//     if (length < 0 && length != SQL_NTS) return yarvo::fail(stmt, en_S1090);
//     return st::text_call<decltype(SQLPrepare), decltype(SQLPrepareW)>(stmt, en_SQLPrepare, drv::ids::SQLPrepare,
//                                                                         width, text, SQLINTEGER{length});
//   }
//
// and its entry points run the statement frame around it through text_entry
// (the plain form passes 'A' and the A form is the plain one; the W form
// passes 'W'):
//
//   extern "C" SQLRETURN SQL_API SQLPrepare(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
//     return st::text_entry<SQLPrepare_Internal, 'A'>(trace_SQLPrepare, hstmt, szSqlStr, cbSqlStr);
//   }
//   extern "C" SQLRETURN SQL_API SQLPrepareA(SQLHSTMT hstmt, SQLCHAR* szSqlStr, SQLINTEGER cbSqlStr) {
//     return SQLPrepare(hstmt, szSqlStr, cbSqlStr);
//   }
//   extern "C" SQLRETURN SQL_API SQLPrepareW(SQLHSTMT hstmt, SQLWCHAR* szSqlStr, SQLINTEGER cchSqlStr) {
//     return st::text_entry<SQLPrepare_Internal, 'W'>(trace_SQLPrepareW, hstmt, szSqlStr, cchSqlStr);
//   }
//
// Functions with several texts use the pieces: SlotIn for each argument
// (slot 0, 1, ... as the function's slots are fixed), drv::unicode() to pick
// the driver's entry, then after() and release(); a text result goes through
// a drv::TextReply (dm_width.h). A call answered with SQL_STILL_EXECUTING keeps
// its copies in the slots; its repeated call converts into the same slots,
// reusing the buffers. Everything here runs in the worker that owns the
// statement's in_call.

#include <sql.h>
#include <sqlucode.h>

#include <cstdint>

#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_state.h"
#include "dm_width.h"

namespace yarvo::stmt {

// A text argument in the driver's width. On a match the caller's pointer
// and length; on a mismatch a terminated copy in the statement's scratch
// slot, passed with SQL_NTS. A NULL text stays NULL with its length.
class SlotIn {
 public:
  SlotIn(dm_stmt* stmt, int slot, char width, const void* text, int32_t length) noexcept;
  // False when a copy was needed and could not be made ("S1001" for the caller).
  bool ok() const noexcept { return ok_; }
  SQLCHAR* narrow() const noexcept { return static_cast<SQLCHAR*>(text_); }
  SQLWCHAR* wide() const noexcept { return static_cast<SQLWCHAR*>(text_); }
  int32_t length() const noexcept { return length_; }

 private:
  void* text_;
  int32_t length_;
  bool ok_ = true;
};

// The end of a call that converted its arguments: the copies are released
// unless the driver is still executing it. Returns rc.
rc_t release(dm_stmt* stmt, rc_t rc) noexcept;

// A statement function with one text argument after its checks: the text
// converted for the driver, the driver's NarrowSig or WideSig entry called
// with (driver statement, text, length, rest...), the transition of row id,
// the copies released.
template <class NarrowSig, class WideSig, class Len, class... Rest>
rc_t text_call(dm_stmt* stmt, dm_funcid id, drv::FuncIds ids, char width, const void* text, Len length, Rest... rest) {
  dm_dbc* dbc = stmt->owner_dbc;
  const SlotIn in(stmt, 0, width, text, static_cast<int32_t>(length));
  if (!in.ok()) return release(stmt, fail(stmt, en_S1001));
  const Len len = static_cast<Len>(in.length());
  const drv::Result r = drv::unicode(dbc)
                            ? drv::call<WideSig>(dbc, stmt, ids, stmt->driver_hstmt, in.wide(), len, rest...)
                            : drv::call<NarrowSig>(dbc, stmt, ids, stmt->driver_hstmt, in.narrow(), len, rest...);
  return release(stmt, after(stmt, id, r.rc));
}

// The body of the plain and W forms of such a function: the statement frame
// with the form's trace writer around Worker, told the width of the form's text.
template <auto Worker, char Width, class Text, class Len>
SQLRETURN text_entry(void (*trace)(int, int, SQLHSTMT, Text*, Len), SQLHSTMT hstmt, Text* text, Len length) {
  using namespace yarvo::frame;
  return run<kStatement>(hstmt, writer(trace, hstmt, text, length),
                         [&] { return Worker(dm_record<dm_stmt>(hstmt), text, length, Width); });
}

}  // namespace yarvo::stmt
