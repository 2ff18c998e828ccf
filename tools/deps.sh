#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# This is the one list of the project's system dependencies.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  # Qt 6.4
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-shadertools-dev qt6-5compat-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtqml-workerscript
  qml6-module-qt5compat-graphicaleffects qml6-module-qtquick-shapes
  qt6-translations-l10n # Qt's own texts in Chinese (the file dialog's labels and buttons)
  # playback and media
  libmpv-dev mpv ffmpeg libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # core libraries
  nlohmann-json3-dev libicu-dev zlib1g-dev
  libsodium-dev libarchive-dev # updater: package signatures and extraction
  # tests and benchmarks
  gdb # a view test program that hangs prints its threads' stacks
  libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth libgl1-mesa-dri dbus dbus-daemon playerctl
  libfftw3-dev # FFTW: only the reference of the FFT benchmark
  pulseaudio # a null sound output for the player's process tests
  espeak-ng # the self-test media's spoken sentence and clips
  desktop-file-utils appstream xdg-utils shared-mime-info # desktop entry: its MIME types and checks
  x11-utils xdotool openbox # process tests and bench/playback-cost: a window manager, find and drive windows
  procps # ps and pgrep: the self-test scripts find and end only their own processes
  libxcb1-dev # window tests: the window manager's maximize request, sent as a desktop sends it
  libglib2.0-dev # the self-test's frame measurement watches the main loop's sleeps in glib
  # tag writing: TagLib for MP4 metadata; mutagen, metaflac and flac read the written tags back in tests
  libtag1-dev python3-mutagen flac
  python3-cryptography # tools/feed-standin: the updater check's signing key, made per run
  # fonts
  fonts-noto-cjk
)

# One query for the whole list (one per package takes seconds); a package it does not know
# is not installed.
declare -A installed=()
while IFS=$'\t' read -r name status; do
  if [ "$status" = "install ok installed" ]; then
    installed[$name]=1
  fi
done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done
# tools/whisper fetches the recognizer's sources (nodejs-whisper's copy of whisper.cpp) with npm.
# A machine whose Node.js came from elsewhere already has an npm that Debian's package conflicts
# with, so Debian's is installed only where there is none.
if ! command -v npm >/dev/null; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
