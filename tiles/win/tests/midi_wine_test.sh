#!/usr/bin/env bash
# Under Wine: the MIDI stream player against the test synth driver. A prefix of its own with a
# sound server (the driver's audio side is winepulse's), the driver in its system32 and chosen as
# the audio driver; then the same tests in the tests' own prefix, which has no MIDI device.
#   midi_wine_test.sh TESTS.exe DRIVER.drv WORK_FOLDER
set -euo pipefail
tests="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
driver="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
work="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
top="$(cd "$here/../../.." && pwd)"
# shellcheck source=scripts/sound-env
. "$top/scripts/sound-env"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
own_prefix="${WINEPREFIX:-}"
fail() { echo "FAIL: $*"; exit 1; }

echo "== with the test synth driver"
sound_prefix "$work/wineprefix"
cleanup() { sound_stop; wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT
cp "$driver" "$WINEPREFIX/drive_c/windows/system32/winequivsynth.drv"
reg="$work/synth.reg"
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\n"Audio"="quivsynth"\n' >"$reg"
wine regedit /S "$reg" </dev/null >/dev/null 2>&1
wineserver -w
sound_start "$work/server" || fail "the sound server did not start"
QUIVANE_MIDI_DEVICE=synth wine "$tests" --gtest_filter='MidiPlayerSynth.*' </dev/null || fail "the player against the synth"
sound_stop
wineserver -k >/dev/null 2>&1 || true

echo "== without a MIDI device"
if [ -n "$own_prefix" ]; then export WINEPREFIX="$own_prefix"; else unset WINEPREFIX; fi
wine "$tests" --gtest_filter='MidiPlayerWine.*' </dev/null || fail "the player without a device"
echo "PASS"
