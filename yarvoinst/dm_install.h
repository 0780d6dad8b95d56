/* Installing a driver or a translator into an image of odbcinst.ini (and its
 * data sources into an image of odbc.ini) from an INF file or attributes. */
#ifndef YARVO_DM_INSTALL_H
#define YARVO_DM_INSTALL_H

#include <stdint.h>

#include "dm_cfg.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The functions change the images in memory only; the caller commits them.
 * Results are 1 (TRUE) or 0 (FALSE). Input that would corrupt a file (an
 * empty or malformed name, a line break in a value) is refused before the
 * images are changed; a failure later leaves the changes made so far. So
 * are, with an installer error, a component or data source named after one
 * of the store's own sections ("ODBC", "ODBC Data Sources", "ODBC Drivers",
 * "ODBC Translators", "ODBC Connection Pooling"; error 7 or 9) and a key or
 * value that would not read back as written (the check of
 * SQLWritePrivateProfileString; error 8). Each call empties the installer
 * error stack first. */

/* Registers the component (driver_flag nonzero: a driver, else a
 * translator) described in the INF file at inf_path. */
int32_t install_from_ini(dm_cfg *driver_image, dm_cfg *dsn_image, const char *inf_path, const char *component,
                         int32_t driver_flag);
/* Registers the component from an attribute list: 0-terminated strings
 * ended by an empty one, the first the component's name, each further one
 * "key=value". TRUE only when a library path ("Driver" or "Translator")
 * was given. */
int32_t install_from_string(dm_cfg *driver_image, dm_cfg *dsn_image, const char *attributes, int32_t driver_flag);
/* Registers each data source of the ","-separated list for the driver: its
 * entry in "ODBC Data Sources" and, unless odbcinst.ini has a section of
 * the same name, a section holding only "Driver" (driver_path NULL: no
 * section is written). A name is checked before anything of it is written;
 * an existing data-source section is deleted only when it is replaced.
 * Stops with FALSE at the first name refused. */
int32_t do_create_dsns(dm_cfg *dsn_image, dm_cfg *driver_image, const char *driver_path, const char *dsn_list,
                       const char *driver_name);

#ifdef __cplusplus
}
#endif

#endif /* YARVO_DM_INSTALL_H */
