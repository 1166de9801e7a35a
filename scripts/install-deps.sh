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
  libssl-dev nlohmann-json3-dev libqrencode-dev librlottie-dev
  libgtest-dev libbenchmark-dev
  fonts-noto-core fonts-dejavu-core
  zbar-tools sox libsox-fmt-mp3
  xvfb xauth
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm fetches the receipt fonts below; a machine may already carry a node
# build of its own that bundles npm.
if ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "install-deps: all packages present"

# Receipt and interface fonts, from the npm registry at pinned versions, into a cache folder
# outside git; CMake builds them into the program's resources.
FONT_DIR="$(cd "$(dirname "$0")/.." && pwd)/third_party/fonts"
fetch_font_package() {
  local spec=$1 target=$2; shift 2
  local have=1 f
  for f in "$@"; do
    [ -s "$FONT_DIR/$target/$(basename "$f")" ] || have=0
  done
  [ "$have" -eq 1 ] && return 0
  local work
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent "$spec" >/dev/null)
  tar -xzf "$work"/*.tgz -C "$work"
  mkdir -p "$FONT_DIR/$target"
  for f in "$@"; do
    install -m 0644 "$work/package/$f" "$FONT_DIR/$target/"
  done
  if [ -f "$work/package/LICENSE_FONT" ]; then
    install -m 0644 "$work/package/LICENSE_FONT" "$FONT_DIR/$target/LICENSE"
  elif [ -f "$work/package/LICENSE" ]; then
    install -m 0644 "$work/package/LICENSE" "$FONT_DIR/$target/LICENSE"
  elif [ -f "$work/package/OFL.txt" ]; then
    install -m 0644 "$work/package/OFL.txt" "$FONT_DIR/$target/LICENSE"
  fi
  rm -rf "$work"
}
fetch_font_package vazirmatn@33.0.3 Vazirmatn \
  fonts/ttf/Vazirmatn-Regular.ttf fonts/ttf/Vazirmatn-Bold.ttf
fetch_font_package @fontsource/tajawal@5.3.0 Tajawal \
  files/tajawal-latin-400-normal.woff files/tajawal-latin-700-normal.woff \
  files/tajawal-arabic-400-normal.woff files/tajawal-arabic-700-normal.woff
# The interface needs every glyph of a face in one file (the subsets above
# would split one family over two files).
fetch_font_package @expo-google-fonts/tajawal@0.4.1 Tajawal \
  400Regular/Tajawal_400Regular.ttf 500Medium/Tajawal_500Medium.ttf \
  700Bold/Tajawal_700Bold.ttf 800ExtraBold/Tajawal_800ExtraBold.ttf
# Interface fonts: the password box and quantities (Inter), digit keys and
# codes (Poppins).
fetch_font_package @expo-google-fonts/inter@0.4.1 Inter \
  400Regular/Inter_400Regular.ttf 500Medium/Inter_500Medium.ttf \
  600SemiBold/Inter_600SemiBold.ttf 700Bold/Inter_700Bold.ttf
fetch_font_package @expo-google-fonts/poppins@0.4.1 Poppins \
  400Regular/Poppins_400Regular.ttf 500Medium/Poppins_500Medium.ttf \
  600SemiBold/Poppins_600SemiBold.ttf 700Bold/Poppins_700Bold.ttf
echo "install-deps: fonts present in $FONT_DIR"
