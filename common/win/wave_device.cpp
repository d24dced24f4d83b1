/*
 * Stands between the players and DirectSoundCreate and keeps one process-wide flag. Once an answer
 * means there is no device, later requests fail at once without reaching the system, until Forget
 * clears the flag.
 */
#include "common/win/wave_device.h"

namespace {

HRESULT WINAPI SystemCreate(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
  return DirectSoundCreate(device, sound, outer);
}

CWavePlayer::DeviceCreator g_system = SystemCreate;
bool g_noDevice = false;
int g_systemCalls = 0;

}  // namespace

void CWaveDeviceGate::Install() { CWavePlayer::SetDeviceCreator(Create); }

void CWaveDeviceGate::Forget() {
  g_noDevice = false;
  g_systemCalls = 0;
}

int CWaveDeviceGate::SystemCalls() { return g_systemCalls; }

void CWaveDeviceGate::SetSystemCreator(CWavePlayer::DeviceCreator creator) {
  g_system = creator != nullptr ? creator : SystemCreate;
}

bool CWaveDeviceGate::MeansNoDevice(HRESULT result) { return result == DSERR_NODRIVER || result == E_INVALIDARG; }

HRESULT WINAPI CWaveDeviceGate::Create(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
  if (sound != nullptr) *sound = nullptr;
  // Remembered: an answer the players do not wait on.
  if (g_noDevice) return E_FAIL;
  ++g_systemCalls;
  const HRESULT result = g_system(device, sound, outer);
  // The first answer is passed on unchanged. After DSERR_NODRIVER a player pauses and calls again,
  // gets E_FAIL, and stops retrying.
  if (MeansNoDevice(result)) g_noDevice = true;
  return result;
}
