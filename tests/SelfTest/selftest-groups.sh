#!/usr/bin/env bash
# Check groups of the self-test as a person runs them: tools/selftest OUT SWITCH VALUE…, in a home
# of its own, on the X server with openbox that tools/selftest starts. Fails when the run does not
# end, when a line is marked "✗", or when a named group is missing from this build.
#
#   selftest-groups.sh SOURCE_DIR BUILD_DIR SWITCH VALUE…     e.g. … -onlyGroups loopTests,scanTests
set -uo pipefail

root=${1:?usage: selftest-groups.sh SOURCE_DIR BUILD_DIR SWITCH VALUE…}
build=${2:?usage: selftest-groups.sh SOURCE_DIR BUILD_DIR SWITCH VALUE…}
shift 2
for tool in ffmpeg xdotool Xvfb openbox xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: needs $tool"; exit 0; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
QUARL_BUILD="$build" "$root/tools/selftest" "$out" "$@" >"$work/selftest.txt" 2>&1
status=$?
cat "$work/selftest.txt"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[[ -e "$out/selftest.done" ]] || fail "the run did not end (status $status)"
grep -E '^\[[^]]*\] +✗' "$out/selftest.log" && fail "checks failed"
grep -E '检查组 [A-Za-z]+ 不在这一版里' "$out/selftest.log" && fail "groups are missing"
# The wait factor given to the run is the one its first line names.
scale=1
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
    [[ "${args[$i]}" == -waitScale ]] && scale=${args[$((i + 1))]}
done
grep -qE "\] == 自测开始：.*；等待倍数 ×$scale\$" "$out/selftest.log" 2>/dev/null ||
    fail "the run's first line does not name the wait factor ×$scale"
((status == 0)) || fail "tools/selftest exited $status"
if ((failures > 0)) && [[ -e "$out/selftest.log" ]]; then
    # The whole log, so a failed run can be read from the test's output alone.
    echo "---- $out/selftest.log"
    cat "$out/selftest.log"
fi
echo "selftest-groups: $failures failures"
exit $((failures > 0))
