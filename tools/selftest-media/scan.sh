#!/usr/bin/env bash
# The scan checks' replay sample: 30 s of two steady tones (441.3 Hz and 657.7 Hz) in stereo, whose
# periods do not divide the scan's 0.1 s and 0.4 s jumps, so a jump without a fade lands on another
# phase and clicks. The media set's songs are tones whose periods do divide them (440 Hz: 176
# periods in 0.4 s), on which even a bare jump is seamless and the replay could show nothing.
#
#   bash scan.sh MEDIA_DIR EXTRA_DIR
set -euo pipefail

extra=${2:?usage: scan.sh MEDIA_DIR EXTRA_DIR}
out="$extra/扫描采样.flac"
mkdir -p "$extra"
[[ -s "$out" && "$out" -nt "${BASH_SOURCE[0]}" ]] && exit 0

left='0.25*sin(2*PI*441.3*t)+0.12*sin(2*PI*657.7*t)'
right='0.25*sin(2*PI*441.3*t+1)+0.12*sin(2*PI*657.7*t+2)'
tmp="$out.part.flac"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "aevalsrc='$left|$right':s=44100:d=30" \
    -metadata title="扫描采样" -metadata artist="自测" -c:a flac "$tmp"
mv -f "$tmp" "$out"
