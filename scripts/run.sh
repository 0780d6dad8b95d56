#!/usr/bin/env bash
# Installs what the build needs, builds Yarvo and runs the test program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYARVO_BUILD_TESTS=OFF -DYARVO_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/samples/yarvotestw ]; then
  exec build/release/samples/yarvotestw "$@"
fi
echo "built: build/release/libyarvo.a (the test program is not part of this build yet)"
