// A value buffer of SQLGetData shown by its C type: text in a box, binary as
// a dump, numbers, dates, times, GUIDs and intervals as one line of text.
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dm_conv.h"
#include "trace_connstr.h"
#include "trace_core.h"

namespace {

using yarvo::trace::ptr;

// A value of the buffer, read without regard to its alignment.
template <class T>
T read(const void* data) {
  T v;
  std::memcpy(&v, data, sizeof v);
  return v;
}

// One line of text for a fixed-size value; big enough for any double in "%f".
struct Line {
  char text[400];
};

template <class... A>
Line format(const char* f, A... args) {
  Line l{};
  snprintf(l.text, sizeof l.text, f, args...);
  return l;
}

using UL = unsigned long;

// The interval fields of a value: the first of year or day, then month or
// hour, minute, second.
Line interval(SQLSMALLINT type, const void* data) {
  const auto v = read<SQL_INTERVAL_STRUCT>(data);
  const auto& ym = v.intval.year_month;
  const auto& ds = v.intval.day_second;
  switch (type) {
    case SQL_C_INTERVAL_YEAR: return format("%lu years", UL{ym.year});
    case SQL_C_INTERVAL_MONTH: return format("%lu months", UL{ym.month});
    case SQL_C_INTERVAL_DAY: return format("%lu days", UL{ds.day});
    case SQL_C_INTERVAL_HOUR: return format("%lu hours", UL{ds.hour});
    case SQL_C_INTERVAL_MINUTE: return format("%lu minutes", UL{ds.minute});
    case SQL_C_INTERVAL_SECOND: return format("%lu seconds", UL{ds.second});
    case SQL_C_INTERVAL_YEAR_TO_MONTH: return format("%lu years %lu months", UL{ym.year}, UL{ym.month});
    case SQL_C_INTERVAL_DAY_TO_HOUR: return format("%lu days %lu hours", UL{ds.day}, UL{ds.hour});
    case SQL_C_INTERVAL_DAY_TO_MINUTE:
      return format("%lu days %lu hours %lu minutes", UL{ds.day}, UL{ds.hour}, UL{ds.minute});
    case SQL_C_INTERVAL_DAY_TO_SECOND:
      return format("%lu days %lu hours %lu minutes %lu seconds", UL{ds.day}, UL{ds.hour}, UL{ds.minute},
                    UL{ds.second});
    case SQL_C_INTERVAL_HOUR_TO_MINUTE: return format("%lu hours %lu minutes", UL{ds.hour}, UL{ds.minute});
    case SQL_C_INTERVAL_HOUR_TO_SECOND:
      return format("%lu hours %lu minutes %lu seconds", UL{ds.hour}, UL{ds.minute}, UL{ds.second});
    default: return format("%lu minutes %lu seconds", UL{ds.minute}, UL{ds.second});
  }
}

Line guid(const void* data) {
  const auto g = read<SQLGUID>(data);
  return format("%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", UL{g.Data1}, unsigned{g.Data2}, unsigned{g.Data3},
                unsigned{g.Data4[0]}, unsigned{g.Data4[1]}, unsigned{g.Data4[2]}, unsigned{g.Data4[3]},
                unsigned{g.Data4[4]}, unsigned{g.Data4[5]}, unsigned{g.Data4[6]}, unsigned{g.Data4[7]});
}

// The text of a fixed-size value; false for a type shown by no line.
bool fixed_value(SQLSMALLINT type, const void* data, Line& out) {
  switch (type) {
    case SQL_C_BIT: out = format("%d", read<signed char>(data) > 0 ? 1 : 0); return true;
    case SQL_C_TINYINT:
    case SQL_C_STINYINT: out = format("%d", int{read<signed char>(data)}); return true;
    case SQL_C_UTINYINT: out = format("%u", unsigned{read<unsigned char>(data)}); return true;
    case SQL_C_SHORT:
    case SQL_C_SSHORT: out = format("%d", int{read<SQLSMALLINT>(data)}); return true;
    case SQL_C_USHORT: out = format("%u", unsigned{read<SQLUSMALLINT>(data)}); return true;
    case SQL_C_LONG:
    case SQL_C_SLONG: out = format("%ld", long{read<SQLINTEGER>(data)}); return true;
    case SQL_C_ULONG: out = format("%lu", UL{read<SQLUINTEGER>(data)}); return true;
    case SQL_C_SBIGINT: out = format("%lld", static_cast<long long>(read<SQLBIGINT>(data))); return true;
    case SQL_C_UBIGINT: out = format("%llu", static_cast<unsigned long long>(read<SQLUBIGINT>(data))); return true;
    case SQL_C_FLOAT: out = format("%f", double{read<float>(data)}); return true;
    case SQL_C_DOUBLE: out = format("%f", read<double>(data)); return true;
    case SQL_C_DATE:
    case SQL_C_TYPE_DATE: {
      const auto d = read<DATE_STRUCT>(data);
      out = format("%04d-%02d-%02d", int{d.year}, int{d.month}, int{d.day});
      return true;
    }
    case SQL_C_TIME:
    case SQL_C_TYPE_TIME: {
      const auto t = read<TIME_STRUCT>(data);
      out = format("%02d:%02d:%02d", int{t.hour}, int{t.minute}, int{t.second});
      return true;
    }
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP: {
      // The fraction counts nanoseconds: nine digits.
      const auto ts = read<TIMESTAMP_STRUCT>(data);
      out = format("%04d-%02d-%02d %02d:%02d:%02d.%09lu", int{ts.year}, int{ts.month}, int{ts.day}, int{ts.hour},
                   int{ts.minute}, int{ts.second}, UL{ts.fraction});
      return true;
    }
    case SQL_C_GUID: out = guid(data); return true;
    default:
      if (type >= SQL_C_INTERVAL_YEAR && type <= SQL_C_INTERVAL_MINUTE_TO_SECOND) {
        out = interval(type, data);
        return true;
      }
      return false;
  }
}

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

void wide_value(const void* data, SQLLEN bytes) {
  const SQLLEN chars = std::min<SQLLEN>(bytes / static_cast<SQLLEN>(sizeof(SQLWCHAR)), TRACE_STRING_LIMIT + 1);
  if (chars <= 0) return;
  const std::unique_ptr<char, FreeDeleter> copy(dm_SQL_W2A(static_cast<const wchar_t*>(data), static_cast<int>(chars)));
  if (copy != nullptr) trace_emit_string(copy.get(), SQL_NTS, 1);
}

}  // namespace

extern "C" void _trace_data(SQLSMALLINT c_type, const void* data, SQLLEN buffer_length, const SQLLEN* indicator,
                            int show) {
  if (data == nullptr) {
    trace_emit("\t\t%-15.15s   0x0\n", "SQLPOINTER");
    return;
  }
  trace_emit("\t\t%-15.15s   %s\n", "SQLPOINTER", ptr(data).text);
  if (!show) return;
  // Text and binary: never more than the buffer holds, less when the indicator
  // says so, and narrow text never in the terminator's place of a value cut to
  // the buffer; a null or unknown-length indicator is negative and shows nothing.
  SQLLEN n = buffer_length;
  if (indicator != nullptr && *indicator < n) n = *indicator;
  switch (c_type) {
    case SQL_C_CHAR: {
      const SQLLEN written = yarvo::trace::written_text(n, buffer_length);
      trace_emit_string(static_cast<const char*>(data), written > 0 ? written : 0, 0);
      return;
    }
    case SQL_C_BINARY: trace_emit_binary(data, n); return;
    case SQL_C_WCHAR: wide_value(data, n); return;
    default: break;
  }
  Line line{};
  if (fixed_value(c_type, data, line)) trace_emit_string(line.text, SQL_NTS, 0);
}
