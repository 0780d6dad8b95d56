/* Connect strings: their grammar, their conversion to and from a
 * configuration image, and the file data sources of FILEDSN and SAVEFILE. */
#ifndef YARVO_DM_CONNSTR_H
#define YARVO_DM_CONNSTR_H

#include <stddef.h>

#include "dm_cfg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The grammar. Segments are separated by ";"; a ";" between "{" and the
 * next "}" does not separate, and a "{" never closed takes the rest of the
 * string into its segment. In a segment the key runs up to the first "=",
 * the value from there to the end of the segment; nothing is trimmed and
 * braces stay part of the value. A first segment without "=" is the value
 * of DSN (an empty first segment, as in ";UID=u", an empty DSN); a later
 * one without "=", or an empty later one, is ignored. Keys may repeat and
 * lookups (_yarvodm_cfg_find) find the first, without regard to case.
 *
 * The image of a connect string: file_text is the image's own copy of the
 * narrow (or UTF-8) string, cut in place; the first entry is the section
 * header "ODBC", then one key entry per pair in string order; IMG_VALID and
 * changed are set. The image has no file: it is never committed.
 *
 * Results are 0 for success and -1 for failure. */

/* Makes a new image and parses text into it (as _yarvodm_cfg_parse_str).
 * *image_out holds the image, or NULL on failure (no memory); free it with
 * _yarvodm_cfg_done. */
int _yarvodm_cfg_init_str(dm_cfg **image_out, const void *text, int length, int wide);

/* Refills an existing image from text. wide nonzero: text is wide
 * (wchar_t) and length counts its characters; it is turned into UTF-8.
 * Otherwise text is narrow and length counts bytes. A negative length
 * (SQL_NTS) means up to the terminator; a 0 byte inside an explicit length
 * ends the text there. A NULL text, or a wide text that cannot be
 * converted, gives the image of an empty string: valid, no pairs, so
 * every lookup fails. */
int _yarvodm_cfg_parse_str(dm_cfg *image, const void *text, int length, int wide);

/* The parser proper: empties the image, then parses a terminated narrow
 * text. A NULL text leaves the image empty (not valid) and returns 0. */
int _yarvodm_cfg_parse_str_Internal(dm_cfg *image, const char *narrow_text);

/* Writes the pairs of the first section named section (without regard to
 * case) into out as key=value segments joined by ";" (none before the first
 * or after the last), terminated. A value that would run into the next
 * segment (it holds a ";" outside braces, or leaves a "{" open) is written
 * in braces, so that the string parses back to the same keys; a value the
 * parser produced is written exactly as it was. -1 (out emptied) when the
 * image is not valid, the result does not fit in size bytes, or a pair
 * cannot be written so that it parses back (a key holding "=", a value
 * holding "}" before a ";" that needs the braces). */
int _yarvodm_cfg_to_string(dm_cfg *image, const char *section, char *out, size_t size);

/* Merges the "ODBC" section of the file data source filedsn (a name looked
 * up in the file data source directory, or a path) into the image of a
 * connect string and writes the string to connect with into out. When the
 * file has a non-empty DRIVER that differs (without regard to case) from the
 * image's, the file's keys override the string's, DRIVER excepted;
 * otherwise they only fill keys the string lacks. DSN and FILEDSN leave the
 * image. out receives "DRIVER=" + driver + ";" + the other pairs, in the
 * caller's width: narrow with size bytes, or (wide nonzero) wide with
 * size / 4 - 1 characters and the terminator. The image keeps the merged
 * pairs, DRIVER as its last entry. -1 when the file's key list or a value
 * cannot be read, or the result does not fit (the caller reports "IM015").
 * Reads through the installer API; the caller holds the global mutex. */
int _yarvodm_cfg_merge_filedsn(dm_cfg *image, const char *filedsn, void *out, size_t size, int wide);

/* Saves a completed connect string (wide nonzero: wchar_t) as the "ODBC"
 * section of the file data source filedsn (narrow name or path). The keys
 * DSN, FILEDSN, SAVEFILE and every form of PWD (any case, blanks or quotes
 * around it) are left out, and the file's own DSN key is removed; other
 * keys already in the file stay. A string with no DRIVER (or an empty one)
 * that names a DSN is saved with that data source's Driver from odbc.ini,
 * so the file connects again without the DSN. A new file is created with mode 0600. The
 * whole file is replaced at once through the engine's write-back: on any
 * failure (including a key or value holding a line break, which the file
 * cannot hold) the file is left exactly as it was, and a file created for
 * the save is removed again. */
int _yarvodm_cfg_savefile(const char *filedsn, const void *connect_string, int wide);

#ifdef __cplusplus
}
#endif

#endif /* YARVO_DM_CONNSTR_H */
