// SQLDataSources in its plain, A and W forms: the data sources of section
// "ODBC Data Sources" of odbc.ini, user and system merged, with their drivers.
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "../trace/trace_writers.h"
#include "dm_aforms.h"
#include "dm_enum.h"
#include "dm_frame.h"
#include "enum_internal.h"

namespace {

// Every description is taken, whatever it says.
bool any_value(const char*) { return true; }

constexpr yarvo::enumeration::Source kDataSources{"ODBC Data Sources", "odbc.ini", any_value, true};

// The process-wide cursor; built by the first call, rebuilt by every first direction.
constinit dm_enum_cursor g_cursor{-1, 0, nullptr};

}  // namespace

extern "C" SQLRETURN SQLDataSources_Internal(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDSN,
                                             SQLSMALLINT cbDSNMax, SQLSMALLINT* pcbDSN, SQLCHAR* szDescription,
                                             SQLSMALLINT cbDescriptionMax, SQLSMALLINT* pcbDescription) {
  return yarvo::enumeration::fetch(g_cursor, kDataSources, henv, fDirection, szDSN, cbDSNMax, pcbDSN, szDescription,
                                   cbDescriptionMax, pcbDescription);
}

extern "C" SQLRETURN SQL_API SQLDataSources(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDSN, SQLSMALLINT cbDSNMax,
                                            SQLSMALLINT* pcbDSN, SQLCHAR* szDescription, SQLSMALLINT cbDescriptionMax,
                                            SQLSMALLINT* pcbDescription) {
  return yarvo::enumeration::entry<SQLDataSources_Internal>(trace_SQLDataSources, henv, fDirection, szDSN, cbDSNMax,
                                                            pcbDSN, szDescription, cbDescriptionMax, pcbDescription);
}

extern "C" SQLRETURN SQL_API SQLDataSourcesA(SQLHENV henv, SQLUSMALLINT fDirection, SQLCHAR* szDSN,
                                             SQLSMALLINT cbDSNMax, SQLSMALLINT* pcbDSN, SQLCHAR* szDescription,
                                             SQLSMALLINT cbDescriptionMax, SQLSMALLINT* pcbDescription) {
  return SQLDataSources(henv, fDirection, szDSN, cbDSNMax, pcbDSN, szDescription, cbDescriptionMax, pcbDescription);
}

extern "C" SQLRETURN SQL_API SQLDataSourcesW(SQLHENV henv, SQLUSMALLINT fDirection, SQLWCHAR* szDSN,
                                             SQLSMALLINT cchDSNMax, SQLSMALLINT* pcchDSN, SQLWCHAR* wszDescription,
                                             SQLSMALLINT cchDescriptionMax, SQLSMALLINT* pcchDescription) {
  return yarvo::enumeration::entry<SQLDataSources_Internal>(trace_SQLDataSourcesW, henv, fDirection, szDSN, cchDSNMax,
                                                            pcchDSN, wszDescription, cchDescriptionMax,
                                                            pcchDescription);
}
