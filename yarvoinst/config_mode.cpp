// The one-shot configuration mode: armed by SQLSetConfigMode, consumed and
// set back to "both" by the next profile read or write.
#include <odbcinst.h>

#include "dm_inifile.h"
#include "dm_inst.h"
#include "file_selector.h"

extern "C" {
std::atomic<unsigned short> configMode{ODBC_BOTH_DSN};
}

static_assert(sizeof(std::atomic<unsigned short>) == sizeof(unsigned short) &&
                  std::atomic<unsigned short>::is_always_lock_free,
              "configMode keeps the layout of the exported unsigned short");

extern "C" BOOL SQLGetConfigMode(UWORD *pwConfigMode) {
  inst_error_reset();
  if (pwConfigMode == nullptr) {
    inst_error_push(ODBC_ERROR_OUT_OF_MEM);
    return FALSE;
  }
  *pwConfigMode = configMode;
  return TRUE;
}

extern "C" BOOL SQLSetConfigMode(UWORD wConfigMode) {
  inst_error_reset();
  if (wConfigMode > ODBC_SYSTEM_DSN) {
    inst_error_set(ODBC_ERROR_INVALID_PARAM_SEQUENCE);
    return FALSE;
  }
  configMode = wConfigMode;
  yarvo::cfg::end_file_choice();
  return TRUE;
}
