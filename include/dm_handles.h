// The handle records of the driver manager: the head that every handle
// shares, and the environment, connection, statement and descriptor records.
#pragma once

#include <cstdint>

struct dm_sqlerr;

// Handle type tags, the values of handle_tag; 0 once a record is released.
enum : int32_t {
  DM_TAG_RELEASED = 0,
  DM_TAG_ENV = 1,   // SQL_HANDLE_ENV
  DM_TAG_DBC = 2,   // SQL_HANDLE_DBC
  DM_TAG_STMT = 3,  // SQL_HANDLE_STMT
  DM_TAG_DESC = 4,  // SQL_HANDLE_DESC
};

// The fields every handle record begins with. diag_cursor is kept here too, so
// the frame and the diagnostic functions reach it the same way on every record.
struct dm_head {
  int32_t handle_tag = DM_TAG_RELEASED;
  dm_sqlerr* diag_list = nullptr;  // newest first
  int16_t last_rc = 0;             // return code of the last driver call for this handle
  int16_t diag_cursor = 0;         // driver records already returned by SQLError
};
