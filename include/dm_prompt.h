/* The call contract of the prompt dialog library that SQLDriverConnect opens
 * by name to have the user complete a connect string. */
#ifndef YARVO_DM_PROMPT_H
#define YARVO_DM_PROMPT_H

#include <sqltypes.h>

/* Opened through the manager's library list when a prompt is due, and never
 * closed. The entry is chosen by the width of the application's call. */
#define DM_PROMPT_LIBRARY "libyarvoadm.so.2"
#define DM_PROMPT_ENTRY_NARROW "yarvodm_drvconn_dialbox"
#define DM_PROMPT_ENTRY_WIDE "yarvodm_drvconn_dialboxw"

/* The dialog buffer holds 8192 bytes; its capacity is passed in characters
 * of the caller's width. */
#define DM_PROMPT_BUFFER_BYTES 8192
#define DM_PROMPT_CAPACITY_NARROW 8192
#define DM_PROMPT_CAPACITY_WIDE 2048

/* Results: the buffer holds the completed connect string; the user
 * cancelled. Any other result is a failure, with a driver-manager error code
 * (a row of sqlerrmsg_tab) stored through error_code. */
#define DM_PROMPT_COMPLETED 0
#define DM_PROMPT_CANCELLED 100

/* hwnd: the window handle the application gave. conn_str: the buffer,
 * holding the current connect string, terminated. capacity: its size in
 * characters. completion: the application's completion mode. config_mode:
 * holds the configuration mode in force when the connect began; the dialog
 * may change it. */
typedef int (*dm_prompt_dialbox_fn)(SQLHWND hwnd, SQLCHAR *conn_str, SQLINTEGER capacity, SQLINTEGER *error_code,
                                    SQLUSMALLINT completion, SQLUSMALLINT *config_mode);
typedef int (*dm_prompt_dialboxw_fn)(SQLHWND hwnd, SQLWCHAR *conn_str, SQLINTEGER capacity, SQLINTEGER *error_code,
                                     SQLUSMALLINT completion, SQLUSMALLINT *config_mode);

#endif /* YARVO_DM_PROMPT_H */
