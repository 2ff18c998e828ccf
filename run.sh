#!/usr/bin/env bash
# Installs what is missing, builds the player and starts it with the given files.
set -euo pipefail
cd "$(dirname "$0")"

./tools/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarlplayer

files=()
for f in "$@"; do
  if [ -e "$f" ]; then files+=("$(realpath -- "$f")"); else files+=("$f"); fi
done
exec "$BUILD_DIR/src/App/quarlplayer" -- "${files[@]}"
