// The driver-specific options recorded on a connection before a driver is
// bound (drvopt_list): storing, replacing and freeing them.
#include <new>

#include "connopt_internal.h"
#include "dm_connopt.h"

// Keeps at most one record per option in a list headed in the connection: storing an option again
// replaces its value in place, and freeing empties the list.
extern "C" int _yarvodm_drvopt_store(dm_dbc* dbc, uint16_t option, void* value, char width) {
  void* stored = value;
  if (dm_connopt_is_string(option) && value != nullptr) {
    // Copied before the list is touched, so running out of memory leaves an option's earlier value
    // in place.
    stored = yarvo::connopt::copy_string(value, -1, width);
    if (stored == nullptr) return -1;
  }
  dm_drvopt* rec = dbc->drvopt_list;
  while (rec != nullptr && rec->option != option) rec = rec->next;
  if (rec == nullptr) {
    rec = new (std::nothrow) dm_drvopt;
    if (rec == nullptr) {
      // Only a copy made above is freed; an integer option's value is no heap pointer.
      if (stored != value) std::free(stored);
      return -1;
    }
    rec->option = option;
    rec->next = dbc->drvopt_list;
    dbc->drvopt_list = rec;
  } else {
    rec->release_value();
  }
  rec->value = stored;
  rec->wa_mode = width;
  return 0;
}

extern "C" void _yarvodm_drvopt_free(dm_dbc* dbc) {
  if (dbc == nullptr) return;
  dm_drvopt* rec = dbc->drvopt_list;
  dbc->drvopt_list = nullptr;
  while (rec != nullptr) {
    // Read first, since rec is gone after the delete.
    dm_drvopt* next = rec->next;
    delete rec;
    rec = next;
  }
}
