// Argument descriptions of the per-call trace writers, as data: one list per
// narrow/wide pair, walked by one interpreter that prints every record.
#pragma once

#include <sqltypes.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

namespace yarvo::trace::writers {

// When a value behind a place (or a returned text) is shown.
enum class Show : uint8_t {
  Success,    // on an exit with SQL_SUCCESS or SQL_SUCCESS_WITH_INFO (every output's default)
  EveryExit,  // on every exit
  Never,      // only the pointer line
};

// What one group of argument lines prints; each takes a fixed number of the
// call's arguments, in their order.
enum class Op : uint8_t {
  Handle,          // 1: _trace_handle of the entry's kind
  HandleOut,       // 1: _trace_handle_p of the entry's kind
  TypedHandle,     // 2: the handle type, then the handle labelled by it
  SmallInt,        // 1
  USmallInt,       // 1
  Integer,         // 1
  Len,             // 1
  ULen,            // 1
  Pointer,         // 1
  BufferLen,       // 1
  Coded,           // 1: the entry's value printer
  SmallIntP,       // 1
  USmallIntP,      // 1
  IntegerP,        // 1
  LenP,            // 1
  ULenP,           // 1
  SqlTypeP,        // 1
  TypeAndSubtype,  // 2: the type place by name, then the subtype place named by the type
  DescNull,        // 1
  InText,          // 2: text and its length (label by the entry's kind: 0 SQLSMALLINT, 1 SQLINTEGER)
  OutText,         // 3: buffer, its length, the 16-bit length place
  SqlState,        // 1: a returned SQLSTATE, no length line
  Password,        // 2: never printed: "****" in its place, then its length argument
  ConnStrIn,       // 2: a connect string and its length, passwords masked
  ConnStrOut,      // 3: buffer, its length, the length place, passwords masked
  NativeSqlOut,    // 3: buffer, its 32-bit length, the 32-bit length place
  ColAttr3,        // 5: field, buffer, buffer length, string-length place, numeric place
  FuncResult,      // 2: function code and the result place of SQLGetFunctions
  Data,            // 4: C type, buffer, buffer length, indicator place of SQLGetData
};

// The call's arguments an op takes, one letter each: 'i' a number, 'p' any
// pointer, '2', '4' or '8' a pointer to a number of that many bytes.
constexpr const char* slots_of(Op op) noexcept {
  switch (op) {
    case Op::Handle:
    case Op::HandleOut:
    case Op::Pointer:
    case Op::SqlState: return "p";
    case Op::TypedHandle: return "ip";
    case Op::SmallIntP:
    case Op::USmallIntP:
    case Op::SqlTypeP:
    case Op::DescNull: return "2";
    case Op::IntegerP: return "4";
    case Op::LenP:
    case Op::ULenP: return "8";
    case Op::TypeAndSubtype: return "22";
    case Op::InText:
    case Op::Password:
    case Op::ConnStrIn: return "pi";
    case Op::OutText:
    case Op::ConnStrOut: return "pi2";
    case Op::NativeSqlOut: return "pi4";
    case Op::ColAttr3: return "ipi28";
    case Op::FuncResult: return "i2";
    case Op::Data: return "ipi8";
    default: return "i";
  }
}

constexpr size_t args_of(Op op) noexcept { return std::char_traits<char>::length(slots_of(op)); }

// One group of lines. The show rules apply to the op's place (for an output
// text, its length place; the text itself always shows on success), with
// their own value for the W writer.
struct Arg {
  Op op;
  int8_t kind = 0;
  Show narrow = Show::Success;
  Show wide = Show::Success;
  void (*coded)(int64_t) = nullptr;
};

// A writer pair: the function identifiers of the narrow and the W form, and the lines.
struct Desc {
  int32_t narrow_id;
  int32_t wide_id;
  std::span<const Arg> args;
};

constexpr size_t args_of(const Desc& d) noexcept {
  size_t n = 0;
  for (const Arg& a : d.args) n += args_of(a.op);
  return n;
}

// The letter of slots_of() that the i-th argument of d takes, or 0 past the end.
constexpr char slot_at(const Desc& d, size_t i) noexcept {
  for (const Arg& a : d.args) {
    const size_t n = args_of(a.op);
    if (i < n) return slots_of(a.op)[i];
    i -= n;
  }
  return 0;
}

// Whether an argument of type T fits its letter.
template <class T>
constexpr bool fits(char slot) noexcept {
  if constexpr (!std::is_pointer_v<T>) {
    return slot == 'i' && std::is_integral_v<T>;
  } else {
    using E = std::remove_cv_t<std::remove_pointer_t<T>>;
    if (slot == 'p') return true;
    if constexpr (std::is_void_v<E>)
      return false;
    else
      return std::is_integral_v<E> && slot - '0' == static_cast<int>(sizeof(E));
  }
}

template <const Desc& D, class... A>
constexpr bool fits_all() noexcept {
  size_t i = 0;
  return (fits<A>(slot_at(D, i++)) && ...);
}

// One argument of the call, as the interpreter reads it.
struct Slot {
  int64_t i = 0;
  const void* p = nullptr;
  template <class T>
  requires std::is_integral_v<T>
  constexpr Slot(T v) noexcept : i(static_cast<int64_t>(v)) {}
  template <class T>
  constexpr Slot(T* v) noexcept : p(v) {}
};

enum class Width : uint8_t { Narrow, Wide };

// Prints one record: the head, then every group of d in order.
void record(const Desc& d, Width width, int phase, int retcode, std::span<const Slot> args) noexcept;

// A writer body: the call's arguments against its description, counted at compile time.
template <const Desc& D, Width W = Width::Narrow, class... A>
inline void write(int phase, int retcode, A... args) noexcept {
  static_assert(args_of(D) == sizeof...(A), "the description takes every argument of the call");
  static_assert(fits_all<D, A...>(), "each argument has the type its line prints");
  const Slot slots[] = {Slot(args)...};
  record(D, W, phase, retcode, slots);
}

// Shorthands for the descriptions.
constexpr Arg handle(int8_t kind) { return {Op::Handle, kind}; }
constexpr Arg handle_out(int8_t kind) { return {Op::HandleOut, kind}; }
constexpr Arg op(Op o, Show narrow = Show::Success, Show wide = Show::Success) { return {o, 0, narrow, wide}; }
constexpr Arg coded(void (*printer)(int64_t)) { return {Op::Coded, 0, Show::Success, Show::Success, printer}; }
constexpr Arg in_text(bool integer_length = false) { return {Op::InText, integer_length ? int8_t{1} : int8_t{0}}; }
constexpr Arg out_text(Show narrow = Show::Success, Show wide = Show::Success) {
  return {Op::OutText, 0, narrow, wide};
}

}  // namespace yarvo::trace::writers

// The description dNAME of a writer pair: its lines, and the identifiers of
// en_NAME and of the W form (the same for a function with one form).
#define TRACE_DESC(name, wide_id, ...)                              \
  constexpr ::yarvo::trace::writers::Arg k##name[] = {__VA_ARGS__}; \
  constexpr ::yarvo::trace::writers::Desc d##name{en_##name, wide_id, k##name};
