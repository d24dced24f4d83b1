#!/usr/bin/env bash
# Under Wine: a program that plays one of Dove's sounds the way the game frame does is heard by
# a sound server with a null output (recorded, not silent), a recording with nothing played is
# silent, and without a server the same program finds no device and returns at once.
#   sound_wine_test.sh PROBE.exe WORK_FOLDER
set -euo pipefail
probe="$1"
work="$2"
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)"
# shellcheck source=scripts/sound-env
. "$top/scripts/sound-env"
mkdir -p "$work"
rm -f "$work"/*.wav
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
unset PULSE_SERVER DISPLAY

sound_prefix "$work/wineprefix"
cleanup() { sound_stop; wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT
# A persistent server and a warm prefix, so what is timed below is the program, not Wine's start.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

fail() { echo "FAIL: $*"; exit 1; }
field() { sed -n "s/.*\b$1 \([0-9]*\).*/\1/p" <<<"$2"; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

echo "== no sound server"
start=$(now_ms)
out="$(wine "$probe" GAME_WARN </dev/null 2>/dev/null)" || fail "the probe failed without a server: $out"
elapsed=$(( $(now_ms) - start ))
echo "$out (whole run ${elapsed} ms)"
[ "$(field devices "$out")" = 0 ] || fail "a device without a server"
[ "$(field call_ms "$out")" -lt 500 ] || fail "PlaySound took $(field call_ms "$out") ms without a device"
# A hung device open costs seconds (10 s were seen once); a plain start is well under one.
[ "$elapsed" -lt 3000 ] || fail "the program took ${elapsed} ms without a server"

echo "== sound server with a null output"
sound_start "$work/server" || fail "the sound server did not start"
sound_record_start "$work/nothing.wav"
sleep 0.8
sound_record_stop
sound_check "$work/nothing.wav" --silent --min-length 0.9 || fail "the recording of nothing holds sound or missed its time"

sound_record_start "$work/game_win.wav"
sleep 0.5
out="$(wine "$probe" GAME_WIN </dev/null 2>/dev/null)" || fail "the probe failed with a server: $out"
echo "$out"
sleep 0.2
sound_record_stop
[ "$(field devices "$out")" -ge 1 ] || fail "no device with a server"
[ "$(field played "$out")" = 1 ] || fail "PlaySound refused"
wave_ms="$(field wave_ms "$out")"
[ "$wave_ms" -gt 500 ] || fail "GAME_WIN is $wave_ms ms long"
# Nothing before the program ran; then the sound, most of it above the level (its quiet tail may
# fall under it) and no more than once.
sound_check "$work/game_win.wav" --silent --to 0.45 || fail "sound before the program played"
read -r min_seconds max_seconds < <(awk -v ms="$wave_ms" 'BEGIN { printf "%.2f %.2f\n", ms * 0.7 / 1000, ms / 1000 + 0.2 }')
sound_check "$work/game_win.wav" --sound --from 0.45 --min-seconds "$min_seconds" --max-seconds "$max_seconds" ||
  fail "the recording is silent, cut short or too long"
echo "PASS"
