// The array of a statement's parameter bindings: its growth with spare
// records, and the sizes of fixed-length C types that give array strides.
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "dm_params.h"

namespace yarvo::params {
namespace {

std::atomic<ArrayAllocFn> array_alloc{nullptr};

void* allocate(std::size_t count, std::size_t size) noexcept {
  ArrayAllocFn fn = array_alloc.load(std::memory_order_relaxed);
  return fn != nullptr ? fn(count, size) : std::calloc(count, size);
}

}  // namespace

ArrayAllocFn set_array_allocator(ArrayAllocFn fn) noexcept { return array_alloc.exchange(fn); }

bool reserve(dm_stmt* stmt, uint16_t number) noexcept {
  if (number <= stmt->params_capacity) return true;
  const unsigned wanted = static_cast<unsigned>(number) + DM_PARAM_SPARE;
  const auto capacity = static_cast<uint16_t>(wanted > DM_MAX_PARAMS ? DM_MAX_PARAMS : wanted);
  auto* grown = static_cast<dm_param*>(allocate(capacity, sizeof(dm_param)));
  if (grown == nullptr) return false;
  // dm_param is trivially copyable and all-zero is its never-bound state.
  if (stmt->params != nullptr) std::memcpy(grown, stmt->params.get(), stmt->params_capacity * sizeof(dm_param));
  stmt->params.reset(grown);
  stmt->params_capacity = capacity;
  return true;
}

namespace {

// The C types of one fixed size, with that size.
struct FixedSize {
  int16_t c_type;
  std::size_t size;
};
constexpr FixedSize kFixedSizes[] = {
    {SQL_C_BIT, 1},
    {SQL_C_TINYINT, 1},
    {SQL_C_STINYINT, 1},
    {SQL_C_UTINYINT, 1},
    {SQL_C_SHORT, 2},
    {SQL_C_SSHORT, 2},
    {SQL_C_USHORT, 2},
    {SQL_C_LONG, 4},
    {SQL_C_SLONG, 4},
    {SQL_C_ULONG, 4},
    {SQL_C_FLOAT, 4},
    {SQL_C_DOUBLE, 8},
    {SQL_C_SBIGINT, 8},
    {SQL_C_UBIGINT, 8},
    {SQL_C_NUMERIC, sizeof(SQL_NUMERIC_STRUCT)},
    {SQL_C_DATE, sizeof(SQL_DATE_STRUCT)},
    {SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)},
    {SQL_C_TIME, sizeof(SQL_TIME_STRUCT)},
    {SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)},
    {SQL_C_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)},
    {SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)},
    {SQL_C_GUID, sizeof(SQLGUID)},
};

}  // namespace

std::size_t fixed_c_size(int16_t c_type) noexcept {
  for (const FixedSize& f : kFixedSizes) {
    if (f.c_type == c_type) return f.size;
  }
  if (c_type >= SQL_C_INTERVAL_YEAR && c_type <= SQL_C_INTERVAL_MINUTE_TO_SECOND) return sizeof(SQL_INTERVAL_STRUCT);
  return 0;
}

}  // namespace yarvo::params

static_assert(std::is_trivially_copyable_v<dm_param>);
