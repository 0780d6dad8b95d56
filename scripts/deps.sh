#!/usr/bin/env bash
# Installs the Debian packages the build (and, with "test", the test suite)
# needs, only where something is missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ make)
if [ "${1:-}" = "test" ]; then
  pkgs+=(python3 libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev binutils postgresql)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
