/* Internals of the installer API shared by its sources: the process-wide
 * configuration mode and error stack, and the single-file workers. */
#ifndef YARVO_DM_INST_H
#define YARVO_DM_INST_H

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The installer error stack: numbers oldest first, no messages, numerrors
 * the index of the newest (-1 when empty); at most 8 entries. Drivers call
 * the installer from their own threads, so the stack is changed only under
 * a private lock, and numerrors is read and written atomically (C++ sees
 * it as an atomic of the same size and layout). */
#define YARVO_INST_MAX_ERRORS 8
extern int ierror[YARVO_INST_MAX_ERRORS];
extern char *errormsg[YARVO_INST_MAX_ERRORS];
#ifdef __cplusplus
}
#include <atomic>
extern "C" {
extern std::atomic<short> numerrors;
#else
extern short numerrors;
#endif

/* One-shot mode for the next profile read or write: 0 both, 1 user,
 * 2 system (ODBC_BOTH_DSN, ODBC_USER_DSN, ODBC_SYSTEM_DSN); atomic for the
 * same reason. */
#ifdef __cplusplus
extern std::atomic<unsigned short> configMode;
#else
extern unsigned short configMode;
#endif

void inst_error_reset(void);
/* Makes the number the only error on the stack. */
void inst_error_set(int number);
/* Adds the number on top; dropped when the stack is full. */
void inst_error_push(int number);
/* The newest error number, or 0 when the stack is empty. */
int inst_error_newest(void);

/* Reads one file with the current wSystemDSN: a value, the key list of a
 * section (key NULL or empty) or the section list (section NULL or empty).
 * Returns the length of the result; buf is always terminated. */
int GetPrivateProfileString(const char *section, const char *key, const char *def, char *buf, int size,
                            const char *filename);
/* Sets (key and value), deletes a key (value NULL) or a section (key NULL)
 * in one file and writes it back. 1 (TRUE) or 0 (FALSE). */
int WritePrivateProfileString(const char *section, const char *key, const char *value, const char *filename);

/* TRUE when the name holds none of the characters refused in a
 * data-source name. */
int ValidDSN(const char *name);
int ValidDSNW(const wchar_t *name);

/* Path of a file data source named by a path (holding "/") or a bare name
 * looked up in the file data source directory, ending in ".dsn". Returns
 * buf, or NULL (buf emptied) when the path does not fit in size bytes. */
char *_yarvodm_getdsnfile(const char *name, char *buf, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* YARVO_DM_INST_H */
