#!/usr/bin/env bash
# The exit-table audit as a person runs it: tools/selftest OUT -onlyExits YES, on the X server with
# openbox that tools/selftest starts when there is no DISPLAY (the window-mode checks need a window
# manager, and no other test's window is in the way). Checks: the run ends, "进出闭环表.md" has one row per transient state (22) in their
# order, every state whose checks are built passed, and every state still without checks says so
# ("✗ 未实现检查") instead of passing.
#
# The suite walks the states in a few runs of its own: -exitOnly STATE,… (the player's switch) walks
# those states alone, -exitBesides STATE,… (this script's) walks every state but those, so the runs
# together walk every state of the list below, which must be the player's exit table itself.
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

# The list above is the player's table (its raw values in src/Player/ExitState.cpp), in its order.
table_states=$(grep -oE '\{ExitState::[A-Za-z]+, "[A-Za-z]+"' "$root/src/Player/ExitState.cpp" | sed -E 's/.*"(.*)"/\1/' | paste -sd' ')
listed_states=$(for entry in "${states[@]}"; do echo "${entry%% *}"; done | paste -sd' ')
if [[ "$table_states" != "$listed_states" ]]; then
    echo "FAIL: the states listed here are not the player's exit table"
    echo "  listed: $listed_states"
    echo "  table:  $table_states"
    exit 1
fi

# The states this run walks, in their order: those -exitOnly names, every one but those
# -exitBesides names, or all. The switches other than -exitBesides go to the player.
switches=()
only="" besides=""
while (($# > 0)); do
    case $1 in
        -exitOnly) only=${2:-}; switches+=("$1" "${2:-}"); shift 2 || shift ;;
        -exitBesides) besides=${2:-}; shift 2 || shift ;;
        *) switches+=("$1"); shift ;;
    esac
done
if [[ -n "$only" || -n "$besides" ]]; then
    declare -A named=()
    for name in ${only//,/ } ${besides//,/ }; do
        named[$name]=1
    done
    walked=()
    for entry in "${states[@]}"; do
        name=${entry%% *}
        if [[ -n "$only" && -n "${named[$name]:-}" ]] || [[ -z "$only" && -z "${named[$name]:-}" ]]; then
            walked+=("$entry")
        fi
        unset "named[$name]"
    done
    if ((${#named[@]} > 0)); then
        echo "FAIL: no such states in the exit table: ${!named[*]}"
        exit 1
    fi
    states=("${walked[@]}")
    if [[ -z "$only" ]]; then
        switches+=(-exitOnly "$(for entry in "${states[@]}"; do echo "${entry%% *}"; done | paste -sd,)")
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# judge_table TABLE ENTRY…: the reasons, one a line, why the table's state rows do not answer the
# states ENTRY… ("NAME KIND [WAYS]", as listed above); nothing when they do.
#
# A row's verdict is its mark (the fourth column), never its note alone: a ✗ row fails even when
# its note holds no ✗ (a state left unclean after its ways, a card never seen lifted). One ✗ row is
# taken as passing: the cover viewer's, when what failed is only its transition frame rates. They
# are measured and reported by the run, but they follow the machine's load (the suite runs beside
# other tests on a software renderer): the suite demands that both transitions were measured and
# leaves their verdict to the row. bench/ and a run of the audit alone judge them.
judge_table() {
    local table=$1
    shift
    local -a entries=("$@") rows=()
    mapfile -t rows < <(awk '/^\|---\|/ {on = 1; next} on && /^\| / {print}' "$table" | head -n -3)
    ((${#rows[@]} == ${#entries[@]})) || echo "the table has ${#rows[@]} state rows, not ${#entries[@]}"
    local i state kind way row mark note others failing
    for i in "${!entries[@]}"; do
        read -r state kind way <<<"${entries[$i]}"
        row=${rows[$i]:-}
        mark=$(awk -F' \\| ' '{print $4}' <<<"$row" | cut -c1-3)
        # The note: the last column after its mark.
        note=$(awk -F' \\| ' '{print $4}' <<<"$row" | cut -c4-)
        note=${note% |}
        if [[ "$state" == coverViewer && "$kind" != unbuilt ]]; then
            for failing in 打开过渡 关闭过渡; do
                [[ "$row" =~ $failing\ [✓✗]\ [0-9]+\ fps ]] || echo "the cover viewer's row has no measured $failing: $row"
            done
        fi
        case $kind in
            built)
                if [[ "$mark" == "✓" ]]; then
                    continue
                elif [[ "$mark" != "✗" ]]; then
                    echo "$state has no mark: $row"
                elif [[ "$state" != coverViewer ]]; then
                    echo "$state did not pass: $row"
                else
                    others=${note//"打开过渡 ✗"/}
                    others=${others//"关闭过渡 ✗"/}
                    if [[ "$others" == "$note" || "$others" == *"✗"* ]]; then
                        echo "$state did not pass: $row"
                    fi
                fi
                ;;
            fault)
                [[ "$mark" == "✗" ]] || { echo "$state passed; list it as built: $row"; continue; }
                others=${note//"打开过渡 ✗"/"打开过渡"}
                others=${others//"关闭过渡 ✗"/"关闭过渡"}
                IFS='|' read -r -a ways <<<"$way"
                for failing in "${ways[@]}"; do
                    [[ "$others" == *"$failing"* ]] || echo "$state no longer fails on $failing: $row"
                    others=${others//"$failing"/}
                done
                [[ "$others" != *"✗"* ]] || echo "$state fails on more than $way: $row"
                ;;
            unbuilt)
                [[ "$row" == *"| ✗ 未实现检查 |" ]] || echo "$state is listed as unbuilt but its row is: $row" ;;
            unjudged)
                [[ "$row" != *"未实现检查"* ]] || echo "$state is listed as built but its row is: $row" ;;
        esac
    done
}

# The judge is first tried on the fixture tables beside this script (exits-fixtures/NAME.md, each
# with its rows' states in NAME.states and the verdict it must get in NAME.verdict: "pass" or a
# reason it must give). A judge that lets a failed row through fails here before the run.
for fixture in "$(dirname "${BASH_SOURCE[0]}")"/exits-fixtures/*.md; do
    [[ -e "$fixture" ]] || continue
    base=${fixture%.md}
    mapfile -t fixture_states <"$base.states"
    reasons=$(judge_table "$fixture" "${fixture_states[@]}")
    expected=$(cat "$base.verdict")
    if [[ "$expected" == pass ]]; then
        [[ -z "$reasons" ]] || fail "the judge fails the fixture $(basename "$fixture"): $reasons"
    else
        [[ "$reasons" == *"$expected"* ]] ||
            fail "the judge does not fail the fixture $(basename "$fixture") with \"$expected\": ${reasons:-it passes}"
    fi
done


# A home of its own: the run touches no one's documents.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset PULSE_SERVER DISPLAY

out="$work/out"
# The check groups' own files as the suite made them once (selftest-media.sh): tools/make-selftest-media
# keeps them and makes only the shared set.
if [[ -d "$build/selftest-media/testmedia-extra" ]]; then
    mkdir -p "$out" && cp -a "$build/selftest-media/testmedia-extra" "$out/"
fi
# Online against the loopback stand-ins tools/selftest starts, as the check groups' runs are: a
# simulated offline run would walk the offline checks first, which are SelfTestOffline's.
QUARL_BUILD="$build" "$root/tools/selftest" "$out" -onlyExits YES "${switches[@]}" >"$work/selftest.txt" 2>&1
status=$?
cat "$work/selftest.txt"
[[ -e "$out/selftest.done" ]] || fail "the run did not end"

table="$out/进出闭环表.md"
if [[ -s "$table" ]]; then
    while IFS= read -r reason; do
        [[ -n "$reason" ]] && fail "$reason"
    done < <(judge_table "$table" "${states[@]}")
else
    fail "no 进出闭环表.md"
fi
# Every other failed line of the run fails too (the Escape rule's two checks after the states, a
# way's own line): only the cover viewer's transition lines and the rows, judged above, are left out.
while IFS= read -r line; do
    fail "a check failed: $line"
done < <(grep -E '^\[[^]]*\] +✗' "$out/selftest.log" 2>/dev/null |
    grep -vE '^\[[^]]*\] +✗ (观赏 · (打开|关闭)过渡 |进出闭环 · )')
# tools/selftest reports failure exactly when some check failed.
crosses=$(sed -n 's/^selftest: ✓ [0-9]*  ✗ \([0-9]*\).*/\1/p' "$work/selftest.txt" | tail -n 1)
[[ -n "$crosses" ]] || fail "tools/selftest printed no counts"
expected=$(( ${crosses:-0} > 0 ? 1 : 0 ))
((status == expected)) || fail "tools/selftest exited $status with ✗ ${crosses:-?}, expected $expected"

echo "selftest-exits: $failures failures"
exit $((failures > 0))
