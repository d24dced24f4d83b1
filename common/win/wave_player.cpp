/*
 * Plays WAVE sounds through DirectSound, with one buffer per player and one device shared by them.
 * Opening a sound creates the device if there is none, parses the image, makes a buffer and copies
 * the samples in; playing then only rewinds and starts that buffer. The player also keeps a
 * pointer to the source samples, because a lost buffer has to be filled again from them. The
 * device is made on demand and released with the last player, or on a reset when just one player
 * exists.
 */
#include "common/win/wave_player.h"

#include <algorithm>
#include <cstring>

IDirectSound* CWavePlayer::s_device = nullptr;
int CWavePlayer::s_players = 0;

namespace {

HRESULT WINAPI CreateDefaultDevice(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
  return DirectSoundCreate(device, sound, outer);
}

void SleepPause(DWORD milliseconds) { Sleep(milliseconds); }

// Both hooks are read at the time of creation, so replacing them does not touch a device that
// already exists.
CWavePlayer::DeviceCreator g_creator = CreateDefaultDevice;
CWavePlayer::RetryPause g_pause = SleepPause;
HWND g_mainWindow = nullptr;

// Devices that may come free shortly; anything else will not get better by waiting.
bool WorthRetry(HRESULT result) { return result == DSERR_ALLOCATED || result == DSERR_NODRIVER; }

}  // namespace

CWavePlayer::DeviceCreator CWavePlayer::SetDeviceCreator(DeviceCreator creator) {
  DeviceCreator previous = g_creator;
  g_creator = creator != nullptr ? creator : CreateDefaultDevice;
  return previous;
}

CWavePlayer::RetryPause CWavePlayer::SetRetryPause(RetryPause pause) {
  RetryPause previous = g_pause;
  g_pause = pause != nullptr ? pause : SleepPause;
  return previous;
}

// Has to be set before the first sound is opened: the window is used once, when the device is
// created.
void CWavePlayer::SetMainWindow(HWND window) { g_mainWindow = window; }

CWavePlayer::CWavePlayer() { ++s_players; }

CWavePlayer::~CWavePlayer() {
  // The buffer belongs to the shared device, so it is released before the device can be.
  ReleaseBuffer();
  if (--s_players == 0) ReleaseSharedDevice();
}

bool CWavePlayer::CreateSharedDevice() {
  IDirectSound* device = nullptr;
  HRESULT result = E_FAIL;
  for (int call = 1; call <= kMaxCreateCalls; ++call) {
    // Cleared on each round so that no pointer from a failed call is carried over.
    device = nullptr;
    result = g_creator(nullptr, &device, nullptr);
    // The last call is not followed by a pause: a limit of n gives at most n calls and n - 1
    // pauses.
    if (SUCCEEDED(result) || !WorthRetry(result) || call == kMaxCreateCalls) break;
    g_pause(kRetryPauseMs);
  }
  if (FAILED(result) || device == nullptr) return false;
  // Without a cooperative level no buffer can be made, and a null window is refused.
  device->SetCooperativeLevel(g_mainWindow != nullptr ? g_mainWindow : GetDesktopWindow(),
                              DSSCL_NORMAL);
  s_device = device;
  return true;
}

void CWavePlayer::ReleaseSharedDevice() {
  if (s_device == nullptr) return;
  s_device->Release();
  s_device = nullptr;
}

void CWavePlayer::ReleaseBuffer() {
  if (m_buffer == nullptr) return;
  m_buffer->Stop();
  m_buffer->Release();
  m_buffer = nullptr;
}

bool CWavePlayer::LoadWaveResource(const char* name) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, name, "WAVE");
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return false;
  const void* image = LockResource(loaded);
  if (image == nullptr) return false;
  // Resource memory stays valid while its module is loaded, and this is the process's own module,
  // so the samples can be kept by pointer.
  return OpenWave(image, SizeofResource(module, found));
}

// The image must outlive its use by this player, since PlayWave may copy from it again. On failure
// the player is left empty, but a device created on the way is kept for the next attempt.
bool CWavePlayer::OpenWave(const void* image, DWORD size) {
  // A player holding a sound is emptied first, so its old buffer is not lost.
  ReleaseBuffer();
  m_samples = nullptr;
  m_sampleSize = 0;

  if (s_device == nullptr && !CreateSharedDevice()) return false;
  tagWaveChunks chunks{};
  if (!ParseWaveChunks(image, size, chunks)) return false;
  if (!MakeStaticBuffer(chunks)) return false;
  // CopyWaveData reads these two members, so they are set before the call and cleared again if it
  // fails.
  m_samples = chunks.data;
  m_sampleSize = chunks.dataSize;
  if (!CopyWaveData()) {
    ReleaseBuffer();
    m_samples = nullptr;
    m_sampleSize = 0;
    return false;
  }
  return true;
}

bool CWavePlayer::MakeStaticBuffer(const tagWaveChunks& chunks) {
  // The "fmt " payload may be shorter than a WAVEFORMATEX (14 or 16 bytes) or claim extra bytes
  // it lacks: DirectSound gets a copy with nothing read past the payload and cbSize trimmed.
  BYTE storage[sizeof(WAVEFORMATEX) + 64] = {};
  const DWORD copied = std::min<DWORD>(chunks.formatSize, sizeof(storage));
  std::memcpy(storage, chunks.format, copied);
  WAVEFORMATEX* format = reinterpret_cast<WAVEFORMATEX*>(storage);
  // WAVEFORMATEX is 18 bytes. A 40-byte payload leaves 22 extra bytes, so a cbSize of 22 stands;
  // an 18-byte payload claiming 22 is cut to 0. A 14-byte one gets zero bits per sample from the
  // cleared storage.
  const DWORD extra = copied > sizeof(WAVEFORMATEX) ? copied - sizeof(WAVEFORMATEX) : 0;
  if (copied < sizeof(WAVEFORMATEX)) format->cbSize = 0;
  else if (format->cbSize > extra) format->cbSize = static_cast<WORD>(extra);

  DSBUFFERDESC desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DSBCAPS_STATIC;
  desc.dwBufferBytes = chunks.dataSize;
  desc.dwReserved = 0;
  desc.lpwfxFormat = format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(s_device->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) {
    m_buffer = nullptr;
    return false;
  }
  m_buffer = buffer;
  return true;
}

bool CWavePlayer::CopyWaveData() {
  void* first = nullptr;
  DWORD firstSize = 0;
  HRESULT result = m_buffer->Lock(0, 0, &first, &firstSize, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
  if (result == DSERR_BUFFERLOST) {
    // Restore brings back the buffer's memory but not its contents, which is why the whole sound
    // is copied again afterwards.
    m_buffer->Restore();
    result = m_buffer->Lock(0, 0, &first, &firstSize, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
  }
  if (FAILED(result) || (first == nullptr && firstSize != 0)) return false;
  // The lock may span more than the sound; never read past the samples.
  const DWORD copied = std::min(firstSize, m_sampleSize);
  if (copied > 0) std::memcpy(first, m_samples, copied);
  if (copied < firstSize) std::memset(static_cast<BYTE*>(first) + copied, 0, firstSize - copied);
  return SUCCEEDED(m_buffer->Unlock(first, firstSize, nullptr, 0));
}

void CWavePlayer::PlayWave() {
  if (s_device == nullptr || m_buffer == nullptr || m_samples == nullptr || m_sampleSize == 0 ||
      !m_enabled)
    return;
  // Rewinding makes a repeated call restart the sound from its beginning. The zero flags play it
  // once, without looping.
  m_buffer->SetCurrentPosition(0);
  // A lost buffer is restored and refilled by CopyWaveData, then started one more time; a second
  // failure is left silent.
  if (m_buffer->Play(0, 0, 0) == DSERR_BUFFERLOST && CopyWaveData()) m_buffer->Play(0, 0, 0);
}

void CWavePlayer::StopWave() {
  if (s_device == nullptr || m_buffer == nullptr || m_samples == nullptr) return;
  m_buffer->Stop();
}

void CWavePlayer::ResetPlayer() {
  ReleaseBuffer();
  m_samples = nullptr;
  m_sampleSize = 0;
  m_enabled = TRUE;
  // Buffers of other players depend on the device, so it goes only when this is the sole player.
  // The next OpenWave creates a new one.
  if (s_players == 1) ReleaseSharedDevice();
}
