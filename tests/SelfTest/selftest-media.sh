#!/usr/bin/env bash
# The self-test's media set made once for the suite's runs through tools/selftest:
#
#   selftest-media.sh SOURCE_DIR BUILD_DIR   →   BUILD_DIR/selftest-media/{media,testmedia-extra}
#
# Each run copies testmedia-extra (the check groups' own files, most of the making) into its output
# folder, where tools/make-selftest-media keeps what is already there and makes only the shared set.
# Made afresh in a folder beside and then put in place, so no run copies a half-made file.
set -uo pipefail

root=${1:?usage: selftest-media.sh SOURCE_DIR BUILD_DIR}
build=${2:?usage: selftest-media.sh SOURCE_DIR BUILD_DIR}
command -v ffmpeg >/dev/null || { echo "SKIP: needs ffmpeg"; exit 0; }

made="$build/selftest-media"
rm -rf "$made.new"
mkdir -p "$made.new"
"$root/tools/make-selftest-media" "$made.new/media" || { echo "FAIL: tools/make-selftest-media failed"; exit 1; }
rm -rf "$made"
mv "$made.new" "$made"
ls "$made/testmedia-extra"
