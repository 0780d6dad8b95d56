// Writing profile strings: setting or deleting a key or a section of one
// configuration file, and the installer call that applies the mode.
#include <odbcinst.h>

#include "dm_cfg.h"
#include "dm_file_lock.h"
#include "dm_inifile.h"
#include "dm_inst.h"
#include "file_selector.h"
#include "profile_cache.h"

namespace {

constexpr int kPathSize = 1024;

// Writes to the odbc.ini that a path search of the current wSystemDSN finds,
// creating it when missing.
BOOL write_located(const char *section, const char *key, const char *value) {
  char path[kPathSize];
  if (_yarvoadm_getinifile(path, sizeof path, YARVO_INI_ODBC, 1) == nullptr) {
    inst_error_push(ODBC_ERROR_GENERAL_ERR);
    return FALSE;
  }
  return WritePrivateProfileString(section, key, value, path);
}

BOOL write_in_mode(const char *section, const char *key, const char *value, const char *filename) {
  switch (configMode) {
    case ODBC_BOTH_DSN:
      yarvo::cfg::select_files(0);
      if (filename != nullptr) {
        if (WritePrivateProfileString(section, key, value, filename)) return TRUE;
        inst_error_reset();
        yarvo::cfg::select_files(1);
        return WritePrivateProfileString(section, key, value, filename);
      } else {
        char path[kPathSize];
        if (_yarvoadm_getinifile(path, sizeof path, YARVO_INI_ODBC, 1) != nullptr)
          return WritePrivateProfileString(section, key, value, path);
        inst_error_reset();
        yarvo::cfg::select_files(1);
        return write_located(section, key, value);
      }
    case ODBC_USER_DSN:
    case ODBC_SYSTEM_DSN:
      yarvo::cfg::select_files(configMode == ODBC_SYSTEM_DSN ? 1 : 0);
      return filename != nullptr ? WritePrivateProfileString(section, key, value, filename)
                                 : write_located(section, key, value);
    default: inst_error_set(ODBC_ERROR_GENERAL_ERR); return FALSE;
  }
}

}  // namespace

extern "C" int WritePrivateProfileString(const char *section, const char *key, const char *value,
                                         const char *filename) {
  if (section == nullptr || *section == '\0') {
    inst_error_push(ODBC_ERROR_INVALID_REQUEST_TYPE);
    return FALSE;
  }
  // A value with a line break would add lines of its own (a section with a
  // Driver of its choice), one with a comment would come back shorter: only
  // what reads back as written is stored.
  if (key != nullptr && value != nullptr) {
    if (const int holds = _yarvodm_cfg_holds(section, key, value); holds != 1) {
      inst_error_push(holds < 0 ? ODBC_ERROR_OUT_OF_MEM : ODBC_ERROR_INVALID_KEYWORD_VALUE);
      return FALSE;
    }
  }
  dm_cfg *img = nullptr;
  if (_yarvodm_cfg_search_init(&img, filename, 1) != 0) {
    inst_error_push(ODBC_ERROR_GENERAL_ERR);
    return FALSE;
  }
  BOOL ok = TRUE;
  // The edit is made on the text as it stands once no other writer can
  // change it, so keys that another process wrote meanwhile are kept.
  const yarvo::FileLock lock(img->file_path);
  if (!lock.held() || _yarvodm_cfg_freeimage(img) != 0 || _yarvodm_cfg_refresh(img) < 0) {
    inst_error_push(ODBC_ERROR_GENERAL_ERR);
    ok = FALSE;
  }
  // An edit that failed half way (memory) must not reach the file; an edit
  // that changed nothing (deleting a missing key) still succeeds.
  else if (_yarvodm_cfg_write(img, section, key, key != nullptr ? value : nullptr) != 0) {
    inst_error_push(ODBC_ERROR_OUT_OF_MEM);
    ok = FALSE;
  } else if (_yarvodm_cfg_commit(img) != 0) {
    inst_error_push(ODBC_ERROR_REQUEST_FAILED);
    ok = FALSE;
  }
  yarvo::inst::forget_image(img->file_path);
  _yarvodm_cfg_done(img);
  return ok;
}

extern "C" BOOL SQLWritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                                             LPCSTR lpszFilename) {
  inst_error_reset();
  const BOOL ok = write_in_mode(lpszSection, lpszEntry, lpszString, lpszFilename);
  yarvo::cfg::end_file_choice();
  configMode = ODBC_BOTH_DSN;
  return ok;
}
