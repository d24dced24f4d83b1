/*
 * Feeds a parsed MIDI sequence to the system's stream from two buffers that take turns. Loading
 * opens the stream, prepares both headers and queues the first data, but the stream stays paused
 * until Play restarts it. From then on the callback refills a returned buffer with the next events
 * and sends it again, until the sequence ends or Stop changes the state. Under m_lock, m_state and
 * m_queued tell when both buffers are back, which Stop waits for before it closes the stream.
 */
#include "tiles/win/midi_stream_player.h"

#include <cstring>

namespace tiles {

namespace {

class CLock {
 public:
  explicit CLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
  ~CLock() { LeaveCriticalSection(&m_cs); }

 private:
  CRITICAL_SECTION& m_cs;
};

}  // namespace

CMidiStreamPlayer::CMidiStreamPlayer() {
  InitializeCriticalSection(&m_lock);
  m_buffersBack = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  for (int& v : m_volumes) v = 100;
}

CMidiStreamPlayer::~CMidiStreamPlayer() {
  // The stream goes first, because its callback still uses the event and the lock released below.
  Stop(false);
  CloseStream();
  if (m_buffersBack != nullptr) CloseHandle(m_buffersBack);
  DeleteCriticalSection(&m_lock);
}

bool CMidiStreamPlayer::LoadFromResource(UINT id, HWND notify) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"MIDI");
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(module, found);
  const void* image = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (image == nullptr) return false;
  return LoadMidiImage(static_cast<const BYTE*>(image), SizeofResource(module, found), notify);
}

bool CMidiStreamPlayer::LoadMidiImage(const BYTE* image, std::size_t size, HWND notify) {
  if (m_loaded || !m_sequence.Load(image, size)) return false;
  m_notify = notify;
  for (int& v : m_volumes) v = 100;
  if (!OpenStream()) {
    // Undone so that a later load does not find a half-loaded player.
    m_sequence.Unload();
    return false;
  }
  m_loaded = true;
  return true;
}

bool CMidiStreamPlayer::OpenStream() {
  // No device: fail at once instead of asking the mapper.
  if (midiOutGetNumDevs() == 0) return false;
  if (m_stream == nullptr) {
    m_device = MIDI_MAPPER;
    if (midiStreamOpen(&m_stream, &m_device, 1, reinterpret_cast<DWORD_PTR>(&CMidiStreamPlayer::StreamProc),
                       reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
      m_stream = nullptr;
      return false;
    }
  }
  MIDIPROPTIMEDIV division = {sizeof(division), m_sequence.Division()};
  if (midiStreamProperty(m_stream, reinterpret_cast<LPBYTE>(&division), MIDIPROP_SET | MIDIPROP_TIMEDIV) !=
      MMSYSERR_NOERROR) {
    CloseStream();
    return false;
  }
  m_state = kNormal;
  m_refill = 0;
  for (int i = 0; i < 2; ++i) {
    std::memset(&m_headers[i], 0, sizeof(m_headers[i]));
    m_headers[i].lpData = reinterpret_cast<LPSTR>(m_buffers[i]);
    m_headers[i].dwBufferLength = kBufferSize;
    // The callback gets only the header back, so the header carries its buffer's index.
    m_headers[i].dwUser = DWORD_PTR(i);
    if (midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_stream), &m_headers[i], sizeof(MIDIHDR)) !=
        MMSYSERR_NOERROR) {
      CloseStream();
      return false;
    }
    m_prepared[i] = true;
  }
  CLock lock(m_lock);
  for (int i = 0; i < 2; ++i)
    if (!QueueBuffer(i, i == 0)) break;
  return true;
}

// Callers hold m_lock, since the sequence position, m_queued and m_state change together here.
bool CMidiStreamPlayer::QueueBuffer(int index, bool first) {
  std::size_t used = 0;
  const enMidiFill r = m_sequence.FillBuffer(m_buffers[index], kBufferSize, used, first, m_loop || !m_playing);
  if (r == enMidiFill::Error || used == 0) {
    if (r != enMidiFill::Filled) m_state = kEnded;
    return false;
  }
  m_headers[index].dwBytesRecorded = DWORD(used);
  // A header that comes back for another round still carries the done flag of the last one.
  m_headers[index].dwFlags &= ~MHDR_DONE;
  m_queued[index] = true;
  if (midiStreamOut(m_stream, &m_headers[index], sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
    // Taken back, or OnBufferDone and Stop would count on the return of a buffer that was never
    // sent.
    m_queued[index] = false;
    return false;
  }
  // Set only after the last data is queued, so it still plays out; the state then stops further
  // refills.
  if (r == enMidiFill::End) m_state = kEnded;
  return true;
}

void CMidiStreamPlayer::CloseStream() {
  if (m_stream == nullptr) return;
  for (int i = 0; i < 2; ++i) {
    if (m_prepared[i]) midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_stream), &m_headers[i], sizeof(MIDIHDR));
    m_prepared[i] = false;
    m_queued[i] = false;
  }
  midiStreamClose(m_stream);
  m_stream = nullptr;
}

void CALLBACK CMidiStreamPlayer::StreamProc(HMIDIOUT, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR) {
  CMidiStreamPlayer* self = reinterpret_cast<CMidiStreamPlayer*>(instance);
  if (self == nullptr) return;
  if (msg == MOM_DONE) self->OnBufferDone(reinterpret_cast<MIDIHDR*>(p1));
  else if (msg == MOM_POSITIONCB) self->OnVolumeEvent(reinterpret_cast<MIDIHDR*>(p1));
}

void CMidiStreamPlayer::OnBufferDone(MIDIHDR* header) {
  CLock lock(m_lock);
  if (header == nullptr || header->dwUser > 1) return;
  const int index = int(header->dwUser);
  m_queued[index] = false;
  const bool allBack = !m_queued[0] && !m_queued[1];
  // If buffer 0 takes the last events, the state is already kEnded when buffer 1 returns; 0 is
  // still out, so nothing happens. When 0 returns too, the state becomes kFinished.
  if (m_state == kNormal) {
    // The buffers go round in turn: refill the one that came back.
    if (m_playing && QueueBuffer(index, false)) return;
    if (m_state == kEnded && allBack) {
      m_state = kFinished;
      SetEvent(m_buffersBack);
    }
    return;
  }
  if ((m_state == kStopping || m_state == kEnded) && allBack) {
    // The end of the music (no loop) is left to the next Play to reopen: closing a stream from
    // its own callback is not allowed.
    m_state = kFinished;
    SetEvent(m_buffersBack);
  }
}

void CMidiStreamPlayer::OnVolumeEvent(MIDIHDR* header) {
  if (header == nullptr || header->dwOffset + MIDI_EVENT_SIZE > header->dwBytesRecorded) return;
  tagMidiStreamEvent e;
  std::memcpy(&e, header->lpData + header->dwOffset, sizeof(e));
  const BYTE status = BYTE(e.dwEvent);
  // Only controller 7, the channel volume, counts. Event 0x004007B2 has status 0xB2, so channel 2,
  // and value 64, which gives 64 * 100 / 127 = 50 percent and an LPARAM of 0x00320002.
  if ((status & 0xF0) != 0xB0 || BYTE(e.dwEvent >> 8) != 7) return;
  const int channel = status & 0x0F;
  m_volumes[channel] = int((e.dwEvent >> 16 & 0x7F) * 100 / 127);
  if (m_notify != nullptr)
    PostMessageW(m_notify, UM_TILE_MIDI_VOLUME, reinterpret_cast<WPARAM>(this),
                 LPARAM(DWORD(m_volumes[channel]) << 16 | DWORD(channel)));
}

void CMidiStreamPlayer::Stop(bool reopen) {
  if (!m_loaded || m_stream == nullptr) return;
  if (m_playing || m_state != kFinished) {
    {
      // The lock must be free again before midiOutReset: the buffers come back through
      // OnBufferDone, which takes it on the callback's thread.
      CLock lock(m_lock);
      m_playing = false;
      m_paused = false;
      if (m_state != kFinished && m_state != kEnded) m_state = kStopping;
      // With nothing queued no callback will come to signal the event, so the wait below is
      // skipped.
      if (!m_queued[0] && !m_queued[1]) m_state = kFinished;
    }
    midiStreamStop(m_stream);
    midiOutReset(reinterpret_cast<HMIDIOUT>(m_stream));
    // midiOutReset hands every buffer back; a stream that never returns them is taken as done.
    if (m_state != kFinished) WaitForSingleObject(m_buffersBack, 2000);
  }
  m_state = kNormal;
  CloseStream();
  if (reopen) {
    // Without a loop the music is ready from its start (rewound before the buffers are filled).
    if (!m_loop) m_sequence.Rewind();
    if (!OpenStream()) m_loaded = false;
  }
}

void CMidiStreamPlayer::Play(bool loop) {
  if (!m_loaded) return;
  // A paused tune goes on where it stood, with the loop setting it already had.
  if (m_paused && m_playing) {
    midiStreamRestart(m_stream);
    m_paused = false;
    return;
  }
  if (m_playing || m_state == kFinished || m_state == kEnded) {
    Stop(true);
    if (!m_loaded) return;
  }
  const bool wasLooping = m_loop;
  {
    CLock lock(m_lock);
    m_loop = loop;
    if (!wasLooping) m_sequence.SetTempoFirst();
    m_playing = true;
    m_paused = false;
    // The buffers queued at the open were filled before the loop was known.
    for (int i = 0; i < 2; ++i)
      if (!m_queued[i] && m_state == kNormal) QueueBuffer(i, false);
  }
  midiStreamRestart(m_stream);
}

void CMidiStreamPlayer::Pause() {
  if (!m_loaded || !m_playing || m_paused) return;
  midiStreamPause(m_stream);
  // m_playing stays true, which is how Play and Restart know there is something to resume.
  m_paused = true;
}

void CMidiStreamPlayer::Restart() {
  if (!m_loaded || !m_playing || !m_paused) return;
  midiStreamRestart(m_stream);
  m_paused = false;
}

void CMidiStreamPlayer::Rewind() {
  if (!m_loaded) return;
  CLock lock(m_lock);
  // Moves only the sequence; data already queued in the stream is still played first.
  m_sequence.Rewind();
}

}  // namespace tiles
