// Ending transactions: the workers of SQLTransact and SQLEndTran, the end of
// one connection's transaction, and the table that moves its statements after.
#pragma once

#include <cstdint>
#include <span>

#include "dm_handles.h"

extern "C" {
// Works on hdbc alone when it is given (an invalid one is SQL_INVALID_HANDLE),
// else on every connection of henv. Runs under the global mutex.
int16_t SQLTransact_Internal(void* henv, void* hdbc, uint16_t fType);
// Ends the transaction of one connection (SQL_COMMIT or SQL_ROLLBACK) and
// moves its statements by the driver's cursor behaviour for that operation.
int16_t _yarvodm_transact(dm_dbc* dbc, uint16_t fType);
}

namespace yarvo::txn {

// What a statement's prepared flag must be for a row.
enum class Prepared : uint8_t { Any, Yes, No };
// The condition on the cursor behaviour of the operation that ended the
// transaction (cb_commit for a commit, cb_rollback for a rollback).
enum class Behaviour : uint8_t { Any, Delete, Close, Preserve, NotPreserve };
// What happens to the statement; kKeep leaves a field.
inline constexpr int8_t kKeep = -1;
struct FixUp {
  uint16_t states;  // bit mask of stmt_state values (yarvo::stmt::state_bit)
  Prepared prepared;
  Behaviour behaviour;
  int8_t to_state = kKeep;
  int8_t to_prepared = kKeep;
  int8_t to_phase = kKeep;
};

// The rows in the order they are tested; the first that applies wins.
std::span<const FixUp> fixup_rows() noexcept;
// Moves one statement after a transaction ended with cursor behaviour
// `behaviour` (SQL_CB_DELETE, SQL_CB_CLOSE, SQL_CB_PRESERVE).
void fix_up(dm_stmt* stmt, int16_t behaviour) noexcept;

}  // namespace yarvo::txn
