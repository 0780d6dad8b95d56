#!/usr/bin/env bash
# Installs what the tests need, then builds and runs the whole suite:
# a normal build, an AddressSanitizer + UndefinedBehaviorSanitizer build,
# a ThreadSanitizer build of the threaded tests, and a short fuzzing run,
# with a PostgreSQL server of its own running throughout.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
scripts/deps.sh test
scripts/fetch-drivers.sh "$root/build/deps"
# Tests that use a real driver fail, rather than skip, when it is missing.
export YARVO_REQUIRE_REAL_DRIVERS=1

# The PostgreSQL server of the end-to-end tests, for the whole run.
pgdir=$(mktemp -d /tmp/yarvo-pg.XXXXXX)
trap 'scripts/pg-server.sh stop "$pgdir"; rm -rf "$pgdir"' EXIT
scripts/pg-server.sh start "$pgdir"
export YARVO_PG_PORT=$(cat "$pgdir/port")
echo "PostgreSQL server on 127.0.0.1:$YARVO_PG_PORT"

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DYARVO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== normal build"
configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== address and undefined-behaviour sanitizers"
configure build/asan -DCMAKE_BUILD_TYPE=Debug -DYARVO_SANITIZE=address,undefined -DYARVO_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== thread sanitizer (threaded tests)"
configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DYARVO_SANITIZE=thread -DYARVO_BUILD_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threaded

echo "== fuzzing"
CC=clang CXX=clang++ configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DYARVO_BUILD_FUZZ=ON \
  -DYARVO_BUILD_TESTS=OFF -DYARVO_BUILD_BENCH=OFF
for f in build/fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  corpus="$root/fuzz/corpus/$(basename "$f")"
  mkdir -p "build/fuzz/corpus-$(basename "$f")"
  "$f" -max_total_time=20 -timeout=5 "build/fuzz/corpus-$(basename "$f")" \
    $( [ -d "$corpus" ] && echo "$corpus" ) 2>&1 | tail -n 3
done
echo "all test builds passed"
