#!/usr/bin/env bash
# Cross-compiles the Windows-only sources of the host program, with the plain
# C++ they share, and its version resource with MinGW, then links them into a
# DLL so that every Windows call they make resolves. This machine runs no
# Windows: the step only proves that the files build.
# Usage: scripts/cross-compile-windows-host.sh [configured build folder]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-test}
script="$build/src/host/resources/tavrix.rc"
if [ ! -f "$script" ]; then
  echo "cross-compile-windows-host: $script is missing: configure $build with CMake first" >&2
  exit 1
fi
cxx=x86_64-w64-mingw32-g++
windres=x86_64-w64-mingw32-windres
out="$build/windows-host"
rm -rf "$out"
mkdir -p "$out"

sources=(src/host/windows/*.cpp
  src/host/entry_arguments.cpp src/host/strict_utf.cpp
  src/host/title_bar_theme.cpp src/host/window_geometry.cpp)
objects=()
for source in "${sources[@]}"; do
  object="$out/$(basename "${source%.cpp}").o"
  "$cxx" -std=c++20 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -Isrc/host -c "$source" -o "$object"
  objects+=("$object")
done
"$windres" --input-format=rc --output-format=coff -i "$script" -o "$out/tavrix_rc.o"
"$cxx" -shared -o "$out/tavrix_windows_host.dll" "${objects[@]}" "$out/tavrix_rc.o" \
  -static-libgcc -static-libstdc++ -lole32 -ldwmapi -lversion -lshell32 -ladvapi32
# What went in: the version from the one version variable, icon 101, the manifest.
resources=$("$windres" -i "$out/tavrix_windows_host.dll" -O rc)
version=$(sed -n 's/^TAVRIX_VERSION_TEXT:STRING=//p' "$build/CMakeCache.txt")
for expected in "VALUE \"ProductVersion\", \"$version\"" "VALUE \"FileVersion\", \"$version\"" \
    "101 14 /* RT_GROUP_ICON */" "1 24 /* RT_MANIFEST */"; do
  if ! grep -qF "$expected" <<<"$resources"; then
    echo "cross-compile-windows-host: the resources lack: $expected" >&2
    exit 1
  fi
done
echo "cross-compile-windows-host: ${#sources[@]} sources and the version resource built into $out"
