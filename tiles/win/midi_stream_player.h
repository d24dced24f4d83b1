// Quivane's background music: a standard MIDI file (a resource of type "MIDI", or any image)
// played in a loop through the system's MIDI stream functions. Two 1024-byte buffers of about
// 60 ms each stay queued; the stream's callback (a system thread) refills each one as it comes
// back. Without a MIDI device nothing loads and every call does nothing, at once.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include "tiles/game/tile_game_model.h"
#include "tiles/music/midi_sequence.h"

namespace tiles {

constexpr UINT UM_TILE_MIDI_VOLUME = WM_USER + 23;  // 1047

class CMidiStreamPlayer : public ITileMusic {
 public:
  static constexpr std::size_t kBufferSize = 1024;

  CMidiStreamPlayer();
  ~CMidiStreamPlayer() override;
  CMidiStreamPlayer(const CMidiStreamPlayer&) = delete;
  CMidiStreamPlayer& operator=(const CMidiStreamPlayer&) = delete;

  // The resource `id` of type "MIDI" of the program's own module.
  bool LoadFromResource(UINT id, HWND notify);
  // Parses the image (kept, not copied) and opens the stream; only when nothing is loaded.
  bool LoadMidiImage(const BYTE* image, std::size_t size, HWND notify);
  bool IsLoaded() const { return m_loaded; }
  bool IsPlaying() const { return m_playing; }
  bool IsPaused() const { return m_paused; }

  void Play(bool loop);
  void Stop(bool reopen);
  // The channel volumes seen, in percent.
  int ChannelVolume(int channel) const { return channel >= 0 && channel < 16 ? m_volumes[channel] : 0; }

  // ---- ITileMusic ----
  void Play() override { Play(true); }
  void Pause() override;
  void Rewind() override;
  void Restart() override;

 private:
  enum : int { kNormal = 0, kStopping = 100, kFinished = 200, kEnded = 300 };

  bool OpenStream();
  void CloseStream();
  // Fills buffer `index` and queues it; false when there was nothing to queue.
  bool QueueBuffer(int index, bool first);
  static void CALLBACK StreamProc(HMIDIOUT out, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR p2);
  void OnBufferDone(MIDIHDR* header);
  void OnVolumeEvent(MIDIHDR* header);

  CMidiSequence m_sequence;
  HWND m_notify = nullptr;
  HMIDISTRM m_stream = nullptr;
  UINT m_device = MIDI_MAPPER;
  BYTE m_buffers[2][kBufferSize] = {};
  MIDIHDR m_headers[2] = {};
  bool m_prepared[2] = {};
  bool m_queued[2] = {};
  int m_refill = 0;
  // The stream's callback and the window thread both move the tracks and the buffers.
  CRITICAL_SECTION m_lock;
  // Signalled when every queued buffer is back; a player of its own (never a named event, which
  // another running copy of the program would share).
  HANDLE m_buffersBack = nullptr;
  volatile LONG m_state = kNormal;
  bool m_loaded = false;
  bool m_playing = false;
  bool m_paused = false;
  bool m_loop = false;
  int m_volumes[16];
};

}  // namespace tiles
