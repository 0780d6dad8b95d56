#!/usr/bin/env bash
# Installs what the build needs, builds Yarvo and starts the wide SQL test
# program on a sample SQLite database:
#   scripts/run.sh                  connects to the sample data source
#   scripts/run.sh "DSN=...;..."    connects with the connect string given
# Input may come from a terminal or a pipe. Build output goes to standard error.
# The build lives in build/run (JOBS parallel jobs, default: all processors).
# The sample configuration in build/sample is the system copy of odbc.ini and
# odbcinst.ini unless SYSODBCINI / SYSODBCINSTINI are set; the user's own
# ($ODBCINI, ~/.odbc.ini, ...) is read first, as always.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
{
  scripts/deps.sh
  scripts/fetch-drivers.sh "$root/build/deps"
  cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYARVO_BUILD_TESTS=OFF \
    -DYARVO_BUILD_BENCH=OFF >/dev/null
  cmake --build build/run --target yarvotestw -j "${JOBS:-$(nproc)}"
} >&2
program=build/run/samples/yarvotestw

# The sample configuration, made from the templates in samples/config. A file
# is written only when it is missing or its template (or this checkout's
# place) changed since it was written, so edits made to it are kept.
sample="$root/build/sample"
mkdir -p "$sample"
make_sample() {  # template, placeholder, value, file
  local made
  made=$(sed "s|$2|$3|" "$1")
  if [ ! -e "$4" ] || [ "$made" != "$(cat "$4.made" 2>/dev/null)" ]; then
    printf '%s\n' "$made" >"$4"
    printf '%s\n' "$made" >"$4.made"
  fi
}
make_sample samples/config/odbcinst.ini.in @SQLITE_DRIVER@ "$root/build/deps/sqliteodbc/libsqlite3odbc.so" \
  "$sample/odbcinst.ini"
make_sample samples/config/odbc.ini.in @SAMPLE_DATABASE@ "$sample/sample.db" "$sample/odbc.ini"
export SYSODBCINI=${SYSODBCINI:-$sample/odbc.ini} SYSODBCINSTINI=${SYSODBCINSTINI:-$sample/odbcinst.ini}

# Runs the program on the sample alone: its files as the user copies too.
on_sample() { ODBCINI="$sample/odbc.ini" ODBCINSTINI="$sample/odbcinst.ini" "$@"; }

# The program reads its text in the locale's encoding: a UTF-8 one when the
# environment names none or the plain C one.
ctype=${LC_ALL:-${LC_CTYPE:-${LANG:-}}}
case "$ctype" in
  "" | C | POSIX)
    if [ -n "${LC_ALL:-}" ]; then export LC_ALL=C.UTF-8; else export LC_CTYPE=C.UTF-8; fi ;;
esac

# The sample database, filled on the first run through the program itself.
if [ ! -e "$sample/sample.db" ]; then
  on_sample "$program" "DSN=sample" <samples/config/sample.sql >/dev/null 2>&1 || {
    echo "could not create the sample database $sample/sample.db" >&2
    rm -f "$sample/sample.db"
    exit 1
  }
fi
if [ $# -gt 0 ]; then exec "$program" "$@"; fi
# Without an argument: the sample data source, found as the system copy, or
# as the user copy when the user named system copies of their own.
if [ "$SYSODBCINI" = "$sample/odbc.ini" ] && [ "$SYSODBCINSTINI" = "$sample/odbcinst.ini" ]; then
  exec "$program" "DSN=sample"
fi
on_sample exec "$program" "DSN=sample"
