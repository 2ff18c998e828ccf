#!/usr/bin/env bash
# The installed player as the desktop starts it: `cmake --install` into a temporary prefix, the
# entry made the default for audio/flac with xdg-mime, then `gio open` of a song starts the player
# (playerctl names the song), a second `gio open` and an `xdg-open` hand their songs to the running
# player, and a launch of the entry without files brings the minimized window back.
# Everything lives in a temporary folder: home and XDG folders; the test has its own X server with a
# window manager (to minimize and restore), session bus and sound server.
#   install-and-open.sh BUILD_DIR
set -euo pipefail
build=$1

tmp=$(mktemp -d)
prefix=$tmp/prefix
pids=()
cleanup() {
  # The players first, then what they use (window manager, X server, buses), each waited for.
  for pid in $(installed_players); do kill "$pid" 2>/dev/null || true; done
  for pid in $(installed_players); do while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

# The processes running the installed player binary (and so started by this test).
installed_players() {
  # find ends with an error for processes that vanish while it reads /proc; what it found stands.
  { find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$prefix/bin/quarlplayer" 2>/dev/null || true; } |
    cut -d/ -f3 | sort -n
}
trap cleanup EXIT

# Waits until the command succeeds, or fails once the watched process has ended without it. There
# is no time budget: a slow machine only takes longer, and ctest's TIMEOUT ends a test that hangs.
wait_until() {
  local watched=$1
  shift
  until "$@"; do
    kill -0 "$watched" 2>/dev/null || "$@" || fail "process $watched ended before: $*"
    sleep 0.1
  done
}

cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/quarlplayer ]] || fail "the player was not installed to bin/"
for f in share/applications/com.kelmo.quarlplayer.desktop share/metainfo/com.kelmo.quarlplayer.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.kelmo.quarlplayer.svg \
         share/icons/hicolor/256x256/apps/com.kelmo.quarlplayer.png; do
  [[ -f $prefix/$f ]] || fail "$f was not installed"
done

mkdir -p "$tmp"/{home,config,data,cache,runtime,pulse,music}
chmod 700 "$tmp/runtime"
export HOME=$tmp/home
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
export XDG_RUNTIME_DIR=$tmp/runtime
export XDG_DATA_DIRS=$prefix/share:/usr/share
export PATH=$prefix/bin:$PATH
export QT_QPA_PLATFORM=xcb GIO_USE_VFS=local
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION XDG_CONFIG_DIRS

# An X server and a window manager of its own: minimizing needs one, and other tests share the
# suite's display.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp -noreset 2>/dev/null; }
pids+=("$XVFB_PID")
read -r display_num <&"${XVFB[0]}" || fail "Xvfb did not start"
export DISPLAY=":$display_num"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "${pids[-1]}" wm_ready

# A session bus of its own, so that the player's MPRIS name is the only one there.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$tmp/bus-address" &
pids+=($!)
wait_until "${pids[-1]}" test -s "$tmp/bus-address"
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus-address")

# A sound server of its own playing into a null sink (there is no sound card), off every bus.
export PULSE_RUNTIME_PATH=$tmp/pulse PULSE_SERVER=unix:$tmp/pulse/native
DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/pulse/no-session-bus DISPLAY='' \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
  "--load=module-null-sink sink_name=quarl_null" --load=module-native-protocol-unix &
pids+=($!)
wait_until "${pids[-1]}" test -S "$tmp/pulse/native"

# Titles come from the file names.
for name in "Desk Song" "Second Song" "Third Song"; do
  ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=200:sample_rate=8000" "$tmp/music/$name.flac"
done

xdg-mime default com.kelmo.quarlplayer.desktop audio/flac
[[ "$(xdg-mime query default audio/flac)" == com.kelmo.quarlplayer.desktop ]] ||
  fail "xdg-mime names $(xdg-mime query default audio/flac) for audio/flac"

title() { playerctl -p QuarlPlayer metadata title 2>/dev/null; }
title_is() { [[ "$(title)" == "$1" ]]; }
only_player_is() { [[ "$(installed_players)" == "$1" ]]; }
name_owner_pid() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.mpris.MediaPlayer2.QuarlPlayer |
    awk '{print $2}'
}

gio open "$tmp/music/Desk Song.flac"
player=$(installed_players | head -n1)
[[ -n $player ]] || fail "gio open did not start the installed player"
wait_until "$player" title_is "Desk Song"
[[ "$(name_owner_pid)" == "$player" ]] || fail "the player's MPRIS name belongs to another process"

# The second song goes to the running player; the process gio started for it hands it over and ends.
gio open "$tmp/music/Second Song.flac"
wait_until "$player" title_is "Second Song"
wait_until "$player" only_player_is "$player"
[[ "$(name_owner_pid)" == "$player" ]] || fail "another player took the MPRIS name"

# xdg-open finds the same entry through the default xdg-mime set.
xdg-open "$tmp/music/Third Song.flac"
wait_until "$player" title_is "Third Song"
wait_until "$player" only_player_is "$player"

# Launching the entry without files brings the minimized window back and starts no second player.
main_window() { xdotool search --onlyvisible --class '^QuarlPlayer$' 2>/dev/null | head -n1; }
has_main_window() { [[ -n "$(main_window)" ]]; }
window_state_is() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q "window state: $1"; }
wait_until "$player" has_main_window
window=$(main_window)
xdotool windowminimize "$window"
wait_until "$player" window_state_is Iconic
gio launch "$prefix/share/applications/com.kelmo.quarlplayer.desktop"
wait_until "$player" window_state_is Normal
wait_until "$player" only_player_is "$player"
[[ "$(xprop -root _NET_ACTIVE_WINDOW)" == *"$(printf '0x%x' "$window")" ]] ||
  fail "the restored window is not the active one"
title_is "Third Song" || fail "a launch without files changed what plays"

kill -TERM "$player"
while kill -0 "$player" 2>/dev/null; do sleep 0.1; done
echo "installed player opened files from the desktop"
