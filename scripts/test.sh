#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: once in the plain
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer
# (skipped with TAVRIX_SKIP_SANITIZE=1); between the two it cross-compiles
# the Windows-only host sources. Prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_start=0
stage() {
  stage_name=$1
  stage_start=$(date +%s)
  echo "== ${stage_name}"
}
stage_done() {
  echo "== ${stage_name}: $(($(date +%s) - stage_start)) s"
}

total_start=$(date +%s)
stage "install dependencies"
bash scripts/install-deps.sh
stage_done

jobs=$(nproc)
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # The precompiled headers are only cached with these.
  export CCACHE_SLOPPINESS=include_file_ctime,include_file_mtime,pch_defines,time_macros
fi

# run_suite <dir> [cmake options...] [-- ctest options...]
run_suite() {
  local dir=$1; shift
  local cmake_args=() ctest_args=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then shift; ctest_args=("$@"); break; fi
    cmake_args+=("$1"); shift
  done
  stage "configure ${dir}"
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "${cmake_args[@]}"
  stage_done
  stage "build ${dir}"
  cmake --build "$dir" --parallel "$jobs"
  stage_done
  stage "test ${dir}"
  QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 150 "${ctest_args[@]}"
  stage_done
}

# Line tables (-g1) are enough for stack traces and keep the two trees
# small on disk.
run_suite build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
# The Windows-only host sources and the version resource, with MinGW.
bash scripts/cross-compile-windows-host.sh build-test
if [ "${TAVRIX_SKIP_SANITIZE:-0}" != "1" ]; then
  # The whole day (label "day") runs in the plain build only: under the
  # sanitizers each of its processes runs several times slower.
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVRIX_SANITIZE=ON -DTAVRIX_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
    -- --label-exclude day
fi
echo "== all stages: $(($(date +%s) - total_start)) s"
