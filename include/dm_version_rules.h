// The two rules that choose between a driver's ODBC 2 and ODBC 3 entry point
// for a worker, from the application's and the driver's ODBC versions.
#pragma once

#include <cstdint>

// Which of the two entry points a worker calls; none: the worker fails with
// "IM001" or does what stands in for the function.
enum class dm_entry : int8_t { none, odbc2, odbc3 };

// An ODBC 2 application on an ODBC 2 driver, or on an ODBC 3 driver that has
// the ODBC 2 entry, gets the ODBC 2 entry (and nothing when that is missing);
// any other caller the ODBC 3 entry, else the ODBC 2 entry.
constexpr dm_entry _yarvodm_odbc2_preference(int32_t app_version, int32_t driver_version, bool has_odbc2,
                                             bool has_odbc3) {
  const bool app2 = app_version == 2;
  if (app2 && (driver_version == 2 || has_odbc2)) return has_odbc2 ? dm_entry::odbc2 : dm_entry::none;
  if (has_odbc3) return dm_entry::odbc3;
  return has_odbc2 ? dm_entry::odbc2 : dm_entry::none;
}

// The ODBC 3 entry only for an ODBC 3 driver that has it, called by an ODBC 3
// application or by an ODBC 2 application when the driver lacks the ODBC 2
// entry; otherwise the ODBC 2 entry if the driver has it.
constexpr dm_entry _yarvodm_odbc3_entry(int32_t app_version, int32_t driver_version, bool has_odbc2, bool has_odbc3) {
  const bool app2 = app_version == 2;
  if (driver_version != 2 && (!app2 || !has_odbc2) && has_odbc3) return dm_entry::odbc3;
  return has_odbc2 ? dm_entry::odbc2 : dm_entry::none;
}
