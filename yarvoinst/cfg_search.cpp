// Opening the image of a configuration file by name: the data-source and
// driver files by kind through the path search, any other name as it stands.
#include "cfg_internal.h"
#include "dm_inifile.h"

#include <cstring>

extern "C" int _yarvodm_cfg_search_init(dm_cfg **pp, const char *filename, int doCreate) {
  if (!pp) return -1;
  *pp = nullptr;
  if (!filename) return -1;
  int kind = -1;
  if (std::strstr(filename, "odbc.ini") || std::strstr(filename, "ODBC.INI"))
    kind = YARVO_INI_ODBC;
  else if (std::strstr(filename, "odbcinst.ini") || std::strstr(filename, "ODBCINST.INI"))
    kind = YARVO_INI_ODBCINST;
  if (kind >= 0) {
    char path[1024];
    if (!_yarvoadm_getinifile(path, sizeof path, kind, doCreate)) return -1;
    return _yarvodm_cfg_init(pp, path, doCreate);
  }
  if (!doCreate && !yarvo::cfg::readable_file(filename)) return -1;
  return _yarvodm_cfg_init(pp, filename, doCreate);
}
