// Execution, data at execution, fetching and positioning: the workers, the
// parameter conversion around an execution and what the statement keeps between calls.
#pragma once

// A narrow driver never sees a wide parameter value in the application's
// buffers: before every execution the values of the parameters bound as
// SQL_C_WCHAR for input are narrowed into copies that the statement owns, and
// the driver is bound to the copies (at addresses that, with the bind offset
// the driver adds, land on them); output parameters get copies too, with
// room for their elements' characters in the locale's longest encoding.
// After every successful execution, the end of data at execution included,
// output values are widened from the copies into the application's buffers,
// never past their bound length. A data-at-execution
// token the driver returns for a copy is turned back into the application's
// own pointer.

#include <sqltypes.h>

#include <cstdint>
#include <vector>

#include "dm_handles.h"

// The manager's copy of one parameter's values for the driver.
struct dm_param_copy {
  std::vector<char> data;      // row r's value at r * element
  std::vector<char> ind;       // row r's length/indicator at r * ind_stride
  char* bound_data = nullptr;  // the address the driver was bound to (the copy less the bind offset)
  char* bound_ind = nullptr;
  uint64_t element = 0;
  uint64_t ind_stride = 0;
  uint64_t room = 0;  // bytes the driver was told for one value
};

// Kept per statement between calls; made on first use.
struct dm_exec_state {
  std::vector<dm_param_copy> copies;  // by parameter index
  // SQLGetData of wide text from a narrow driver: the whole value read from
  // the driver, widened, and handed out in pieces.
  uint16_t getdata_column = 0;  // 0: nothing held
  bool getdata_done = false;    // every piece handed out; the next call gets SQL_NO_DATA
  bool getdata_null = false;
  std::vector<char> narrow;    // the driver's bytes
  std::vector<SQLWCHAR> wide;  // the widened value
  size_t wide_pos = 0;         // characters already handed out
  // Data at execution: whether the pieces of the current parameter or column
  // are narrowed for the driver.
  bool narrow_pieces = false;
  // The state of the statement before a positioned call entered data at execution.
  int32_t saved_state = -1;
  int32_t saved_phase = 0;
  // A row count and a status array of the manager's for an ODBC 2 driver's SQLExtendedFetch.
  SQLULEN rows_fetched = 0;
  void* owned_status = nullptr;  // the manager's status array as this code last sized it
  uint32_t owned_rows = 0;
  // Where the driver put the row count and statuses of the fetch in progress
  // or last made, when it went through SQLExtendedFetch (ext_places set).
  bool ext_places = false;
  SQLULEN* ext_rows = nullptr;
  SQLUSMALLINT* ext_status = nullptr;
  // The fetch in progress or last made was an ODBC 2 driver's SQLFetch, which
  // fills one row whatever the rowset size.
  bool one_row = false;
  // rows_fetched is an ODBC 3 driver's rows-fetched place, the application
  // having set neither one nor a row status array.
  bool own_rows_given = false;
  // The last SQL_ROWSET_SIZE taken: the rows SQLExtendedFetch fills.
  uint32_t ext_rowset = 0;
};

extern "C" {

// The statement's kept state, made when missing (NULL when out of memory).
dm_exec_state* _yarvodm_ExecState(dm_stmt* stmt);
// Frees the kept state now (the statement frees it with itself otherwise).
void _yarvodm_FreeExecState(dm_stmt* stmt);
// Forgets a value SQLGetData was handing out in pieces (a new row, a new result).
void _yarvodm_ForgetGetData(dm_stmt* stmt);

// Direction 0 before the driver's execution (wide inputs narrowed into the
// manager's copies), 1 after a successful one (outputs widened). Returns
// SQL_SUCCESS, or SQL_ERROR with "S1001" when a copy cannot be made.
int16_t _SQLExecute_ConvParams(dm_stmt* stmt, int direction);
// A data-at-execution token from the driver as the application bound it;
// notes whether the pieces of that parameter or column are to be narrowed.
void* _yarvodm_dae_token(dm_stmt* stmt, void* token);

// A data-at-execution sequence begun by a positioned call (origin_before)
// that has just ended returns the statement to the state it had before that call.
void _yarvodm_EndPositioned(dm_stmt* stmt, int32_t origin_before);

int16_t SQLExecute_Internal(dm_stmt* stmt);
int16_t SQLExecDirect_Internal(dm_stmt* stmt, const void* text, int32_t length, char width);
int16_t SQLPutData_Internal(dm_stmt* stmt, void* data, int64_t length);
int16_t SQLParamData_Internal(dm_stmt* stmt, void** token);
int16_t SQLNumParams_Internal(dm_stmt* stmt, int16_t* count);
int16_t SQLDescribeParam_Internal(dm_stmt* stmt, uint16_t number, int16_t* type, uint64_t* size, int16_t* digits,
                                  int16_t* nullable);

int16_t SQLFetch_Internal(dm_stmt* stmt);
int16_t _yarvodm_ExtendedFetch(dm_stmt* stmt, uint16_t type, int64_t row, SQLULEN* rows_fetched, SQLUSMALLINT* status);
int16_t SQLFetchScroll_Internal(dm_stmt* stmt, int16_t orientation, int64_t offset);
int16_t SQLGetData_Internal(dm_stmt* stmt, uint16_t column, int16_t type, void* buffer, int64_t length,
                            SQLLEN* indicator);
int16_t SQLMoreResults_Internal(dm_stmt* stmt);
int16_t _yarvodm_SetPos(dm_stmt* stmt, SQLSETPOSIROW row, uint16_t operation, uint16_t lock);
int16_t SQLBulkOperations_Internal(dm_stmt* stmt, int16_t operation);
int16_t SQLCloseCursor_Internal(dm_stmt* stmt);
}

namespace yarvo::exec {

// Narrows n wide characters into out (capacity bytes, terminator included),
// whole characters only; returns the bytes written before the terminator.
// Nothing is written for a capacity of 0.
size_t narrow_into(char* out, size_t capacity, const SQLWCHAR* in, size_t n) noexcept;
// Appends the wide form of n narrow bytes to out; an invalid byte becomes U+FFFD.
void widen_append(std::vector<SQLWCHAR>& out, const char* in, size_t n);

}  // namespace yarvo::exec
