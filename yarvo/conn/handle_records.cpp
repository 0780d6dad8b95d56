// Freeing the environment, connection and descriptor records once their
// release has succeeded, with everything each record owns.
#include "dm_bind.h"
#include "dm_diag.h"
#include "dm_handles.h"

namespace {

void free_desc_list(dm_desc*& head) noexcept {
  for (dm_desc* desc = head; desc != nullptr;) {
    dm_desc* next = desc->next_in_dbc;
    dm_free_desc_record(desc);
    desc = next;
  }
  head = nullptr;
}

}  // namespace

void dm_free_desc_record(dm_desc* desc) noexcept {
  if (desc == nullptr) return;
  _yarvodm_FreeDescBinds(desc);
  desc->handle_tag = DM_TAG_RELEASED;
  delete desc;
}

void dm_free_dbc_record(dm_dbc* dbc) noexcept {
  if (dbc == nullptr) return;
  // Explicit descriptors belong to the connection, and so do those its
  // disconnects retired; the driver's handles behind them went with the
  // driver's connection.
  free_desc_list(dbc->desc_list);
  free_desc_list(dbc->retired_desc_list);
  dbc->handle_tag = DM_TAG_RELEASED;
  delete dbc;  // the owned strings go with it
}

void dm_free_env_record(dm_genv* env) noexcept {
  if (env == nullptr) return;
  env->handle_tag = DM_TAG_RELEASED;
  delete env;
}
