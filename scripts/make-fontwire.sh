#!/usr/bin/env bash
# Builds the font tool and makes fontwire.zv (the default font of add_text
# and create_text) in the project's folder from an installed TrueType font.
# Usage: scripts/make-fontwire.sh [font.ttf]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" --target make_fontwire
"./$BUILD/make_fontwire" "${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}" fontwire.zv
