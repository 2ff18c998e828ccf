#!/usr/bin/env bash
# The drop checks' second song, a file that is not in the media set, so that dropping it adds it:
#
#   flows.sh MEDIA_DIR EXTRA_DIR   →   EXTRA_DIR/无名之歌.flac (60 s tone, tagged)
set -euo pipefail

extra=${2:?usage: flows.sh MEDIA_DIR EXTRA_DIR}
mkdir -p "$extra"
song="$extra/无名之歌.flac"
[[ -s "$song" ]] && exit 0
ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=587:duration=60" \
    -metadata title="无名之歌" -metadata artist="自测" "$song.part.flac"
mv "$song.part.flac" "$song"
