// SQLDrivers in its plain, A and W forms: the installed drivers of section
// "ODBC Drivers" of odbcinst.ini, user and system merged.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_enum.h"
#include "dm_frame.h"
#include "enum_internal.h"

namespace {

// Only a driver marked "Installed" (in any case) is listed.
bool installed(const char* value) { return stricmp(value, "Installed") == 0; }

constexpr yarvo::enumeration::Source kDrivers{"ODBC Drivers", "odbcinst.ini", installed, false};

// The process-wide cursor; built by the first call, rebuilt by every first direction.
constinit dm_enum_cursor g_cursor{-1, 0, nullptr};

}  // namespace

extern "C" SQLRETURN SQLDrivers_Internal(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDriverDesc,
                                         SQLSMALLINT cbDriverDescMax, SQLSMALLINT* pcbDriverDesc,
                                         SQLCHAR* szDriverAttributes, SQLSMALLINT cbDrvrAttrMax,
                                         SQLSMALLINT* pcbDrvrAttr) {
  return yarvo::enumeration::fetch(g_cursor, kDrivers, henv, fDirection, szDriverDesc, cbDriverDescMax, pcbDriverDesc,
                                   szDriverAttributes, cbDrvrAttrMax, pcbDrvrAttr);
}

extern "C" SQLRETURN SQL_API SQLDrivers(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDriverDesc,
                                        SQLSMALLINT cbDriverDescMax, SQLSMALLINT* pcbDriverDesc,
                                        SQLCHAR* szDriverAttributes, SQLSMALLINT cbDrvrAttrMax,
                                        SQLSMALLINT* pcbDrvrAttr) {
  return yarvo::enumeration::entry<SQLDrivers_Internal>(trace_SQLDrivers, henv, fDirection, szDriverDesc,
                                                        cbDriverDescMax, pcbDriverDesc, szDriverAttributes,
                                                        cbDrvrAttrMax, pcbDrvrAttr);
}

extern "C" SQLRETURN SQL_API SQLDriversA(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDriverDesc,
                                         SQLSMALLINT cbDriverDescMax, SQLSMALLINT* pcbDriverDesc,
                                         SQLCHAR* szDriverAttributes, SQLSMALLINT cbDrvrAttrMax,
                                         SQLSMALLINT* pcbDrvrAttr) {
  return SQLDrivers(henv, fDirection, szDriverDesc, cbDriverDescMax, pcbDriverDesc, szDriverAttributes, cbDrvrAttrMax,
                    pcbDrvrAttr);
}

extern "C" SQLRETURN SQL_API SQLDriversW(SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR* szDriverDesc,
                                         SQLSMALLINT cchDriverDescMax, SQLSMALLINT* pcchDriverDesc,
                                         SQLWCHAR* szDriverAttributes, SQLSMALLINT cchDrvrAttrMax,
                                         SQLSMALLINT* pcchDrvrAttr) {
  return yarvo::enumeration::entry<SQLDrivers_Internal>(trace_SQLDriversW, henv, fDirection, szDriverDesc,
                                                        cchDriverDescMax, pcchDriverDesc, szDriverAttributes,
                                                        cchDrvrAttrMax, pcchDrvrAttr);
}
