// Driver records held by the manager: a connect's warnings, read before its own
// calls clear them, and the record a driver's destructive SQLError gave up.
#include <algorithm>
#include <climits>
#include <new>
#include <vector>

#include "dm_conv.h"
#include "dm_drvcall.h"
#include "dm_funcid.h"
#include "herr_internal.h"

struct dm_kept_diags : yarvo::diag::KeptDiags {};

void dm_kept_deleter::operator()(dm_kept_diags* k) const noexcept { delete k; }

namespace yarvo::diag {

namespace {

// Message room of a first read; a longer message of SQLGetDiagRec is read again.
constexpr SQLSMALLINT kMessageUnits = 1024;

// The handle's kept records, made when missing; NULL when out of memory.
KeptDiags* kept_or_new(dm_head* h, bool wide, bool complete) {
  if (h->kept_diags == nullptr) h->kept_diags.reset(new (std::nothrow) dm_kept_diags);
  KeptDiags* k = h->kept_diags.get();
  if (k == nullptr) return nullptr;
  k->wide = wide;
  k->complete = complete;
  return k;
}

// A driver-width text of at most `units` units, up to its terminator.
template <class Unit>
std::basic_string<Unit> bounded(const std::vector<Unit>& buf) {
  const auto end = std::find(buf.begin(), buf.end(), Unit{0});
  return std::basic_string<Unit>(buf.begin(), end);
}

// Where one record is read from: the driver's SQLGetDiagRec (record by
// number, on handle) or its SQLError (the current record of hdbc or hstmt).
struct Source {
  RecordEntry entry;
  SQLSMALLINT type;
  void* handle;
  void* hdbc;
  void* hstmt;
};

// Reads one record in the driver's own width; the driver's result.
SQLRETURN read_record(dm_dbc* dbc, const Source& src, SQLSMALLINT rec, bool wide, KeptRecord* out) {
  const char width = wide ? kWide : 'A';
  const bool by_diagrec = src.entry.kind == RecordCall::DiagRec;
  SQLSMALLINT units = kMessageUnits;
  for (;;) {
    std::vector<SQLWCHAR> wstate(kStateUnits), wmsg(wide ? static_cast<std::size_t>(units) + 1 : 0);
    std::vector<char> state(kStateUnits), msg(wide ? 0 : static_cast<std::size_t>(units) + 1);
    void* st = wide ? static_cast<void*>(wstate.data()) : state.data();
    void* m = wide ? static_cast<void*>(wmsg.data()) : msg.data();
    SQLSMALLINT len = 0;
    SQLINTEGER native = 0;
    const SQLRETURN rc =
        by_diagrec ? driver_diagrec(dbc, src.entry.proc, src.type, src.handle, rec, st, &native, m, units, &len, width)
                   : call_driver_error(dbc, src.entry.proc, src.hdbc, src.hstmt, st, &native, m, units, &len);
    if (!yarvo::succeeded(rc)) return rc;
    // A longer message is read once more whole; SQLError cannot be asked twice.
    if (by_diagrec && units == kMessageUnits && len >= units && len < SHRT_MAX) {
      units = static_cast<SQLSMALLINT>(len + 1);
      continue;
    }
    out->native = native;
    if (wide) {
      out->wstate = bounded(wstate);
      out->wmessage = bounded(wmsg);
    } else {
      out->state = bounded(state);
      out->message = bounded(msg);
    }
    return rc;
  }
}

const void* text_of(const KeptDiags& k, const KeptRecord& r, bool message) {
  if (k.wide) return message ? r.wmessage.c_str() : r.wstate.c_str();
  return message ? r.message.c_str() : r.state.c_str();
}

std::size_t length_of(const KeptDiags& k, const KeptRecord& r, bool message) {
  if (k.wide) return message ? r.wmessage.size() : r.wstate.size();
  return message ? r.message.size() : r.state.size();
}

}  // namespace

KeptDiags* kept(dm_head* h) { return h->kept_diags.get(); }

void keep_driver_records(dm_dbc* dbc) {
  dbc->kept_diags.reset();
  const RecordEntry e = choose_record_call(dbc);
  if (e.kind == RecordCall::None) return;
  const bool wide = driver_wide(dbc);
  const Source src{e, SQL_HANDLE_DBC, dbc->driver_hdbc, dbc->driver_hdbc, nullptr};
  try {
    std::deque<KeptRecord> records;
    for (SQLSMALLINT rec = 1; rec <= DM_MAX_DIAG_RECS; ++rec) {
      KeptRecord r;
      if (!yarvo::succeeded(read_record(dbc, src, rec, wide, &r))) break;
      records.push_back(std::move(r));
    }
    if (records.empty()) return;
    if (KeptDiags* k = kept_or_new(dbc, wide, true)) k->records = std::move(records);
  } catch (const std::bad_alloc&) {
    dbc->kept_diags.reset();  // out of memory: the records stay with the driver
  }
}

SQLRETURN read_driver_record(dm_dbc* dbc, void* proc, SQLSMALLINT type, void* drv_handle, SQLSMALLINT rec,
                             KeptRecord* out) {
  const Source src{{RecordCall::DiagRec, proc}, type, drv_handle, nullptr, nullptr};
  try {
    return read_record(dbc, src, rec, driver_wide(dbc), out);
  } catch (const std::bad_alloc&) {
    return SQL_ERROR;
  }
}

const KeptRecord* kept_first_by_error(dm_head* h, dm_dbc* dbc, void* proc, SQLRETURN* rc) {
  if (KeptDiags* k = kept(h); k != nullptr && !k->records.empty()) {
    *rc = SQL_SUCCESS;
    return &k->records.front();
  }
  const bool wide = driver_wide(dbc);
  const bool is_stmt = h->handle_tag == DM_TAG_STMT;
  const Source src{{RecordCall::Error, proc},
                   0,
                   nullptr,
                   is_stmt ? nullptr : dbc->driver_hdbc,
                   is_stmt ? driver_handle_of(h) : nullptr};
  try {
    KeptRecord r;
    *rc = read_record(dbc, src, 1, wide, &r);
    h->last_rc = *rc;
    if (!yarvo::succeeded(*rc)) return nullptr;
    KeptDiags* k = kept_or_new(h, wide, false);
    if (k == nullptr) {
      *rc = SQL_ERROR;
      return nullptr;
    }
    k->records.push_back(std::move(r));
    return &k->records.front();
  } catch (const std::bad_alloc&) {
    *rc = SQL_ERROR;
    return nullptr;
  }
}

SQLRETURN put_kept_text(const KeptDiags& k, const KeptRecord& r, bool message, SQLPOINTER dst, SQLSMALLINT cap,
                        SQLSMALLINT* len, char width) {
  copy_text_out(text_of(k, r, message), k.wide, dst, width, cap, len);
  // Cut when the text and its terminator do not fit (nothing fits without room).
  const bool cut = static_cast<std::size_t>(cap > 0 ? cap : 0) <= length_of(k, r, message);
  return cut && dst != nullptr ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN put_kept_record(const KeptDiags& k, const KeptRecord& r, SQLPOINTER state, SQLINTEGER* native, SQLPOINTER msg,
                          SQLSMALLINT cb, SQLSMALLINT* pcb, char width) {
  if (state != nullptr) copy_text_out(text_of(k, r, false), k.wide, state, width, kStateUnits, nullptr);
  if (native != nullptr) *native = r.native;
  return put_kept_text(k, r, true, msg, cb, pcb, width);
}

bool kept_state_is_im(const KeptDiags& k, const KeptRecord& r) {
  if (k.wide) return r.wstate.size() >= 2 && r.wstate[0] == L'I' && r.wstate[1] == L'M';
  return r.state.size() >= 2 && r.state[0] == 'I' && r.state[1] == 'M';
}

}  // namespace yarvo::diag
