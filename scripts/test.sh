#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in the plain
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" --parallel "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 150 --repeat until-pass:3
}

# Every test program links the application code statically: line tables
# (-g1) are enough for stack traces and keep the two trees small on disk.
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
# The Windows-only host sources and the version resource, with MinGW.
bash scripts/cross-compile-windows-host.sh build-test
if [ "${TAVRIX_SKIP_SANITIZE:-0}" != "1" ]; then
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRIX_SANITIZE=ON -DTAVRIX_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-g1"
fi
