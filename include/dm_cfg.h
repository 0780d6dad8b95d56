/* The INI file engine: one configuration file (or a parsed connect string)
 * held in memory as an image, with its cursor, lookups, edits and write-back. */
#ifndef YARVO_DM_CFG_H
#define YARVO_DM_CFG_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* state_flags of an image. */
#define IMG_VALID 0x8000u  /* the text has been parsed into entries */
#define IMG_AT_END 0x4000u /* the cursor has passed the last entry */
#define IMG_KIND_MASK 0x000Fu
/* Kind of the entry at the cursor (low four bits of state_flags). */
#define ENTRY_NONE 0
#define ENTRY_SECTION 1
#define ENTRY_KEY 2
#define ENTRY_CONTINUATION 3

/* owned_mask of an entry: a set bit means the string is the entry's own
 * allocation; a clear bit means it points into file_text (or into a string
 * that outlives the image). */
#define OWN_SECTION 0x8000u
#define OWN_KEY 0x4000u
#define OWN_VALUE 0x2000u
#define OWN_COMMENT 0x1000u
#define OWN_RAW 0x0800u

/* One line of the file. A header has section; a key line key and value; a
 * continuation line value alone; a comment line comment alone. A line the
 * parser could not take apart is kept as raw text alone (an empty line as
 * raw ""), and a header carrying text the parser ignores keeps its whole
 * line in raw: the writer puts raw lines back exactly as they stood. The
 * cursor passes over raw lines as over comment lines. */
typedef struct dm_cfg_entry {
  char *section;
  char *key;
  char *value;
  char *comment;
  char *raw;
  uint16_t owned_mask;
} dm_cfg_entry;

typedef struct dm_cfg {
  char *file_path;   /* owned; survives _yarvodm_cfg_freeimage */
  int32_t changed;   /* 1 after an edit not yet written back */
  char *file_text;   /* owned (malloc); the text plus a 0 byte, cut in place */
  int64_t text_size; /* size of the file when file_text was loaded */
  int64_t text_mtime;
  uint32_t entry_count;
  uint32_t entry_capacity;
  dm_cfg_entry *entry_table; /* owned; entries in file order */
  uint32_t cursor_index;     /* next entry the cursor visits */
  char *cur_section;         /* not owned */
  char *cur_key;             /* not owned */
  char *cur_value;           /* not owned */
  uint16_t state_flags;
  /* The bytes from the first 0 byte of the file to its end (inside
   * file_text): never parsed, written back unchanged after the entries. */
  char *raw_tail;
  int64_t raw_tail_size;
  /* The text began with a UTF-8 byte order mark: skipped by the parser,
   * written back before the entries. */
  uint8_t has_bom;
} dm_cfg, *PCONFIG;

/* Results are 0 for success and -1 for failure unless stated otherwise. */

/* Makes a new image for path and loads it; with doCreate a missing file is
 * first created empty (mode 0644). *ppconf is NULL on failure. */
int _yarvodm_cfg_init(dm_cfg **ppconf, const char *path, int doCreate);
/* Frees the image and everything it owns; NULL accepted. Returns 0. */
int _yarvodm_cfg_done(dm_cfg *pconfig);
/* Frees text, entries and owned strings; zeroes every field but file_path. */
int _yarvodm_cfg_freeimage(dm_cfg *pconfig);
/* Brings the image up to date with its file: 0 unchanged, 1 reloaded, -1. */
int _yarvodm_cfg_refresh(dm_cfg *pconfig);
/* Appends one entry (each string may be NULL). Without dynamic the entry
 * points at the strings, which must outlive the image (file_text or static
 * text); with it, each given string is copied and owned.
 * -1 (image unchanged) when memory runs short. */
int _yarvodm_cfg_storeentry(dm_cfg *pconfig, const char *section, const char *key, const char *value,
                            const char *comment, int dynamic);

/* Cursor. */
int _yarvodm_cfg_rewind(dm_cfg *pconfig);
int _yarvodm_cfg_nextentry(dm_cfg *pconfig);
int _yarvodm_cfg_next_section(dm_cfg *pconfig);
/* Cursor on the section's header (key NULL) or on the key inside the first
 * section of that name; names compared without regard to case, stored keys
 * without their quotes. 0 found, -1 not found or image not valid. */
int _yarvodm_cfg_find(dm_cfg *pconfig, const char *section, const char *key);
/* Nonzero when the image exists and has been parsed. */
int _yarvodm_cfg_valid(const dm_cfg *pconfig);

/* Edits: key and value set the key; key with NULL value deletes the key;
 * NULL key deletes the section. A failed edit (-1) leaves the image as it
 * was. A successful edit puts the cursor back before the first entry. */
int _yarvodm_cfg_write(dm_cfg *pconfig, const char *section, const char *key, const char *value);
/* 1 when key set to value in section, written to a file in the writer's
 * layout, reads back as exactly that: one header of that name and one key
 * line, found under the key as given, with the value as given (no line
 * break, no text the parser takes for a comment, no white space it cuts, no
 * key it cannot find again). 0 when it would not, -1 out of memory. */
int _yarvodm_cfg_holds(const char *section, const char *key, const char *value);

/* Writes a changed image back to its file, replacing the file only once the
 * whole new text is safely on disk. 0 written or nothing to write; -1 (file
 * untouched, image still changed) otherwise. */
int _yarvodm_cfg_commit(dm_cfg *pconfig);

/* Opens the image of a configuration file by name: a name containing
 * "odbc.ini"/"ODBC.INI" or "odbcinst.ini"/"ODBCINST.INI" is located with
 * _yarvoadm_getinifile; any other name is opened as it stands. */
int _yarvodm_cfg_search_init(dm_cfg **ppconf, const char *filename, int doCreate);

/* Pack the header names (in file order) or the keys of one section into
 * buf, each name with its terminator, then one more 0 byte when room is
 * left (not counted). Returns the bytes used. A list that does not fit is
 * cut: it still ends with a terminated name and a final 0 byte inside the
 * buffer, and the result is then size - 1 (the "buffer filled" mark). A
 * size of 0 or below writes nothing and returns 0. */
int _yarvodm_list_sections(dm_cfg *pconfig, char *buf, int32_t size);
int _yarvodm_list_entries(dm_cfg *pconfig, const char *section, char *buf, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* YARVO_DM_CFG_H */
