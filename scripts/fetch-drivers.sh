#!/usr/bin/env bash
# Fetches the real ODBC drivers the tests use, unpacked into a folder and never
# installed, so that no other driver manager comes with them.
#   scripts/fetch-drivers.sh DIR   ->  DIR/sqliteodbc/libsqlite3odbc.so
set -euo pipefail
dest=${1:?usage: fetch-drivers.sh DIR}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
lib="$dest/sqliteodbc/libsqlite3odbc.so"
[ -e "$lib" ] && exit 0

SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
# The driver's own run-time dependency is plain SQLite.
dpkg -s libsqlite3-0 >/dev/null 2>&1 || {
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libsqlite3-0
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt-get download writes into the current directory; the _apt user may not
# reach a private temp folder, which only costs a warning.
( cd "$work" && { apt-get download libsqliteodbc 2>/dev/null || { $SUDO apt-get update -qq && apt-get download libsqliteodbc; }; } )
dpkg -x "$work"/libsqliteodbc_*.deb "$work/x"
mkdir -p "$dest/sqliteodbc"
cp "$work"/x/usr/lib/*/odbc/libsqlite3odbc-*.so "$dest/sqliteodbc/"
ln -sf "$(basename "$(ls "$dest"/sqliteodbc/libsqlite3odbc-*.so | head -1)")" "$lib"
echo "fetched $lib"
