/* A plain C application of the installer API: reads a key from the odbc.ini
 * that ODBCINI names, writes another, and checks the file kept every line. */
#include <odbcinst.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Holds a comment line, blank lines and padded equals signs on purpose: a writer that reformats or
   drops any of them makes the final comparison fail. */
static const char kOriginal[] =
    "; data sources of this test\n"
    "[ODBC Data Sources]\n"
    "sales = Sample driver\n"
    "\n"
    "[sales]\n"
    "Driver      = /usr/local/lib/libsample.so\n"
    "Description = Sales data\n"
    "Server      = db.example.com\n"
    "\n"
    "[ODBC]\n"
    "Trace = No\n";

/* The same text with the key written into [sales]. */
static const char kExpected[] =
    "; data sources of this test\n"
    "[ODBC Data Sources]\n"
    "sales = Sample driver\n"
    "\n"
    "[sales]\n"
    "Driver      = /usr/local/lib/libsample.so\n"
    "Description = Sales data\n"
    "Server      = db.example.com\n"
    "Port        = 5432\n"
    "\n"
    "[ODBC]\n"
    "Trace = No\n";

/* Filled once by main and shared with remove_dir, which lets fail clean up from any point after
   mkdtemp. */
static char dir[64];
static char ini[128];

/* Returns 0 once the file is closed and nonzero otherwise, the value of fclose being passed on. */
static int write_text(const char *path, const char *text) {
  FILE *f = fopen(path, "w");
  if (!f) return -1;
  fputs(text, f);
  return fclose(f);
}

/* The result lies in a static buffer and is overwritten by the next call. At most 4095 bytes are
   read, which leaves room for the terminator; NULL means the file could not be opened. */
static char *read_text(const char *path) {
  static char buf[4096];
  FILE *f = fopen(path, "r");
  size_t n;
  if (!f) return NULL;
  n = fread(buf, 1, sizeof buf - 1, f);
  buf[n] = '\0';
  fclose(f);
  return buf;
}

/* Deletes whatever files the installer calls left in the directory, not just the known ones,
   because rmdir needs it empty. Subdirectories are not descended into. */
static void remove_dir(void) {
  DIR *d = opendir(dir);
  struct dirent *e;
  char path[sizeof dir + 260];
  if (!d) return;
  while ((e = readdir(d)) != NULL) {
    if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
    snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
    unlink(path);
  }
  closedir(d);
  rmdir(dir);
}

/* Returns the exit status 1, so that main can report, clean up and leave in one statement. */
static int fail(const char *what) {
  fprintf(stderr, "profile_roundtrip: %s\n", what);
  remove_dir();
  return 1;
}

int main(void) {
  char value[256];
  const char *after;
  int n;

  strcpy(dir, "/tmp/yarvo-c-XXXXXX");
  if (!mkdtemp(dir)) return 1;
  snprintf(ini, sizeof ini, "%s/odbc.ini", dir);
  /* Everything the calls could touch lies in the temporary directory. */
  setenv("HOME", dir, 1);
  /* The environment must be set before the first installer call, which finds its files through it. */
  setenv("ODBCINI", ini, 1);
  snprintf(value, sizeof value, "%s/sys-odbc.ini", dir);
  setenv("SYSODBCINI", value, 1);
  snprintf(value, sizeof value, "%s/sys-odbcinst.ini", dir);
  setenv("SYSODBCINSTINI", value, 1);
  unsetenv("ODBCINSTINI");
  if (write_text(ini, kOriginal) != 0) return fail("cannot write odbc.ini");

  n = SQLGetPrivateProfileString("sales", "Driver", "", value, sizeof value, "odbc.ini");
  /* The returned count leaves out the terminator, so it equals strlen of the value. */
  if (n != (int)strlen("/usr/local/lib/libsample.so") || strcmp(value, "/usr/local/lib/libsample.so") != 0)
    return fail("read of Driver");

  if (!SQLWritePrivateProfileString("sales", "Port", "5432", "odbc.ini")) return fail("write of Port");

  /* Written under the name "odbc.ini" but read back with a NULL file name: the check holds only
     when both lead to the same data. */
  n = SQLGetPrivateProfileString("sales", "Port", "", value, sizeof value, NULL);
  if (n != 4 || strcmp(value, "5432") != 0) return fail("read back of Port");
  n = SQLGetPrivateProfileString("sales", "Driver", "", value, sizeof value, NULL);
  if (strcmp(value, "/usr/local/lib/libsample.so") != 0) return fail("read back of Driver");

  after = read_text(ini);
  /* The new line must stand after Server, before the blank line, with its equals sign aligned to
     the others. */
  if (!after || strcmp(after, kExpected) != 0) {
    fprintf(stderr, "file afterwards:\n%s", after ? after : "(unreadable)\n");
    return fail("file does not hold both keys with every other line as it was");
  }
  remove_dir();
  puts("profile_roundtrip: ok");
  return 0;
}
