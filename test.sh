#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"

./tools/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

# A private X server for the tests that need a display, and a private session bus.
display_num=$(( (RANDOM % 400) + 100 ))
Xvfb ":$display_num" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=":$display_num"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
export LC_ALL=C.UTF-8

cd "$BUILD_DIR"
dbus-run-session -- ctest --output-on-failure -j "$(nproc)" "$@"
