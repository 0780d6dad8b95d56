// Stable trace records for tests: a fixed clock, thread column and pointer
// text, UTC, and a capture of what a piece of code writes into the trace.
#pragma once

#include <gtest/gtest.h>
#include <sys/time.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../yarvo/trace/trace_core.h"
#include "dm_lock.h"
#include "yarvo_test.h"

namespace trace_test {

// 2026-03-04 05:06:07.250000 UTC, moved on by tests that need time to pass.
inline timeval g_now{1772600767, 250000};
inline void fixed_now(timeval* tv) { *tv = g_now; }
inline unsigned long fixed_thread() { return 0xABCDEFUL; }
// Pointers print as "P:" and their low 16 bits, so that tests can name the ones they pass.
inline void short_pointer(const void* p, char* out, size_t size) {
  if (p == nullptr)
    snprintf(out, size, "0x0");
  else
    snprintf(out, size, "P:%04lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p) & 0xFFFF));
}
inline std::string ptr(const void* p) {
  char buf[40];
  short_pointer(p, buf, sizeof buf);
  return buf;
}

inline const char kHeader[] =
    "** Yarvo Trace file\n"
    "** Trace started on Wed Mar 04 05:06:07 2026\n"
    "** Driver Manager: 03.52.0812.0326\n\n";
inline const char kFooter[] = "\n** Trace finished on Wed Mar 04 05:06:07 2026\n";

// The trace file's name as the connection attribute reads it.
inline std::string current_name() {
  yarvo::GlobalLock held;
  char* name = trace_get_filename();
  std::string out = name != nullptr ? name : "(null)";
  free(name);
  return out;
}

// Tracing into a fresh file of a temporary home, with the stable hooks.
class TraceTest : public yarvo_test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    env.set("TZ", "UTC");
    tzset();
    g_now = {1772600767, 250000};
    yarvo::trace::Hooks hooks;
    hooks.now = fixed_now;
    hooks.thread_id = fixed_thread;
    hooks.pointer = short_pointer;
    yarvo::trace::set_hooks(hooks);
  }
  void TearDown() override {
    {
      yarvo::GlobalLock held;
      trace_stop();
    }
    yarvo::trace::set_hooks({});
    TempHomeTest::TearDown();
  }
  // Starts tracing into name; true when the file was opened.
  bool start(const std::string& name) {
    yarvo::GlobalLock held;
    trace_set_filename(name.c_str());
    return trace_start() != 0;
  }
  void stop() {
    yarvo::GlobalLock held;
    trace_stop();
  }
  // What fn writes between the header and the footer of a fresh trace file.
  template <class Fn>
  std::string capture(Fn&& fn) {
    const std::string name = file("capture-" + std::to_string(++captures_) + ".log");
    EXPECT_TRUE(start(name));
    {
      yarvo::GlobalLock held;
      fn();
      trace_stop();
    }
    const std::string all = yarvo_test::read_file(name);
    EXPECT_EQ(all.rfind(kHeader, 0), 0u) << all;
    const size_t body = sizeof kHeader - 1;
    const size_t end = all.rfind(kFooter);
    EXPECT_NE(end, std::string::npos) << all;
    if (end == std::string::npos || end < body) return all;
    return all.substr(body, end - body);
  }

 private:
  int captures_ = 0;
};

// One box line holding text padded to 40 columns.
inline std::string box(const std::string& text, size_t columns = std::string::npos) {
  if (columns == std::string::npos) columns = text.size();
  return "\t\t\t\t  | " + text + std::string(columns < 40 ? 40 - columns : 0, ' ') + " |\n";
}

}  // namespace trace_test
