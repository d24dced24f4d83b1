#!/usr/bin/env bash
# Under Wine: Dove.exe plays a game against the harness lobby side while a sound server with a
# null output records what it plays; every moment of the game (the deal, the bids, the game
# start, the plays, the bomb, the end) is heard when the harness sent it, as the sound it names,
# and the silent ones are silent. Then the same game without a server: no device, and Dove
# starts and answers within the same bounds.
#   dove_sound_wine_test.sh HARNESS.exe WORK_FOLDER
set -euo pipefail
harness="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/../../../.." && pwd)"
# shellcheck source=scripts/sound-env
. "$top/scripts/sound-env"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
rm -f "$work"/*.wav "$work"/*.txt
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
unset PULSE_SERVER
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no display (start Xvfb)"; exit 1; }

# The harness's own prefix display settings come from the tests' one; its audio driver is the
# sound server's.
sound_prefix "$work/wineprefix"
cleanup() { sound_stop; wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

fail() { echo "FAIL: $*"; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
# The harness and Dove.exe live in the bin folder; the lobby side starts Dove from there.
cd "$(dirname "$harness")"

echo "== with a sound server"
sound_start "$work/server" || fail "the sound server did not start"
sound_record_start "$work/game.wav"
record_start=$(now_ms)
echo "$record_start" >"$work/record_start.txt"
DOVE_SOUND_TIMELINE="$(winpath "$work/timeline.txt")" wine "$harness" </dev/null || status=$?
sleep 0.3
sound_record_stop
[ "${status:-0}" = 0 ] || fail "the game with a server failed"
[ -s "$work/timeline.txt" ] || fail "the harness wrote no timeline"
cp "$work/game.wav" "${PROJ_ARTIFACTS:-$work}/dove_sound_game.wav" 2>/dev/null || true
/usr/bin/python3 "$here/dove_sound_check.py" "$work/game.wav" "$work/timeline.txt" "$record_start" \
  "$top/cards/dove/res" || fail "the recording does not hold the game's sounds at their moments"
sound_stop

echo "== without a sound server"
start=$(now_ms)
DOVE_SOUND_TIMELINE="$(winpath "$work/timeline-silent.txt")" DOVE_SOUND_DEVICE=none wine "$harness" </dev/null ||
  fail "the game without a server failed"
echo "whole run without a server: $(( $(now_ms) - start )) ms"
grep '^#' "$work/timeline-silent.txt" | sed 's/^# /measured: /'
echo "PASS"
