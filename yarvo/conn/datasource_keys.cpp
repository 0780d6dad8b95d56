// The keys of a data source's own section that decide how its driver is bound:
// shared by SQLConnect and SQLDriverConnect.
#include "dm_profile.h"

namespace yarvo {

DataSourceKeys read_data_source(const char* name, bool read_driver) {
  DataSourceKeys ds;
  char value[256];
  if (read_profile(name, "ThreadManager", value, sizeof value, "odbc.ini") > 0 && profile_on(value)) ds.thread_safe = 0;
  if (read_profile(name, "UnloadSafe", value, sizeof value, "odbc.ini") > 0 && profile_on(value)) ds.unload_safe = 1;
  if (read_driver) {
    char driver[1024];
    ds.has_driver = read_profile(name, "Driver", driver, sizeof driver, "odbc.ini") > 0;
    if (ds.has_driver) ds.driver = driver;
  }
  return ds;
}

}  // namespace yarvo
