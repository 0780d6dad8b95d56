// Driver-manager diagnostics: the record kept on a handle's diag_list, the
// table of the manager's own errors, and the operations on the lists.
#pragma once

#include <sql.h>
#include <sqltypes.h>

#include <cstddef>
#include <cstdint>

#include "dm_handles.h"

// The manager's errors: code (the row of sqlerrmsg_tab), SQLSTATE, message.
// The code equals the row's position; the enum and the table come from here.
#define DM_SQLERR_ROWS(X)                                                                                \
  X(0, 00000, "")                                                                                        \
  X(1, 01000, "General warning")                                                                         \
  X(2, 01002, "Disconnect error")                                                                        \
  X(3, 01004, "Data truncated")                                                                          \
  X(4, 01006, "Privilege not revoked")                                                                   \
  X(5, 01S00, "Invalid connection string attribute")                                                     \
  X(6, 01S01, "Error in row")                                                                            \
  X(7, 01S02, "Optional value changed")                                                                  \
  X(8, 01S03, "No rows updated or deleted")                                                              \
  X(9, 01S04, "More than one row updated or deleted")                                                    \
  X(10, 01S08, "Error saving file DSN")                                                                  \
  X(11, 07001, "Wrong number of parameters")                                                             \
  X(12, 07006, "Restricted data type attribute violation")                                               \
  X(13, 08001, "Unable to connect to data source")                                                       \
  X(14, 08002, "Connection in use")                                                                      \
  X(15, 08003, "Connect not open")                                                                       \
  X(16, 08004, "Data source rejected establishment of connection")                                       \
  X(17, 08007, "Connection failure during transaction")                                                  \
  X(18, 08S01, "Communication link failure")                                                             \
  X(19, 21S01, "Insert value list does not match")                                                       \
  X(20, 21S02, "Degree of derived table does not match column list")                                     \
  X(21, 22001, "String data right truncation")                                                           \
  X(22, 22003, "Numeric value out of range")                                                             \
  X(23, 22005, "Error in assignment")                                                                    \
  X(24, 22008, "Datetime field overflow")                                                                \
  X(25, 22012, "Division by zero")                                                                       \
  X(26, 22026, "String data, length mismatch")                                                           \
  X(27, 23000, "Integrity constraint violation")                                                         \
  X(28, 24000, "Invalid cursor state")                                                                   \
  X(29, 25000, "Invalid transaction state")                                                              \
  X(30, 28000, "Invalid authorization specification")                                                    \
  X(31, 34000, "Invalid cursor name")                                                                    \
  X(32, 37000, "Syntax error or access violation")                                                       \
  X(33, 3C000, "Duplicate cursor name")                                                                  \
  X(34, 40001, "Serialization failure")                                                                  \
  X(35, 42000, "Syntax error or access violation")                                                       \
  X(36, 70100, "Operation aborted")                                                                      \
  X(37, HY001, "Memory allocation error")                                                                \
  X(38, HY009, "Invalid use of null pointer")                                                            \
  X(39, HY010, "Function sequence error")                                                                \
  X(40, HY017, "Invalid use of an automatically allocated descriptor handle")                            \
  X(41, HY024, "Invalid attribute value")                                                                \
  X(42, HY091, "Invalid descriptor field identifier")                                                    \
  X(43, HY092, "Invalid attribute/option identifier")                                                    \
  X(44, HY110, "Invalid driver completion")                                                              \
  X(45, HYC00, "Optional feature not implemented")                                                       \
  X(46, IM001, "Driver does not support this function")                                                  \
  X(47, IM002, "Data source name not found and no default driver specified. Driver could not be loaded") \
  X(48, IM003, "Specified driver could not be loaded")                                                   \
  X(49, IM004, "Driver's SQLAllocEnv() failed")                                                          \
  X(50, IM005, "Driver's SQLAllocConnect() failed")                                                      \
  X(51, IM006, "Driver's SQLSetConnectOption failed")                                                    \
  X(52, IM007, "No data source or driver specified, dialog prohibited")                                  \
  X(53, IM008, "Dialog failed")                                                                          \
  X(54, IM009, "Unable to load translation DLL")                                                         \
  X(55, IM010, "Data source name too long")                                                              \
  X(56, IM011, "Driver name too long")                                                                   \
  X(57, IM012, "DRIVER keyword syntax error")                                                            \
  X(58, IM013, "Trace file error")                                                                       \
  X(59, IM014, "Invalid name of File DSN")                                                               \
  X(60, IM015, "Corrupt file data source")                                                               \
  X(61, S0001, "Base table or view already exists")                                                      \
  X(62, S0002, "Base table not found")                                                                   \
  X(63, S0011, "Index already exists")                                                                   \
  X(64, S0012, "Index not found")                                                                        \
  X(65, S0021, "Column already exists")                                                                  \
  X(66, S0022, "Column not found")                                                                       \
  X(67, S0023, "No default for column")                                                                  \
  X(68, S1000, "General error")                                                                          \
  X(69, S1001, "Memory allocation failure")                                                              \
  X(70, S1002, "Invalid column number")                                                                  \
  X(71, S1003, "Program type out of range")                                                              \
  X(72, S1004, "SQL data type out of range")                                                             \
  X(73, S1008, "Operation canceled")                                                                     \
  X(74, S1009, "Invalid argument value")                                                                 \
  X(75, S1010, "Function sequence error")                                                                \
  X(76, S1011, "Operation invalid at this time")                                                         \
  X(77, S1012, "Invalid transaction operation code specified")                                           \
  X(78, S1015, "No cursor name available")                                                               \
  X(79, S1090, "Invalid string or buffer length")                                                        \
  X(80, S1091, "Descriptor type out of range")                                                           \
  X(81, S1092, "Option type out of range")                                                               \
  X(82, S1093, "Invalid parameter number")                                                               \
  X(83, S1094, "Invalid scale value")                                                                    \
  X(84, S1095, "Function type out of range")                                                             \
  X(85, S1096, "Information type out of range")                                                          \
  X(86, S1097, "Column type out of range")                                                               \
  X(87, S1098, "Scope type out of range")                                                                \
  X(88, S1099, "Nullable type out of range")                                                             \
  X(89, S1100, "Uniqueness option type out of range")                                                    \
  X(90, S1101, "Accuracy option type out of range")                                                      \
  X(91, S1103, "Direction option out of range")                                                          \
  X(92, S1104, "Invalid precision value")                                                                \
  X(93, S1105, "Invalid parameter type")                                                                 \
  X(94, S1106, "Fetch type out of range")                                                                \
  X(95, S1107, "Row value out of range")                                                                 \
  X(96, S1108, "Concurrency option out of range")                                                        \
  X(97, S1109, "Invalid cursor position")                                                                \
  X(98, S1110, "Invalid driver completion")                                                              \
  X(99, S1111, "Invalid bookmark value")                                                                 \
  X(100, S1C00, "Driver not capable")                                                                    \
  X(101, S1T00, "Timeout expired")

// en_S1010 (75), en_S1009 (74), en_IM001 (46), ...: one name per row, by its SQLSTATE.
enum dm_sqlerr_code : int32_t {
#define DM_SQLERR_ENUM_(code, state, msg) en_##state = code,
  DM_SQLERR_ROWS(DM_SQLERR_ENUM_)
#undef DM_SQLERR_ENUM_
      en_sqlerr_end = 102,  // code of the terminating row
};

// One diagnostic of the driver manager on a handle's diag_list.
struct dm_sqlerr {
  int32_t err_code;       // a row of sqlerrmsg_tab
  int32_t err_index;      // 0 for the oldest record of the list, counting up
  char* err_text;         // own message text or NULL for the table's; owned by the record
  dm_sqlerr* next_older;  // NULL after the oldest
};

// A row of sqlerrmsg_tab; the terminating row has code 102 and NULL strings.
struct dm_sqlerrmsg {
  int32_t code;
  const char* sqlstate;
  const char* msg;
};

// Most records one handle keeps (err_index 0 to 63).
inline constexpr int32_t DM_MAX_DIAG_RECS = 64;

extern "C" {
extern const dm_sqlerrmsg sqlerrmsg_tab[en_sqlerr_end + 1];
// "[Yarvo][Driver Manager]", the prefix of the manager's messages.
extern const char* sqlerrhd;

// Pushes a record and returns the new head, which the caller stores as the
// handle's diag_list. text (may be NULL) is copied. At 64 records the newest
// one is overwritten instead. Out of memory: the list comes back unchanged.
dm_sqlerr* _yarvodm_pushsqlerr(dm_sqlerr* list, int code, const char* text);
// Frees the newest record and returns the rest (NULL for NULL).
dm_sqlerr* _yarvodm_popsqlerr(dm_sqlerr* list);
// Frees the whole list.
void _yarvodm_freesqlerrlist(dm_sqlerr* list);
// Number of records (0 for NULL).
int error_rec_count(const dm_sqlerr* list);
// The record whose err_index is n (0 = oldest), or NULL.
dm_sqlerr* get_nth_error(dm_sqlerr* list, int n);
// SQLSTATE of the record's code (code 74 reads as row 38, "HY009"); NULL for
// a NULL record or a code outside the table.
const char* _yarvodm_getsqlstate(const dm_sqlerr* rec, const dm_sqlerrmsg* table);
// The record's own text, else the table's message of its code (NULL when
// neither exists).
const char* _yarvodm_getsqlerrmsg(const dm_sqlerr* rec, const dm_sqlerrmsg* table);

// The workers of SQLError (remove 1: each record read is taken off the list),
// SQLGetDiagRec and SQLGetDiagField; width is 'A' or 'W', the caller's width.
// They test the handles themselves and run under the global mutex.
SQLRETURN _yarvodm_sqlerror(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLPOINTER szSqlState,
                            SQLINTEGER* pfNativeError, SQLPOINTER szErrorMsg, SQLSMALLINT cbErrorMsgMax,
                            SQLSMALLINT* pcbErrorMsg, int remove, char width);
SQLRETURN SQLGetDiagRec_Internal(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber, SQLPOINTER Sqlstate,
                                 SQLINTEGER* NativeErrorPtr, SQLPOINTER MessageText, SQLSMALLINT BufferLength,
                                 SQLSMALLINT* TextLengthPtr, char width);
SQLRETURN SQLGetDiagField_Internal(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                   SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfoPtr, SQLSMALLINT BufferLength,
                                   SQLSMALLINT* StringLengthPtr, char width);
}

// Pushes onto h->diag_list under the global mutex (taken here unless this
// thread holds it already). A NULL handle is ignored. The code is a row of
// sqlerrmsg_tab by its name; a function identifier does not convert to one.
void dm_push_diag(dm_head* h, dm_sqlerr_code code, const char* text = nullptr);
// Empties h->diag_list and zeroes last_rc and diag_cursor, under the same rule.
void dm_clear_diag(dm_head* h);

// Empties a handle's diagnostics: its diag_list and the driver records kept
// for it, and zeroes last_rc and diag_cursor. The caller holds the global mutex.
inline void dm_empty_diag_locked(dm_head* h) noexcept {
  if (h->diag_list != nullptr) h->diag_list.reset();
  h->last_rc = 0;
  h->diag_cursor = 0;
  if (h->kept_diags != nullptr) h->kept_diags.reset();
}

namespace yarvo::diag {
// After a driver's connect returned SQL_SUCCESS_WITH_INFO: reads the driver's
// records of the connection out of the driver and holds them, so the calls
// the manager makes on the connection next do not clear its warnings. Under
// the global mutex.
void keep_driver_records(dm_dbc* dbc);
}  // namespace yarvo::diag

namespace yarvo {
// A return code of the manager and of drivers (SQLRETURN).
using rc_t = SQLRETURN;

// Whether rc is SQL_SUCCESS or SQL_SUCCESS_WITH_INFO.
inline constexpr bool succeeded(rc_t rc) noexcept { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Pushes code onto h (a NULL handle takes no record) and returns SQL_ERROR.
inline rc_t fail(dm_head* h, dm_sqlerr_code code) {
  dm_push_diag(h, code);
  return SQL_ERROR;
}

// Allocator of diagnostic records; tests swap it to make a push run out of memory.
using DiagAllocFn = void* (*)(std::size_t);
// Installs fn (NULL restores malloc) and returns the previous one.
DiagAllocFn set_diag_allocator(DiagAllocFn fn) noexcept;
}  // namespace yarvo
