// The manager's own version, as SQLGetInfo answers it and the trace file's
// header names it: ODBC 3.52, build 0812.0326.
#pragma once

namespace yarvo::release {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 52;
inline constexpr int kVersionBuild = 812;
inline constexpr int kVersionRelease = 326;

}  // namespace yarvo::release
