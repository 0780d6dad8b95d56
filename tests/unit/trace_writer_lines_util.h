// The line shapes of trace records, for golden records of the per-call
// writers: record heads, value, pointer and box lines.
#pragma once

#include <sql.h>

#include <string>

#include "trace_test_util.h"

namespace trace_lines {

using trace_test::box;
using trace_test::ptr;

inline std::string label(const std::string& l) { return "\t\t" + (l + std::string(15, ' ')).substr(0, 15); }

// A head of a record written at the fixed start time.
inline std::string enter(const std::string& fn) {
  return "\n[000000.000000]\nApplication     00ABCDEF ENTER " + fn + "\n";
}
inline std::string exit(const std::string& fn, int rc) {
  static const char* const names[] = {"SQL_SUCCESS", "SQL_SUCCESS_WITH_INFO", "SQL_STILL_EXECUTING"};
  const char* name = rc >= 0 && rc <= 2        ? names[rc]
                     : rc == SQL_ERROR         ? "SQL_ERROR"
                     : rc == SQL_NO_DATA_FOUND ? "SQL_NO_DATA_FOUND"
                                               : "SQL_NEED_DATA";
  return "\n[000000.000000]\nApplication     00ABCDEF EXIT  " + fn + " with return code " + std::to_string(rc) + " (" +
         name + ")\n";
}

// "\t\tLABEL   value"
inline std::string value(const std::string& l, const std::string& v) { return label(l) + "   " + v + "\n"; }
inline std::string value(const std::string& l, long long v) { return value(l, std::to_string(v)); }
// "\t\tLABEL * place" and, when shown, " (value)"
inline std::string place(const std::string& l, const void* p) { return label(l) + " * " + ptr(p) + "\n"; }
inline std::string place(const std::string& l, const void* p, const std::string& shown) {
  return label(l) + " * " + ptr(p) + " (" + shown + ")\n";
}
inline std::string place(const std::string& l, const void* p, long long shown) {
  return place(l, p, std::to_string(shown));
}
// "\t\tLABEL * text": a place line, or a buffer length (which carries the '*' too)
inline std::string star(const std::string& l, const std::string& text) { return label(l) + " * " + text + "\n"; }
inline std::string handle(const std::string& l, const void* h) {
  return h == nullptr ? value(l, "0x0 (SQL_NULL_HANDLE)") : value(l, ptr(h));
}
inline std::string nts(const std::string& l) { return value(l, "-3 (SQL_NTS)"); }

}  // namespace trace_lines
