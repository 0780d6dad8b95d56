// The one interpreter of the writers' argument descriptions: the record
// head, then each group of lines with its show rule, from the call's arguments.
#include <sql.h>
#include <sqlext.h>

#include "dm_trace.h"
#include "trace_args.h"
#include "trace_connstr.h"
#include "trace_core.h"
#include "trace_decode.h"
#include "trace_writer_desc.h"

namespace yarvo::trace::writers {

namespace {

// The five characters of a SQLSTATE (its buffer holds them and the terminator).
constexpr SQLLEN kSqlStateChars = SQL_SQLSTATE_SIZE;

struct Call {
  int phase;
  int retcode;
  bool wide;
  int on_entry() const { return phase == TRACE_PHASE_ENTER; }
  int on_success() const {
    return phase == TRACE_PHASE_EXIT && (retcode == SQL_SUCCESS || retcode == SQL_SUCCESS_WITH_INFO);
  }
  int show(const Arg& a) const {
    switch (wide ? a.wide : a.narrow) {
      case Show::Success: return on_success();
      case Show::EveryExit: return phase == TRACE_PHASE_EXIT;
      case Show::Never: return 0;
    }
    return 0;
  }
};

template <class T>
const T* place(const Slot& s) {
  return static_cast<const T*>(s.p);
}

// The length a returned text is shown with: what the length place says, so
// that the text printer never measures an output buffer the driver may have
// left unterminated (a place holding SQL_NTS stands for the whole buffer).
template <class T>
const T* written_length(const T* length_place, int64_t buffer_length, T& copy) {
  if (length_place == nullptr) return nullptr;
  copy = *length_place == SQL_NTS ? static_cast<T>(buffer_length) : *length_place;
  return &copy;
}

void text(const Call& c, const void* t, SQLLEN length, const SQLSMALLINT* length_place, int show) {
  if (c.wide)
    _trace_string_w(static_cast<const SQLWCHAR*>(t), length, length_place, show);
  else
    _trace_string(static_cast<const SQLCHAR*>(t), length, length_place, show);
}

void connstr(const Call& c, const void* t, SQLLEN length, const SQLSMALLINT* length_place, int show) {
  if (c.wide)
    _trace_connstr_w(static_cast<const SQLWCHAR*>(t), length, length_place, show);
  else
    _trace_connstr(static_cast<const SQLCHAR*>(t), length, length_place, show);
}

// A returned text: shown on success only, and only from a buffer the caller
// gave a length for.
void out_text(const Call& c, const Arg& a, const Slot* s) {
  const auto max = static_cast<SQLSMALLINT>(s[1].i);
  SQLSMALLINT copy = 0;
  const SQLSMALLINT* written = written_length(place<SQLSMALLINT>(s[2]), max, copy);
  text(c, s[0].p, max, written, c.on_success() && max >= 0);
  _trace_stringlen("SQLSMALLINT", max);
  _trace_smallint_p(place<SQLSMALLINT>(s[2]), c.show(a));
}

void conn_out(const Call& c, const Arg& a, const Slot* s) {
  const auto max = static_cast<SQLSMALLINT>(s[1].i);
  SQLSMALLINT copy = 0;
  const SQLSMALLINT* written = written_length(place<SQLSMALLINT>(s[2]), max, copy);
  connstr(c, s[0].p, max, written, c.on_success() && max >= 0);
  _trace_smallint(max);
  _trace_smallint_p(place<SQLSMALLINT>(s[2]), c.show(a));
}

// SQLNativeSql's result: its length place is 32-bit and taken whole; without
// one the text is shown as far as the buffer holds it.
void native_out(const Call& c, const Arg& a, const Slot* s) {
  const auto max = static_cast<SQLINTEGER>(s[1].i);
  SQLINTEGER copy = 0;
  const SQLINTEGER* written = written_length(place<SQLINTEGER>(s[2]), max, copy);
  const int show = c.on_success() && max >= 0;
  if (c.wide)
    _trace_string_w_il(static_cast<const SQLWCHAR*>(s[0].p), max, written, show);
  else
    _trace_string_il(static_cast<const SQLCHAR*>(s[0].p), max, written, show);
  _trace_stringlen("SQLINTEGER", max);
  _trace_integer_p(place<SQLINTEGER>(s[2]), c.show(a));
}

void password(const Call& c, const Slot* s) {
  static const SQLCHAR kNarrow[] = "****";
  static const SQLWCHAR kWide[] = L"****";
  text(c, c.wide ? static_cast<const void*>(kWide) : kNarrow, SQL_NTS, nullptr, c.on_entry());
  _trace_stringlen("SQLSMALLINT", s[1].i);
}

// SQLGetFunctions: a list of names is decoded only from an array the call
// wrote; the single flag is shown on every exit.
void func_result(const Call& c, const Slot* s) {
  const auto code = static_cast<SQLUSMALLINT>(s[0].i);
  _trace_func_name(code, 1);
  const bool list = code == SQL_API_ALL_FUNCTIONS || code == SQL_API_ODBC3_ALL_FUNCTIONS;
  _trace_func_result(code, place<SQLUSMALLINT>(s[1]), list ? c.on_success() : c.phase == TRACE_PHASE_EXIT);
}

// SQLColAttribute's answer. A text answer is read as far as the string-length
// place says; where that would not be bounded by the buffer (the place holds
// SQL_NTS, or the buffer length is negative), the places are shown unread.
void col_attribute(const Call& c, const Arg& a, const Slot* s) {
  const auto field = static_cast<SQLUSMALLINT>(s[0].i);
  const auto buffer_length = static_cast<SQLSMALLINT>(s[2].i);
  const SQLSMALLINT* string_length = place<SQLSMALLINT>(s[3]);
  int show = c.show(a);
  if (show && string_length != nullptr && (*string_length == SQL_NTS || (buffer_length < 0 && *string_length > 0)))
    show = 0;
  _trace_colattr3_type(field);
  _trace_colattr3_data(field, const_cast<void*>(s[1].p), buffer_length, string_length, place<SQLLEN>(s[4]),
                       c.wide ? 1 : 0, show);
}

void print(const Call& c, const Arg& a, const Slot* s) {
  const int show = c.show(a);
  switch (a.op) {
    case Op::Handle: return _trace_handle(a.kind, const_cast<void*>(s[0].p));
    case Op::HandleOut: return _trace_handle_p(a.kind, place<SQLHANDLE>(s[0]), show);
    case Op::TypedHandle:
      _trace_handletype(static_cast<SQLSMALLINT>(s[0].i));
      return _trace_handle(static_cast<SQLSMALLINT>(s[0].i), const_cast<void*>(s[1].p));
    case Op::SmallInt: return _trace_smallint(static_cast<SQLSMALLINT>(s[0].i));
    case Op::USmallInt: return _trace_usmallint(static_cast<SQLUSMALLINT>(s[0].i));
    case Op::Integer: return _trace_integer(static_cast<SQLINTEGER>(s[0].i));
    case Op::Len: return _trace_len(static_cast<SQLLEN>(s[0].i));
    case Op::ULen: return _trace_ulen(static_cast<SQLULEN>(s[0].i));
    case Op::Pointer: return _trace_pointer(s[0].p);
    case Op::BufferLen: return _trace_bufferlen(static_cast<SQLINTEGER>(s[0].i));
    case Op::Coded: return a.coded(s[0].i);
    case Op::SmallIntP: return _trace_smallint_p(place<SQLSMALLINT>(s[0]), show);
    case Op::USmallIntP: return _trace_usmallint_p(place<SQLUSMALLINT>(s[0]), show);
    case Op::IntegerP: return _trace_integer_p(place<SQLINTEGER>(s[0]), show);
    case Op::LenP: return _trace_len_p(place<SQLLEN>(s[0]), show);
    case Op::ULenP: return _trace_ulen_p(place<SQLULEN>(s[0]), show);
    case Op::SqlTypeP: return _trace_sql_type_p(place<SQLSMALLINT>(s[0]), show);
    case Op::TypeAndSubtype:
      _trace_sql_type_p(place<SQLSMALLINT>(s[0]), show);
      return _trace_sql_subtype(place<SQLSMALLINT>(s[0]), place<SQLSMALLINT>(s[1]), show);
    case Op::DescNull: return _trace_desc_null(place<SQLSMALLINT>(s[0]), show);
    case Op::InText:
      text(c, s[0].p, s[1].i, nullptr, c.on_entry());
      return _trace_stringlen(a.kind == 0 ? "SQLSMALLINT" : "SQLINTEGER", s[1].i);
    case Op::OutText: return out_text(c, a, s);
    case Op::SqlState: return text(c, s[0].p, kSqlStateChars, nullptr, c.on_success());
    case Op::Password: return password(c, s);
    case Op::ConnStrIn:
      connstr(c, s[0].p, s[1].i, nullptr, c.on_entry());
      return _trace_stringlen("SQLSMALLINT", s[1].i);
    case Op::ConnStrOut: return conn_out(c, a, s);
    case Op::NativeSqlOut: return native_out(c, a, s);
    case Op::ColAttr3: return col_attribute(c, a, s);
    case Op::FuncResult: return func_result(c, s);
    case Op::Data:
      _trace_c_type(static_cast<SQLSMALLINT>(s[0].i));
      _trace_data(static_cast<SQLSMALLINT>(s[0].i), s[1].p, static_cast<SQLLEN>(s[2].i), place<SQLLEN>(s[3]), show);
      _trace_len(static_cast<SQLLEN>(s[2].i));
      return _trace_len_p(place<SQLLEN>(s[3]), show);
  }
}

}  // namespace

void record(const Desc& d, Width width, int phase, int retcode, std::span<const Slot> args) noexcept {
  const Call c{phase, retcode, width == Width::Wide};
  _trace_print_function(c.wide ? d.wide_id : d.narrow_id, phase, retcode);
  size_t at = 0;
  for (const Arg& a : d.args) {
    print(c, a, args.data() + at);
    at += args_of(a.op);
  }
}

}  // namespace yarvo::trace::writers
