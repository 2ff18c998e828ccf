#!/usr/bin/env bash
# The online-service checks' own files, made from generated signals (nothing is downloaded):
#
#   bash services.sh MEDIA_DIR EXTRA_DIR
#
#   EXTRA_DIR/lyrics/周杰伦 - 晴天（自测音轨）.m4a        the lyrics test song (269 s, album 叶惠美)
#   EXTRA_DIR/covers/周杰伦 - 东风破（自测音轨）.m4a      the same album through another track
#   EXTRA_DIR/covers/<band> - <song> (test tone).m4a      four English singles, tagged with their albums;
#                                                        "Coldplay - Yellow" has a same-named .lrc
#   EXTRA_DIR/covers/无信息测试音轨.m4a                   no artist, no album
#   EXTRA_DIR/covers/晴天（时长不对的诱饵）.m4a           named and tagged like the lyrics song, 60 s long
#   EXTRA_DIR/covers/内嵌封面测试 - Coldplay Yellow.m4a   carries its own cover picture
#   EXTRA_DIR/cover-seed/                              the cover cache of an earlier online run (the album 叶惠美)
#   EXTRA_DIR/asr/*.mp4                                  three spoken clips (espeak-ng), when espeak-ng is here
#
# The songs and albums are the catalogue of tools/service-standin. Files already there are kept.
set -euo pipefail

extra=${2:?usage: services.sh MEDIA_DIR EXTRA_DIR}
mkdir -p "$extra/lyrics" "$extra/covers"
ff() { ffmpeg -nostdin -loglevel error -y "$@"; }

# A tagged AAC tone: OUT FREQ SECONDS [ffmpeg metadata options…]
tone() {
    local out=$1 freq=$2 seconds=$3
    shift 3
    [[ -s "$out" ]] && return 0
    ff -f lavfi -i "sine=frequency=$freq:duration=$seconds" -c:a aac -b:a 24k "$@" "$out"
}
tags() { printf -- '-metadata\ntitle=%s\n-metadata\nartist=%s\n-metadata\nalbum=%s\n' "$1" "$2" "$3"; }

mapfile -t t < <(tags "晴天" "周杰伦" "叶惠美")
tone "$extra/lyrics/周杰伦 - 晴天（自测音轨）.m4a" 440 269 "${t[@]}"
mapfile -t t < <(tags "东风破" "周杰伦" "叶惠美")
tone "$extra/covers/周杰伦 - 东风破（自测音轨）.m4a" 494 40 "${t[@]}"
mapfile -t t < <(tags "Yellow" "Coldplay" "Parachutes")
tone "$extra/covers/Coldplay - Yellow (test tone).m4a" 523 40 "${t[@]}"
mapfile -t t < <(tags "Creep" "Radiohead" "Pablo Honey")
tone "$extra/covers/Radiohead - Creep (test tone).m4a" 587 40 "${t[@]}"
mapfile -t t < <(tags "Hello" "Adele" "25")
tone "$extra/covers/Adele - Hello (test tone).m4a" 659 40 "${t[@]}"
mapfile -t t < <(tags "Don't Know Why" "Norah Jones" "Come Away with Me")
tone "$extra/covers/Norah Jones - Don't Know Why (test tone).m4a" 698 40 "${t[@]}"
tone "$extra/covers/无信息测试音轨.m4a" 740 30 -map_metadata -1
tone "$extra/covers/晴天（时长不对的诱饵）.m4a" 784 60 -metadata title="晴天" -metadata artist="周杰伦"

lrc="$extra/covers/Coldplay - Yellow (test tone).lrc"
[[ -s "$lrc" ]] || cat >"$lrc" <<'LRC'
[00:00.50]自测用本地歌词：第一行
[00:05.00]自测用本地歌词：第二行
[00:10.00]自测用本地歌词：第三行
LRC

embedded="$extra/covers/内嵌封面测试 - Coldplay Yellow.m4a"
if [[ ! -s "$embedded" ]]; then
    picture=$(mktemp --suffix=.png)
    ff -f lavfi -i "testsrc=size=400x400:duration=1" -frames:v 1 "$picture"
    ff -f lavfi -i "sine=frequency=880:duration=30" -i "$picture" -map 0:a -map 1:v -c:a aac -b:a 24k \
        -c:v png -disposition:v attached_pic -metadata title="Yellow" -metadata artist="Coldplay" \
        -metadata album="Parachutes" "$embedded"
    rm -f "$picture"
fi

# What an earlier online run left in the cover cache for the lyrics song's album (the stand-in's
# answer), for the offline checks' seed: <key>.jpg and <key>.json, the key being the FNV-1a 64 of
# "album|<artist>|<album>" as the cover lookup folds them.
seed="$extra/cover-seed"
if [[ ! -s "$seed/.made" ]]; then
    mkdir -p "$seed"
    key=$(python3 -c 'import sys
h = 0xcbf29ce484222325
for b in sys.argv[1].encode():
    h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
print("%016x" % h)' "album|周杰伦|叶惠美")
    ff -f lavfi -i "testsrc2=size=600x600:duration=1" -frames:v 1 -q:v 3 "$seed/$key.jpg"
    printf '{"source":"MusicBrainz / Cover Art Archive","album":"叶惠美","link":"https://musicbrainz.org/release-group/3f7a2c1e-5b7d-4c1a-9e2f-0a1b2c3d4e01","hiRes":true}' >"$seed/$key.json"
    echo "$key" >"$seed/.made"
fi

# Spoken clips for speech to text: short, since a recognition takes its time on this machine.
command -v espeak-ng >/dev/null || exit 0
mkdir -p "$extra/asr"
clip() {
    local out=$1 voice=$2 text=$3 noise=$4
    [[ -s "$out" ]] && return 0
    local speech
    speech=$(mktemp --suffix=.wav)
    espeak-ng -v "$voice" -w "$speech" "$text"
    ff -f lavfi -i "testsrc=size=640x360:rate=25:duration=8" -i "$speech" \
        -f lavfi -i "anoisesrc=color=pink:amplitude=$noise:duration=8" \
        -filter_complex "[1:a]aresample=48000,apad=whole_dur=8[s];[2:a]aresample=48000[n];[s][n]amix=inputs=2:duration=first[a]" \
        -map 0:v -map "[a]" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$out"
    rm -f "$speech"
}
clip "$extra/asr/中国空间站访谈（中文实拍）.mp4" zh "航天员在空间站里做了很多实验，今天我们来聊一聊。" 0.0
clip "$extra/asr/丹东游船导游（中文实拍）.mp4" zh "各位游客，前面就是鸭绿江断桥，请大家注意安全。" 0.08
clip "$extra/asr/Tears of Steel（英文片段）.mp4" en "You are a man of science. Everything has to be measured." 0.0
