#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"

./tools/deps.sh
BUILD_DIR=${BUILD_DIR:-build}
# A compiler cache, where the machine has one, shared by every clone: paths are taken relative to
# the clone, so a fresh clone of the same sources compiles from the cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The real speech recognizer with its synthetic model, built once into the build folder: the
# speech tests (the controller's real-recognizer run, the self-test's speech group) run against it.
WHISPER_JOBS=${WHISPER_JOBS:-$(nproc)} ./tools/whisper/build-whisper-cli.sh "$BUILD_DIR/whisper"
if [[ "$BUILD_DIR" = /* ]]; then
  export QUARL_WHISPER_DIR="$BUILD_DIR/whisper"
else
  export QUARL_WHISPER_DIR="$PWD/$BUILD_DIR/whisper"
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

# A private X server for the tests that need a display, and a private session bus. Xvfb picks a
# free display number and writes it once it accepts connections; the tests start only after that.
# -noreset: a server that resets when its last client leaves refuses connections while it resets,
# which a test starting at that moment sees as "could not connect to display".
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null; }
xvfb_pid=$XVFB_PID
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
if ! read -r display_num <&"${XVFB[0]}"; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$display_num"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
export LC_ALL=C.UTF-8

root=$PWD
cd "$BUILD_DIR"
status=0
dbus-run-session -- ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
# The failed tests' own words once more at the end, where a reader of the run's last lines looks.
((status == 0)) || "$root/tools/failure-digest" . || true
exit "$status"
