// The diagnostic lists of the handles: push, pop, free, count and lookup of
// the manager's records, and the locked helpers that the frames use.
#include <cstdlib>
#include <cstring>

#include "dm_diag.h"
#include "dm_lock.h"

namespace {

void* default_alloc(std::size_t n) { return std::malloc(n); }

yarvo::DiagAllocFn g_alloc = default_alloc;

// A record and its own text live in one block, so a push allocates once and
// freeing the record frees its text (the loader's message it was given may be
// gone after the next loader call).
dm_sqlerr* new_record(int32_t code, int32_t index, const char* text, dm_sqlerr* older) {
  const std::size_t text_len = text ? std::strlen(text) + 1 : 0;
  void* block = g_alloc(sizeof(dm_sqlerr) + text_len);
  if (!block) return nullptr;
  auto* rec = static_cast<dm_sqlerr*>(block);
  rec->err_code = code;
  rec->err_index = index;
  rec->err_text = nullptr;
  if (text) {
    rec->err_text = reinterpret_cast<char*>(rec + 1);
    std::memcpy(rec->err_text, text, text_len);
  }
  rec->next_older = older;
  return rec;
}

}  // namespace

namespace yarvo {
DiagAllocFn set_diag_allocator(DiagAllocFn fn) noexcept {
  DiagAllocFn old = g_alloc;
  g_alloc = fn ? fn : default_alloc;
  return old;
}
}  // namespace yarvo

extern "C" {

dm_sqlerr* _yarvodm_pushsqlerr(dm_sqlerr* list, int code, const char* text) {
  if (list && list->err_index >= DM_MAX_DIAG_RECS - 1) {
    // The list is full: the newest record takes the new diagnostic.
    if (!text) {
      list->err_code = code;
      list->err_text = nullptr;
      return list;
    }
    dm_sqlerr* rec = new_record(code, list->err_index, text, list->next_older);
    if (!rec) return list;
    std::free(list);
    return rec;
  }
  dm_sqlerr* rec = new_record(code, list ? list->err_index + 1 : 0, text, list);
  return rec ? rec : list;
}

dm_sqlerr* _yarvodm_popsqlerr(dm_sqlerr* list) {
  if (!list) return nullptr;
  dm_sqlerr* rest = list->next_older;
  std::free(list);
  return rest;
}

void _yarvodm_freesqlerrlist(dm_sqlerr* list) {
  while (list) list = _yarvodm_popsqlerr(list);
}

int error_rec_count(const dm_sqlerr* list) { return list ? list->err_index + 1 : 0; }

dm_sqlerr* get_nth_error(dm_sqlerr* list, int n) {
  for (; list; list = list->next_older)
    if (list->err_index == n) return list;
  return nullptr;
}

const char* _yarvodm_getsqlstate(const dm_sqlerr* rec, const dm_sqlerrmsg* table) {
  if (!rec || !table) return nullptr;
  // The ODBC 2 "S1009" row is reported with the state of "HY009".
  const int32_t code = rec->err_code == en_S1009 ? en_HY009 : rec->err_code;
  for (const dm_sqlerrmsg* row = table; row->code != en_sqlerr_end; ++row)
    if (row->code == code) return row->sqlstate;
  return nullptr;
}

const char* _yarvodm_getsqlerrmsg(const dm_sqlerr* rec, const dm_sqlerrmsg* table) {
  if (!rec) return nullptr;
  if (rec->err_text) return rec->err_text;
  if (!table) return nullptr;
  for (const dm_sqlerrmsg* row = table; row->code != en_sqlerr_end; ++row)
    if (row->code == rec->err_code) return row->msg;
  return nullptr;
}

}  // extern "C"

void dm_diag_deleter::operator()(dm_sqlerr* list) const noexcept { _yarvodm_freesqlerrlist(list); }

void dm_push_diag(dm_head* h, dm_sqlerr_code code, const char* text) {
  if (!h) return;
  yarvo::EnsureGlobalLock lock;
  h->diag_list.reset(_yarvodm_pushsqlerr(h->diag_list.release(), code, text));
}

void dm_clear_diag(dm_head* h) {
  if (!h) return;
  yarvo::EnsureGlobalLock lock;
  dm_empty_diag_locked(h);
}
