#!/usr/bin/env bash
# Makes the notification sound (two short rising tones) that the program
# ships as an asset. Needs sox with its mp3 format (libsox-fmt-mp3).
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/app/assets/sounds/notification.mp3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 1 "$tmp/a.wav" synth 0.14 sine 880 fade q 0.005 0.14 0.06
sox -n -r 44100 -c 1 "$tmp/b.wav" synth 0.30 sine 1318.5 fade q 0.005 0.30 0.22
sox -n -r 44100 -c 1 "$tmp/gap.wav" trim 0 0.04
sox "$tmp/a.wav" "$tmp/gap.wav" "$tmp/b.wav" -C 128 "$out" gain -n -3
soxi "$out"
