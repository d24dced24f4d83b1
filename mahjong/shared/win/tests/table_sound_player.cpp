// Plays the table's game-start sound through the real DirectSound and exits: 0 when it played,
// 2 when the sound could not be opened. The sound test records what comes out.
#include <windows.h>

#include "common/win/wave_device.h"
#include "common/win/wave_player.h"

int main() {
  CWaveDeviceGate::Install();
  int result = 2;
  {
    CWavePlayer player;
    if (player.LoadWaveResource("GAME_START")) {
      player.PlayWave();
      result = 0;
      // The sound is 0.55 s long; a static buffer plays on while the process waits.
      Sleep(1200);
    }
  }
  return result;
}
