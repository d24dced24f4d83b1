// A standard MIDI file read straight from its image and turned, track events merged by time,
// into the stream buffers the system's MIDI stream functions play: 12-byte events (delta ticks,
// stream id 0, the event word). Two buffers are kept queued by the player; each covers at most
// about 60 ms of music at the current tempo, so a tempo change or a stop takes effect at once.
// Portable: the player (Win32) only moves the buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wire/types.h"

namespace tiles {

// The event words of a stream buffer.
constexpr DWORD MIDI_EVT_SHORT = 0x00000000;
constexpr DWORD MIDI_EVT_TEMPO = 0x01000000;
constexpr DWORD MIDI_EVT_CALLBACK = 0x40000000;  // the player hears of it (channel volume)
constexpr std::size_t MIDI_EVENT_SIZE = 12;
constexpr DWORD MIDI_DEFAULT_TEMPO = 500000;  // microseconds a quarter note, before any tempo event

struct tagMidiStreamEvent {
  DWORD dwDeltaTime;
  DWORD dwStreamID;
  DWORD dwEvent;
};
static_assert(sizeof(tagMidiStreamEvent) == MIDI_EVENT_SIZE);

enum class enMidiFill {
  Filled,  // the buffer holds events (or is full): send it
  End,     // the music has ended and there is no loop; the buffer may hold the last events
  Error,   // the file is damaged: nothing more plays
};

class CMidiSequence {
 public:
  // Reads the header and finds every track. Refused (false, nothing loaded): a header that is
  // not "MThd" of length 6, a time division in frames (SMPTE) or of 0, a track chunk that is not
  // "MTrk", a chunk that runs past the image. The image must outlive the sequence.
  bool Load(const BYTE* image, std::size_t size);
  void Unload();
  bool IsLoaded() const { return image_ != nullptr; }

  WORD Format() const { return format_; }
  WORD TrackCount() const { return WORD(tracks_.size()); }
  WORD Division() const { return division_; }
  // The last tempo read (microseconds a quarter note), 0 before any.
  DWORD Tempo() const { return tempo_; }
  // Percent of the file's speed the tempo events are written for (100).
  void SetTempoPercent(DWORD percent) { tempoPercent_ = percent == 0 ? 100 : percent; }
  // Playing starts: the first buffer leads with the tempo known, so a restart keeps the speed.
  void SetTempoFirst() { tempoFirst_ = true; }
  // The longest time a buffer covers, in ticks.
  DWORD LongestSpan() const { return span_; }

  // Every track back to its start; the stream's clock goes on, so the start plays next.
  void Rewind();
  // Fills `buffer` (at most `capacity` bytes, a multiple of 12 is used) with the next events;
  // `used` gets the bytes written. `first` starts a stream: the ticks count from 0 again. With
  // `loop`, the end of the last track rewinds every track and the music goes on in the same
  // buffer, its ticks continuing from the end.
  enMidiFill FillBuffer(BYTE* buffer, std::size_t capacity, std::size_t& used, bool first, bool loop);
  // What went wrong when FillBuffer gave Error.
  const char* ErrorText() const { return error_; }

 private:
  struct tagTrack {
    const BYTE* start = nullptr;
    std::size_t length = 0;
    std::size_t pos = 0;
    std::uint64_t nextTick = 0;
    BYTE runningStatus = 0;
    bool ended = false;
  };
  struct tagEvent {
    std::uint64_t tick = 0;
    BYTE status = 0;
    BYTE data1 = 0;
    BYTE data2 = 0;
    BYTE metaType = 0;
    const BYTE* data = nullptr;  // system exclusive and meta bytes, inside the image
    DWORD length = 0;
  };
  enum class enPut { Written, Full };

  bool ReadNumber(tagTrack& track, DWORD& value);
  bool ReadByte(tagTrack& track, BYTE& value);
  bool ReadEvent(tagTrack& track, tagEvent& event);
  void StartTrack(tagTrack& track);
  bool AllEnded() const;
  enPut Put(const tagEvent& event, BYTE* buffer, std::size_t capacity, std::size_t& used);
  bool Fail(const char* text);

  const BYTE* image_ = nullptr;
  std::size_t size_ = 0;
  WORD format_ = 0;
  WORD division_ = 0;
  std::vector<tagTrack> tracks_;
  DWORD tempo_ = 0;
  DWORD tempoPercent_ = 100;
  bool tempoFirst_ = false;
  DWORD span_ = 0;
  void RewindTracks();

  // Ticks of the stream: the last event written, what is added to a track's ticks (a loop, a
  // rewind or a stream started mid-way moves it), the end reached so far.
  std::uint64_t lastTick_ = 0;
  std::int64_t loopBase_ = 0;
  std::uint64_t endTick_ = 0;
  bool atStart_ = true;  // no event read since the last rewind
  bool readError_ = false;
  bool pending_ = false;
  tagEvent pendingEvent_;
  // Per buffer: the tick of its first event, and whether it already went past its span.
  bool bufferStarted_ = false;
  std::uint64_t bufferTick_ = 0;
  bool fullByTime_ = false;
  const char* error_ = "";
};

}  // namespace tiles
