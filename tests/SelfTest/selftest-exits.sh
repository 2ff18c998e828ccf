#!/usr/bin/env bash
# The exit-table audit as a person runs it: tools/selftest OUT -onlyExits YES, on the X server with
# openbox that tools/selftest starts when there is no DISPLAY (the window-mode checks need a window
# manager, and no other test's window is in the way). Checks: the run ends, "进出闭环表.md" has one row per transient state (22) in their
# order, every state whose checks are built passed, and every state still without checks says so
# ("✗ 未实现检查") instead of passing.
#
# When the checks of a state land, move it from "unbuilt" to "built" below: the test then demands
# that its row passes. A built state whose row fails for known faults of the player that are not
# mended yet is listed as "fault" with the failing ways as the note shows them ("|" between): its
# row must fail on exactly those ways; once they are mended, list it as "built". A state listed as
# "unjudged" must have its checks run (no "未实现检查"), but its result is not judged here.
set -uo pipefail

root=${1:?usage: selftest-exits.sh SOURCE_DIR BUILD_DIR [SWITCH VALUE…]}
build=${2:?usage: selftest-exits.sh SOURCE_DIR BUILD_DIR [SWITCH VALUE…]}
shift 2
for tool in ffmpeg xdotool Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 0; }
done

# The states in their declaration order, each with whether its checks are built.
states=(
    # The cover viewer's block: its ways follow the play bar's small cover (one click to full-screen
    # viewing, Ctrl+Y on another tab flies out of it) and the viewer's full screen (one Escape leaves
    # both), its waits poll the viewer's state, and the mini window's ways click once it has landed.
    "coverViewer built"
    "videoStage built"
    "lifted built"
    "paramCard built"
    "shortcuts built"
    "scrubbing built"
    "scanning built"
    "fullScreen built"
    "mini built"
    "equalizerTab built"
    "playlistTab built"
    "asr built"
    "abLoop built"
    "speedPitch built"
    "auxWindow built"
    "playHistory built"
    "playlistBrowse built"
    "playlistRename built"
    "themeReorder built"
    "properties built"
    "tagEditor built"
    "autoEqBrand built"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A home of its own: the run touches no one's documents.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER DISPLAY

out="$work/out"
QUARL_BUILD="$build" "$root/tools/selftest" "$out" -onlyExits YES -simulateOffline YES "$@" >"$work/selftest.txt" 2>&1
status=$?
cat "$work/selftest.txt"
[[ -e "$out/selftest.done" ]] || fail "the run did not end"

table="$out/进出闭环表.md"
[[ -s "$table" ]] || { fail "no 进出闭环表.md"; echo "selftest-exits: $failures failures"; exit 1; }
# The state rows: after the header's separator, before the three fixed rows.
mapfile -t rows < <(awk '/^\|---\|/ {on = 1; next} on && /^\| / {print}' "$table" | head -n -3)
((${#rows[@]} == ${#states[@]})) || fail "the table has ${#rows[@]} state rows, not ${#states[@]}"

# The cover viewer's transition frame rates are measured and reported by the run, but they follow
# the machine's load (the suite runs beside other tests on a software renderer): a frame rate is a
# timing, so the suite demands that both transitions were measured and leaves their verdict to the
# row. bench/ and a run of the audit alone judge them.
without_transitions() {
    local text=$1
    text=${text//"打开过渡 ✗"/"打开过渡"}
    printf '%s' "${text//"关闭过渡 ✗"/"关闭过渡"}"
}
passes_but_for_transitions() {
    local row=$1 mark=$2
    [[ "$mark" == "✓" ]] && return 0
    local others
    others=$(without_transitions "$row")
    [[ $(grep -o '✗' <<<"${others#*| ✗ }" | wc -l) -eq 0 ]]
}
coverRow=${rows[0]:-}
for transition in 打开过渡 关闭过渡; do
    [[ "$coverRow" =~ $transition\ [✓✗]\ [0-9]+\ fps ]] || fail "the cover viewer's row has no measured $transition: $coverRow"
done

for i in "${!states[@]}"; do
    read -r state kind way <<<"${states[$i]}"
    row=${rows[$i]:-}
    mark=$(awk -F' \\| ' '{print $4}' <<<"$row" | cut -c1-3)
    case $kind in
        built)
            passes_but_for_transitions "$row" "$mark" || fail "$state did not pass: $row" ;;
        fault)
            [[ "$mark" == "✗" ]] || fail "$state passed; list it as built: $row"
            others=$(without_transitions "$row")
            IFS='|' read -r -a ways <<<"$way"
            for failing in "${ways[@]}"; do
                [[ "$others" == *"$failing"* ]] || fail "$state no longer fails on $failing: $row"
                others=${others//"$failing"/}
            done
            [[ $(grep -o '✗' <<<"${others#*| ✗ }" | wc -l) -eq 0 ]] || fail "$state fails on more than $way: $row" ;;
        unbuilt)
            [[ "$row" == *"| ✗ 未实现检查 |" ]] || fail "$state is listed as unbuilt but its row is: $row" ;;
        unjudged)
            [[ "$row" != *"未实现检查"* ]] || fail "$state is listed as built but its row is: $row" ;;
    esac
done
# tools/selftest reports failure exactly when some check failed.
crosses=$(sed -n 's/^selftest: ✓ [0-9]*  ✗ \([0-9]*\).*/\1/p' "$work/selftest.txt" | tail -n 1)
[[ -n "$crosses" ]] || fail "tools/selftest printed no counts"
expected=$(( ${crosses:-0} > 0 ? 1 : 0 ))
((status == expected)) || fail "tools/selftest exited $status with ✗ ${crosses:-?}, expected $expected"

echo "selftest-exits: $failures failures"
exit $((failures > 0))
