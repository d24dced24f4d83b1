// How the programs create the DirectSound device their WAVE players share: a machine without
// sound answers once and is not asked again, so a program that opens many players (and reloads
// one for every voice phrase) pays for a missing device once. A busy device is asked again, as
// the players' own retries expect.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "common/win/wave_player.h"

class CWaveDeviceGate {
 public:
  // Every CWavePlayer of the process creates its device through the gate from now on.
  static void Install();
  // The next creation asks the system again.
  static void Forget();
  // Creations the gate has asked of the system.
  static int SystemCalls();
  // What the gate asks; tests put a fake here. Null: DirectSoundCreate.
  static void SetSystemCreator(CWavePlayer::DeviceCreator creator);

  // DirectSoundCreate's form, as CWavePlayer takes it.
  static HRESULT WINAPI Create(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer);
  // Answers that mean there is no device to wait for: no driver, or (Wine without a sound
  // server) no audio endpoint at all.
  static bool MeansNoDevice(HRESULT result);
};
