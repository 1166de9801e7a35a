#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the program need.
# Idempotent; run as root on a fresh machine.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config git openssl ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-httpserver-dev qt6-websockets-dev qt6-svg-dev
  qt6-multimedia-dev qt6-positioning-dev
  libqt6svg6 libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins
  qcoro-qt6-dev
  libsqlcipher-dev sqlcipher
  libssl-dev nlohmann-json3-dev libqrencode-dev
  libgtest-dev libbenchmark-dev
  fonts-noto-core fonts-dejavu-core
  zbar-tools sox libsox-fmt-mp3
  xvfb xauth
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "install-deps: all packages present"
