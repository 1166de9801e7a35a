#!/usr/bin/env bash
# Installs what is needed, builds the release program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BUILD_TESTS=OFF -DTAVRIX_BUILD_BENCH=OFF
cmake --build build-release --parallel "$(nproc)"
exec ./build-release/src/host/tavrix "$@"
