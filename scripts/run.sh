#!/usr/bin/env bash
# Installs what is needed, builds the release program and starts it.
# With --demo as the first argument it first starts the demo back-end (a sample
# restaurant) on 127.0.0.1, points the program at it, prints the demo logins
# and stops the back-end when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIX_BUILD_TESTS=OFF -DTAVRIX_BUILD_BENCH=OFF
cmake --build build-release --parallel "$(nproc)"
if [ "$demo" -eq 0 ]; then
  exec ./build-release/src/host/tavrix "$@"
fi

port="${TAVRIX_DEMO_PORT:-47443}"
backend_data="$PWD/build-release/data/demo-backend"
mkdir -p "$backend_data"
output="$backend_data/backend-output.txt"
: >"$output"
./build-release/tools/demo_backend/tavrix-demo-backend --address 127.0.0.1 --port "$port" \
  --data "$backend_data" >"$output" 2>&1 &
backend=$!
stop_backend() {
  kill "$backend" 2>/dev/null || true
  wait "$backend" 2>/dev/null || true
}
trap stop_backend EXIT
trap 'exit 130' INT TERM

# The first start makes the certificate; the address line says it is serving.
for _ in $(seq 600); do
  grep -q '^https://' "$output" && break
  if ! kill -0 "$backend" 2>/dev/null; then
    cat "$output" >&2
    echo "run.sh: the demo back-end did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q '^https://' "$output"; then
  cat "$output" >&2
  echo "run.sh: the demo back-end did not answer in time" >&2
  exit 1
fi
echo "Demo back-end:"
cat "$output"

export TAVRIX_PRODUCTION_BACKEND_HOST="127.0.0.1:$port"
export TAVRIX_SANDBOX_BACKEND_HOST="127.0.0.1:$port"
export TAVRIX_EXTRA_CA_CERTIFICATES_FILE="$backend_data/cert.pem"
# The demo station keeps its own database and preferences.
export TAVRIX_DATA_FOLDER="${TAVRIX_DATA_FOLDER:-$PWD/build-release/data/demo-station}"
status=0
./build-release/src/host/tavrix "$@" || status=$?
exit "$status"
