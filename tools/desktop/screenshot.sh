#!/usr/bin/env bash
# Takes the screenshot the AppStream metadata shows: the player, under a private Xvfb with its own
# sound server, playing a generated video; the window is grabbed with `ffmpeg -f x11grab`.
#   tools/desktop/screenshot.sh [PLAYER] [OUT.png]   (defaults: build/src/App/quarlplayer, data/screenshots/main.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
player_exe=$(realpath "${1:-build/src/App/quarlplayer}")
out=$(realpath -m "${2:-data/screenshots/main.png}")

tmp=$(mktemp -d)
pids=()
cleanup() {
  # Each ends before what it uses: the player first, the X server and buses after it.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp"/{home,config,data,cache,runtime,pulse}
chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_CACHE_HOME=$tmp/cache
export XDG_RUNTIME_DIR=$tmp/runtime QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8

coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1600x720x24 -nolisten tcp -noreset 2>/dev/null; }
pids+=("$XVFB_PID")
read -r display_num <&"${XVFB[0]}"
export DISPLAY=":$display_num"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$tmp/bus-address" &
pids+=($!)
until [[ -s $tmp/bus-address ]]; do sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$tmp/bus-address")

export PULSE_RUNTIME_PATH=$tmp/pulse PULSE_SERVER=unix:$tmp/pulse/native
DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/pulse/no-session-bus DISPLAY='' \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-level=error \
  "--load=module-null-sink sink_name=quarl_null" --load=module-native-protocol-unix &
pids+=($!)
until [[ -S $tmp/pulse/native ]]; do sleep 0.1; done

video="$tmp/霓虹夜色 Neon Night.mp4"
ffmpeg -v error -f lavfi -i "gradients=size=1280x720:rate=25:c0=0xd8402f:c1=0x2a1f4a:c2=0xf29a5c:speed=0.02" -f lavfi -i "sine=frequency=330:duration=30" \
  -t 30 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac "$video"

"$player_exe" -testSandbox 1 -sessionPath "$tmp/session.json" -- "$video" &
player=$!
pids+=("$player")
until [[ "$(playerctl -p "QuarlPlayer.instance$player" status 2>/dev/null)" == Playing ]]; do
  kill -0 "$player" || { echo "the player ended" >&2; exit 1; }
  sleep 0.2
done
# A few seconds into the video, so that the picture and the position show.
until awk "BEGIN{exit !($(playerctl -p "QuarlPlayer.instance$player" position 2>/dev/null || echo 0) > 4)}"; do
  sleep 0.2
done

read -r x y w h < <(xwininfo -name 丹霓 | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
mkdir -p "$(dirname "$out")"
ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size "${w}x${h}" -i "$DISPLAY+$x,$y" -frames:v 1 "$out"
echo "wrote $out (${w}x${h})"
