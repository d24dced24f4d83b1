// One short sound from a WAVE image, played through the DirectSound device that all players of
// the process share. All calls come from the window thread.
#pragma once

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include "common/wave_chunks.h"

class CWavePlayer {
 public:
  // How the shared device is made (DirectSoundCreate's form) and how the creation retries wait.
  // Tests put fakes here; both return the previous function. Null restores the default.
  typedef HRESULT(WINAPI* DeviceCreator)(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer);
  typedef void (*RetryPause)(DWORD milliseconds);
  static DeviceCreator SetDeviceCreator(DeviceCreator creator);
  static RetryPause SetRetryPause(RetryPause pause);

  // The window the device cooperates with; the desktop window while none is set.
  static void SetMainWindow(HWND window);

  static constexpr DWORD kRetryPauseMs = 500;
  static constexpr int kMaxCreateCalls = 10;

  CWavePlayer();
  virtual ~CWavePlayer();
  CWavePlayer(const CWavePlayer&) = delete;
  CWavePlayer& operator=(const CWavePlayer&) = delete;

  // The resource of type "WAVE" and this name (or MAKEINTRESOURCE id) in the program's own file.
  bool LoadWaveResource(const char* name);
  // `image` is `size` bytes and must outlive the player: a lost buffer is refilled from it.
  bool OpenWave(const void* image, DWORD size);
  void PlayWave();
  void StopWave();
  // Back to the constructed state; the only living player releases the shared device too.
  void ResetPlayer();

  void SetEnabled(bool enabled) { m_enabled = enabled ? TRUE : FALSE; }
  bool IsEnabled() const { return m_enabled != FALSE; }

  // The shared device, for checks; null while none is made.
  static IDirectSound* SharedDevice() { return s_device; }
  static int LivingPlayers() { return s_players; }

 private:
  static bool CreateSharedDevice();
  static void ReleaseSharedDevice();
  bool MakeStaticBuffer(const tagWaveChunks& chunks);
  bool CopyWaveData();
  void ReleaseBuffer();

  const BYTE* m_samples = nullptr;
  DWORD m_sampleSize = 0;
  IDirectSoundBuffer* m_buffer = nullptr;
  BOOL m_enabled = TRUE;

  static IDirectSound* s_device;
  static int s_players;
};
