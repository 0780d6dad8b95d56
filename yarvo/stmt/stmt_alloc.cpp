// SQLAllocStmt and its worker: a statement record with its driver statement,
// its implicit descriptors and, for ODBC 2 drivers, the manager's row status
// array; a failed allocation is rolled back whole.
#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "../trace/trace_writers.h"
#include "dm_diag.h"
#include "dm_drvcall.h"
#include "dm_frame.h"
#include "dm_stmt_handles.h"
#include "dm_stmt_state.h"

namespace yarvo::stmt {
namespace {
std::atomic<AllocFailFn> g_alloc_fails{nullptr};
}  // namespace

AllocFailFn set_alloc_failure(AllocFailFn fn) noexcept { return g_alloc_fails.exchange(fn); }

bool alloc_fails() noexcept {
  const AllocFailFn fn = g_alloc_fails.load(std::memory_order_relaxed);
  return fn != nullptr && fn();
}
}  // namespace yarvo::stmt

namespace {

namespace drv = yarvo::drv;
using yarvo::stmt::alloc_fails;

constexpr SQLINTEGER kFirstDescAttr = SQL_ATTR_APP_ROW_DESC;  // then 10011, 10012, 10013

// What an allocation made so far, freed in reverse unless it is kept.
class Partial {
 public:
  explicit Partial(dm_dbc* dbc) : dbc_(dbc) {}
  Partial(const Partial&) = delete;
  Partial& operator=(const Partial&) = delete;
  ~Partial() {
    if (stmt_ == nullptr) return;
    for (dm_desc*& d : stmt_->implicit_desc) {
      dm_free_desc_record(d);
      d = nullptr;
    }
    if (driver_stmt_) release_driver_stmt();
    stmt_->handle_tag = DM_TAG_RELEASED;
    delete stmt_;
  }

  dm_stmt* make() {
    stmt_ = alloc_fails() ? nullptr : new (std::nothrow) dm_stmt;
    if (stmt_ != nullptr) stmt_->owner_dbc = dbc_;
    return stmt_;
  }
  void driver_stmt_made() { driver_stmt_ = true; }
  // Hands the statement over; nothing is freed any more.
  dm_stmt* keep() {
    dm_stmt* s = stmt_;
    stmt_ = nullptr;
    return s;
  }

 private:
  // The driver's statement goes by its ODBC 3 or its ODBC 2 release entry.
  void release_driver_stmt() {
    const drv::Chosen e = drv::choose(dbc_, _yarvodm_odbc2_preference, drv::ids::SQLFreeStmt, drv::ids::SQLFreeHandle);
    if (e.pick == dm_entry::odbc3)
      drv::invoke<decltype(SQLFreeHandle)>(dbc_, nullptr, e.proc, SQL_HANDLE_STMT, stmt_->driver_hstmt);
    else if (e.pick == dm_entry::odbc2)
      drv::invoke<decltype(SQLFreeStmt)>(dbc_, nullptr, e.proc, stmt_->driver_hstmt, SQL_DROP);
    else
      dm_push_diag(dbc_, en_IM001);
  }

  dm_dbc* dbc_;
  dm_stmt* stmt_ = nullptr;
  bool driver_stmt_ = false;
};

// No handle for the application: *out NULL, code on the connection (en_00000: none), SQL_ERROR.
yarvo::rc_t no_handle(dm_dbc* dbc, void** out, dm_sqlerr_code code) {
  *out = nullptr;
  return code != en_00000 ? yarvo::fail(dbc, code) : SQL_ERROR;
}

// The row status array an ODBC 3 application needs from an ODBC 2 driver's SQLExtendedFetch.
bool make_row_status(dm_dbc* dbc, dm_stmt* stmt) {
  if (drv::driver_version(dbc) >= 3 || drv::app_version(dbc) < 3) return true;
  void* own = alloc_fails() ? nullptr : std::calloc(stmt->dm_row_array_size, 4);
  if (own == nullptr) return false;
  stmt->row_status_array.adopt(own);
  return true;
}

drv::Result alloc_driver_stmt(dm_dbc* dbc, dm_stmt* stmt) {
  const drv::Chosen e = drv::choose(dbc, _yarvodm_odbc2_preference, drv::ids::SQLAllocStmt, drv::ids::SQLAllocHandle);
  if (e.pick == dm_entry::odbc3)
    return drv::invoke<decltype(SQLAllocHandle)>(dbc, dbc, e.proc, SQL_HANDLE_STMT, dbc->driver_hdbc,
                                                 &stmt->driver_hstmt);
  if (e.pick == dm_entry::odbc2)
    return drv::invoke<decltype(SQLAllocStmt)>(dbc, dbc, e.proc, dbc->driver_hdbc, &stmt->driver_hstmt);
  return drv::Result{SQL_ERROR, true};
}

// The four implicit descriptors; an ODBC 3 driver names its own handle of each.
// 0 when made, else the diagnostic code for the connection (-1: none).
int make_descriptors(dm_dbc* dbc, dm_stmt* stmt) {
  const bool odbc2 = drv::driver_version(dbc) < 3;
  void* get_attr = odbc2 ? nullptr : drv::lookup(dbc, drv::ids::SQLGetStmtAttr);
  if (!odbc2 && get_attr == nullptr) return en_HYC00;
  for (int i = 0; i < 4; ++i) {
    auto* desc = alloc_fails() ? nullptr : new (std::nothrow) dm_desc;
    if (desc == nullptr) return en_HY001;
    desc->owner_dbc = dbc;
    desc->owner_stmt = stmt;
    stmt->implicit_desc[i] = desc;
    if (odbc2) continue;
    const drv::Result r = drv::invoke<decltype(SQLGetStmtAttr)>(dbc, stmt, get_attr, stmt->driver_hstmt,
                                                                kFirstDescAttr + i, &desc->driver_hdesc, 0, nullptr);
    if (!r.succeeded()) {
      dbc->last_rc = SQL_ERROR;
      return -1;
    }
  }
  return 0;
}

}  // namespace

extern "C" int16_t SQLAllocStmt_Internal(dm_dbc* dbc, void** out) {
  if (out == nullptr) return yarvo::fail(dbc, en_S1009);
  if (dbc->dbc_state == DBC_ALLOCATED || dbc->dbc_state == DBC_NEED_DATA) return no_handle(dbc, out, en_08003);
  if (dbc->dbc_state > DBC_HAS_STMT) return SQL_INVALID_HANDLE;

  Partial partial(dbc);
  dm_stmt* stmt = partial.make();
  if (stmt == nullptr) return no_handle(dbc, out, en_S1001);
  if (!make_row_status(dbc, stmt)) return no_handle(dbc, out, en_HY001);

  const drv::Result r = alloc_driver_stmt(dbc, stmt);
  if (r.missing) return no_handle(dbc, out, en_IM001);
  if (!r.succeeded()) {
    *out = nullptr;
    return r.rc;  // the driver's own diagnostics are read through the connection
  }
  partial.driver_stmt_made();

  if (const int code = make_descriptors(dbc, stmt); code != 0)
    return no_handle(dbc, out, static_cast<dm_sqlerr_code>(code > 0 ? code : 0));

  stmt = partial.keep();
  stmt->next_in_dbc = dbc->stmt_list;
  dbc->stmt_list = stmt;
  dbc->dbc_state = DBC_HAS_STMT;
  *out = static_cast<dm_head*>(stmt);
  return SQL_SUCCESS;
}

extern "C" SQLRETURN SQL_API SQLAllocStmt(SQLHDBC hdbc, SQLHSTMT* phstmt) {
  using namespace yarvo::frame;
  return run<kConnectionLocked>(hdbc, writer(trace_SQLAllocStmt, hdbc, phstmt),
                                [&] { return SQLAllocStmt_Internal(dm_record<dm_dbc>(hdbc), phstmt); });
}
