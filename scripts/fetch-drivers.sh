#!/usr/bin/env bash
# Fetches the real ODBC drivers the tests use, unpacked into a folder and never
# installed, so that no other driver manager comes with them.
#   scripts/fetch-drivers.sh DIR   ->  DIR/sqliteodbc/libsqlite3odbc.so
#                                      DIR/psqlodbc/psqlodbca.so
set -euo pipefail
dest=${1:?usage: fetch-drivers.sh DIR}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo

# Installs a plain run-time library a driver needs, when it is missing.
need_runtime() {
  dpkg -s "$1" >/dev/null 2>&1 && return 0
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "$1"
}

# Unpacks package $1 into a temporary folder and prints that folder.
unpack() {
  local work
  work=$(mktemp -d)
  # apt-get download writes into the current directory; the _apt user may not
  # reach a private temp folder, which only costs a warning.
  ( cd "$work" && { apt-get download "$1" 2>/dev/null || { $SUDO apt-get update -qq && apt-get download "$1"; }; } ) >&2
  dpkg -x "$work"/"$1"_*.deb "$work/x"
  echo "$work"
}

# The SQLite driver; its own run-time dependency is plain SQLite.
lib="$dest/sqliteodbc/libsqlite3odbc.so"
if [ ! -e "$lib" ]; then
  need_runtime libsqlite3-0
  work=$(unpack libsqliteodbc)
  mkdir -p "$dest/sqliteodbc"
  cp "$work"/x/usr/lib/*/odbc/libsqlite3odbc-*.so "$dest/sqliteodbc/"
  ln -sf "$(basename "$(ls "$dest"/sqliteodbc/libsqlite3odbc-*.so | head -1)")" "$lib"
  rm -rf "$work"
  echo "fetched $lib"
fi

# The PostgreSQL driver, its narrow library only: the Unicode one is built for
# 2-byte wide characters and cannot work with this manager's 4-byte ones. It
# needs the client library, and finds the installer API through the
# libodbcinst.so.2 that the build makes.
lib="$dest/psqlodbc/psqlodbca.so"
if [ ! -e "$lib" ]; then
  need_runtime libpq5
  work=$(unpack odbc-postgresql)
  mkdir -p "$dest/psqlodbc"
  cp "$work"/x/usr/lib/*/odbc/psqlodbca.so "$dest/psqlodbc/"
  rm -rf "$work"
  echo "fetched $lib"
fi
