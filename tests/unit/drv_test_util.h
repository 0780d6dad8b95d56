// Helpers for the driver-call tests: a connection bound by hand to a fake
// driver library (environment, connection and driver record as binding
// leaves them), and a name lookup that counts what it is asked for.
#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../drivers/fakedrv_control.h"
#include "dm_diag.h"
#include "dm_dll.h"
#include "dm_env.h"
#include "dm_handles.h"
#include "dm_lock.h"
#include "yarvo_test.h"

namespace drv_test {

inline std::string library(const std::string& variant) { return yarvo_test::driver_path("lib" + variant + ".so"); }

struct BindOptions {
  int app_version = 3;     // the environment's odbc_version
  int driver_version = 3;  // the record's driver_odbc_version
  int16_t thread_safe = 1;
};

// An environment and a connection bound to a record of the library, made by
// hand. The record is a Unicode driver when the library exports SQLConnectW.
// The driver's own handles are not allocated.
class Bound {
 public:
  explicit Bound(const std::string& variant, BindOptions o = {}) : lib_(dlopen(library(variant).c_str(), RTLD_NOW)) {
    if (lib_ == nullptr) throw std::runtime_error(dlerror());
    rec = std::make_unique<dm_env>(lib_, o.thread_safe);
    rec->unicode_driver = dlsym(lib_, "SQLConnectW") != nullptr ? 1 : 0;
    rec->driver_odbc_version = o.driver_version;
    env.odbc_version = o.app_version;
    env.driver_list = rec.get();
    dbc.owner_env = &env;
    dbc.driver_rec = rec.get();
  }
  Bound(const Bound&) = delete;
  Bound& operator=(const Bound&) = delete;
  ~Bound() {
    dm_clear_diag(&env);
    dm_clear_diag(&dbc);
    dbc.driver_rec = nullptr;
    env.driver_list = nullptr;
    rec.reset();
    dlclose(lib_);
  }

  void* library_handle() const { return lib_; }
  void* symbol(const char* name) const { return dlsym(lib_, name); }

  dm_genv env;
  dm_dbc dbc;
  std::unique_ptr<dm_env> rec;

 private:
  void* lib_;
};

// SQLSTATEs of the manager's records on a handle, oldest first.
inline std::vector<std::string> states(dm_head* h) {
  std::vector<std::string> out;
  yarvo::GlobalLock held;
  for (int i = 0; i < error_rec_count(h->diag_list); ++i)
    out.emplace_back(_yarvodm_getsqlstate(get_nth_error(h->diag_list, i), sqlerrmsg_tab));
  return out;
}

// Installs a lookup that records every name asked for while it lives.
class CountingLookup {
 public:
  CountingLookup() {
    previous_ = yarvo::drv::set_lookup_fn(&lookup);
    names().clear();
  }
  ~CountingLookup() { yarvo::drv::set_lookup_fn(previous_); }
  CountingLookup(const CountingLookup&) = delete;
  CountingLookup& operator=(const CountingLookup&) = delete;

  std::vector<std::string> asked() const {
    std::lock_guard<std::mutex> g(mutex());
    return names();
  }
  int count(const std::string& name) const {
    int n = 0;
    for (const std::string& s : asked()) n += s == name;
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> g(mutex());
    names().clear();
  }

 private:
  static std::vector<std::string>& names() {
    static std::vector<std::string> v;
    return v;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static void* lookup(void* handle, const char* name) {
    {
      std::lock_guard<std::mutex> g(mutex());
      names().emplace_back(name);
    }
    return _yarvodm_dllproc(handle, name);
  }
  yarvo::drv::LookupFn previous_;
};

}  // namespace drv_test
