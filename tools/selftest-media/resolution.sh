#!/usr/bin/env bash
# The resolution audit's songs: short tones with embedded covers of several sizes, so that the
# audit sees a cover larger than any view shows, one smaller than the cards show and a wide one.
#
#   bash resolution.sh MEDIA_DIR EXTRA_DIR
#
#   分辨率-大封面.mp3   a 3000 × 3000 JPEG cover (title 大封面)
#   分辨率-宽封面.mp3   a 2400 × 1200 JPEG cover (title 宽封面)
#   分辨率-小封面.mp3   a 300 × 300 PNG cover (title 小封面)
#
# Writes only into EXTRA_DIR; files already there and newer than this script are kept.
set -euo pipefail

extra=${2:?usage: resolution.sh MEDIA_DIR EXTRA_DIR}
mkdir -p "$extra"
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A song of `seconds` of tone with an attached front cover of the given size and codec.
covered() {
    local name=$1 title=$2 size=$3 codec=$4 ext=$5 freq=$6
    local out="$extra/$name"
    [[ -e "$out" && "$out" -nt "${BASH_SOURCE[0]}" ]] && return 0
    ff -f lavfi -i "testsrc2=size=$size:rate=1" -frames:v 1 -c:v "$codec" "$work/cover.$ext"
    ff -f lavfi -i "sine=frequency=$freq:duration=60" -i "$work/cover.$ext" \
        -map 0:a -map 1:v -c:a libmp3lame -b:a 32k -c:v copy -id3v2_version 3 \
        -metadata title="$title" -metadata artist="自测" -metadata album="分辨率" \
        -metadata:s:v title="Album cover" -metadata:s:v comment="Cover (front)" -disposition:v attached_pic \
        "$work/song.mp3"
    mv -f "$work/song.mp3" "$out"
}

covered "分辨率-大封面.mp3" "大封面" 3000x3000 mjpeg jpg 587
covered "分辨率-宽封面.mp3" "宽封面" 2400x1200 mjpeg jpg 622
covered "分辨率-小封面.mp3" "小封面" 300x300 png png 698
