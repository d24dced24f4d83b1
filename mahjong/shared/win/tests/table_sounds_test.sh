#!/bin/bash
# Plays the table's game-start sound through the real DirectSound into a sound server whose only
# output is a pipe, keeps what comes out of the pipe, and finds the sound's three notes in it.
#   table_sounds_test.sh <wine runner> <sound player .exe> <note finder .py>
# (The server's null sink ran slower than real time on a loaded machine; the pipe sink keeps
# every sample.)
set -u
runner="$1" player="$2" finder="$3"
work=$(mktemp -d)
reader=""
audio() { sh "$runner" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "$1" /f >/dev/null 2>&1; }
cleanup() {
  # The project's prefix keeps Wine's audio off; it is on for this test only.
  audio ""
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  PULSE_SERVER="unix:$work/run/native" pactl exit >/dev/null 2>&1
  [ -f "$work/run/pid" ] && kill "$(cat "$work/run/pid")" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/state" && mkdir -m 700 "$work/run"
export PULSE_RUNTIME_PATH="$work/run" PULSE_STATE_PATH="$work/state"
cat >"$work/server.pa" <<CONF
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/run/native
load-module module-pipe-sink file=$work/play.fifo sink_name=tablepipe format=s16le rate=44100 channels=2 use_system_clock_for_timing=yes
set-default-sink tablepipe
CONF
pulseaudio -n -F "$work/server.pa" --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
  --log-target=file:"$work/server.log" || { echo "no sound server"; exit 1; }
export PULSE_SERVER="unix:$work/run/native"
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && [ -p "$work/play.fifo" ] && break; sleep 0.1; done
[ -p "$work/play.fifo" ] || { echo "sound server does not answer"; exit 1; }
cat "$work/play.fifo" >"$work/out.raw" &
reader=$!
audio pulse
sh "$runner" "$player"
played=$?
sleep 0.5
if [ "$played" -ne 0 ]; then
  echo "the player could not open the sound ($played)"
  exit 1
fi
/usr/bin/python3 "$finder" "$work/out.raw"
