#!/usr/bin/env bash
# Installs what the tests need, then builds and runs the whole suite:
# clang's thread-safety analysis of the library, a normal build, an
# AddressSanitizer + UndefinedBehaviorSanitizer build, a ThreadSanitizer build
# of the threaded tests, and a short fuzzing run, with a PostgreSQL server of
# its own running throughout.
# A passing run prints a short summary: per build what passed and how long it
# took with ctest's closing line, per fuzzer its runs, and the totals; all
# output goes to log files in build/logs. A failing step prints its output
# (a failing test's in full) and ends the run with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
export YARVO_LOG_DIR="$root/build/logs"
rm -rf "$YARVO_LOG_DIR"
mkdir -p "$YARVO_LOG_DIR"
source scripts/test-summary.sh
echo "logs of this run: $YARVO_LOG_DIR"
run_logged deps scripts/deps.sh test
run_logged fetch-drivers scripts/fetch-drivers.sh "$root/build/deps"
# Tests that use a real driver fail, rather than skip, when it is missing.
export YARVO_REQUIRE_REAL_DRIVERS=1

# The PostgreSQL server of the end-to-end tests, for the whole run.
pgdir=$(mktemp -d /tmp/yarvo-pg.XXXXXX)
trap 'scripts/pg-server.sh stop "$pgdir" >>"$YARVO_LOG_DIR/pg-server.log" 2>&1; rm -rf "$pgdir"' EXIT
run_logged pg-server scripts/pg-server.sh start "$pgdir"
export YARVO_PG_PORT=$(cat "$pgdir/port")
export YARVO_PG_LOG="$pgdir/server.log"
echo "PostgreSQL server on 127.0.0.1:$YARVO_PG_PORT"

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DYARVO_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
}

# One format for every C and C++ source (.clang-format).
format_check() { git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; }
run_logged format-check format_check
echo "format: every source as clang-format writes it"

# Who holds the global mutex, as clang's thread-safety analysis sees it: the
# library alone, which must build without a warning.
start=$SECONDS
CC=clang CXX=clang++ run_logged tsa-configure cmake -S . -B build/tsa -G Ninja -DYARVO_WERROR=ON \
  -DYARVO_THREAD_SAFETY=ON -DYARVO_BUILD_TESTS=OFF -DYARVO_BUILD_BENCH=OFF
run_logged tsa-build cmake --build build/tsa --target yarvo -j "$jobs"
echo "thread-safety analysis: library built warning-free in $((SECONDS - start)) s"

start=$SECONDS
run_logged release-build configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest "normal build" release "$start" build/release --output-on-failure -j "$jobs"

start=$SECONDS
run_logged asan-build configure build/asan -DCMAKE_BUILD_TYPE=Debug -DYARVO_SANITIZE=address,undefined \
  -DYARVO_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
  run_ctest "address and undefined-behaviour sanitizers" asan "$start" build/asan --output-on-failure -j "$jobs"

start=$SECONDS
run_logged tsan-build configure build/tsan -DCMAKE_BUILD_TYPE=Debug -DYARVO_SANITIZE=thread -DYARVO_BUILD_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
  run_ctest "thread sanitizer (threaded tests)" tsan "$start" build/tsan --output-on-failure -j "$jobs" -L threaded

start=$SECONDS
CC=clang CXX=clang++ run_logged fuzz-build configure build/fuzz -DCMAKE_BUILD_TYPE=Debug -DYARVO_BUILD_FUZZ=ON \
  -DYARVO_BUILD_TESTS=OFF -DYARVO_BUILD_BENCH=OFF
echo "fuzzers built in $((SECONDS - start)) s"
for f in build/fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$root/fuzz/corpus/$name"
  mkdir -p "build/fuzz/corpus-$name"
  run_fuzzer "$name" "$f" -max_total_time=20 -timeout=5 "build/fuzz/corpus-$name" \
    $( [ -d "$corpus" ] && echo "$corpus" )
done
print_totals
echo "all test builds passed"
