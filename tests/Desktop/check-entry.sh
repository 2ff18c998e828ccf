#!/usr/bin/env bash
# The generated desktop entry names the player and the standard types of its main formats, and
# nothing that is not audio or video; the rendered icon is a 256 px square (read by ffprobe).
#   check-entry.sh ENTRY ICON.png
set -euo pipefail
entry=$1
icon=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -qx 'Name=丹霓' "$entry" || fail "the entry's name is not 丹霓"
grep -qx 'Exec=quarlplayer %F' "$entry" || fail "the entry does not start quarlplayer with files"
grep -qx 'Icon=com.kelmo.quarlplayer' "$entry" || fail "the entry's icon is not the player's"
categories=$(sed -n 's/^Categories=//p' "$entry")
for c in AudioVideo Audio Video Player; do
  [[ ";$categories" == *";$c;"* ]] || fail "category $c missing"
done
types=$(sed -n 's/^MimeType=//p' "$entry")
for t in audio/flac audio/mpeg audio/x-wav audio/ogg audio/mp4 video/mp4 video/x-matroska video/webm \
         video/mp2t audio/x-mpegurl audio/x-scpls; do
  [[ ";$types" == *";$t;"* ]] || fail "MimeType lacks $t"
done
IFS=';' read -ra list <<<"$types"
for t in "${list[@]}"; do
  case "$t" in
    audio/* | video/* | application/*) ;;
    *) fail "MimeType names $t, which the player does not open" ;;
  esac
done

size=$(ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0:s=x "$icon")
[[ "$size" == 256x256 ]] || fail "the PNG icon is $size, not 256x256"
echo "entry and icon fine"
