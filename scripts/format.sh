#!/usr/bin/env bash
# Applies the project's clang-format style to our sources.
set -euo pipefail
cd "$(dirname "$0")/.."
find src tests bench tools \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -r clang-format -i
