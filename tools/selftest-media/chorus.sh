#!/usr/bin/env bash
# The chorus checks' structure track: 115.2 s of tone melodies in notes of 0.4 s, with one louder
# passage of 14.4 s that returns three times, at 24.0 s, 62.4 s and 91.2 s; every other stretch
# (intro, verses, bridge, outro) has notes of its own that never repeat.
#
#   bash chorus.sh MEDIA_DIR EXTRA_DIR
set -euo pipefail

extra=${2:?usage: chorus.sh MEDIA_DIR EXTRA_DIR}
out="$extra/结构测试 - 副歌在哪.flac"
mkdir -p "$extra"
# The file is current when it was made by this version of the script.
[[ -s "$out" && "$out" -nt "${BASH_SOURCE[0]}" ]] && exit 0

# In a chorus the note and its phase count from the chorus's own start, so all three are the same
# samples; elsewhere they count from the track's start. The note of an index comes from a sine
# hash (no period), two octaves from 220 Hz, sounded with its fifth above.
chorus='gte(t,24)*lt(t,38.4)*(t-24)+gte(t,62.4)*lt(t,76.8)*(t-62.4)+gte(t,91.2)*lt(t,105.6)*(t-91.2)'
inside='gte(t,24)*lt(t,38.4)+gte(t,62.4)*lt(t,76.8)+gte(t,91.2)*lt(t,105.6)'
expr="st(1,$chorus);st(2,$inside);st(3,if(ld(2),ld(1),t));"
expr+="st(4,floor(ld(3)/0.4+0.000001)+if(ld(2),0,1000));"
expr+="st(5,floor(mod(abs(sin(ld(4)*12.9898+78.233)*43758.5453),1)*24));"
expr+="st(6,220*pow(2,ld(5)/12));"
expr+="if(ld(2),0.45,0.16)*(sin(2*PI*ld(6)*ld(3))+0.5*sin(3*PI*ld(6)*ld(3)))/1.5"

tmp="$out.part.flac"
ffmpeg -nostdin -loglevel error -y -f lavfi -i "aevalsrc='$expr':s=44100:d=115.2" \
    -metadata title="副歌在哪" -metadata artist="结构测试" -c:a flac "$tmp"
mv -f "$tmp" "$out"
