/* Conversions between narrow (locale), wide and UTF-8 text, and the bounded
 * narrow string copies that every part of the manager uses. */
#ifndef YARVO_DM_CONV_H
#define YARVO_DM_CONV_H

#include <stddef.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Lengths count units of the source (bytes for narrow and UTF-8 text,
 * characters for wide text); -3 (SQL_NTS) means "up to the terminator".
 * Wide text is the platform's wchar_t (SQLWCHAR), 4 bytes per character. */

/* Bounded narrow copies. size is the destination's whole size in bytes.
 * strlcpy returns the source length; a result >= size means it was cut.
 * strlcat returns the old destination length + source length, or
 * size + source length (writing nothing) when the destination has no
 * terminator within size bytes. */
size_t _yarvodm_strlcpy(char *dst, const char *src, size_t size);
size_t _yarvodm_strlcat(char *dst, const char *src, size_t size);

/* New buffers from malloc(); the caller frees them with free().
 * NULL source or short memory gives NULL. */
char *dm_SQL_W2A(const wchar_t *inStr, int size);
wchar_t *dm_SQL_A2W(const char *inStr, int size);
char *dm_SQL_WtoU8(const wchar_t *inStr, int size);
wchar_t *dm_SQL_U8toW(const char *inStr, short size);

/* The locale conversions behind them, into a caller's buffer: at most nbytes
 * (nchars) of the source are read, stopping at its terminator; at most
 * max_chars characters (max_bytes bytes, whole characters only) are written,
 * with no terminator. Return what was written. */
size_t dm_widen_n(const char *src, size_t nbytes, wchar_t *dst, size_t max_chars);
size_t dm_narrow_n(const wchar_t *src, size_t nchars, char *dst, size_t max_bytes);

/* Copy a result into the caller's buffer of the other width. The source's
 * full length goes to *result (when given); returns 0 when it fitted or no
 * buffer was given, -1 when cut or the source is NULL. A capacity of 0 or
 * below writes nothing. The output is always terminated inside the buffer. */
int dm_StrCopyOut2_A2W(const char *inStr, wchar_t *outStr, short size, short *result);
int dm_StrCopyOut2_W2A(const wchar_t *inStr, char *outStr, short size, short *result);
int dm_StrCopyOut2_U8toW(const char *inStr, wchar_t *outStr, unsigned long long size, short *result);

/* In-place widening/narrowing of a whole string; the destination must hold
 * one unit per source unit plus a terminator. NULL arguments leave it as is. */
wchar_t *dm_strcpy_A2W(wchar_t *destStr, const char *sourStr);
char *dm_strcpy_W2A(char *destStr, const wchar_t *sourStr);

/* UTF-8 building blocks. */
size_t calc_len_for_utf8(const wchar_t *str, int count);
size_t utf8_len(const char *p, int size);
size_t wcstoutf8(const wchar_t *wstr, char *ustr, size_t size);
size_t wcsntoutf8(const wchar_t *wstr, char *ustr, size_t wlen, size_t size, unsigned short *converted);
char *strdup_WtoU8(const wchar_t *str);
size_t utf8towcs(const char *ustr, wchar_t *wstr, size_t size);
size_t utf8ntowcs(const char *ustr, wchar_t *wstr, size_t len, size_t size, unsigned short *converted);
wchar_t *strdup_U8toW(const char *str);

#ifdef __cplusplus
}
#endif

#endif /* YARVO_DM_CONV_H */
