#!/usr/bin/env bash
# Side by side on the same 20-row page, PNG in and ESC/POS bytes out: our
# decode and byte conversion (bench_print's BM_DecodePngAndEncodeTicket20)
# against receiptline's image path; prints both medians and their ratio.
#
# Needs node, npm and access to the npm registry: receiptline 4.0.4 is
# installed once into a cache folder outside the source and build trees
# ($TAVRIX_BENCH_CACHE, default ~/.cache/tavrix-bench). The page is written
# to a temporary folder that is removed at the end. Needs a build with the
# benchmarks, best a Release one:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-release
#   bash bench/print/compare_receiptline.sh build-release
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-release}" && pwd)
bench="$build/bench/print/bench_print"
[ -x "$bench" ] || { echo "no $bench: build the benchmarks first" >&2; exit 2; }
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "needs $tool (and the npm registry)" >&2; exit 2; }
done
cache="${TAVRIX_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrix-bench}/receiptline-4.0.4"
if [ ! -d "$cache/node_modules/receiptline" ]; then
  echo "installing receiptline 4.0.4 from the npm registry into $cache" >&2
  mkdir -p "$cache"
  npm install --silent --no-audit --no-fund --no-save --prefix "$cache" receiptline@4.0.4 >/dev/null
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
png="$tmp/ticket20.png"
QT_QPA_PLATFORM=offscreen "$bench" --ticket-png="$png" --benchmark_filter='^BM_DecodePngAndEncodeTicket20$' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
  >"$tmp/ours.json"
ours=$(node -e '
  const runs = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8")).benchmarks;
  const median = runs.find((b) => b.aggregate_name === "median");
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[median.time_unit];
  console.log((median.real_time * scale).toFixed(3));' "$tmp/ours.json")
theirs=$(NODE_PATH="$cache/node_modules" node "$root/bench/print/receiptline_image.js" "$png" 20)
echo "ours (Qt decode + ESC/POS raster): median $ours ms"
echo "receiptline image path:            median $theirs ms"
awk -v a="$theirs" -v b="$ours" 'BEGIN { printf "ratio receiptline / ours: %.2f\n", a / b }'
