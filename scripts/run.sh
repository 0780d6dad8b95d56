#!/usr/bin/env bash
# Installs what the build needs, builds Yarvo and starts the wide SQL test
# program on a sample SQLite database:
#   scripts/run.sh                  connects to the sample data source
#   scripts/run.sh "DSN=...;..."    connects with the connect string given
# Input may come from a terminal or a pipe. Build output goes to standard error.
# The build lives in build/run (JOBS parallel jobs, default: all processors).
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

# The sample configuration, made from the templates in samples/config.
sample="$root/build/sample"
mkdir -p "$sample"
sed "s|@SQLITE_DRIVER@|$root/build/deps/sqliteodbc/libsqlite3odbc.so|" samples/config/odbcinst.ini.in \
  >"$sample/odbcinst.ini"
sed "s|@SAMPLE_DATABASE@|$sample/sample.db|" samples/config/odbc.ini.in >"$sample/odbc.ini"
export ODBCINI="$sample/odbc.ini" ODBCINSTINI="$sample/odbcinst.ini"

# The sample database, filled on the first run through the program itself.
if [ ! -e "$sample/sample.db" ]; then
  "$program" "DSN=sample" <samples/config/sample.sql >/dev/null 2>&1 || {
    echo "could not create the sample database $sample/sample.db" >&2
    rm -f "$sample/sample.db"
    exit 1
  }
fi
if [ $# -gt 0 ]; then exec "$program" "$@"; fi
exec "$program" "DSN=sample"
