/* Where the user and system odbc.ini and odbcinst.ini live, the process-wide
 * user/system file selector, and the small string helpers beside them. */
#ifndef YARVO_DM_INIFILE_H
#define YARVO_DM_INIFILE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Kinds for _yarvoadm_getinifile. */
#define YARVO_INI_ODBC 0     /* odbc.ini */
#define YARVO_INI_ODBCINST 1 /* odbcinst.ini */

/* 0: path searches find the user files; 1: the system files. One 16-bit
 * variable for the process: set by the profile calls while they run, 0
 * between calls. A profile call's own searches go by a copy kept for its
 * thread, so that calls made at once from several threads (a driver's and
 * the manager's) never search each other's file; a search outside a profile
 * call goes by wSystemDSN. Atomic in C++, with the layout of the plain
 * unsigned short. */
#ifdef __cplusplus
}
#include <atomic>
extern "C" {
extern std::atomic<unsigned short> wSystemDSN;
#else
extern unsigned short wSystemDSN;
#endif

/* Writes the path of odbc.ini (bIsInst 0) or odbcinst.ini (bIsInst 1) into
 * buf and returns buf, or NULL when no file is found or the path does not
 * fit in size bytes (a cut path is never returned). doCreate creates a
 * missing file named by ODBCINI/ODBCINSTINI/SYSODBCINI/SYSODBCINSTINI and
 * accepts the home-directory path without the file existing. */
char *_yarvoadm_getinifile(char *buf, int size, int bIsInst, int doCreate);

/* New malloc'd copy of str with leading ' and " skipped, cut at its first '
 * and then at its first "; NULL when nothing is left or memory is short. */
char *_yarvodm_remove_quotes(const char *str);

/* In a list of 0-terminated strings ended by an empty string, the first one
 * equal to pattern (match 0) or containing it (match nonzero); NULL if none. */
const char *_yarvodm_check_for_string(const char *list, const char *pattern, int match);

#ifdef __cplusplus
}
#endif

#endif /* YARVO_DM_INIFILE_H */
