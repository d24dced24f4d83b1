#!/usr/bin/env bash
# Under Wine: Quivane.exe, started by the lobby at a table of the test peer, plays while a sound
# server with a null output records it. The start, the first pick and the link are each heard
# just after the moment the test made them, and the quiet stretches before them are silent.
#   quivane_sound_wine_test.sh TEST.exe WORK_FOLDER
set -euo pipefail
harness="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/../../.." && pwd)"
# shellcheck source=scripts/sound-env
. "$top/scripts/sound-env"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
rm -f "$work"/*.wav "$work"/*.txt
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
unset PULSE_SERVER
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no display (start Xvfb)"; exit 1; }

sound_prefix "$work/wineprefix"
cleanup() { sound_stop; wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

fail() { echo "FAIL: $*"; exit 1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
cd "$(dirname "$harness")"

sound_start "$work/server" || fail "the sound server did not start"
sound_record_start "$work/game.wav"
record_start=$(now_ms)
QUIVANE_SOUND_TIMELINE="$(winpath "$work/timeline.txt")" wine "$harness" </dev/null || status=$?
sleep 0.3
sound_record_stop
[ "${status:-0}" = 0 ] || fail "the game failed"
[ -s "$work/timeline.txt" ] || fail "the test wrote no timeline"
cp "$work/game.wav" "${PROJ_ARTIFACTS:-$work}/quivane_sound_game.wav" 2>/dev/null || true
cat "$work/timeline.txt"

at() { awk -v k="$1" -v s="$record_start" '$1 == k { printf "%.3f", ($2 - s) / 1000 }' "$work/timeline.txt"; }
start=$(at start); dealt=$(at dealt); pick=$(at pick); link=$(at link)
[ -n "$start" ] && [ -n "$link" ] || fail "the timeline misses a moment"
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a - b }'; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }
# The start sound comes with the deal, which the peer sends on the start request.
sound_check "$work/game.wav" --silent --from "$(minus "$start" 1.2)" --to "$start" || fail "sound before the start"
sound_check "$work/game.wav" --sound --from "$start" --to "$(plus "$dealt" 1.2)" --min-seconds 0.55 --max-seconds 0.9 ||
  fail "the start was not heard"
# WAVE_START is 0.69 s, WAVE_SELECT 60 ms, WAVE_LINK 300 ms; each comes some 0.35 s after its moment.
sound_check "$work/game.wav" --silent --from "$(minus "$pick" 1.0)" --to "$pick" || fail "sound before the pick"
sound_check "$work/game.wav" --sound --from "$pick" --to "$(plus "$pick" 0.6)" --min-seconds 0.03 --max-seconds 0.2 ||
  fail "the pick was not heard"
sound_check "$work/game.wav" --silent --from "$(minus "$link" 1.0)" --to "$link" || fail "sound before the link"
sound_check "$work/game.wav" --sound --from "$link" --to "$(plus "$link" 0.8)" --min-seconds 0.2 ||
  fail "the link was not heard"
echo "PASS"
