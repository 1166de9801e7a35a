#!/usr/bin/env bash
# Side by side: our render and byte conversion against receiptline's image
# path on the same page. Needs a Release build with the benchmarks:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-release
#   bash bench/print/compare_receiptline.sh build-release
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-release}
work="$build/bench/print/node"
mkdir -p "$work"
if [ ! -d "$work/node_modules/receiptline" ]; then
  npm install --silent --no-audit --no-fund --prefix "$work" receiptline@4.0.4 >/dev/null
fi
png="$build/bench/print/ticket20.png"
QT_QPA_PLATFORM=offscreen "$build/bench/print/bench_print" --ticket-png="$png" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
NODE_PATH="$work/node_modules" node bench/print/receiptline_image.js "$png" 20
