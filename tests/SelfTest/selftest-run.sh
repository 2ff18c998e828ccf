#!/usr/bin/env bash
# The player in self-test mode, as a person or CI starts it:
#   quarlplayer -selfTest YES -testMedia DIR -testOut OUT
# under an X server of its own, with tools/shot-responder answering the screenshot requests.
# Checks: each selector run ends with "selftest.done" and exit status 0, every log line starts
# with "[HH:mm:ss.SSS] ", the screenshot sets' pictures exist and show the player's window (with
# its menu for the menu shots), never the whole screen, whether or not the responder is told the
# player's PID; a run without media stays open, and the documents of the (fake) home are untouched.
set -uo pipefail

player=${1:?usage: selftest-run.sh QUARLPLAYER SHOT_RESPONDER [WAIT_SCALE]}
responder=${2:?usage: selftest-run.sh QUARLPLAYER SHOT_RESPONDER [WAIT_SCALE]}
wait_scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
: "${DISPLAY:?needs an X display (./test.sh starts one)}"
for tool in ffmpeg ffprobe xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 0; }
done

work=$(mktemp -d)
pids=()
# Ends what this script started and still runs. A process that ended long ago may have left its
# number to another program's process (numbers are reused), so only this shell's children are ended.
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        [[ "$(ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ')" == "$$" ]] && kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
# An X server of its own: the suite's is shared with tests that click, type and raise their own
# windows, and a popped-up menu of this run closes when another window takes the focus.
if command -v Xvfb >/dev/null; then
    coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null; }
    pids+=("$XVFB_PID")
    read -r display_num <&"${XVFB[0]}" || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=":$display_num"
fi
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A home of its own, with documents the run must leave as they are.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME/QuarlPlayer" "$XDG_DATA_HOME/QuarlPlayer" "$XDG_CACHE_HOME/com.kelmo.quarlplayer/covers" \
    "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A stored "selfTest" of false must not matter; the stored theme and lyrics switch must stay.
printf '{"selfTest": false, "theme": "white", "lyricsAutoSearch": true, "volume": 33}\n' \
    >"$XDG_CONFIG_HOME/QuarlPlayer/preferences.json"
printf '{"items": [], "volume": 33}\n' >"$XDG_DATA_HOME/QuarlPlayer/session.json"
printf '{"playlists": []}\n' >"$XDG_DATA_HOME/QuarlPlayer/playlists.json"
printf 'cover bytes\n' >"$XDG_CACHE_HOME/com.kelmo.quarlplayer/covers/keep.jpg"
# Everything in the home but what the graphics stack and the sound server keep there (Mesa's and
# Qt's shader caches, the sound server's cookie), none of it the player's.
documents() {
    (cd "$HOME" && find . -path ./.cache/mesa_shader_cache -prune -o -path './.cache/qtshadercache*' -prune \
        -o -path ./.config/pulse -prune -o -print | sort | while IFS= read -r f; do
        if [[ -f "$f" ]]; then sha256sum "$f"; else echo "$f"; fi
    done)
}
before=$(documents)

# Media: two songs long enough to play through the whole screenshot set, and a video with sound.
media="$work/media"
mkdir -p "$media"
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=300" -b:a 32k -metadata title="雾中灯" \
    -metadata artist="自测" -metadata album="海边" "$media/01 雾中灯.mp3" &&
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=660:duration=300" -b:a 32k -metadata title="晚风" \
    "$media/02 晚风.mp3" &&
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc=size=320x240:rate=25:duration=7" \
    -f lavfi -i "sine=frequency=330:duration=7" -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest \
    "$media/测试视频.mp4" || { fail "ffmpeg could not make the test media"; exit 1; }

# No sound card here: a private sound server into a null sink.
if command -v pulseaudio >/dev/null; then
    mkdir -p "$work/pulse"
    PULSE_RUNTIME_PATH="$work/pulse" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/pulse/no-bus" DISPLAY= \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
        "--load=module-null-sink sink_name=quarl_null" --load=module-native-protocol-unix &
    pids+=($!)
    export PULSE_SERVER="unix:$work/pulse/native"
    for _ in $(seq 100); do [[ -S "$work/pulse/native" ]] && break; sleep 0.1; done
fi

# Waits (bounded by ctest's time-out) until the file holds the text or the process has ended.
wait_for_line() {
    local file=$1 text=$2 pid=$3
    while ! grep -qF -- "$text" "$file" 2>/dev/null; do
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.2
    done
}

check_log_form() {
    local log=$1
    [[ -s "$log" ]] || { fail "$log is empty or missing"; return; }
    local bad
    bad=$(grep -cvE '^\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\] ' "$log")
    ((bad == 0)) || fail "$bad lines of $log lack the [HH:mm:ss.SSS] form"
}

# "W,H" of a picture.
picture_size() {
    ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 "$1"
}
read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# Runs one selector to its end with the shot responder, which is told the player's PID unless
# RESPONDER_PID is "no" (it then finds the window by its class). Every run is offline.
run_selector() {
    local name=$1
    shift
    local out="$work/out-$name"
    mkdir -p "$out"
    # In its output folder with core dumps on, so a crash leaves a core there to read.
    (cd "$out" && ulimit -c unlimited && exec "$player" -selfTest YES -simulateOffline YES -waitScale "$wait_scale" \
        -testMedia "$media" -testOut "$out" "$@") >"$work/$name.stdout" 2>&1 &
    local pid=$!
    pids+=($pid)
    if [[ "${RESPONDER_PID:-yes}" == no ]]; then
        "$responder" "$out" &
    else
        "$responder" "$out" "$pid" &
    fi
    pids+=($!)
    wait "$pid"
    local status=$?
    [[ $status -eq 0 ]] || { fail "$name: exit status $status"; tail -20 "$work/$name.stdout"; }
    ((status < 128)) || "$here/../../tools/crash-report" "$out" "$player"
    [[ "$(cat "$out/selftest.done" 2>/dev/null)" == "done" ]] || fail "$name: no selftest.done"
    grep -qF '] == 自测结束' "$out/selftest.log" || fail "$name: no end line"
    check_log_form "$out/selftest.log"
    # Documents, caches and runtime output of the run stay in its output folder.
    [[ -d "$out/documents" ]] || fail "$name: the run's documents are not in its output folder"
}

# A picture of the main window: the window's size, not the screen's.
check_window_picture() {
    local png=$1 expect=$2 size
    size=$(picture_size "$png")
    [[ "$size" =~ ^[0-9]+,[0-9]+$ ]] || { fail "$png is no image ($size)"; return; }
    [[ "$size" != "$screen_w,$screen_h" ]] || fail "$png is the whole screen, not the window"
    [[ -z "$expect" || "$size" == "$expect" ]] || fail "$png is $size, the window is $expect"
}

# 1. Without -testMedia the run stops after its first lines and the player stays open.
out0="$work/out-nomedia"
"$player" -selfTest YES -simulateOffline YES -testOut "$out0" >"$work/nomedia.stdout" 2>&1 &
nomedia=$!
pids+=($nomedia)
if wait_for_line "$out0/selftest.log" "缺少 -testMedia" "$nomedia"; then
    sleep 1
    kill -0 "$nomedia" 2>/dev/null || fail "without -testMedia the player quit"
    [[ -e "$out0/selftest.done" ]] && fail "without -testMedia a selftest.done was written"
    kill "$nomedia"
    wait "$nomedia" 2>/dev/null
    check_log_form "$out0/selftest.log"
else
    fail "without -testMedia: no \"缺少 -testMedia\" line"
fi

# 2. A check group this build does not have: said so, and the run still ends.
run_selector missing -onlyGroups noSuchGroup
grep -qF "– 检查组 noSuchGroup 不在这一版里，跳过" "$work/out-missing/selftest.log" || fail "missing: the missing group is not named"

# 3. The fixed screenshot set, every picture answered by the responder, which finds the window
#    without being told the player's PID.
RESPONDER_PID=no run_selector shots -shotsOnly YES
log="$work/out-shots/selftest.log"
window_size=$(picture_size "$work/out-shots/shots/g1-nowplaying-followCover.png")
for shot in g1-nowplaying-followCover g2-nowplaying-midnight g5-equalizer-mistViolet t1-nowplaying-white \
    t7-nowplaying-celadon d1-drop-main d2-drop-playlist-insert m1-menu-playback m4-menu-file c1-context-card \
    c2-context-playbar c3-context-blank c4-context-playlist-row c5-context-equalizer v1-video-celadon \
    c6-context-video k1-mini c7-context-mini h1-shortcuts; do
    png="$work/out-shots/shots/$shot.png"
    if [[ ! -s "$png" ]]; then
        fail "shots: no picture $shot"
        continue
    fi
    case $shot in
        g* | t* | d* | v* | h*) check_window_picture "$png" "$window_size" ;;
        # The mini window, alone and with its menu.
        k* | c7*) check_window_picture "$png" "" ;;
        # A menu over the window: the window with the menu, never less than the window.
        m* | c*)
            check_window_picture "$png" ""
            IFS=, read -r w h <<<"$(picture_size "$png")"
            ((w >= ${window_size%,*} && h >= ${window_size#*,})) || fail "shots: $shot ($w,$h) is smaller than the window"
            ;;
    esac
    grep -qE "\] 截图 $shot(（弹出菜单）)?$" "$log" || fail "shots: no answered line for $shot"
done
if grep -qF "✗ 截图" "$log"; then fail "shots: a request went unanswered"; grep -F "✗ 截图" "$log"; fi
if [[ -n "${SELFTEST_KEEP:-}" ]]; then
    rm -rf "$SELFTEST_KEEP"; cp -r "$work/out-shots" "$SELFTEST_KEEP"
fi

# 4. The short theme set, the responder following the player's PID.
run_selector yunwen -onlyYunwen YES
for shot in y1-nowplaying-varel-yuansi y2-nowplaying-zhuqing-yuansi; do
    png="$work/out-yunwen/shots/$shot.png"
    [[ -s "$png" ]] || { fail "yunwen: no picture $shot"; continue; }
    check_window_picture "$png" "$window_size"
done

after=$(documents)
[[ "$before" == "$after" ]] || { fail "the home's documents changed"; diff <(echo "$before") <(echo "$after"); }

echo "selftest-run: $failures failures"
exit $((failures > 0))
