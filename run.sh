#!/usr/bin/env bash
# Installs what is missing, builds the player and starts it with the given files.
set -euo pipefail

# The files are named from the caller's folder: resolved before this script changes folder.
files=()
for f in "$@"; do
  case "$f" in
    /* | file:* | "") files+=("$f") ;;
    *) files+=("$PWD/$f") ;;
  esac
done
cd "$(dirname "$0")"

./tools/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# Configured once; afterwards the build itself configures again when a CMake file changed.
if [ ! -f "$BUILD_DIR/build.ninja" ] ||
   ! grep -qx 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quarlplayer

exec "$BUILD_DIR/src/App/quarlplayer" -- "${files[@]}"
