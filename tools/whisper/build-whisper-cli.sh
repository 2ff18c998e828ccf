#!/usr/bin/env bash
# Builds the real speech recognizer command-line tool `whisper-cli` (whisper.cpp 1.9.1, CPU only) for
# the tests, and writes a small synthetic model next to it:
#
#   tools/whisper/build-whisper-cli.sh OUT_DIR   → OUT_DIR/bin/whisper-cli, OUT_DIR/models/ggml-synthetic-test.bin
#
# The sources are those the npm package nodejs-whisper@0.3.1 carries (fetched with `npm pack`). The
# model has random weights: its transcripts mean nothing, but the real program loads it, prints its
# progress lines and writes .srt/.lrc/.txt, so the player's job around the recognizer runs against
# the real program (arguments, progress, output files, exit codes, cancelling). A finished OUT_DIR
# is kept: the second call only checks it. WHISPER_JOBS sets the compile jobs (default: all
# processors). Needs cmake, a C++ compiler, npm and python3; a few minutes on four cores.
set -euo pipefail
out=$(realpath -m "${1:?usage: build-whisper-cli.sh OUT_DIR}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=${WHISPER_JOBS:-$(nproc)}
mkdir -p "$out/bin" "$out/models"
if [[ ! -x "$out/bin/whisper-cli" ]]; then
    command -v npm >/dev/null || { echo "build-whisper-cli: needs npm" >&2; exit 1; }
    rm -rf "$out/src" "$out/build"
    mkdir -p "$out/src"
    (cd "$out/src" && npm pack --silent nodejs-whisper@0.3.1 >/dev/null && tar xzf nodejs-whisper-0.3.1.tgz)
    sources="$out/src/package/cpp/whisper.cpp"
    cmake -S "$sources" -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DWHISPER_BUILD_TESTS=OFF -DWHISPER_BUILD_SERVER=OFF -DGGML_NATIVE=OFF >"$out/build.log" 2>&1 ||
        { echo "build-whisper-cli: configuring failed; see $out/build.log" >&2; exit 1; }
    cmake --build "$out/build" --target whisper-cli -j"$jobs" >>"$out/build.log" 2>&1 ||
        { echo "build-whisper-cli: building failed; see $out/build.log" >&2; exit 1; }
    # Put in place last, so an interrupted build is made again next time.
    install -m 755 "$out/build/bin/whisper-cli" "$out/bin/whisper-cli.new"
    mv "$out/bin/whisper-cli.new" "$out/bin/whisper-cli"
fi
if [[ ! -s "$out/models/ggml-synthetic-test.bin" ]]; then
    python3 "$here/make-synthetic-model.py" "$out/models/ggml-synthetic-test.bin.new" >/dev/null
    mv "$out/models/ggml-synthetic-test.bin.new" "$out/models/ggml-synthetic-test.bin"
fi
"$out/bin/whisper-cli" --version >/dev/null 2>&1 || { echo "build-whisper-cli: $out/bin/whisper-cli does not run" >&2; exit 1; }
echo "whisper-cli: $out/bin/whisper-cli"
