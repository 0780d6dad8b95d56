// The fake driver's recorder, scripts and handles, the frame of its calls,
// and the control API that tests reach through dlsym.
#include "fakedrv_state.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <set>
#include <thread>

// Keeps the fake driver's process-wide state and lets tests script it and read it back. A driver
// function builds a Call, which takes the mutex, opens a record and picks up its scripted code and
// diagnostics; begin then waits at delays and latches and checks the handle, and done or finish
// settles the code. The control functions at the end take the same mutex, so while a call is doing
// its work they wait, except for the few that read atomics. The fd functions for handles and
// scripts take no lock and rely on their caller holding it.
#define FAKEDRV_API __attribute__((visibility("default")))
#include "fakedrv_control.h"

#ifndef FAKEDRV_ODBC_VERSION
#ifdef FAKEDRV_ODBC3
#define FAKEDRV_ODBC_VERSION 3
#else
#define FAKEDRV_ODBC_VERSION 2
#endif
#endif

namespace fd {
namespace {

// One recorded argument. is_text says whether text or number holds the value; is_null has meaning
// for text only.
struct Arg {
  std::string name;
  bool is_text = false;
  bool is_null = false;  // a text argument given as a null pointer
  long long number = 0;
  std::string text;
};

struct CallRecord {
  std::string name;
  std::deque<Arg> args;  // a deque, so text already handed out never moves
  // Stays at the running code until Call::finish writes the result, so a blocked call can be told
  // from a finished one.
  int rc = FAKEDRV_RC_RUNNING;
};

// A diagnostic waiting for a call to deliver it. An empty func means the next call that is not
// itself a diagnostic function.
struct PendingDiag {
  std::string func;
  Diag diag;
};

// The mutex guards the containers. The three atomics at the end can be used without it.
struct State {
  std::mutex mu;
  std::condition_variable changed;  // latches opened, calls waiting, cancels

  std::deque<CallRecord> calls;
  std::deque<std::string> handed_out;  // strings returned to tests, kept until reset

  std::map<std::string, int> rc_always;
  // Codes used once each, in order, ahead of rc_always. Both maps use an empty key for scripts
  // that apply to any function.
  std::map<std::string, std::deque<int>> rc_once;
  std::vector<PendingDiag> diags;
  std::map<int, Value> info;
  // Kept apart from info, because a dropped type is something other than a type without an
  // override.
  std::set<int> dropped_info;
  std::map<int, int> functions;
  std::map<int, Value> attr_defaults;
  std::map<int, int> attr_rcs;
  std::map<int, long long> attr_subs;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::deque<std::string>> texts_once;
  std::map<std::string, std::shared_ptr<const Result>> results;
  std::shared_ptr<const Result> any_result;

  std::set<std::string> latches;
  // A multiset, since several threads may wait in the same function, and each must remove just its
  // own entry.
  std::multiset<std::string> waiting;  // names of calls waiting at a latch

  // The register that decides whether a handle is valid; a pointer from the application is looked
  // up here before it is followed.
  std::set<Handle*> live;

  std::atomic<int> in_flight{0};
  std::atomic<int> max_in_flight{0};
  std::atomic<int> delay_us{0};

  // Unloading the library gives up the handles nobody freed.
  ~State() {
    // Deletes directly, because free_handle would erase from the set while it is being walked.
    for (Handle* h : live) delete h;
  }
};

// Created on first use rather than at load time, so code that runs while the library is loading
// can already script the driver.
State& state() {
  static State s;
  return s;
}

std::string base_name(const std::string& name) {
  // No ODBC function without a width suffix ends in an upper-case A or W.
  if (!name.empty() && (name.back() == 'A' || name.back() == 'W')) return name.substr(0, name.size() - 1);
  return name;
}

// A plain name covers its suffixed forms, while "SQLExecDirectW" matches that form alone. A null
// or empty pattern matches any call.
bool matches(const char* pattern, const std::string& name) {
  if (!pattern || !*pattern) return true;
  return name == pattern || base_name(name) == pattern;
}

bool is_diag_function(const std::string& name) {
  const std::string base = base_name(name);
  return base == "SQLError" || base == "SQLGetDiagRec" || base == "SQLGetDiagField";
}

// The script for a call: by its exact name, its base name, then for any call.
template <class Map>
auto* lookup(Map& map, const std::string& name) {
  // The first key present decides, so a code for SQLExecDirectW beats one for SQLExecDirect, which
  // beats the one for any call.
  auto it = map.find(name);
  if (it == map.end()) it = map.find(base_name(name));
  if (it == map.end()) it = map.find(std::string());
  return it == map.end() ? nullptr : &it->second;
}

// Appending to a deque does not move its strings, so pointers returned earlier stay good until the
// reset.
const char* keep(State& s, std::string text) {
  s.handed_out.push_back(std::move(text));
  return s.handed_out.back().c_str();
}

// Returns null outside the record, which lets the control functions accept any index.
CallRecord* record_at(State& s, int index) {
  if (index < 0 || static_cast<size_t>(index) >= s.calls.size()) return nullptr;
  return &s.calls[static_cast<size_t>(index)];
}

const Arg* arg_of(State& s, int index, const char* name) {
  CallRecord* rec = record_at(s, index);
  if (!rec || !name) return nullptr;
  // If a name was recorded twice, the first argument wins.
  for (const Arg& a : rec->args) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// Gives a line such as SQLNumParams(StatementHandle=4096, *ParameterCountPtr=2) = 0, or ends in
// "running" while the call has no code. Quotes inside texts are not escaped.
std::string describe(const CallRecord& rec) {
  std::string line = rec.name + "(";
  bool first = true;
  for (const Arg& a : rec.args) {
    if (!first) line += ", ";
    first = false;
    line += a.name + "=";
    if (a.is_null) {
      line += "NULL";
    } else if (a.is_text) {
      line += "\"" + a.text + "\"";
    } else {
      line += std::to_string(a.number);
    }
  }
  line += ")";
  line += rec.rc == FAKEDRV_RC_RUNNING ? " running" : " = " + std::to_string(rec.rc);
  return line;
}

// ODBC 2 applications expect the ODBC 2 codes of the states this driver raises.
const char* odbc2_state(const char* sqlstate) {
  // HY009 and HY024 share S1009, so the mapping cannot be turned round. A state not listed, such
  // as 01004, passes through unchanged.
  static const std::pair<const char*, const char*> map[] = {
      {"HY000", "S1000"}, {"HY001", "S1001"}, {"HY003", "S1003"}, {"HY008", "S1008"}, {"HY009", "S1009"},
      {"HY010", "S1010"}, {"HY024", "S1009"}, {"HY090", "S1090"}, {"HY091", "S1091"}, {"HY092", "S1092"},
      {"HY096", "S1096"}, {"HY106", "S1106"}, {"HYC00", "S1C00"}, {"07009", "S1002"},
  };
  for (const auto& [v3, v2] : map) {
    if (std::string(sqlstate) == v3) return v2;
  }
  return sqlstate;
}

// Scripted codes for which the driver does none of the call's work: a
// failure, and an asynchronous call that is still running (the work is done
// by the repeated call that gets the real code).
bool skips_work(int rc) { return rc == SQL_ERROR || rc == SQL_INVALID_HANDLE || rc == SQL_STILL_EXECUTING; }

// The index must name an existing record. The reference stays good while more arguments are added,
// as the deque does not move its elements.
Arg& add_arg(State& s, int index, const char* name) {
  CallRecord& rec = s.calls[static_cast<size_t>(index)];
  rec.args.push_back(Arg{});
  rec.args.back().name = name;
  return rec.args.back();
}

}  // namespace

SQLINTEGER driver_odbc_version() { return FAKEDRV_ODBC_VERSION; }

Handle* find_handle(SQLHANDLE h, SQLSMALLINT type) {
  State& s = state();
  auto* rec = static_cast<Handle*>(h);
  // Membership is tested before the type is read, because a pointer that is not live may not point
  // to a handle at all.
  if (!rec || !s.live.count(rec) || rec->type != type) return nullptr;
  return rec;
}

// The register owns the handle from here on, until free_handle removes it or the library is
// unloaded.
Handle* new_handle(SQLSMALLINT type, Handle* parent) {
  auto* h = new Handle{};
  h->type = type;
  h->parent = parent;
  state().live.insert(h);
  return h;
}

// Children go first, and theirs before them, so freeing a connection also frees its statements and
// no child keeps a dangling parent.
void free_handle(Handle* h) {
  free_children(h);
  state().live.erase(h);
  delete h;
}

bool has_children(const Handle* h) {
  for (const Handle* other : state().live) {
    if (other->parent == h) return true;
  }
  return false;
}

std::vector<Handle*> children_of(const Handle* h, SQLSMALLINT type) {
  std::vector<Handle*> out;
  for (Handle* other : state().live) {
    if (other->parent == h && other->type == type) out.push_back(other);
  }
  return out;
}

void free_children(Handle* h) {
  State& s = state();
  std::vector<Handle*> children;
  for (Handle* other : s.live) {
    // Gathered first, since free_handle erases from the live set and would upset a loop over it.
    if (other->parent == h) children.push_back(other);
  }
  for (Handle* child : children) free_handle(child);
}

bool cancel_waiting(Handle* stmt) {
  // With nobody waiting the flag must stay clear, or it would cancel a later call that has nothing
  // to do with this request.
  if (stmt->waiting == 0) return false;
  stmt->cancel = true;
  state().changed.notify_all();
  return true;
}

// Returns h itself if it is an environment, and null if the chain of parents has none.
Handle* env_of(Handle* h) {
  while (h && h->type != SQL_HANDLE_ENV) h = h->parent;
  return h;
}

// Reports two separate facts: whether the type was dropped, and the override if there is one. The
// pointer leads into the map, so it is for use while the lock is held.
const Value* info_override(int info_type, bool* dropped) {
  State& s = state();
  *dropped = s.dropped_info.count(info_type) != 0;
  auto it = s.info.find(info_type);
  return it == s.info.end() ? nullptr : &it->second;
}

// No value means nothing was scripted, which differs from a scripted 0 for an unsupported
// function.
std::optional<int> function_override(int api) {
  State& s = state();
  auto it = s.functions.find(api);
  if (it == s.functions.end()) return std::nullopt;
  return it->second;
}

const Value* attr_default(int attr) {
  State& s = state();
  auto it = s.attr_defaults.find(attr);
  return it == s.attr_defaults.end() ? nullptr : &it->second;
}

std::optional<long long> attr_substitute(int attr) {
  const State& s = state();
  auto it = s.attr_subs.find(attr);
  if (it == s.attr_subs.end()) return std::nullopt;
  return it->second;
}

std::optional<int> attr_rc(int attr) {
  State& s = state();
  auto it = s.attr_rcs.find(attr);
  if (it == s.attr_rcs.end()) return std::nullopt;
  return it->second;
}

// A queued text is consumed by the call; the lasting one is used when no queued text is found and
// can be read again.
std::optional<std::string> scripted_text(const std::string& func) {
  if (auto* queue = lookup(state().texts_once, func); queue && !queue->empty()) {
    std::string t = std::move(queue->front());
    queue->pop_front();
    return t;
  }
  if (const std::string* t = lookup(state().texts, func)) return *t;
  return std::nullopt;
}

std::shared_ptr<const Result> result_for(const std::string& sql) {
  State& s = state();
  auto it = s.results.find(sql);
  // Falls back to the result for any statement, which may itself be null.
  return it != s.results.end() ? it->second : s.any_result;
}

// Unlike result_for this ignores the fallback, so the caller can tell whether this very text was
// scripted.
std::shared_ptr<const Result> result_exact(const std::string& sql) {
  State& s = state();
  auto it = s.results.find(sql);
  return it != s.results.end() ? it->second : nullptr;
}

void set_result(const char* sql, std::shared_ptr<const Result> result) {
  State& s = state();
  // A null statement addresses the fallback result, and a null result clears it. For a named
  // statement a null result removes the entry, so the fallback applies to it again.
  if (!sql) {
    s.any_result = std::move(result);
  } else if (result) {
    s.results[sql] = std::move(result);
  } else {
    s.results.erase(sql);
  }
}

// Must not be held while calling a control function that locks, since the mutex is not recursive
// and the thread would block on itself.
std::unique_lock<std::mutex> control_lock() { return std::unique_lock<std::mutex>(state().mu); }

Call::InFlight::InFlight() {
  State& s = state();
  const int now = ++s.in_flight;
  int seen = s.max_in_flight.load();
  // Raises the maximum without a lock. A failed exchange reloads seen, so a thread that counted 2
  // stops as soon as another has stored 3.
  while (now > seen && !s.max_in_flight.compare_exchange_weak(seen, now)) {
  }
}

Call::InFlight::~InFlight() { --state().in_flight; }

// Locks for the lifetime of the call, apart from the pauses in wait, so the work of driver calls
// does not overlap.
Call::Call(const char* name) : name_(name), lock_(state().mu) {
  State& s = state();
  s.calls.push_back(CallRecord{name_, {}, FAKEDRV_RC_RUNNING});
  index_ = static_cast<int>(s.calls.size()) - 1;

  // A queued code comes before the lasting one, and it is used up even if the call later fails on
  // its handle.
  if (auto* queue = lookup(s.rc_once, name_); queue && !queue->empty()) {
    scripted_ = queue->front();
    queue->pop_front();
  } else if (const int* rc = lookup(s.rc_always, name_)) {
    scripted_ = *rc;
  }
  diag_call_ = is_diag_function(name_);
  for (auto it = s.diags.begin(); it != s.diags.end();) {
    const bool any = it->func.empty();
    // Functions that read diagnostics do not take those meant for any call; otherwise looking for
    // errors would consume the error scripted for the next real call. Naming such a function still
    // works.
    if ((any && !diag_call_) || (!any && matches(it->func.c_str(), name_))) {
      diags_.push_back(it->diag);
      it = s.diags.erase(it);
    } else {
      ++it;
    }
  }
}

Call::~Call() {
  // Covers a path that returned without settling the call, so its record does not stay at the
  // running code.
  if (!finished_) finish(nullptr, rc_);
}

Call& Call::handle(const char* arg, SQLHANDLE h) {
  // The first handle given is the one whose cancellation wait will watch.
  if (!primary_) primary_ = h;
  add_arg(state(), index_, arg).number = static_cast<long long>(reinterpret_cast<uintptr_t>(h));
  return *this;
}

Call& Call::num(const char* arg, long long value) {
  add_arg(state(), index_, arg).number = value;
  return *this;
}

Call& Call::str(const char* arg, std::optional<std::string> value) {
  Arg& a = add_arg(state(), index_, arg);
  a.is_text = true;
  // The argument is still recorded for a missing value, so a null text can be told from an
  // argument that was not passed.
  a.is_null = !value;
  if (value) a.text = std::move(*value);
  return *this;
}

// The star marks a value the driver handed back, so it cannot be confused with the input argument
// of the same name.
void Call::out_num(const char* arg, long long value) { num(("*" + std::string(arg)).c_str(), value); }

void Call::out_str(const char* arg, const std::string& value) { str(("*" + std::string(arg)).c_str(), value); }

void Call::wait() {
  State& s = state();
  if (const int us = s.delay_us.load(); us > 0) {
    // The sleep happens without the lock, so other threads can enter their calls meanwhile and
    // overlap with this one.
    lock_.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    lock_.lock();
  }
  auto latched = [&] {
    for (const std::string& func : s.latches) {
      if (matches(func.c_str(), name_)) return true;
    }
    return false;
  };
  if (!latched()) return;
  Handle* stmt = find_handle(primary_, SQL_HANDLE_STMT);
  // Counted before the lock is given up in the wait below; cancel_waiting acts only on a statement
  // with a count above 0.
  if (stmt) ++stmt->waiting;
  auto it = s.waiting.insert(name_);
  // Wakes a test in fakedrv_wait_blocked, which looks for this name in waiting.
  s.changed.notify_all();
  s.changed.wait(lock_, [&] {
    // Looked up again on each wake, because another thread may have freed the statement while the
    // lock was released.
    stmt = find_handle(primary_, SQL_HANDLE_STMT);
    return !latched() || (stmt && stmt->cancel);
  });
  s.waiting.erase(it);
  if (stmt) {
    cancelled_ = stmt->cancel;
    // The last waiter clears the flag, so each call waiting on this statement sees the
    // cancellation and the next one starts without it.
    if (--stmt->waiting == 0) stmt->cancel = false;
  }
}

// Every driver function that works on a handle passes through here before its work. A null return
// means the call is already finished and the caller should just return rc().
Handle* Call::begin(SQLHANDLE h, SQLSMALLINT type, bool keep_diags) {
  if (!primary_) primary_ = h;
  wait();
  // Must follow the wait, during which the handle may have been freed.
  Handle* rec = find_handle(h, type);
  if (!rec) {
    finish(nullptr, SQL_INVALID_HANDLE);
    return nullptr;
  }
  if (!keep_diags) rec->diags.clear();
  if (cancelled_) {
    post(rec, "HY008", "Operation canceled");
    finish(rec, SQL_ERROR);
    return nullptr;
  }
  // Failing codes and SQL_STILL_EXECUTING end the call here. Another scripted code, such as
  // SQL_SUCCESS_WITH_INFO, lets the work go on and replaces the result in done.
  if (scripted_ && skips_work(*scripted_)) {
    done(rec, static_cast<SQLRETURN>(*scripted_));
    return nullptr;
  }
  return rec;
}

bool Call::begin_without_handle() {
  wait();
  if (scripted_ && skips_work(*scripted_)) {
    finish(nullptr, static_cast<SQLRETURN>(*scripted_));
    return false;
  }
  return true;
}

// The scripted code wins over what the driver arrived at, though the work behind it has been done.
SQLRETURN Call::done(Handle* h, SQLRETURN rc) { return finish(h, scripted_ ? static_cast<SQLRETURN>(*scripted_) : rc); }

void Call::post(Handle* h, const char* sqlstate, const char* message) {
  if (!h) return;
  Handle* env = env_of(h);
  // The version that the application asked of its environment decides the codes, not the version
  // of the driver.
  const bool odbc2 = env && env->odbc_version == SQL_OV_ODBC2;
  h->diags.push_back(Diag{odbc2 ? odbc2_state(sqlstate) : sqlstate, 0, std::string("[fakedrv]") + message});
}

SQLRETURN Call::finish(Handle* h, SQLRETURN rc) {
  // The first result stands, so the destructor or a second caller cannot change it.
  if (finished_) return rc_;
  finished_ = true;
  rc_ = rc;
  if (h) {
    // Scripted diagnostics follow those the driver posted itself. Without a handle there is
    // nowhere to put them and they are lost.
    h->diags.insert(h->diags.end(), diags_.begin(), diags_.end());
    // Reading diagnostics leaves the code of the call they describe in place.
    if (!diag_call_) h->last_rc = rc;
  }
  state().calls[static_cast<size_t>(index_)].rc = rc;
  return rc;
}

}  // namespace fd

using fd::state;

extern "C" {

void fakedrv_reset(void) {
  fd::State& s = state();
  std::lock_guard<std::mutex> g(s.mu);
  s.calls.clear();
  // Ends the life of the strings returned by fakedrv_call_text and fakedrv_call_names.
  s.handed_out.clear();
  s.rc_always.clear();
  s.rc_once.clear();
  s.diags.clear();
  s.info.clear();
  s.dropped_info.clear();
  s.functions.clear();
  s.attr_defaults.clear();
  s.attr_rcs.clear();
  s.attr_subs.clear();
  s.texts.clear();
  s.texts_once.clear();
  s.results.clear();
  s.any_result.reset();
  s.latches.clear();
  // Calls may still be under way, so the maximum restarts from their number rather than from 0.
  s.max_in_flight = s.in_flight.load();
  s.delay_us = 0;
  s.changed.notify_all();
}

const char* fakedrv_variant(void) { return fd::variant_name(); }

int fakedrv_call_count(void) {
  std::lock_guard<std::mutex> g(state().mu);
  return static_cast<int>(state().calls.size());
}

// The pointer leads into the record and stays good until the reset, even as more calls are added.
const char* fakedrv_call_name(int index) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::CallRecord* rec = fd::record_at(state(), index);
  return rec ? rec->name.c_str() : nullptr;
}

int fakedrv_call_rc(int index) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::CallRecord* rec = fd::record_at(state(), index);
  // An index outside the record reads as running, the same as a call that has not finished.
  return rec ? rec->rc : FAKEDRV_RC_RUNNING;
}

int fakedrv_call_has(int index, const char* arg) {
  std::lock_guard<std::mutex> g(state().mu);
  return fd::arg_of(state(), index, arg) != nullptr;
}

long long fakedrv_call_int(int index, const char* arg) {
  std::lock_guard<std::mutex> g(state().mu);
  const fd::Arg* a = fd::arg_of(state(), index, arg);
  // A missing argument and a text argument both give 0; fakedrv_call_has tells a missing one from
  // a real 0.
  return a && !a->is_text ? a->number : 0;
}

const char* fakedrv_call_str(int index, const char* arg) {
  std::lock_guard<std::mutex> g(state().mu);
  const fd::Arg* a = fd::arg_of(state(), index, arg);
  // Null for an argument that is missing, numeric or a null text.
  return a && a->is_text && !a->is_null ? a->text.c_str() : nullptr;
}

const char* fakedrv_call_text(int index) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::CallRecord* rec = fd::record_at(state(), index);
  // A snapshot: the text of a running call does not change once the call finishes.
  return rec ? fd::keep(state(), fd::describe(*rec)) : nullptr;
}

// Passing the last index plus 1 as from walks through the matches until -1; a negative from starts
// at the first call.
int fakedrv_find_call(const char* func, int from) {
  std::lock_guard<std::mutex> g(state().mu);
  const auto& calls = state().calls;
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < calls.size(); ++i) {
    if (fd::matches(func, calls[i].name)) return static_cast<int>(i);
  }
  return -1;
}

int fakedrv_count_calls(const char* func) {
  std::lock_guard<std::mutex> g(state().mu);
  const auto& calls = state().calls;
  return static_cast<int>(
      std::count_if(calls.begin(), calls.end(), [&](const fd::CallRecord& c) { return fd::matches(func, c.name); }));
}

const char* fakedrv_call_names(void) {
  std::lock_guard<std::mutex> g(state().mu);
  std::string names;
  for (const fd::CallRecord& c : state().calls) {
    if (!names.empty()) names += ' ';
    names += c.name;
  }
  return fd::keep(state(), std::move(names));
}

// Lasts until replaced or reset. A null function name scripts any call that has no entry of its
// own.
void fakedrv_script_rc(const char* func, int rc) {
  std::lock_guard<std::mutex> g(state().mu);
  state().rc_always[func ? func : ""] = rc;
}

void fakedrv_script_rc_once(const char* func, int rc) {
  std::lock_guard<std::mutex> g(state().mu);
  state().rc_once[func ? func : ""].push_back(rc);
}

void fakedrv_push_diag(const char* func, const char* sqlstate, int native, const char* message) {
  std::lock_guard<std::mutex> g(state().mu);
  // The SQLSTATE reaches the handle as given, without the translation to ODBC 2 codes that the
  // driver's own diagnostics get.
  state().diags.push_back(
      fd::PendingDiag{func ? func : "", fd::Diag{sqlstate ? sqlstate : "HY000", native, message ? message : ""}});
}

void fakedrv_set_info_str(int info_type, const char* value) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::Value v;
  v.is_text = true;
  v.text = value ? value : "";
  state().info[info_type] = v;
  // A new value lifts an earlier drop, and fakedrv_drop_info removes the value in turn, so a type
  // is not in both sets.
  state().dropped_info.erase(info_type);
}

void fakedrv_set_info_int(int info_type, unsigned long long value, int size) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::Value v;
  v.number = static_cast<long long>(value);
  // Widths other than 2 and 8 become 4, so a size of 0 describes a 32-bit value.
  v.size = size == 2 || size == 8 ? size : 4;
  state().info[info_type] = v;
  state().dropped_info.erase(info_type);
}

void fakedrv_drop_info(int info_type) {
  std::lock_guard<std::mutex> g(state().mu);
  state().info.erase(info_type);
  state().dropped_info.insert(info_type);
}

void fakedrv_set_function(int api, int supported) {
  std::lock_guard<std::mutex> g(state().mu);
  state().functions[api] = supported ? 1 : 0;
}

void fakedrv_set_attr_int(int attr, long long value) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::Value v;
  v.number = value;
  state().attr_defaults[attr] = v;
}

void fakedrv_set_attr_str(int attr, const char* value) {
  std::lock_guard<std::mutex> g(state().mu);
  fd::Value v;
  v.is_text = true;
  v.text = value ? value : "";
  state().attr_defaults[attr] = v;
}

// With times at 2, two calls return SQL_STILL_EXECUTING without doing their work and the third
// does it. The codes join the same queue as fakedrv_script_rc_once, so the order of scripting
// counts.
void fakedrv_script_still_executing(const char* func, int times) {
  std::lock_guard<std::mutex> g(state().mu);
  auto& queue = state().rc_once[func ? func : ""];
  for (int i = 0; i < times; ++i) queue.push_back(SQL_STILL_EXECUTING);
}

void fakedrv_script_attr_rc(int attr, int rc) {
  std::lock_guard<std::mutex> g(state().mu);
  state().attr_rcs[attr] = rc;
}

void fakedrv_substitute_attr(int attr, long long value) {
  std::lock_guard<std::mutex> g(state().mu);
  state().attr_subs[attr] = value;
}

void fakedrv_script_text(const char* func, const char* text) {
  std::lock_guard<std::mutex> g(state().mu);
  state().texts[func ? func : ""] = text ? text : "";
}

void fakedrv_script_text_once(const char* func, const char* text) {
  std::lock_guard<std::mutex> g(state().mu);
  state().texts_once[func ? func : ""].push_back(text ? text : "");
}

// Takes no lock, so it answers even while a driver call holds the mutex.
int fakedrv_in_flight(void) { return state().in_flight.load(); }

int fakedrv_max_in_flight(void) { return state().max_in_flight.load(); }

void fakedrv_set_call_delay_us(int microseconds) { state().delay_us = std::max(microseconds, 0); }

// Calls that match stop in Call::wait until released or cancelled. A null name stops any call that
// gets there.
void fakedrv_block(const char* func) {
  std::lock_guard<std::mutex> g(state().mu);
  state().latches.insert(func ? func : "");
}

int fakedrv_wait_blocked(const char* func, int timeout_ms) {
  fd::State& s = state();
  std::unique_lock<std::mutex> lock(s.mu);
  // Gives up the lock while waiting, so the call under test can reach its latch. Returns 1 once a
  // matching call waits there and 0 on timeout.
  return s.changed.wait_for(lock, std::chrono::milliseconds(std::max(timeout_ms, 0)), [&] {
    for (const std::string& name : s.waiting) {
      if (fd::matches(func, name)) return true;
    }
    return false;
  });
}

void fakedrv_release(const char* func) {
  fd::State& s = state();
  std::lock_guard<std::mutex> g(s.mu);
  if (!func) {
    s.latches.clear();
  } else {
    // Removes exactly the name that was blocked: releasing SQLExecute does not lift a block set on
    // any call.
    s.latches.erase(func);
  }
  s.changed.notify_all();
}

// Counts handles not yet freed, so 0 at the end of a test shows that the program under test
// released that type.
int fakedrv_live_handles(int handle_type) {
  std::lock_guard<std::mutex> g(state().mu);
  const auto& live = state().live;
  return static_cast<int>(
      std::count_if(live.begin(), live.end(), [&](const fd::Handle* h) { return h->type == handle_type; }));
}

}  // extern "C"
