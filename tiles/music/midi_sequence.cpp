#include "tiles/music/midi_sequence.h"

#include <cstring>

namespace tiles {

namespace {

DWORD Big32(const BYTE* p) { return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3]; }
WORD Big16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }

DWORD SpanForTempo(WORD division, DWORD tempo) {
  // 60 ms of music in ticks: division ticks a quarter note of `tempo` microseconds.
  const std::uint64_t span = std::uint64_t(division) * 60000u / tempo;
  return span == 0 ? 1 : DWORD(span);
}

}  // namespace

bool CMidiSequence::Load(const BYTE* image, std::size_t size) {
  if (image_ != nullptr || image == nullptr || size < 14) return false;
  if (std::memcmp(image, "MThd", 4) != 0 || Big32(image + 4) != 6) return false;
  const WORD format = Big16(image + 8);
  const WORD count = Big16(image + 10);
  const WORD division = Big16(image + 12);
  // Frames-per-second timing is not ticks per quarter note: the stream cannot play it.
  if ((division & 0x8000) != 0 || division == 0) return false;
  std::vector<tagTrack> tracks;
  std::size_t at = 14;
  for (WORD t = 0; t < count; ++t) {
    if (size - at < 8 || std::memcmp(image + at, "MTrk", 4) != 0) return false;
    const DWORD length = Big32(image + at + 4);
    if (length > size - at - 8) return false;
    tagTrack track;
    track.start = image + at + 8;
    track.length = length;
    tracks.push_back(track);
    at += 8 + std::size_t(length);
  }
  image_ = image;
  size_ = size;
  format_ = format;
  division_ = division;
  tracks_ = std::move(tracks);
  tempo_ = 0;
  span_ = SpanForTempo(division_, MIDI_DEFAULT_TEMPO);
  RewindTracks();
  lastTick_ = endTick_ = 0;
  loopBase_ = 0;
  return true;
}

void CMidiSequence::Unload() {
  *this = CMidiSequence();
}

bool CMidiSequence::Fail(const char* text) {
  error_ = text;
  readError_ = true;
  return false;
}

bool CMidiSequence::ReadByte(tagTrack& track, BYTE& value) {
  if (track.ended || track.pos >= track.length) return false;
  value = track.start[track.pos++];
  return true;
}

bool CMidiSequence::ReadNumber(tagTrack& track, DWORD& value) {
  value = 0;
  // At most four bytes: 28 bits.
  for (int i = 0; i < 4; ++i) {
    BYTE b;
    if (!ReadByte(track, b)) return false;
    value = (value << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

void CMidiSequence::StartTrack(tagTrack& track) {
  track.pos = 0;
  track.runningStatus = 0;
  track.nextTick = 0;
  track.ended = track.length == 0;
  DWORD delta = 0;
  if (!track.ended) {
    if (ReadNumber(track, delta)) track.nextTick = delta;
    else Fail("Meta event truncated");
  }
}

void CMidiSequence::RewindTracks() {
  readError_ = false;
  error_ = "";
  atStart_ = true;
  for (tagTrack& track : tracks_) StartTrack(track);
}

void CMidiSequence::Rewind() {
  RewindTracks();
  // What was read ahead belongs to the old place.
  pending_ = false;
  loopBase_ = std::int64_t(lastTick_);
}

bool CMidiSequence::AllEnded() const {
  for (const tagTrack& track : tracks_)
    if (!track.ended) return false;
  return true;
}

bool CMidiSequence::ReadEvent(tagTrack& track, tagEvent& event) {
  event = tagEvent{};
  event.tick = track.nextTick;
  BYTE b;
  if (!ReadByte(track, b)) return Fail("Meta event truncated");
  if (b < 0x80) {
    // Running status: the byte is the first data byte.
    if (track.runningStatus == 0) return Fail("Reference to missing running status.");
    event.status = track.runningStatus;
    event.data1 = b;
    const BYTE kind = event.status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0 && !ReadByte(track, event.data2)) return Fail("Meta event truncated");
  } else if (b < 0xF0) {
    track.runningStatus = b;
    event.status = b;
    const BYTE kind = b & 0xF0;
    if (!ReadByte(track, event.data1)) return Fail("Meta event truncated");
    if (kind != 0xC0 && kind != 0xD0 && !ReadByte(track, event.data2)) return Fail("Meta event truncated");
  } else if (b == 0xF0 || b == 0xF7) {
    event.status = b;
    DWORD length = 0;
    if (!ReadNumber(track, length)) return Fail("SysEx event truncated (length)");
    if (length > track.length - track.pos) return Fail("SysEx event truncated");
    event.data = track.start + track.pos;
    event.length = length;
    track.pos += length;
  } else if (b == 0xFF) {
    event.status = b;
    DWORD length = 0;
    if (!ReadByte(track, event.metaType)) return Fail("Meta event truncated");
    if (!ReadNumber(track, length)) return Fail("Meta event truncated (length)");
    if (length > track.length - track.pos) return Fail("Meta event truncated");
    event.data = track.start + track.pos;
    event.length = length;
    track.pos += length;
    if (event.metaType == 0x2F) {
      track.ended = true;
      return true;
    }
  } else {
    // System common and real-time bytes have no place in a file.
    return Fail("Reference to missing running status.");
  }
  if (track.pos >= track.length) {
    // A track that stops without its end event ends here.
    track.ended = true;
    return true;
  }
  DWORD delta = 0;
  if (!ReadNumber(track, delta)) return Fail("Meta event truncated");
  track.nextTick += delta;
  return true;
}

CMidiSequence::enPut CMidiSequence::Put(const tagEvent& event, BYTE* buffer, std::size_t capacity,
                                        std::size_t& used) {
  const std::uint64_t tick = event.tick;
  const bool channel = event.status >= 0x80 && event.status < 0xF0;
  const bool tempoMeta = event.status == 0xFF && event.metaType == 0x51 && event.length >= 3;
  const DWORD tempo = tempoMeta ? DWORD(event.data[0]) << 16 | DWORD(event.data[1]) << 8 | event.data[2] : 0;
  // Dropped: system exclusive, other metas, and a tempo of 0 (it would stop the clock).
  if (!channel && (!tempoMeta || tempo == 0)) return enPut::Written;
  if (!bufferStarted_) {
    bufferStarted_ = true;
    bufferTick_ = tick;
  } else if (tick > bufferTick_ + span_) {
    // One event past the span still goes in; the next one waits for the next buffer.
    if (fullByTime_) return enPut::Full;
    fullByTime_ = true;
  }
  auto write = [&](DWORD delta, DWORD word) {
    const tagMidiStreamEvent e = {delta, 0, word};
    std::memcpy(buffer + used, &e, sizeof(e));
    used += sizeof(e);
  };
  auto room = [&](std::size_t bytes) { return capacity - used >= bytes; };
  if (!room(tempoFirst_ && tempo_ != 0 ? 2 * MIDI_EVENT_SIZE : MIDI_EVENT_SIZE)) return enPut::Full;
  const DWORD written = DWORD(tick >= lastTick_ ? tick - lastTick_ : 0);
  if (tempoFirst_) {
    // The stream starts at the speed last known; the event follows with its own delta.
    tempoFirst_ = false;
    if (tempo_ != 0) write(0, MIDI_EVT_TEMPO | DWORD(std::uint64_t(tempo_) * 100 / tempoPercent_));
  }
  if (channel) {
    DWORD word = MIDI_EVT_SHORT | event.status | DWORD(event.data1) << 8 | DWORD(event.data2) << 16;
    if ((event.status & 0xF0) == 0xB0 && event.data1 == 7) word |= MIDI_EVT_CALLBACK;
    write(written, word);
  } else {
    tempo_ = tempo;
    span_ = SpanForTempo(division_, tempo_);
    write(written, MIDI_EVT_TEMPO | DWORD(std::uint64_t(tempo_) * 100 / tempoPercent_));
  }
  lastTick_ = tick;
  return enPut::Written;
}

enMidiFill CMidiSequence::FillBuffer(BYTE* buffer, std::size_t capacity, std::size_t& used, bool first, bool loop) {
  used = 0;
  if (image_ == nullptr || buffer == nullptr) return enMidiFill::Error;
  capacity -= capacity % MIDI_EVENT_SIZE;
  bufferStarted_ = false;
  fullByTime_ = false;
  if (first) {
    // A new stream counts from 0: from the start of the tracks, or from their next event when
    // it starts where an earlier one stopped.
    pending_ = false;
    if (readError_) RewindTracks();
    lastTick_ = endTick_ = 0;
    std::uint64_t next = 0;
    bool any = false;
    for (const tagTrack& track : tracks_)
      if (!track.ended && (!any || track.nextTick < next)) next = track.nextTick, any = true;
    loopBase_ = atStart_ ? 0 : -std::int64_t(next);
  }
  if (readError_) return enMidiFill::Error;
  if (pending_) {
    if (Put(pendingEvent_, buffer, capacity, used) == enPut::Full) return enMidiFill::Filled;
    pending_ = false;
  }
  bool rewound = false;
  if (AllEnded()) {
    if (!loop) return used > 0 ? enMidiFill::Filled : enMidiFill::End;
    loopBase_ = std::int64_t(endTick_);
    RewindTracks();
    rewound = true;
    if (AllEnded()) return used > 0 ? enMidiFill::Filled : enMidiFill::End;
  }
  for (;;) {
    tagTrack* next = nullptr;
    for (tagTrack& track : tracks_)
      if (!track.ended && (next == nullptr || track.nextTick < next->nextTick)) next = &track;
    if (next == nullptr) {
      // Every track has ended: with a loop the music goes on from the start (once a buffer, so
      // a file without notes cannot spin here).
      if (!loop || rewound) return used > 0 ? enMidiFill::Filled : enMidiFill::End;
      loopBase_ = std::int64_t(endTick_);
      RewindTracks();
      rewound = true;
      if (AllEnded()) return used > 0 ? enMidiFill::Filled : enMidiFill::End;
      continue;
    }
    tagEvent event;
    if (!ReadEvent(*next, event)) return enMidiFill::Error;
    atStart_ = false;
    const std::int64_t tick = std::int64_t(event.tick) + loopBase_;  // the stream's own ticks
    event.tick = tick > 0 ? std::uint64_t(tick) : 0;
    if (event.tick > endTick_) endTick_ = event.tick;
    if (event.status == 0xFF && event.metaType == 0x2F) continue;
    if (Put(event, buffer, capacity, used) == enPut::Full) {
      pending_ = true;
      pendingEvent_ = event;
      return enMidiFill::Filled;
    }
  }
}

}  // namespace tiles
